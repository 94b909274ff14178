/*
 * Checks the print settings model without any widgets. Header and footer items must survive
 * encoding and decoding, print.cfg must save and reload, and unreadable or out-of-range files must
 * reset to defaults. Macros must expand, margins must convert between units, and damaged font
 * heights must map to bounded point sizes. Each test builds its own TPrintSettings or parts of it,
 * and the file tests work in a temporary directory.
 */
#include "shell/PrintSettings.h"

#include <QtTest>

#include <limits>

using namespace Korvex;

class tst_PrintSettings : public QObject {
    Q_OBJECT

private slots:
    // Keeps QStandardPaths away from the real user folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void itemStrings_data();
    void itemStrings();
    void printCfgRoundTrip();
    void unreadableFileGivesDefaults_data();
    void unreadableFileGivesDefaults();
    void macros_data();
    void macros();
    void unitConversion();
    void fontSizeFromDamagedHeights_data();
    void fontSizeFromDamagedHeights();
};

void tst_PrintSettings::itemStrings_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("Page $PAGENUM$ of $PAGECOUNT$");
    // Slashes and backslashes test the escaping, since the encoded form may hold no '/'.
    QTest::newRow("slashes and backslashes") << QStringLiteral("C:\\dir/file \\. /\\");
    QTest::newRow("empty") << QString();
}

void tst_PrintSettings::itemStrings()
{
    QFETCH(QString, text);
    QCOMPARE(DecodeItemString(EncodeItemString(text)), text);
    QVERIFY(!EncodeItemString(text).contains(QLatin1Char('/')));

    THeaderFooter hf;
    THeaderFooterItem item;
    item.Text = text;
    // A font name with a slash must survive the item list encoding too.
    item.Font.Name = QStringLiteral("Times/New");
    item.Font.Style = 1 | 4;
    item.Font.Height = -16;
    item.LineNumber = 2;
    item.Alignment = hfaCenter;
    hf.Items = {item, THeaderFooterItem{QStringLiteral("second"), TPrintFont(), 1, hfaRight}};
    THeaderFooter back;
    QVERIFY(back.SetItemsText(hf.ItemsText()));
    QCOMPARE(back.Items, hf.Items);
    // Printing orders by line; the list keeps its order.
    QCOMPARE(back.ItemsByLine().first().Text, QStringLiteral("second"));
}

void tst_PrintSettings::printCfgRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("print.cfg"));
    TPrintSettings s;
    THeaderFooterItem centre;
    centre.Text = QStringLiteral("Page $PAGENUM$ of $PAGECOUNT$");
    centre.Font.Name = QStringLiteral("Courier New");
    centre.Font.Style = 2;
    centre.Alignment = hfaCenter;
    s.Header.Items = {centre};
    s.Footer.Items = {THeaderFooterItem{QStringLiteral("$TITLE$ / $DATE$"), TPrintFont(), 1, hfaLeft}};
    s.Footer.FrameTypes = ftBox | ftShaded;
    s.Footer.RomanNumbers = true;
    s.Margins.Left = 12.5;
    s.Margins.MirrorMargins = true;
    s.LineNumbers = true;
    s.Colors = true;
    s.Title = QStringLiteral("a.cpp");
    QVERIFY(s.SavePrintSettings(path).ok);

    TPrintSettings read;
    QVERIFY(read.LoadPrintSettings(path));
    QCOMPARE(read.Header.Items, s.Header.Items);
    QCOMPARE(read.Footer.Items, s.Footer.Items);
    QCOMPARE(read.Footer.FrameTypes, ftBox | ftShaded);
    QVERIFY(read.Footer.RomanNumbers);
    QCOMPARE(read.Margins.Left, 12.5);
    QVERIFY(read.Margins.MirrorMargins);
    QVERIFY(read.LineNumbers && read.Colors);
    QCOMPARE(read.Title, QStringLiteral("a.cpp"));

    // The defaults leave frames and colours but drop the items.
    read.DefaultPrintSettings();
    QVERIFY(read.Header.Items.isEmpty() && read.Footer.Items.isEmpty());
    // The default left and right margins are 25 and 15 mm, the same values unitConversion starts
    // from.
    QCOMPARE(read.Margins.Left, 25.0);
    QCOMPARE(read.Margins.Right, 15.0);
    QCOMPARE(read.Footer.FrameTypes, ftBox | ftShaded);
    QVERIFY(!read.Colors);
}

void tst_PrintSettings::unreadableFileGivesDefaults_data()
{
    QTest::addColumn<QByteArray>("contents");
    // Empty contents write no file, so this row loads a path that does not exist.
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("garbage") << QByteArray("object : TSynEditPrint\n  Lines.Strings = (\n");
    // An item string containing '/' cannot be decoded, so the whole file is rejected.
    QTest::newRow("bad items") << QByteArray("object TSynEditPrint\n  Lines.Strings = ( 'a/b' '' )\nend\n");
    // Lengths become device pixels in int.
    QTest::newRow("margin past any page") << QByteArray("object TSynEditPrint\n  Margins.Top = 1e300\nend\n");
    QTest::newRow("huge negative margin") << QByteArray("object TSynEditPrint\n  Margins.Gutter = -9e9\nend\n");
}

void tst_PrintSettings::unreadableFileGivesDefaults()
{
    QFETCH(QByteArray, contents);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("print.cfg"));
    if (!contents.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    TPrintSettings s;
    s.Margins.Left = 3;
    THeaderFooterItem item;
    item.Text = QStringLiteral("x");
    s.Header.Items = {item};
    // A failed load returns false and resets to defaults, dropping the Left of 3 and the item set
    // above.
    QVERIFY(!s.LoadPrintSettings(path));
    QCOMPARE(s.Margins.Left, 25.0);
    QVERIFY(s.Header.Items.isEmpty());
}

void tst_PrintSettings::macros_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("roman");
    QTest::addColumn<QString>("expected");
    // Page 14 of 1999; in Roman numerals these are XIV and MCMXCIX.
    QTest::newRow("page of count") << "Page $PAGENUM$ of $PAGECOUNT$" << false << "Page 14 of 1999";
    QTest::newRow("roman") << "$PAGENUM$/$PAGECOUNT$" << true << "XIV/MCMXCIX";
    QTest::newRow("title, any case") << "[$title$]" << false << "[a.cpp]";
    // A '$' that starts no known macro is left as it is.
    QTest::newRow("no macro") << "$ 5" << false << "$ 5";
}

void tst_PrintSettings::macros()
{
    QFETCH(QString, text);
    QFETCH(bool, roman);
    QFETCH(QString, expected);
    THeaderFooterContext c{14, 1999, QStringLiteral("a.cpp"), QDateTime::currentDateTime(), roman};
    QCOMPARE(ExpandHeaderFooterMacros(text, c), expected);
    // A fixed moment is formatted with the same QLocale short formats the expansion is expected to
    // use.
    const QDateTime at(QDate(2024, 3, 5), QTime(7, 8));
    const QString date = QLocale().toString(at.date(), QLocale::ShortFormat);
    const QString time = QLocale().toString(at.time(), QLocale::ShortFormat);
    c.Now = at;
    // DATETIME puts date before time and TIMEDATE puts time before date, each joined by one space.
    QCOMPARE(ExpandHeaderFooterMacros(QStringLiteral("$DATETIME$|$TIMEDATE$|$DATE$|$TIME$"), c),
             date + ' ' + time + '|' + time + ' ' + date + '|' + date + '|' + time);
}

void tst_PrintSettings::unitConversion()
{
    TPrintMargins m;
    m.SetUnitSystem(TUnitSystem::usInch);
    // The default left margin of 25 mm is 25/25.4 inches.
    QVERIFY(qAbs(m.Left - 25 / 25.4) < 1e-9);
    m.SetUnitSystem(TUnitSystem::usCM);
    // Going from inches on to centimetres gives exactly 2.5, and the right margin still converts
    // back to 15 mm.
    QVERIFY(qAbs(m.Left - 2.5) < 1e-9);
    QVERIFY(qAbs(m.ToMillimetres(m.Right) - 15) < 1e-9);
}

void tst_PrintSettings::fontSizeFromDamagedHeights_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("pixelsPerInch");
    QTest::addColumn<int>("points");
    // A negative height is converted directly: 13 × 72 / 96 = 9.75, which rounds to 10 pt.
    QTest::newRow("ordinary") << -13 << 96 << 10;
    // A positive height of 16 at 96 ppi gives 16 × 72 / 96 = 12 pt.
    QTest::newRow("cell height") << 16 << 96 << 12;
    // With 0 ppi the result, 12, equals the same height taken at 96 ppi.
    QTest::newRow("no resolution") << -16 << 0 << 12;
    // Extreme heights are clamped to MaxPoints instead of overflowing.
    QTest::newRow("INT_MIN") << std::numeric_limits<int>::min() << 96 << TPrintFont::MaxPoints;
    QTest::newRow("INT_MAX at 1 ppi") << std::numeric_limits<int>::max() << 1 << TPrintFont::MaxPoints;
}

void tst_PrintSettings::fontSizeFromDamagedHeights()
{
    QFETCH(int, height);
    QFETCH(int, pixelsPerInch);
    QFETCH(int, points);
    TPrintFont f;
    f.Height = height;
    f.PixelsPerInch = pixelsPerInch;
    QCOMPARE(f.Size(), points);
}

QTEST_GUILESS_MAIN(tst_PrintSettings)
#include "tst_PrintSettings.moc"
