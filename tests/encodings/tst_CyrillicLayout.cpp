/*
 * Checks the text transforms between Latin and Cyrillic: retyping text entered with the wrong
 * keyboard layout in either direction, transliteration to Latin and back, and the per-key
 * LayoutPartner map. FixLastWordLayout is checked for the span it picks before the caret and for
 * the replacement text, which is then applied to the line.
 */
#include "encodings/CyrillicLayout.h"

#include <QTest>

using namespace Korvex;

// Keyboard-layout repair and transliteration.
class tst_CyrillicLayout : public QObject {
    Q_OBJECT

private slots:
    void transforms_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("to Cyrillic layout") << "L2C" << "ghbdtn Ddjl!" << u"привет Ввод!"_qs;
        QTest::newRow("to Cyrillic layout punctuation") << "L2C" << "[]{};':\"<>,." << u"хъХЪжэЖЭБЮбю"_qs;
        QTest::newRow("to Latin layout") << "C2L" << u"руддщ Ёж"_qs << "hello ~;";
        QTest::newRow("translit") << "C2T" << u"щука Ёлка, съел объём"_qs << "schuka YOlka, s''el ob''yom";
        QTest::newRow("translit upper") << "C2T" << u"ЩЙЫЭЯХ"_qs << "SCHYYE'YAX";
        QTest::newRow("back") << "T2C" << "schuka" << u"щука"_qs;
        QTest::newRow("two apostrophes before e'") << "T2C" << "e''" << u"еъ"_qs;
        QTest::newRow("e apostrophe") << "T2C" << "e'tot" << u"этот"_qs;
        QTest::newRow("Y is short I") << "T2C" << "Y" << u"Й"_qs;
        QTest::newRow("round trip") << "T2C" << "s''el ob''yom, zhuk, chaj" << u"съел объём, жук, чай"_qs;
    }

    void transforms()
    {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        // Any kind other than the first three goes to TranslitToCyrillic.
        const QString out = kind == "L2C" ? LatinToCyrillicLayout(input)
            : kind == "C2L"               ? CyrillicToLatinLayout(input)
            : kind == "C2T"               ? CyrillicToTranslit(input)
                                          : TranslitToCyrillic(input);
        QTEST(out, "output");
    }

    void layoutPartner()
    {
        const QList<QPair<QChar, QChar>> pairs = {{u'g', u'п'}, {u'П', u'G'}, {u'[', u'х'}, {u'Ж', u':'},
                                                  {u'ё', u'`'}, {u'~', u'Ё'}, {u'1', QChar()}, {u'ї', QChar()}};
        // Each key maps to its partner on the other layout; keys outside the map, such as digits
        // or letters of other alphabets, give a null QChar.
        for (const auto &[from, to] : pairs)
            QCOMPARE(LayoutPartner(from), to);
    }

    void hasCyrillic()
    {
        QVERIFY(HasCyrillic(u"abc ё"_qs));
        QVERIFY(HasCyrillic(u"Я"_qs));
        QVERIFY(!HasCyrillic(u"abc ї"_qs)); // Ukrainian ї is not among the Russian letters
    }

    void fixLastWord_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("replacement");
        // The span starts at the blank before the word, index 5 in "hello ghbdtn", and the
        // replacement keeps that blank in front.
        QTest::newRow("latin word") << "hello ghbdtn" << 12 << 5 << u" привет"_qs;
        QTest::newRow("cyrillic word") << u"text руддщ"_qs << 10 << 4 << " hello";
        QTest::newRow("no blank") << "ghbdtn" << 6 << 0 << u"привет"_qs;
        // Only the text before the caret, "ghb", is taken, even though the line goes on.
        QTest::newRow("caret mid line") << "ghb dtn" << 3 << 0 << u"при"_qs;
        // A caret past the end is clamped to the line length 5, and the span starts at the blank
        // at index 1.
        QTest::newRow("caret past end") << "a ghb" << 40 << 1 << u" при"_qs;
    }

    void fixLastWord()
    {
        QFETCH(QString, line);
        QFETCH(int, caret);
        const TLastWordFix fix = FixLastWordLayout(line, caret);
        QTEST(fix.start, "start");
        // The span always ends at the caret, clamped to the line length.
        QCOMPARE(fix.end, qMin(caret, int(line.size())));
        QTEST(fix.replacement, "replacement");
        QString fixed = line;
        // Applying the fix must give the expected line; the full result is checked for the first
        // row only.
        fixed.replace(fix.start, fix.end - fix.start, fix.replacement);
        if (QTest::currentDataTag() == QByteArray("latin word"))
            QCOMPARE(fixed, u"hello привет"_qs);
    }
};

QTEST_GUILESS_MAIN(tst_CyrillicLayout)
#include "tst_CyrillicLayout.moc"
