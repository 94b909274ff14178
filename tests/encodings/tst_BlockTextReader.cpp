/*
 * Checks that TBlockTextReader, which reads a file in fixed-size blocks and pushes text to a sink,
 * ends with the same text bytes and the same codepage, line-break and mark facts as LoadTextFile
 * on the whole file. Each data row is written to its own temporary file, read once whole as the
 * reference, then read again at every block size from 16 to 48 bytes, so block edges fall inside
 * every multi-byte sequence the row holds. The sink's Begin receives the announced size and Text
 * receives the pieces; a shared atomic stop flag and a Text that returns false both end a read
 * with ok false and Stopped() true. A missing file fails with an error text and without Stopped().
 */
#include "TestFiles.h"
#include "encodings/BlockTextReader.h"
#include "encodings/Codepage.h"
#include "encodings/TextFile.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Korvex;

// The block-wise reader gives the text and the facts of the whole-file reader,
// whatever the block boundaries cut: surrogate pairs, CR LF pairs, marks.
class tst_BlockTextReader : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;

    QString writeFile(const QByteArray &bytes)
    {
        // The static counter gives each call a new name in FDir (b1.txt, b2.txt, ...), so no row
        // overwrites another's file; FDir lives as long as the test object.
        static int n = 0;
        const QString path = FDir.filePath(QStringLiteral("b%1.txt").arg(++n));
        KorvexTest::WriteFile(path, bytes);
        return path;
    }

    // Serialises the QString's 16-bit code units as they are, so a surrogate pair stays two units
    // and a lone surrogate is written unchanged, with the matching byte-order mark when mark is
    // set.
    static QByteArray utf16(const QString &text, bool bigEndian, bool mark)
    {
        QByteArray out = mark ? (bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2)) : QByteArray();
        for (QChar c : text) {
            // Splits each unit into its low and high byte; the unit 0x0416 gives lo 0x16 and hi
            // 0x04, written as 16 04 little-endian or 04 16 big-endian.
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
        }
        return out;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void sameAsWholeFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("codepage");
        // The length is given explicitly; the repeated row makes the file span several blocks.
        const QByteArray cyr1251 = QByteArray("\xEF\xF0\xE8\xE2\xE5\xF2\r\n\xEC\xE8\xF0\n\x98 stray\r", 20);
        // Autoselect on a 1251 file with an undefined byte (0x98) and mixed breaks.
        QTest::newRow("1251 auto, mixed breaks") << cyr1251.repeated(5) << int(cpAutoselect);
        QTest::newRow("1251 chosen") << cyr1251 << ChosenCodepage(1251);
        QTest::newRow("866 requested") << QByteArray("\x8F\xE0\xA8\xA2\xA5\xE2\r\n", 8).repeated(4) << 866;
        // In a QString the emoji is a surrogate pair, so in UTF-16 it takes 4 bytes that block
        // edges can split; the lone 0xD800 and the CR LF, LF and CR breaks give the error and
        // mixed-break cases.
        const QString withPair = QStringLiteral("a\U0001F600b\r\n\u0416\n") + QChar(0xD800) + QStringLiteral("x\r");
        QTest::newRow("UTF-16 LE mark, pairs and a lone surrogate")
            << utf16(withPair, false, true).repeated(3) << int(cpAutoselect);
        QTest::newRow("UTF-16 BE mark") << utf16(withPair, true, true) << int(cpAutoselect);
        // One extra byte makes the length odd, leaving half a code unit at the end.
        QTest::newRow("UTF-16 odd last byte") << utf16(withPair, false, true) + 'z' << int(cpUtf16LE);
        QTest::newRow("UTF-16 no mark, 1200 asked") << utf16(withPair, false, false) << int(cpUtf16LE);
        const QByteArray utf8 = QByteArray("\xD0\x96\xD0\xB8\xD0\xB7\xD0\xBD\xD1\x8C \xFF\xC3 bad\r\nok\n");
        QTest::newRow("UTF-8 mark, invalid bytes") << QByteArray("\xEF\xBB\xBF") + utf8.repeated(3)
                                                   << int(cpAutoselect);
        QTest::newRow("UTF-8 detected") << QByteArray("\xD0\x96\xD0\xB8 \r\n").repeated(9) << int(cpAutoselect);
        QTest::newRow("UTF-8 asked, mark kept out") << QByteArray("\xEF\xBB\xBFx\ny") << int(cpUtf8);
        QTest::newRow("mark read as 1251 bytes") << QByteArray("\xEF\xBB\xBFx\ny") << ChosenCodepage(1251);
        QTest::newRow("Shift-JIS through iconv") << QByteArray("\x82\xA0\x82\xA2\n\x93\xFA\x96\x7B\r\n").repeated(3)
                                                 << 932;
        // A line-feed byte may sit inside a UTF-32 character, and an ISO-2022 shift
        // outlives a line break: neither is a place to restart decoding.
        QTest::newRow("UTF-32 BE, LF bytes inside characters")
            << QByteArray("\x00\x00\x0A\x0A\x00\x01\x0A\x0A\x00\x00\x00\x0A\x00\x11\x0A\x0A", 16).repeated(4) << 12001;
        QTest::newRow("ISO-2022-JP shift across breaks") << QByteArray("\x1B$B0!\n0!\r\n0!\x1B(Bx\n").repeated(3) << 50220;
        QTest::newRow("no break") << QByteArray("plain") << int(cpAutoselect);
        // An empty file must still succeed and announce size 0.
        QTest::newRow("empty") << QByteArray() << int(cpAutoselect);
    }

    void sameAsWholeFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, codepage);
        const QString path = writeFile(bytes);
        // The reference read, given the same codepage argument, which may be autoselect.
        const TLoadedText whole = LoadTextFile(path, codepage);
        QVERIFY(whole.ok);
        // Every block size from the smallest up cuts every kind of pair somewhere.
        for (qsizetype block = 16; block <= 48; ++block) {
            // A new reader for each size, so no decoder state carries over from the previous pass.
            TBlockTextReader reader(path, codepage);
            reader.SetBlockSize(block);
            QByteArray text;
            // Starts at -1, so even for the empty file the compare below fails unless Begin was
            // called with 0.
            qsizetype announced = -1;
            TBlockTextReader::TSink sink;
            sink.Begin = [&announced](qsizetype size) {
                announced = size;
                return true;
            };
            sink.Text = [&text](QByteArrayView piece) {
                text += piece;
                return true;
            };
            // Never set here; only the next test stops a read.
            std::atomic<bool> stop = false;
            const TLoadedText r = reader.Read(sink, stop);
            QVERIFY2(r.ok, qPrintable(r.error));
            QCOMPARE(text, whole.text);
            QCOMPARE(announced, text.size());
            QCOMPARE(r.codepage, whole.codepage);
            QCOMPARE(r.lineBreak, whole.lineBreak);
            QCOMPARE(r.mixedBreaks, whole.mixedBreaks);
            QCOMPARE(r.hadUtf8Bom, whole.hadUtf8Bom);
        }
    }

    void stopsWhenAskedOrRefused()
    {
        // 1000 lines of 5 bytes make 5000 bytes, which with 64-byte blocks is far more than three
        // pieces.
        const QString path = writeFile(QByteArray("line\n").repeated(1000));
        std::atomic<bool> stop = false;
        TBlockTextReader reader(path, cpUtf8);
        reader.SetBlockSize(64);
        int pieces = 0;
        TBlockTextReader::TSink sink;
        sink.Text = [&](QByteArrayView) {
            if (++pieces == 3)
                stop = true;
            return true;
        };
        TLoadedText r = reader.Read(sink, stop);
        QVERIFY(!r.ok);
        QVERIFY(reader.Stopped());
        // Exactly three pieces show that no further Text call came after the flag was set.
        QCOMPARE(pieces, 3);

        // A receiver that fails (out of memory) stops the read as well.
        stop = false;
        // The same reader is reused with the flag cleared, so only the refusing sink can stop this
        // read.
        sink.Text = [](QByteArrayView) { return false; };
        r = reader.Read(sink, stop);
        QVERIFY(!r.ok);
        QVERIFY(reader.Stopped());
    }

    void missingFileSaysWhy()
    {
        TBlockTextReader reader(FDir.filePath(QStringLiteral("none.txt")), cpAutoselect);
        std::atomic<bool> stop = false;
        // An empty sink is enough because the file does not exist.
        const TLoadedText r = reader.Read({}, stop);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        // Stopped() stays false, telling an open failure apart from a stop.
        QVERIFY(!reader.Stopped());
    }
};

QTEST_GUILESS_MAIN(tst_BlockTextReader)
#include "tst_BlockTextReader.moc"
