/*
 * Checks that RepairTextEncoding finds and undoes one or two wrong-page readings of UTF-8 text,
 * and leaves correct text alone. The helper misread builds each broken input by chaining
 * ApplyRedecode steps, so the repair is tested against the same step primitive it reports in
 * r.steps. repairs_data pairs the broken bytes with the expected text, or with a null string when
 * nothing may change. The last two slots cover a long mixed text and the steps ApplyRedecode must
 * refuse.
 */
#include "encodings/Codepage.h"
#include "encodings/EncodingRepair.h"

#include <QTest>

using namespace Korvex;

namespace {

using Steps = QList<TRedecodeStep>;

// The text as a program that misread it shows it: each step writes the text
// in one page and reads the bytes in another.
QByteArray misread(const QString &text, const Steps &steps)
{
    QByteArray utf8 = text.toUtf8();
    for (const TRedecodeStep &s : steps) {
        QByteArray next;
        // A refused step would make a broken fixture, so the whole test binary stops instead of
        // checking meaningless data.
        if (!ApplyRedecode(utf8, s, next))
            qFatal("cannot misread %s", qPrintable(text));
        utf8 = next;
    }
    return utf8;
}

// Both sentences hold only letters and punctuation that every Cyrillic page used in the rows can
// write, so misread never refuses them.
const QString kRussian = QStringLiteral("Вчера мы долго гуляли по набережной и обсуждали планы на лето. "
                                        "Ольга предложила поехать на Байкал, а Сергей хотел в Карелию.");
const QString kEnglish = QStringLiteral("The weather was fine, so we walked along the river and talked.");

} // namespace

Q_DECLARE_METATYPE(Steps)

// Text decoded in the wrong page once or twice comes back; right text stays.
class tst_EncodingRepair : public QObject {
    Q_OBJECT

private slots:
    void repairs_data()
    {
        QTest::addColumn<QByteArray>("broken");
        QTest::addColumn<QString>("expected"); // null: left alone

        QTest::newRow("UTF-8 read as 1251, one word")
            << QStringLiteral("РџСЂРёРІРµС‚").toUtf8() << QStringLiteral("Привет");
        QTest::newRow("UTF-8 read as 1251, a sentence") << misread(kRussian, {{65001, 1251}}) << kRussian;
        QTest::newRow("1251 read as KOI8-R, one word") << QStringLiteral("оПХБЕР").toUtf8() << QStringLiteral("Привет");
        QTest::newRow("1251 read as KOI8-R") << misread(kRussian, {{20866, 1251}}) << kRussian;
        QTest::newRow("KOI8-R read as 1251") << misread(kRussian, {{1251, 20866}}) << kRussian;
        QTest::newRow("866 read as 1251") << misread(kRussian, {{1251, 866}}) << kRussian;
        // The same wrong reading applied twice needs a two-step chain, the most that repairs
        // accepts.
        QTest::newRow("UTF-8 encoded twice")
            << misread(kRussian, {{65001, 1251}, {65001, 1251}}) << kRussian;
        QTest::newRow("UTF-8 read as 1251, then as KOI8-R")
            << misread(kRussian, {{65001, 1251}, {1251, 20866}}) << kRussian;
        QTest::newRow("UTF-8 read as 1252") << misread(QStringLiteral("Страница номер два, and a café."), {{65001, 1252}})
                                            << QStringLiteral("Страница номер два, and a café.");

        // Rows with a null expected string guard against false repairs: capitals, rare letter
        // pairs, accented Latin and pure ASCII must all keep improved false.
        QTest::newRow("right Russian text") << kRussian.toUtf8() << QString();
        QTest::newRow("right capitals") << QStringLiteral("ВНИМАНИЕ: ПРОВЕРКА СВЯЗИ").toUtf8() << QString();
        QTest::newRow("right mixed text")
            << (kEnglish + QStringLiteral(" Ответ: да, 42 рубля — «много»?")).toUtf8() << QString();
        QTest::newRow("right short word with rare pairs") << QStringLiteral("ещё").toUtf8() << QString();
        QTest::newRow("right pangram")
            << QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю.").toUtf8() << QString();
        QTest::newRow("ASCII only") << kEnglish.toUtf8() << QString();
        QTest::newRow("accented Latin") << QStringLiteral("Déjà vu at the café, naïve but fine.").toUtf8()
                                        << QString();
    }

    void repairs()
    {
        QFETCH(QByteArray, broken);
        QFETCH(QString, expected);
        const TEncodingRepair r = RepairTextEncoding(broken);
        if (expected.isNull()) {
            // On a wrong repair the message shows the text it produced.
            QVERIFY2(!r.improved, qPrintable(QString::fromUtf8(r.text)));
            return;
        }
        // On a missed repair the message shows the score of the input.
        QVERIFY2(r.improved, qPrintable(QString::number(r.before)));
        QCOMPARE(QString::fromUtf8(r.text), expected);
        QVERIFY(r.after > r.before);
        QVERIFY(!r.steps.isEmpty() && r.steps.size() <= 2);
    }

    // A long text is judged on a sample of its non-ASCII lines, but the chain
    // found applies to all of it.
    void longTextRepairsEveryLine()
    {
        QString text;
        // Every third line (i = 0, 3, …, 399) is Russian: 134 of 400, so most lines carry nothing
        // to judge and the comparison below proves they come through the chain unchanged.
        for (int i = 0; i < 400; ++i)
            text += i % 3 ? QStringLiteral("plain ASCII line %1\n").arg(i) : kRussian + u'\n';
        const TEncodingRepair r = RepairTextEncoding(misread(text, {{65001, 1251}}));
        QVERIFY(r.improved);
        QCOMPARE(QString::fromUtf8(r.text), text);
    }

    void stepRefusals()
    {
        QByteArray out;
        // "€" has no place in 866; invalid UTF-8 is no reading; an unchanged text no step.
        QVERIFY(!ApplyRedecode(QStringLiteral("5 €").toUtf8(), {866, 1251}, out));
        QVERIFY(!ApplyRedecode(QStringLiteral("пример").toUtf8(), {1251, 65001}, out));
        QVERIFY(!ApplyRedecode("plain", {1251, 866}, out));
    }
};

QTEST_GUILESS_MAIN(tst_EncodingRepair)
#include "tst_EncodingRepair.moc"
