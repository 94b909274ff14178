// Links in text: what a word is as a link, and what a click on it may open.
#include "services/LinkKind.h"

#include <QTest>

// Tests link detection: what kind of link a word is, the word around a position, scanning a byte
// range of a line for link words, and the URL a click on a word may open.
class tst_LinkKind : public QObject {
    Q_OBJECT

private slots:
    void linkKind_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("kind");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("http") << "http://example.com/a/b.html" << 1;
        QTest::newRow("upper case scheme") << "HTTPS://Example.COM" << 1;
        // An ftp host without a dot is not a link, and a mailto with no at sign is not a link
        // either.
        QTest::newRow("ftp without a dot") << "ftp://localhost" << 0;
        QTest::newRow("nntp") << "nntp://news.example.org" << 1;
        QTest::newRow("telnet") << "telnet://host.example.org" << 1;
        QTest::newRow("mailto") << "mailto:someone@example.org" << 1;
        QTest::newRow("mailto without address") << "mailto:someone" << 0;
        QTest::newRow("news") << "news:comp.lang.pascal" << 1;
        QTest::newRow("bare e-mail") << "user.name@mail.example.ru" << 2;
        QTest::newRow("e-mail among text") << "(user@example.org)," << 2;
        QTest::newRow("www") << "www.example.org" << 3;
        QTest::newRow("www alone") << "www." << 0;
        // The scheme has to begin the word; a scheme found later inside the word does not count.
        QTest::newRow("scheme in the middle") << "seehttp://example.com" << 0;
        QTest::newRow("file URL") << "file:///etc/passwd" << 0;
        QTest::newRow("domain without prefix") << "example.com" << 0;
        QTest::newRow("Cyrillic address") << "почта@пример.рф" << 0;
        // Words past the length limit are never links, however well formed.
        QTest::newRow("address at the length limit") << QString(2036, u'a') + "@example.org" << 2;
        QTest::newRow("address past the length limit") << QString(2037, u'a') + "@example.org" << 0;
        QTest::newRow("long web address") << "http://a.example.org/" + QString(2100, u'x') << 0;
        // A long run before the at sign followed by hyphens only has to be rejected as well, even
        // though it almost matches an address.
        QTest::newRow("near-address that backtracks") << QString(2000, u'a') + "@" + QString(40, u'-') << 0;
    }

    void linkKind()
    {
        QFETCH(QString, word);
        QTEST(int(Korvex::LinkKind(word)), "kind");
    }

    // index is a character position in the line. Surrounding parentheses, quotes, brackets and
    // braces are not part of the word.
    void linkWord_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("word");
        QTest::newRow("parentheses") << "see (http://a.b/c) now" << 8 << "http://a.b/c";
        QTest::newRow("quotes") << "href=\"www.a.b\">" << 8 << "www.a.b";
        QTest::newRow("Cyrillic belongs to the word") << "адрес:www.a.b" << 2 << "адрес:www.a.b";
        // A position on a blank gives an empty span.
        QTest::newRow("on a separator") << "a b" << 1 << "";
        QTest::newRow("brackets") << "[x@y.z]{q}" << 1 << "x@y.z";
    }

    void linkWord()
    {
        QFETCH(QString, line);
        QFETCH(int, index);
        const Korvex::TLinkWord w = Korvex::LinkWordAt(line, index);
        // A zero-length span gives an empty string through mid.
        QTEST(line.mid(w.start, w.length), "word");
    }

    // Link words of a part of a line: words cut by the part's ends are read whole.
    void findLinkWords_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("from"); // characters; the line is ASCII where these matter
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("links");
        // The part 5..8 lies inside the URL, yet the whole URL is reported.
        QTest::newRow("cut by the start") << "xx http://a.b/c yy" << 5 << 8 << QStringList{"http://a.b/c"};
        QTest::newRow("cut by the end") << "xx http://a.b/c yy" << 0 << 4 << QStringList{"http://a.b/c"};
        // The part 13..15 covers only "yy", so no link is reported.
        QTest::newRow("outside the part") << "http://a.b/c yy www.a.b" << 13 << 15 << QStringList{};
        QTest::newRow("separators") << "(me@x.org) [www.a.b]{x}" << 0 << 23 << QStringList{"me@x.org", "www.a.b"};
        // The word that starts with Cyrillic letters is not reported, only the address after it.
        QTest::newRow("non-ASCII") << "адрес:www.a.b mail@x.ru" << 0 << 23 << QStringList{"mail@x.ru"};
    }

    void findLinkWords()
    {
        QFETCH(QString, line);
        QFETCH(int, from);
        QFETCH(int, to);
        const QByteArray text = "\n" + line.toUtf8() + "\nnext@line.org";
        const qsizetype lineEnd = 1 + line.toUtf8().size();
        const qsizetype byteFrom = 1 + line.left(from).toUtf8().size();
        const qsizetype byteTo = 1 + line.left(to).toUtf8().size();
        const Korvex::TLinkScan scan = Korvex::FindLinkWords(text, 1, lineEnd, byteFrom, byteTo);
        QStringList links;
        for (const Korvex::TLinkSpan &span : scan.Links)
            links << QString::fromUtf8(text.mid(span.Start, span.End - span.Start));
        QTEST(links, "links");
    }

    // Given only the window LinkScanWindow names, the scan finds what it finds
    // in the whole text, for parts that start and end around words just under,
    // at and over the reach. Bytes around the window are poisoned, so a read
    // outside it changes the result.
    void findLinkWordsInWindow()
    {
        // reach is the distance the scan may look around the part. Words just under, at and over
        // this length test the window's edges.
        const qsizetype reach = Korvex::MaxLinkWordLength * 4;
        QList<qsizetype> edges;
        QByteArray line;
        // Records the start and end byte of each word within the line, then appends a blank
        // separator.
        const auto add = [&](const QByteArray &word) {
            edges << line.size();
            line += word;
            edges << line.size();
            line += ' ';
        };
        add("www.a.b");
        for (const qsizetype length : {reach - 1, reach, reach + 1, reach + 2})
            add(QByteArray(length, 'q'));
        add("me@x.org");
        // This URL is longer than reach, so its own length exceeds the window margin.
        add("http://" + QByteArray(reach, 'q'));
        add("(www.c.d)");
        const QByteArray text = "lead\n" + line + "\ntail@x.org";
        const qsizetype lineStart = 5, lineEnd = lineStart + line.size();
        QList<qsizetype> points;
        // Each word edge is shifted inward and outward by several offsets and clamped to the line,
        // which gives the starting points of the parts.
        for (const qsizetype edge : edges)
            for (const qsizetype d : {-reach - 2, -reach, qsizetype(-1), qsizetype(0), qsizetype(1), reach, reach + 2})
                points << std::clamp(lineStart + edge + d, lineStart, lineEnd);
        for (const qsizetype from : points)
            for (const qsizetype to : {from, from + 1, from + 40, from + reach + 3}) {
                const Korvex::TLinkScan whole = Korvex::FindLinkWords(text, lineStart, lineEnd, from, to);
                const Korvex::TLinkSpan w = Korvex::LinkScanWindow(lineStart, lineEnd, from, to);
                // The window's bytes are surrounded by 64 'z' bytes that would join the
                // neighbouring words if they were read. The sliced view exposes only the window,
                // and w.Start tells the scan which whole-text offset the view begins at.
                const QByteArray poisoned = QByteArray(64, 'z') + text.mid(w.Start, w.End - w.Start) + QByteArray(64, 'z');
                const Korvex::TLinkScan part = Korvex::FindLinkWords(
                    QByteArrayView(poisoned).sliced(64, w.End - w.Start), lineStart, lineEnd, from, to, w.Start);
                const QByteArray where = QByteArray::number(from) + ".." + QByteArray::number(to);
                QVERIFY2(part.Links == whole.Links, where);
                // The scanned bounds have to match too, not only the links found.
                QVERIFY2(part.Start == whole.Start && part.End == whole.End, where);
            }
    }

    // A word of a megabyte is skipped without being walked: the bytes looked at
    // stay near the part asked for, and a link after it is still found.
    void findLinkWordsInHugeWord()
    {
        // A one-mebibyte run of 'F' with no separator, followed by a blank and a URL.
        const QByteArray line = QByteArray(1 << 20, 'F') + " http://after.example.org";
        const qsizetype reach = Korvex::MaxLinkWordLength * 4 + 1;
        const Korvex::TLinkScan middle = Korvex::FindLinkWords(line, 0, line.size(), 500'000, 500'200);
        QVERIFY(middle.Links.isEmpty());
        // The scan may look back no further than reach before the part's start and no further
        // forward than the part's end.
        QVERIFY2(middle.Start >= 500'000 - reach && middle.End <= 500'200,
                 qPrintable(QStringLiteral("looked at %1..%2").arg(middle.Start).arg(middle.End)));
        // The last 40 bytes are 15 'F' bytes, the blank and the 24-byte URL, so exactly one link
        // is found.
        const Korvex::TLinkScan end = Korvex::FindLinkWords(line, 0, line.size(), line.size() - 40, line.size());
        QCOMPARE(end.Links.size(), 1);
        QCOMPARE(line.mid(end.Links[0].Start, end.Links[0].End - end.Links[0].Start),
                 QByteArray("http://after.example.org"));
    }

    // Only the matched text opens, as a strict URL of a known scheme.
    void linkTarget_data()
    {
        QTest::addColumn<QString>("word");
        // ask is expected to be true only for the telnet, wais and prospero rows.
        QTest::addColumn<QString>("url"); // empty: nothing opens
        QTest::addColumn<bool>("ask");
        QTest::newRow("www becomes http") << "www.example.org/docs" << "http://www.example.org/docs" << false;
        // In this row only the scheme, host and path reach the URL; the query and everything after
        // it are dropped.
        QTest::newRow("trailing text dropped") << "http://a.example.com/p?q=1;rm" << "http://a.example.com/p" << false;
        QTest::newRow("mailto keeps the address") << "mailto:me@example.org?subject=x&body=y"
                                                  << "mailto:me@example.org" << false;
        QTest::newRow("bare e-mail") << "me@example.org," << "mailto:me@example.org" << false;
        QTest::newRow("news") << "news:comp.os" << "news:comp.os" << false;
        QTest::newRow("telnet asks") << "telnet://host.example.org" << "telnet://host.example.org" << true;
        QTest::newRow("wais asks") << "wais://w.example.org" << "wais://w.example.org" << true;
        QTest::newRow("prospero asks") << "prospero://p.example.org" << "prospero://p.example.org" << true;
        // A file URL, a local path, javascript and shell text all give an invalid URL, meaning
        // nothing opens.
        QTest::newRow("file URL") << "file:///etc/passwd" << "" << false;
        QTest::newRow("local path") << "/usr/bin/xterm" << "" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << "" << false;
        QTest::newRow("shell text") << "$(rm -rf ~)" << "" << false;
    }

    void linkTarget()
    {
        QFETCH(QString, word);
        QFETCH(QString, url);
        const Korvex::TLinkTarget target = Korvex::LinkTarget(word);
        // The URL's validity has to match whether a URL is expected; ask is checked only when a
        // URL opens.
        QCOMPARE(target.url.isValid(), !url.isEmpty());
        if (url.isEmpty())
            return;
        QCOMPARE(target.url.toString(QUrl::FullyEncoded), url);
        QTEST(target.ask, "ask");
    }
};

QTEST_GUILESS_MAIN(tst_LinkKind)
#include "tst_LinkKind.moc"
