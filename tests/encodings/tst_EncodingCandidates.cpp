#include "encodings/Codepage.h"
#include "encodings/EncodingCandidates.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Korvex;

namespace {

const QString kText = QStringLiteral("Дорогой Андрей Павлович!\nСпасибо за письмо и фотографии. У нас всё хорошо: "
                                     "Маша пошла в школу, а я наконец закончил ремонт на даче.\n"
                                     "Приезжайте летом, будем рады. Ваш Виктор.\n");

QByteArray encoded(const QString &text, int codepage, bool mark)
{
    QByteArray bytes = EncodeFromUtf8(text.toUtf8(), codepage).bytes;
    if (mark && codepage == cpUtf8)
        bytes.prepend("\xEF\xBB\xBF");
    if (mark && codepage == cpUtf16LE)
        bytes.prepend("\xFF\xFE");
    if (mark && codepage == cpUtf16BE)
        bytes.prepend("\xFE\xFF");
    return bytes;
}

} // namespace

// The page a file was written in comes first, and its first lines read right.
class tst_EncodingCandidates : public QObject {
    Q_OBJECT

private slots:
    void writtenPageRanksFirst_data()
    {
        QTest::addColumn<int>("codepage");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<int>("current"); // the page the document was read in
        for (int cp : {1251, 866, 20866, 28595, 10007, int(cpUtf8)})
            QTest::addRow("%d", cp) << cp << false << 1251;
        QTest::newRow("UTF-8 with mark") << int(cpUtf8) << true << 1251;
        QTest::newRow("UTF-16 LE with mark") << int(cpUtf16LE) << true << int(cpUtf16LE);
        QTest::newRow("UTF-16 LE without mark") << int(cpUtf16LE) << false << 1251;
        QTest::newRow("UTF-16 BE without mark") << int(cpUtf16BE) << false << int(cpUtf16LE);
        QTest::newRow("KOI8-R read as 1251") << 20866 << false << 1251;
    }

    void writtenPageRanksFirst()
    {
        QFETCH(int, codepage);
        QFETCH(bool, mark);
        QFETCH(int, current);
        const QList<TEncodingCandidate> list = RankEncodings(SamplesOfBytes(encoded(kText, codepage, mark)), current);
        QVERIFY(list.size() >= 9);
        QCOMPARE(list.first().codepage, codepage);
        QCOMPARE(list.first().percent, 100);
        QCOMPARE(list.first().firstLines,
                 QStringList({u"Дорогой Андрей Павлович!"_qs, kText.section(u'\n', 1, 1), kText.section(u'\n', 2, 2)}));
        // The others read worse, and say so.
        QVERIFY(list.at(1).score < list.first().score);
        QVERIFY(list.at(1).percent < 100);
    }

    // Text without letters outside ASCII reads alike in every 8-bit page: the
    // current one stays first.
    void tieKeepsCurrentPage()
    {
        const QByteArray ascii = "plain text, nothing else\n";
        QCOMPARE(RankEncodings(SamplesOfBytes(ascii), 866).first().codepage, 866);
        QCOMPARE(RankEncodings(SamplesOfBytes(ascii), 1252).first().codepage, 1252);
        // A page outside the fixed list is offered too.
        QVERIFY(CandidateCodepages(1250).contains(1250));
        QCOMPARE(CandidateCodepages(cpAutoselect).size(), CandidateCodepages(1251).size());
    }

    // A large file is judged on its start, middle and end: Russian text only in
    // the middle still decides, read from a file the same as from memory.
    void largeFileSamples()
    {
        QByteArray bytes;
        while (bytes.size() < 1024 * 1024)
            bytes += "Plain English notes about the build, the tests and the next release.\n";
        const QByteArray koi = encoded(kText, 20866, false);
        bytes.replace(bytes.size() / 2 - koi.size() / 2, koi.size(), koi);
        const TCandidateSamples fromBytes = SamplesOfBytes(bytes);
        QCOMPARE(fromBytes.parts.size(), 3);
        QCOMPARE(fromBytes.parts.at(0), bytes.first(CandidateSampleSize));
        QVERIFY(fromBytes.parts.at(1).contains(koi));
        QVERIFY(bytes.endsWith(fromBytes.parts.at(2)));
        QVERIFY(fromBytes.parts.at(2).size() <= CandidateSampleSize + 1);

        QTemporaryDir dir;
        QFile file(dir.filePath("big.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const TCandidateSamples fromFile = ReadCandidateSamples(file.fileName());
        QVERIFY(fromFile.ok);
        QCOMPARE(fromFile.fileSize, bytes.size());
        QCOMPARE(fromFile.parts, fromBytes.parts);
        QCOMPARE(RankEncodings(fromFile, 1251).first().codepage, 20866);
    }

    // Pieces read from a file are the pieces cut from its bytes, also when the
    // middle piece starts where the last one does.
    void smallSamplesFromFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("small.txt");
        const QByteArray text = "0123456789abcdef";
        for (qsizetype size = 0; size <= text.size(); ++size) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text.first(size));
            file.close();
            for (qsizetype sample = 1; sample <= 5; ++sample) {
                const TCandidateSamples fromFile = ReadCandidateSamples(path, sample);
                QVERIFY(fromFile.ok);
                QCOMPARE(fromFile.parts, SamplesOfBytes(text.first(size), sample).parts);
            }
        }
    }

    void refusesWhatIsNoFile()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath("pipe");
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        TCandidateSamples s = ReadCandidateSamples(fifo);
        QVERIFY(!s.ok);
        QVERIFY(s.error.contains(u"pipe"));
        s = ReadCandidateSamples(dir.filePath("missing.txt"));
        QVERIFY(!s.ok);
        QVERIFY(s.error.contains(u"missing.txt"));
        QVERIFY(RankEncodings(s, 1251).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_EncodingCandidates)
#include "tst_EncodingCandidates.moc"
