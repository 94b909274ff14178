// Text logic of the document commands: comment markers, hexadecimal text, mail links.
#include "documents/CommentMarker.h"
#include "documents/HexText.h"
#include "documents/MailLink.h"

#include <QTest>

using Korvex::TCommentMarker;
using Korvex::TCommentMode;
using Korvex::THexText;
using Korvex::TMailLink;

// Registers TCommentMode so it can be a column type in the data tables below.
Q_DECLARE_METATYPE(TCommentMode)

class tst_DocumentText : public QObject {
    Q_OBJECT

private slots:
    // A marker without "|" is a line prefix; with "|", the parts before and after the bar wrap the
    // whole text. shift is the byte change at the start of the first line, e.g. +5 for "<!-- " and
    // -4 for a removed "<!--". In "mixed selection" three lines change, but shift is 2.
    void commentMarkers_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<TCommentMode>("mode");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("shift");
        const auto toggle = TCommentMode::cmToggle, only = TCommentMode::cmComment,
                   undo = TCommentMode::cmUncomment;
        // A marker inside the line is text: the line gets a marker of its own.
        QTest::newRow("'//' in a string") << "//" << toggle << QByteArray("s = \"http://x\";")
                                          << QByteArray("//s = \"http://x\";") << 2;
        // A marker after leading blanks counts; only the marker is removed and the indent stays.
        QTest::newRow("indented marker") << "//" << toggle << QByteArray("\t  //x") << QByteArray("\t  x") << -2;
        // Toggling decides per line: "a" gains a marker, "//b" loses it, and "c // d" starts with
        // text, so it gains one.
        QTest::newRow("mixed selection") << "//" << toggle << QByteArray("a\n//b\nc // d\n")
                                         << QByteArray("//a\nb\n//c // d\n") << 2;
        // CR LF, a lone CR and LF are all kept as they were; the final LF does not start an extra
        // commented line.
        QTest::newRow("breaks of every kind kept") << "#" << toggle << QByteArray("a\r\nb\rc\n")
                                                   << QByteArray("#a\r\n#b\r#c\n") << 1;
        // Empty text counts as one empty line and gets a marker.
        QTest::newRow("empty line") << "//" << toggle << QByteArray("") << QByteArray("//") << 2;
        QTest::newRow("comment only adds") << "//" << only << QByteArray("//a\nb") << QByteArray("////a\n//b")
                                           << 2;
        QTest::newRow("uncomment only removes") << "//" << undo << QByteArray("//a\nb\n  //c")
                                                << QByteArray("a\nb\n  c") << -2;
        // The 0xff byte, which is not valid UTF-8, passes through unchanged.
        QTest::newRow("Cyrillic and invalid bytes") << "--" << toggle << QByteArray("при\xff\nвет")
                                                    << QByteArray("--при\xff\n--вет") << 2;
        QTest::newRow("block wraps") << "<!-- | -->" << toggle << QByteArray("abc") << QByteArray("<!-- abc -->")
                                     << 5;
        QTest::newRow("block unwraps") << "<!-- | -->" << toggle << QByteArray("<!-- abc -->")
                                       << QByteArray("abc") << -5;
        // Leading blanks and the trailing break stay outside; the "<!--abc-->" pair has no inner
        // blanks, so 4 bytes go at the front.
        QTest::newRow("block with outer blanks") << "<!-- | -->" << toggle << QByteArray("  <!--abc-->\n")
                                                 << QByteArray("  abc\n") << -4;
        // Only a marker pair around the whole text makes it commented.
        QTest::newRow("block marker inside") << "<!-- | -->" << toggle << QByteArray("a <!-- b --> c")
                                             << QByteArray("<!-- a <!-- b --> c -->") << 5;
        // Only the opening part is present, so the text counts as uncommented and is wrapped.
        QTest::newRow("block start only") << "(*|*)" << toggle << QByteArray("(*a") << QByteArray("(*(*a*)") << 2;
        // cmComment wraps even text that is already wrapped.
        QTest::newRow("block comment only") << "{|}" << only << QByteArray("{a}") << QByteArray("{{a}}") << 1;
        // cmUncomment on text without markers changes nothing, and shift is 0.
        QTest::newRow("block uncomment only, plain") << "{|}" << undo << QByteArray("a") << QByteArray("a") << 0;
    }

    void commentMarkers()
    {
        QFETCH(QString, marker);
        QFETCH(TCommentMode, mode);
        QFETCH(QByteArray, text);
        const TCommentMarker::TResult result = TCommentMarker(marker).Apply(text, mode);
        QTEST(result.text, "expected");
        QTEST(int(result.shift), "shift");
    }

    void commentToggleRoundTrip_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("block") << "<!-- | -->" << QByteArray("<p>\r\n  text\r\n</p>");
        QTest::newRow("lines") << "//" << QByteArray("a\n//b\n\nhttp://c");
        QTest::newRow("block of one line") << "/*|*/" << QByteArray("x = 1;");
    }

    void commentToggleRoundTrip()
    {
        QFETCH(QString, marker);
        QFETCH(QByteArray, text);
        const TCommentMarker m(marker);
        const QByteArray once = m.Apply(text, TCommentMode::cmToggle).text;
        QVERIFY(once != text);
        QCOMPARE(m.Apply(once, TCommentMode::cmToggle).text, text);
    }

    void hexText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");   // 0: read without error
        QTest::addColumn<int>("column");
        QTest::newRow("pairs, both cases") << QByteArray("00fF10") << QByteArray("\x00\xff\x10", 3) << 0 << 0;
        QTest::newRow("blanks and breaks skipped") << QByteArray(" 0A\t1b\r\nF F\n") << QByteArray("\x0a\x1b\xff")
                                                   << 0 << 0;
        QTest::newRow("empty") << QByteArray() << QByteArray() << 0 << 0;
        QTest::newRow("not a digit") << QByteArray("0A\n1G") << QByteArray() << 2 << 2;
        QTest::newRow("after CR LF") << QByteArray("0A\r\n  x") << QByteArray() << 2 << 3;
        QTest::newRow("after a lone CR") << QByteArray("0A\r,") << QByteArray() << 2 << 1;
        // Columns count characters, not bytes: the two-byte "ж" is column 4.
        QTest::newRow("Cyrillic is one column") << QByteArray("AB ж") << QByteArray() << 1 << 4;
        QTest::newRow("prefix 0x") << QByteArray("0x10") << QByteArray() << 1 << 2;
        QTest::newRow("odd count") << QByteArray("AB\nC\n") << QByteArray() << 2 << 1;
        // A blank may split a pair, so "A B" forms one byte. The leftover "C" at column 5 is
        // reported; with split pairs refused, the error would be at column 3.
        QTest::newRow("odd, pair split by a blank") << QByteArray("A B C") << QByteArray() << 1 << 5;
    }

    void hexText()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        const THexText::TDecoded decoded = THexText::ToBytes(text);
        QCOMPARE(decoded.ok, line == 0);
        QTEST(decoded.line, "line");
        QTEST(decoded.column, "column");
        if (decoded.ok) {
            QTEST(decoded.bytes, "bytes");
            // Whatever FromBytes writes must read back as the same bytes.
            QCOMPARE(THexText::ToBytes(THexText::FromBytes(decoded.bytes)).bytes, decoded.bytes);
        } else {
            // The message names the place.
            QVERIFY2(decoded.error.contains(QString::number(line)), qPrintable(decoded.error));
        }
    }

    // Two uppercase digits per byte, with no separators.
    void hexFromBytes() { QCOMPARE(THexText::FromBytes(QByteArray("\x00\xab\x0f", 3)), QByteArray("00AB0F")); }

    void mailLink_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QByteArray>("url");
        // Every line break becomes %0D%0A, a space becomes %20, and text goes out as UTF-8 with
        // each byte percent-encoded. Only the unreserved characters (letters, digits, "-", ".",
        // "_", "~") stay literal.
        QTest::newRow("hash does not cut the body") << "a#b" << QByteArray("mailto:?body=a%23b");
        QTest::newRow("reserved characters") << "?&=%+ /\"" << QByteArray("mailto:?body=%3F%26%3D%25%2B%20%2F%22");
        QTest::newRow("Cyrillic in UTF-8") << "жи" << QByteArray("mailto:?body=%D0%B6%D0%B8");
        QTest::newRow("LF") << "a\nb" << QByteArray("mailto:?body=a%0D%0Ab");
        QTest::newRow("CR LF") << "a\r\nb" << QByteArray("mailto:?body=a%0D%0Ab");
        // A lone CR and each LF become one CR LF each, so "\n\n" yields two pairs.
        QTest::newRow("CR, two LF") << "a\rb\n\n" << QByteArray("mailto:?body=a%0D%0Ab%0D%0A%0D%0A");
        QTest::newRow("unreserved stay") << "A-z_0.~" << QByteArray("mailto:?body=A-z_0.~");
    }

    void mailLink()
    {
        QFETCH(QString, body);
        QTEST(TMailLink::ForBody(body), "url");
    }

    // The About box's mail link: the subject is one query value, however it reads.
    void mailSubject_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QByteArray>("url");
        QTest::newRow("blanks") << "me@example.org" << "Korvex version 0.1.0"
                                << QByteArray("mailto:me@example.org?subject=Korvex%20version%200.1.0");
        QTest::newRow("query characters") << "me@example.org" << "a&b=c?d#e"
                                          << QByteArray("mailto:me@example.org?subject=a%26b%3Dc%3Fd%23e");
        QTest::newRow("translated version word") << "me@example.org" << "Korvex версия"
                                                 << QByteArray("mailto:me@example.org?subject=Korvex%20%D0%B2%D0%B5%D1%80%D1%81%D0%B8%D1%8F");
        // The "?" and "=" in the address are encoded too, so the address cannot start a query of
        // its own.
        QTest::newRow("address cannot add a query") << "me@example.org?cc=x" << "s"
                                                    << QByteArray("mailto:me@example.org%3Fcc%3Dx?subject=s");
    }

    void mailSubject()
    {
        QFETCH(QString, address);
        QFETCH(QString, subject);
        QTEST(TMailLink::ForSubject(address, subject), "url");
    }
};

// No widgets are involved, so the application is built without a GUI.
QTEST_GUILESS_MAIN(tst_DocumentText)
#include "tst_DocumentText.moc"
