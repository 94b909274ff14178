/*
 * Checks the path from file bytes to the editor's UTF-8 text and back. LoadTextFile and
 * DecodeTextFile pick a code page (65535 asks for detection; ChosenCodepage marks a page no
 * byte-order mark may override), decode to UTF-8 and report the break style, mixing and a UTF-8
 * mark, and EncodeTextForSave turns that text back into bytes. Round trips must give identical
 * bytes for every known single-byte page and for binary data. Other slots cover piecewise
 * detection, break counting across the editor's gap, ReinterpretText, LoadLines, previews cut at a
 * limit and TPreviewReader answering only its latest request.
 */
#include "TestFiles.h"
#include "encodings/Codepage.h"
#include "encodings/PreviewReader.h"
#include "encodings/TextFile.h"


#include <sys/stat.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Korvex;

// Loading files into the editor's UTF-8 text and saving them back.
class tst_TextFile : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;

    QString writeFile(const QByteArray &bytes)
    {
        // The static counter gives every call a new name (f1.txt, f2.txt, …), so no row overwrites
        // a file another row still uses.
        static int n = 0;
        const QString path = FDir.filePath(QStringLiteral("f%1.txt").arg(++n));
        KorvexTest::WriteFile(path, bytes);
        return path;
    }

    static QByteArray breakBytes(int lineBreak)
    {
        // Any value other than lbCRLF and lbLF maps to a lone CR.
        return lineBreak == lbCRLF ? "\r\n" : lineBreak == lbLF ? "\n" : "\r";
    }

private slots:
    void initTestCase()
    {
        // Test mode points QStandardPaths at test locations, so nothing here touches the user's
        // own settings or data.
        QStandardPaths::setTestModeEnabled(true);
        // The rows that fall back to a system page (pure ASCII, an unknown page number) expect
        // 1251, the value set here.
        qputenv("KORVEX_ANSI_CODEPAGE", "1251");
        // Every writeFile call below depends on this directory having been created.
        QVERIFY(FDir.isValid());
    }

    void loads_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("codepage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lineBreak");
        QTest::addColumn<bool>("mixed");
        QTest::addColumn<bool>("bom");

        // привет in KOI8-R
        QTest::newRow("KOI8-R detected") << QByteArray("\xD0\xD2\xC9\xD7\xC5\xD4") << 65535 << 20866
                                         << QStringLiteral(u"привет") << int(lbLF) << false << false;
        // The CR LF ending is kept in the text and also reported as the style.
        QTest::newRow("866 detected") << QByteArray("\xAF\xE0\xA8\xA2\xA5\xE2\r\n") << 65535 << 866
                                      << QStringLiteral(u"привет\r\n") << int(lbCRLF) << false << false;
        QTest::newRow("1251 detected") << QByteArray("\xEF\xF0\xE8\xE2\xE5\xF2\n") << 65535 << 1251
                                       << QStringLiteral(u"привет\n") << int(lbLF) << false << false;
        // E0 counts as W and D, C0 as K: a three-way tie with a W byte goes to 1251.
        QTest::newRow("tie goes to 1251") << QByteArray("\xE0\xC0") << 65535 << 1251 << QStringLiteral(u"аА")
                                          << int(lbLF) << false << false;
        // Pure ASCII gives detection nothing to choose between, so the fallback page is reported;
        // only CRs appear, so the style is lbCR.
        QTest::newRow("ASCII gets system page") << QByteArray("plain\rtext\r") << 65535 << 1251
                                                << QStringLiteral("plain\rtext\r") << int(lbCR) << false << false;
        // Seven bytes: the mark, two 16-bit units, then a single byte that cannot form a unit and
        // is not decoded.
        QTest::newRow("UTF-16LE odd byte dropped") << QByteArray("\xFF\xFE" "a\0\n\0b", 7) << 65535 << 1200
                                                   << QStringLiteral("a\n") << int(lbLF) << false << false;
        // A mark with nothing after it still sets the page and gives empty text with the default
        // LF style.
        QTest::newRow("FE FF alone") << QByteArray("\xFE\xFF") << 65535 << 1201 << QString() << int(lbLF) << false
                                     << false;
        // The two units form one surrogate pair and decode to a single emoji; the following unit
        // is a lone CR.
        QTest::newRow("UTF-16BE surrogate pair") << QByteArray("\xFE\xFF\xD8\x3D\xDE\x00\x00\r", 8) << 65535
                                                 << 1201 << QStringLiteral(u"😀\r") << int(lbCR) << false << false;
        // Asked for 1201 with no mark, the bytes come back as 1200 and the text is read low byte
        // first, giving "hi".
        QTest::newRow("UTF-16 requested without mark") << QByteArray("h\0i\0", 4) << 1201 << 1200
                                                       << QStringLiteral("hi") << int(lbLF) << false << false;
        // The NUL unit survives decoding, so the expected string has length 3.
        QTest::newRow("UTF-16 keeps NUL") << QByteArray("\xFF\xFEx\0\0\0y\0", 8) << 1200 << 1200
                                          << QString::fromUtf8("x\0y", 3) << int(lbLF) << false << false;
        // A byte-order mark decides whatever page was asked for, unless the user chose the page.
        QTest::newRow("UTF-16LE mark beats 1251") << QByteArray("\xFF\xFEh\0\n\0", 6) << 1251 << 1200
                                                  << QStringLiteral("h\n") << int(lbLF) << false << false;
        QTest::newRow("UTF-16BE mark beats UTF-8") << QByteArray("\xFE\xFF\0h", 4) << 65001 << 1201
                                                   << QStringLiteral("h") << int(lbLF) << false << false;
        // The mark decides the page, is left out of the text and is remembered in hadUtf8Bom so a
        // save can write it back.
        QTest::newRow("UTF-8 mark beats 1251") << QByteArray("\xEF\xBB\xBF\xD0\xBF") << 1251 << 65001
                                               << QStringLiteral(u"п") << int(lbLF) << false << true;
        QTest::newRow("UTF-8 mark beats UTF-16") << QByteArray("\xEF\xBB\xBFok") << 1200 << 65001
                                                 << QStringLiteral("ok") << int(lbLF) << false << true;
        // Chosen 1251 takes the three mark bytes as three ordinary characters, and hadUtf8Bom
        // stays false.
        QTest::newRow("chosen 1251 reads the mark as bytes") << QByteArray("\xEF\xBB\xBFok") << ChosenCodepage(1251)
                                                             << 1251 << QStringLiteral(u"п»їok") << int(lbLF) << false
                                                             << false;
        // Chosen UTF-8 keeps bytes that are no valid UTF-8 as they are, so the text reads the same
        // as the raw bytes.
        QTest::newRow("chosen UTF-8 reads a UTF-16 mark as bytes")
            << QByteArray("\xFF\xFEh\0", 4) << ChosenCodepage(65001) << 65001 << QString::fromUtf8("\xFF\xFEh\0", 4)
            << int(lbLF) << false << false;
        QTest::newRow("UTF-8 mark autoselect") << QByteArray("\xEF\xBB\xBF\xD0\xBF\r\n") << 65535 << 65001
                                               << QStringLiteral(u"п\r\n") << int(lbCRLF) << false << true;
        QTest::newRow("UTF-8 mark requested") << QByteArray("\xEF\xBB\xBFx") << 65001 << 65001
                                              << QStringLiteral("x") << int(lbLF) << false << true;
        // Valid UTF-8 with multi-byte sequences is not mistaken for KOI8-R.
        QTest::newRow("UTF-8 without mark") << QByteArray("\xD0\xBF\xD1\x80\xD0\xB8\n") << 65535 << 65001
                                            << QStringLiteral(u"при\n") << int(lbLF) << false << false;
        QTest::newRow("UTF-8 keeps NUL") << QByteArray("ab\0cd", 5) << 65001 << 65001 << QString::fromUtf8("ab\0cd", 5)
                                           << int(lbLF) << false << false;
        // CR, NUL, LF is no CR LF pair: one CR and one LF make a tie, which resolves to lbLF and
        // sets mixed.
        QTest::newRow("UTF-8 detected keeps NUL") << QByteArray("\xD0\xBF\r\0\n", 5) << 65535 << 65001
                                                  << QString::fromUtf8("\xD0\xBF\r\0\n", 5) << int(lbLF) << true
                                                  << false;
        // Files without a break get the style of a new document.
        QTest::newRow("empty file") << QByteArray() << 65001 << 65001 << QString() << int(lbLF) << false << false;
        QTest::newRow("one line without break") << QByteArray("x") << 1252 << 1252 << QStringLiteral("x")
                                                << int(lbLF) << false << false;
        // Mixed breaks: new lines get the style of most of them.
        QTest::newRow("mixed breaks, tie") << QByteArray("a\rb\n") << 1252 << 1252 << QStringLiteral("a\rb\n")
                                           << int(lbLF) << true << false;
        // Two CR LF outnumber one CR and one LF, so CR LF wins.
        QTest::newRow("mixed breaks, mostly CR LF") << QByteArray("a\r\nb\r\nc\rd\n") << 65001 << 65001
                                                    << QStringLiteral("a\r\nb\r\nc\rd\n") << int(lbCRLF) << true
                                                    << false;
        // CR, CR, then CR LF: two lone CRs against one pair, so lbCR wins.
        QTest::newRow("mixed breaks, mostly CR") << QByteArray("\xE0\r\r\r\n") << 866 << 866
                                                 << QStringLiteral(u"р\r\r\r\n") << int(lbCR) << true << false;
        // LF, LF, CR counted in 16-bit units: LF wins.
        QTest::newRow("mixed breaks in UTF-16") << QByteArray("\xFF\xFE\n\0\n\0\r\0", 8) << 65535 << 1200
                                                << QStringLiteral("\n\n\r") << int(lbLF) << true << false;
        // A page number the program does not know falls back to the same page as ASCII text.
        QTest::newRow("unknown page reads as system page") << QByteArray("\xE0") << 12345 << 1251
                                                           << QStringLiteral(u"а") << int(lbLF) << false << false;
        QTest::newRow("multi-byte page") << QByteArray("\x82\xA0\n") << 932 << 932 << QStringLiteral(u"あ\n")
                                         << int(lbLF) << false << false;
    }

    void loads()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, requested);
        const QString path = writeFile(file);
        const TLoadedText r = LoadTextFile(path, requested);
        QVERIFY2(r.ok, qPrintable(r.error));
        QTEST(r.codepage, "codepage");
        // Only when detection was asked must the standalone detector agree with what the loader
        // picked.
        if (requested == 65535)
            QCOMPARE(DetectFileCodepage(path), r.codepage);
        QTEST(QString::fromUtf8(r.text), "text");
        QTEST(r.lineBreak, "lineBreak");
        QTEST(r.mixedBreaks, "mixed");
        QTEST(r.hadUtf8Bom, "bom");
        // The in-memory entry point decides the same way.
        const TLoadedText m = DecodeTextFile(file, requested);
        QCOMPARE(m.text, r.text);
        QCOMPARE(m.codepage, r.codepage);
        QCOMPARE(m.hadUtf8Bom, r.hadUtf8Bom);
        QCOMPARE(m.lineBreak, r.lineBreak);
        QCOMPARE(m.mixedBreaks, r.mixedBreaks);
    }

    // The piecewise detection sees sequences cut at its piece boundaries whole.
    void detectFileAcrossPieces_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("codepage");
        QByteArray utf8;
        // Mixing 2-, 3- and 4-byte sequences over 700 KB makes some sequence straddle the
        // detector's piece boundaries, whatever their size.
        for (int i = 0; utf8.size() < 700 * 1024; ++i)
            utf8 += QStringLiteral(u"ёж%1 €😀 ").arg(i % 7).toUtf8();
        QTest::newRow("UTF-8") << utf8 << 65001;
        // Not UTF-8 after all: the continuation bytes 80..AF make it look like 866.
        QTest::newRow("UTF-8 with a bad last byte") << utf8 + "\xE0" << 866;
        // Each repetition ends in a space after the 4-byte emoji; dropping two bytes removes the
        // space and the emoji's last byte, leaving a cut sequence, so the file is no longer UTF-8.
        QTest::newRow("UTF-8 cut inside a sequence") << utf8.left(utf8.size() - 2) << 866;
        // ASCII only, so the fallback page is expected.
        QTest::newRow("ASCII") << QByteArray(600 * 1024, 'a') << 1251;
        // The only non-ASCII bytes come after 600 KB of ASCII, so detection must look past the
        // first piece.
        QTest::newRow("KOI8-R late") << QByteArray(600 * 1024, 'a') + "\xD0\xD2\xC9" << 20866;
    }

    void detectFileAcrossPieces()
    {
        QFETCH(QByteArray, file);
        const QString path = writeFile(file);
        QTEST(DetectFileCodepage(path), "codepage");
        // Loading with detection must land on the same page as the detector alone.
        QTEST(LoadTextFile(path, 65535).codepage, "codepage");
    }

    // The editor counts its text in the two pieces on either side of its gap.
    void countsLineBreaks_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QList<qsizetype>>("counts"); // CR LF, LF, CR
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("mixed");
        QTest::newRow("none") << QByteArray("abc") << QByteArray() << QList<qsizetype>{0, 0, 0} << int(lbLF) << false;
        // The CR at the end of the first piece pairs with the LF at the start of the second,
        // giving one CR LF; the second piece adds another.
        QTest::newRow("CR LF cut in two") << QByteArray("a\r") << QByteArray("\nb\r\n")
                                          << QList<qsizetype>{2, 0, 0} << int(lbCRLF) << false;
        // One lone CR against one CR LF is a tie here resolved to lbCRLF, unlike a CR–LF tie,
        // which goes to lbLF in the loads rows.
        QTest::newRow("CR then CR LF") << QByteArray("\r\r") << QByteArray("\n") << QList<qsizetype>{1, 0, 1}
                                       << int(lbCRLF) << true;
        // LF followed by CR is not a pair: one of each, and the tie goes to lbLF.
        QTest::newRow("LF CR is two breaks") << QByteArray("\n\r") << QByteArray() << QList<qsizetype>{0, 1, 1}
                                             << int(lbLF) << true;
        // An empty first piece must not lose the CR LF that starts the second.
        QTest::newRow("empty first piece") << QByteArray() << QByteArray("\r\r\n") << QList<qsizetype>{1, 0, 1}
                                           << int(lbCRLF) << true;
    }

    void countsLineBreaks()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        const TLineBreakCount n = CountLineBreaks(first, second);
        QTEST((QList<qsizetype>{n.crlf, n.lf, n.cr}), "counts");
        QTEST(n.Style(), "style");
        QTEST(n.Mixed(), "mixed");
        // The same text in one piece counts the same.
        const TLineBreakCount whole = CountLineBreaks(first + second);
        // Joining the pieces must give the same counts, so a pair cut by the gap is never counted
        // twice or as two lone breaks.
        QCOMPARE((QList<qsizetype>{whole.crlf, whole.lf, whole.cr}), (QList<qsizetype>{n.crlf, n.lf, n.cr}));
    }

    void missingFileFails()
    {
        const TLoadedText r = LoadTextFile(FDir.filePath("nope.txt"), 65535);
        QVERIFY(!r.ok);
        // A failure must also carry a message for the user.
        QVERIFY(!r.error.isEmpty());
    }

    // Opening and saving without editing gives back the same bytes.
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("requested");
        // Multi-byte pages are left to the rows added after the loop.
        QTest::addColumn<int>("lineBreak"); // expected style of breaks all alike, -1 when not checked

        for (const TCodepageInfo &info : KnownCodepages()) {
            if (!info.singleByte)
                continue;
            for (int lb : {lbCRLF, lbLF, lbCR}) {
                for (bool finalBreak : {false, true}) {
                    QByteArray file;
                    // All 256 byte values except CR and LF, with the chosen break after bytes 63,
                    // 127 and 191; none follows byte 255, so finalBreak decides whether the file
                    // ends in a break.
                    for (int b = 0; b < 256; ++b) {
                        if (b != '\r' && b != '\n')
                            file += char(b);
                        if (b % 64 == 63 && b != 255)
                            file += breakBytes(lb);
                    }
                    if (finalBreak)
                        file += breakBytes(lb);
                    // Only where CR LF converts to UTF-8 unchanged are CR and LF the break
                    // characters, so the break style is checked there and -1 elsewhere.
                    const bool asciiPage = FindCodepage(info.codepage) && ConvertText("\r\n", info.codepage, 65001) == "\r\n";
                    QTest::addRow("%d %s%s", info.codepage, lb == 0 ? "CRLF" : lb == 1 ? "LF" : "CR",
                        finalBreak ? " final" : "")
                        << file << info.codepage << (asciiPage ? lb : -1);
                }
            }
            // Every kind of break, and a lone CR right before a CR LF.
            QByteArray mixed;
            // Bytes 63, 127, 191 and 255 are followed by breaks[0] to breaks[3] (b / 64), so the
            // file ends with a lone CR just before a CR LF.
            const char *const breaks[] = {"\r\n", "\n", "\r", "\r\r\n"};
            for (int b = 0; b < 256; ++b) {
                if (b != '\r' && b != '\n')
                    mixed += char(b);
                if (b % 64 == 63)
                    mixed += breaks[b / 64];
            }
            QTest::addRow("%d mixed", info.codepage) << mixed << info.codepage << -1;
        }
        // Binary files: NULs, lone CRs, bytes that are no UTF-8, in whatever page they open.
        QByteArray binary;
        // Every byte value twice, then lone CRs, CR LF, LF, a NUL and 0xFF; the length is given
        // because of the NUL.
        for (int round = 0; round < 2; ++round)
            for (int b = 0; b < 256; ++b)
                binary += char(b);
        binary += QByteArray("\r\r\n\n\r\0\xFF\r", 8);
        for (int cp : {65535, 65001, 1251, 866, 20866})
            QTest::addRow("binary as %d", cp) << binary << cp << -1;
        // A CR LF that the reading loop gets in two pieces (it reads 3 bytes, then 512 KB at a time).
        const QByteArray across = QByteArray(524290, 'a') + "\r\nb\r\n";
        QTest::newRow("CR LF across a piece, UTF-8") << across << 65001 << int(lbCRLF);
        QTest::newRow("CR LF across a piece, detected") << across << 65535 << int(lbCRLF);
        // The mark replaces the first three bytes, so the CR LF still sits at the same offsets.
        QTest::newRow("CR LF across a piece, after a mark")
            << QByteArray("\xEF\xBB\xBF") + across.sliced(3) << 65535 << int(lbCRLF);
        QTest::newRow("CR LF across a piece, mixed") << across + "c\rd\n" << 1251 << -1;
        const QByteArray ru("\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n\xE2\x82\xAC \xF0\x9F\x98\x80\n");
        QTest::newRow("UTF-8 no mark") << ru << 65535 << int(lbLF);
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF") + ru << 65535 << int(lbLF);
        QTest::newRow("UTF-8 mark CR") << QByteArray("\xEF\xBB\xBFx\ry\r") << 65001 << int(lbCR);
        // Overlong, surrogate, cut and stray bytes must all come back byte for byte from a UTF-8
        // load.
        QTest::newRow("UTF-8 invalid bytes") << QByteArray("ok \xFF\xC0\x80 \xED\xA0\x80 \xD0\r\n\xE2\x82") << 65001
                                             << int(lbCRLF);
        QTest::newRow("UTF-8 mark invalid bytes") << QByteArray("\xEF\xBB\xBF\xFEx\n") << 65535 << int(lbLF);
        QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFEh\0\x04\x04\r\0\n\0", 10) << 65535 << int(lbCRLF);
        QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF\0h\x04\x04\0\n", 8) << 65535 << int(lbLF);
        // Two unpaired surrogate halves with an x between them must also come back unchanged.
        QTest::newRow("UTF-16LE lone surrogate") << QByteArray("\xFF\xFE\x00\xD8x\0\x00\xDC", 8) << 1200 << int(lbLF);
        QTest::newRow("shift-jis") << QByteArray("\x82\xA0\x82\xA2\r\n") << 932 << int(lbCRLF);
    }

    void roundTrip()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, requested);
        QFETCH(int, lineBreak);
        const TLoadedText r = LoadTextFile(writeFile(file), requested);
        QVERIFY2(r.ok, qPrintable(r.error));
        if (lineBreak >= 0) {
            QCOMPARE(r.lineBreak, lineBreak);
            QVERIFY(!r.mixedBreaks);
        }
        // lbAsIs writes the breaks exactly as they are in the text, and hadUtf8Bom restores a mark
        // the load left out.
        const TSavedText asIs = EncodeTextForSave(r.text, r.codepage, lbAsIs, r.hadUtf8Bom);
        QCOMPARE(asIs.bytes, file);
        if (lineBreak >= 0) {
            // Writing with the document's own style changes nothing either.
            QCOMPARE(EncodeTextForSave(r.text, r.codepage, r.lineBreak, r.hadUtf8Bom).bytes, file);
        }
    }

    void saves_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("codepage");
        QTest::addColumn<int>("lineBreak");
        QTest::addColumn<bool>("bom");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("unrepresentable");

        // Each LF becomes CR LF, and UTF-16 output starts with its byte-order mark although the
        // UTF-8 mark flag is false.
        QTest::newRow("1200 three lines") << QStringLiteral("a\nb\nc") << 1200 << int(lbCRLF) << false
                                          << QByteArray("\xFF\xFE" "a\0\r\0\n\0b\0\r\0\n\0c\0", 16) << false;
        // A lone CR and a CR LF both become CR LF.
        QTest::newRow("1201 three lines") << QStringLiteral("a\rb\r\nc") << 1201 << int(lbCRLF) << false
                                          << QByteArray("\xFE\xFF\0a\0\r\0\n\0b\0\r\0\n\0c", 16) << false;
        QTest::newRow("UTF-8 gets mark") << QStringLiteral(u"ё") << 65001 << int(lbAsIs) << true
                                         << QByteArray("\xEF\xBB\xBF\xD1\x91") << false;
        // Each LF becomes a lone CR in the output.
        QTest::newRow("1251 LF to CR") << QStringLiteral(u"я\nя\n") << 1251 << int(lbCR) << false
                                       << QByteArray("\xFF\r\xFF\r") << false;
        // Each character the page cannot hold becomes one '?' and sets unrepresentable: two
        // characters, two question marks.
        QTest::newRow("1251 cannot hold CJK") << QStringLiteral(u"a日本b") << 1251 << int(lbAsIs) << false
                                              << QByteArray("a??b") << true;
        QTest::newRow("936 holds Cyrillic") << QStringLiteral(u"あж") << 936 << int(lbAsIs) << false
                                                  << QByteArray("\xA4\xA2\xA7\xD8") << false;
        // Each あ is wrapped in its own escape in and out of the Japanese set, and the '?' for the
        // character that cannot be written sits in the ASCII state between them.
        QTest::newRow("ISO-2022-JP keeps its shift state") << QStringLiteral(u"あ\u0800あ") << 50220 << int(lbAsIs)
                                                           << false << QByteArray("\x1B$B$\"\x1B(B?\x1B$B$\"\x1B(B") << true;
    }

    void saves()
    {
        QFETCH(QString, text);
        QFETCH(int, codepage);
        QFETCH(int, lineBreak);
        QFETCH(bool, bom);
        const TSavedText r = EncodeTextForSave(text.toUtf8(), codepage, lineBreak, bom);
        QTEST(r.bytes, "bytes");
        QTEST(r.unrepresentable, "unrepresentable");
    }

    void invalidUtf8ToEightBitIsFlagged()
    {
        // A byte that is no UTF-8 cannot be converted either: it becomes '?' and sets the flag.
        const TSavedText r = EncodeTextForSave(QByteArray("a\xFF"), 1252, lbAsIs, false);
        QCOMPARE(r.bytes, QByteArray("a?"));
        QVERIFY(r.unrepresentable);
    }

    void convertCodepageRepairsMisreadFile()
    {
        // привет in KOI8-R, opened as 1251: wrong letters on screen.
        const QByteArray koi("\xD0\xD2\xC9\xD7\xC5\xD4\r\n");
        // Read as the requested 1251, the KOI8-R bytes show other letters than intended.
        const TLoadedText r = LoadTextFile(writeFile(koi), 1251);
        QCOMPARE(r.codepage, 1251);
        QVERIFY(QString::fromUtf8(r.text) != QStringLiteral(u"привет\r\n"));
        // Text loaded as 1251 from KOI8-R bytes, reinterpreted with 20866 and 1251, gives the
        // intended word; saving in 1251 then writes the 1251 bytes of the same letters.
        const TReinterpreted fixed = ReinterpretText(r.text, r.codepage, 20866, 1251);
        QVERIFY(fixed.changed);
        QCOMPARE(QString::fromUtf8(fixed.text), QStringLiteral(u"привет\r\n"));
        QCOMPARE(EncodeTextForSave(fixed.text, 1251, r.lineBreak, false).bytes,
            QByteArray("\xEF\xF0\xE8\xE2\xE5\xF2\r\n"));
        // Equal source and target never garble the text.
        const TReinterpreted same = ReinterpretText(r.text, r.codepage, 866, 866);
        QVERIFY(!same.changed);
        QCOMPARE(same.text, r.text);
    }

    void convertCodepageOfUtf8DocumentUsesItsBytes()
    {
        // A 1251 file misread as UTF-8 keeps its bytes; reading them as 1251 repairs it.
        const TLoadedText r = LoadTextFile(writeFile("\xEF\xF0\xE8"), 65001);
        const TReinterpreted fixed = ReinterpretText(r.text, 65001, 1251, 1251 + 0);
        QVERIFY(!fixed.changed); // equal pages: nothing happens
        // The kept bytes reinterpreted with 1251 and 20866 give при, and saving in 20866 writes
        // them in KOI8-R.
        const TReinterpreted toKoi = ReinterpretText(r.text, 65001, 1251, 20866);
        QCOMPARE(QString::fromUtf8(toKoi.text), QStringLiteral(u"при"));
        QCOMPARE(EncodeTextForSave(toKoi.text, 20866, lbAsIs, false).bytes, QByteArray("\xD0\xD2\xC9"));
    }

    void loadLinesSplitsLikeTheListDid()
    {
        QStringList lines;
        int cp = 1251;
        // A final CR LF ends in one empty last line.
        QVERIFY(LoadLines(lines, writeFile("a\r\nb\r\n"), cp));
        QCOMPARE(lines, QStringList({"a", "b", ""}));
        cp = 65535;
        // The detected page is written back through cp; the mark is left out and a lone CR splits
        // lines as well as LF.
        QVERIFY(LoadLines(lines, writeFile("\xEF\xBB\xBF" "a\rb\n"), cp));
        QCOMPARE(cp, 65001);
        QCOMPARE(lines, QStringList({"a", "b"}));
    }

    // A preview reads at most its limit and ends after the last whole character,
    // in the code page asked for (a mark yields only to a chosen page).
    void previewCut_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("codepage");
        QTest::addColumn<QString>("text");
        // The limit is 6 bytes; the sixth is the first of a 2-byte letter.
        const QByteArray utf8 = QStringLiteral("abcde\u0436\u0436").toUtf8();
        // Three bytes are under the six-byte limit, so the whole file is shown.
        QTest::newRow("whole file under the limit") << QByteArray("abc") << 65535 << "abc";
        // The fifth byte ends e; the sixth starts ж, so the cut falls after e.
        QTest::newRow("utf-8: cut inside a letter") << utf8 << 65001 << "abcde";
        QTest::newRow("autoselect: still UTF-8 after the cut") << utf8 << 65535 << "abcde";
        // In a single-byte page each of the six bytes is one character: a, b, two ж, x, y.
        QTest::newRow("8-bit page: every byte whole")
            << QByteArray("ab\xE6\xE6xyz") << int(ChosenCodepage(1251)) << "ab\u0436\u0436xy";
        // FF FE, 'a', then a surrogate pair: the pair's first half alone is dropped.
        QTest::newRow("utf-16: half a pair")
            << QByteArray("\xFF\xFE" "a\0" "\x3D\xD8\x00\xDE", 8) << 65535 << "a";
        // The first six bytes are the mark and two units, a and b; the unit for c lies past the
        // limit.
        QTest::newRow("utf-16 be: odd byte dropped")
            << QByteArray("\xFE\xFF\0a\0b\0c", 8) << 1201 << "ab";
    }

    void previewCut()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, codepage);
        // The limit of 6 is passed directly, so the small files above can show the cut.
        const TLoadedText r = LoadPreviewText(writeFile(bytes), codepage, 6);
        QVERIFY2(r.ok, qPrintable(r.error));
        QTEST(QString::fromUtf8(r.text), "text");
    }

    // Whatever is asked for, the window asking only waits for the latest answer:
    // a named pipe, a file that is too large to read and one that may not be read
    // report nothing (or nothing readable) and never block the asking thread.
    void previewReaderLatestWins()
    {
        QDir dir(FDir.filePath(QStringLiteral("preview")));
        QVERIFY(dir.mkpath(QStringLiteral(".")));
        // Qt's permission flags use one hex digit per class (owner, user, group, other): here full
        // rights for the owner and the current user, read and execute for the rest.
        QFile::setPermissions(FDir.path(), QFileDevice::Permissions(0x7755));
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755));
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        // Reading a named pipe with no writer could block, which the reader must not let reach the
        // asking thread.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        const QString huge = dir.filePath(QStringLiteral("huge.txt"));
        {
            QFile f(huge);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write("\xF0\xD2\xC9\xD7\xC5\xD4\n") == 7); // KOI8-R
            QVERIFY(f.resize(qint64(2) << 30)); // sparse: no disk space taken
        }
        const QString locked = dir.filePath(QStringLiteral("locked.txt"));
        KorvexTest::WriteFile(locked, "secret");
        // No permission flags at all: nobody without privileges may read this file.
        QFile::setPermissions(locked, QFileDevice::Permissions());
        const QString plain = dir.filePath(QStringLiteral("plain.txt"));
        KorvexTest::WriteFile(plain, "plain text");
        // Owner read and write, read only for everyone else.
        QFile::setPermissions(plain, QFileDevice::Permissions(0x6444));

        KorvexTest::TWithoutRootRights unprivileged;
        TPreviewReader reader;
        QList<QPair<QString, TLoadedText>> loaded;
        // The lambda ignores Loaded's int argument and records the path and text of each answer.
        connect(&reader, &TPreviewReader::Loaded, this,
                [&](const QString &path, int, const TLoadedText &text) { loaded.append({path, text}); });
        // Four requests in a row, plain last: only its answer may be delivered, the earlier three
        // are superseded.
        for (const QString &path : {fifo, locked, huge, plain})
            reader.Request(path, 65535);
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(loaded.at(0).first, plain);
        QCOMPARE(loaded.at(0).second.text, QByteArray("plain text"));
        QTest::qWait(50); // the earlier requests end meanwhile and are dropped
        QCOMPARE(loaded.size(), 1);

        const auto single = [&](const QString &path) {
            loaded.clear();
            reader.Request(path, 65535);
            // Each single request waits up to five seconds; without an answer it returns a result
            // whose error is "no answer".
            if (QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 5000))
                return loaded.at(0).second;
            TLoadedText none;
            none.error = "no answer";
            return none;
        };
        QVERIFY(!single(fifo).ok);
        // The locked file is only checked where PermissionsApply reports that file permissions
        // take effect.
        if (unprivileged.PermissionsApply())
            QVERIFY(!single(locked).ok);
        // The 2 GB file is only previewed from its start, and its first line still makes detection
        // pick 20866.
        const TLoadedText big = single(huge);
        QVERIFY(big.ok);
        QCOMPARE(big.codepage, 20866);
        QVERIFY(big.text.startsWith(QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442\n").toUtf8()));
        QCOMPARE(big.text.size(), PreviewLimit + 6); // 64 KB read; six letters take two bytes in UTF-8
        // The pipe is removed here; the other files go with the temporary directory.
        QFile::remove(fifo);
    }
};

QTEST_GUILESS_MAIN(tst_TextFile)
#include "tst_TextFile.moc"
