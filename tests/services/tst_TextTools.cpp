/*
 * Data-driven Qt Test cases for the text helpers: tab and blank conversion, tab width clamping,
 * number base conversion and its pre-check, date-time format strings, and line sorting. Each
 * *_data slot builds a table of named rows, and the matching slot fetches the columns and compares
 * one call's result with the expected column through QTEST. The tab test picks the function under
 * test by name from a map, so all four conversions share one (text, width) signature. Sorting runs
 * under a Russian locale, so Cyrillic collation is part of what is checked.
 */
#include "services/DateTimeFormat.h"
#include "services/TextTools.h"

#include <QTest>

using namespace Korvex;

// QTest runs the private slots in declaration order, and calls each *_data slot before the test of
// the same name.
class tst_TextTools : public QObject {
    Q_OBJECT

private slots:
    // In these rows a tab becomes exactly width blanks rather than padding to the next tab stop:
    // "a\tb\t" at width 4 gives "a" and then four blanks, not three. The other way, each full run
    // of width blanks becomes one tab and the rest stay, so six blanks at width 4 give one tab and
    // two blanks.
    void tabsAndSpaces_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tabs to spaces") << "TabsToSpaces" << 4 << "a\tb\t" << "a    b    ";
        QTest::newRow("six blanks inside a line") << "SpacesToTabs" << 4 << "a      b" << "a\t  b";
        QTest::newRow("tab then blanks") << "SpacesToTabs" << 4 << "\t  x" << "\t  x";
        // At width 1 each blank is a full run, so two blanks give two tabs.
        QTest::newRow("width one") << "SpacesToTabs" << 1 << "a  b" << "a\t\tb";
        // Only the leading white space changes here: the tab stays, the five blanks become one tab
        // plus one blank, and the two blanks between x and y are kept.
        QTest::newRow("leading tab and five blanks") << "LeadingSpacesToTabs" << 4 << "\t     x  y" << "\t\t x  y";
        QTest::newRow("leading only, every line, breaks kept")
            << "LeadingSpacesToTabs" << 4 << "    a    b\r\n\r\n        c\n" << "\ta    b\r\n\r\n\t\tc\n";
        // The leading "\t \t" at width 2 becomes 2+1+2 = 5 blanks, and the tab after x is kept. A
        // lone CR starts a new line, so the final tab is leading again and becomes two blanks.
        QTest::newRow("leading tabs to spaces") << "LeadingTabsToSpaces" << 2 << "\t \tx\ty\r\t" << "     x\ty\r  ";
        QTest::newRow("no break added at the end") << "LeadingTabsToSpaces" << 1 << "\tx" << " x";
    }
    void tabsAndSpaces()
    {
        QFETCH(QString, command);
        QFETCH(int, width);
        QFETCH(QString, text);
        // The table maps command names to the four conversions, so one test body serves every row.
        const QMap<QString, QString (*)(const QString &, int)> commands{
            {"TabsToSpaces", &TabsToSpaces},
            {"SpacesToTabs", &SpacesToTabs},
            {"LeadingTabsToSpaces", &LeadingTabsToSpaces},
            {"LeadingSpacesToTabs", &LeadingSpacesToTabs}};
        QTEST(commands.value(command)(text, width), "expected");
    }

    void tabWidthBounds()
    {
        // TabBlanks clamps a width into 1..64: zero and negative widths become 1, and anything
        // above 64 becomes 64.
        QCOMPARE(TabBlanks(0), 1);
        QCOMPARE(TabBlanks(-3), 1);
        QCOMPARE(TabBlanks(8), 8);
        QCOMPARE(TabBlanks(1000000000), 64);
    }

    // Tokens are converted one by one and the separators between them are copied. Values are
    // limited to 32 unsigned bits, so 4294967296 (one past FFFFFFFF) gives #Error for its token.
    // Leading zeros do not count against the digit limit, hex is produced in upper case, and when
    // from equals to the text is returned untouched.
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("expected");
        QTest::newRow("decimal to hex, separators kept") << "255, 16" << int(nbDecimal) << int(nbHex) << "FF, 10";
        QTest::newRow("past 32 bits") << "4294967296" << int(nbDecimal) << int(nbHex) << "#Error";
        QTest::newRow("largest value") << "FFFFFFFF" << int(nbHex) << int(nbDecimal) << "4294967295";
        QTest::newRow("hex to octal needs 11 digits") << "FFFFFFFF" << int(nbHex) << int(nbOctal) << "37777777777";
        QTest::newRow("octal back to hex") << "37777777777" << int(nbOctal) << int(nbHex) << "FFFFFFFF";
        QTest::newRow("leading zeros are no digits") << "000000000FF" << int(nbHex) << int(nbDecimal) << "255";
        // In octal 12 is 8+2 = 10, and 9 is not an octal digit, so only the middle token becomes
        // #Error.
        QTest::newRow("one bad token") << "12;9;7" << int(nbOctal) << int(nbDecimal) << "10;#Error;7";
        QTest::newRow("zero") << "0" << int(nbBinary) << int(nbHex) << "0";
        QTest::newRow("lower-case hex") << "ff" << int(nbHex) << int(nbBinary) << "11111111";
        QTest::newRow("same base keeps the text") << "00ff" << int(nbHex) << int(nbHex) << "00ff";
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QTEST(ConvertNumbers(text, from, to), "expected");
    }

    // Codes match in either case, and text in single or double quotes is copied, with an unclosed
    // quote copying the rest. "/" becomes the locale's date separator, so ru_RU prints dots. m and
    // mm mean minutes when an h came earlier in the format, even across quoted text, and months
    // otherwise. n gives minutes here. "c" and an empty format give the short date plus the long
    // time.
    void dateTimeFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("expected");
        // The 9 milliseconds make zzz print "009".
        const QDateTime afternoon(QDate(2026, 3, 7), QTime(15, 4, 5, 9));
        const QDateTime midnight(QDate(2026, 3, 7), QTime(0, 0));
        const QDateTime morning(QDate(2026, 3, 7), QTime(0, 30));
        QTest::newRow("quoted text then an ISO date") << "'Date: 'yyyy-mm-dd" << "en_US" << afternoon << "Date: 2026-03-07";
        QTest::newRow("double quotes, upper-case codes") << "\"at\" YYYY/MM/DD" << "ru_RU" << afternoon << "at 2026.03.07";
        QTest::newRow("unterminated quote runs to the end") << "d 'm y" << "en_US" << afternoon << "7 m y";
        QTest::newRow("date separator, two-digit year") << "dd/mm/yy" << "en_US" << afternoon << "07/03/26";
        QTest::newRow("date separator, Russian") << "d/m/yy" << "ru_RU" << afternoon << "7.3.26";
        QTest::newRow("long names") << "dddd d mmmm yyyy" << "en_US" << afternoon << "Saturday 7 March 2026";
        // Russian month names take one form after a day number and another standing alone, as this
        // row and the next expect.
        QTest::newRow("month after a day, Russian") << "dddd d mmmm yyyy" << "ru_RU" << afternoon << "суббота 7 марта 2026";
        QTest::newRow("month alone, Russian") << "mmmm yyyy" << "ru_RU" << afternoon << "март 2026";
        QTest::newRow("aaaa is the weekday") << "aaaa" << "ru_RU" << afternoon << "суббота";
        QTest::newRow("m after h is minutes") << "hh:mm:ss.zzz" << "en_US" << afternoon << "15:04:05.009";
        QTest::newRow("m after h across text") << "h' h 'm" << "en_US" << afternoon << "15 h 4";
        QTest::newRow("n is minutes, m alone a month") << "n m" << "en_US" << afternoon << "4 3";
        // An am/pm or A/P marker switches to 12-hour hours and prints the marker in the case
        // written in the format. 0:30 becomes 12:30 with "A".
        QTest::newRow("12-hour clock, case as written") << "h:nn am/pm" << "en_US" << afternoon << "3:04 pm";
        QTest::newRow("12-hour clock upper case") << "hh:nn AM/PM" << "ru_RU" << afternoon << "03:04 PM";
        QTest::newRow("midnight half past on 12 hours") << "h:nn A/p" << "en_US" << morning << "12:30 A";
        QTest::newRow("24 hours without am/pm") << "h:nn" << "en_US" << morning << "0:30";
        QTest::newRow("short date and long time") << "c" << "ru_RU" << afternoon << "07.03.2026 15:04:05";
        QTest::newRow("empty format acts as c") << "" << "ru_RU" << afternoon << "07.03.2026 15:04:05";
        // At exactly midnight "c" leaves the time out.
        QTest::newRow("midnight leaves the time out") << "c" << "ru_RU" << midnight << "07.03.2026";
        QTest::newRow("short date, US") << "ddddd" << "en_US" << midnight << "3/7/26";
        QTest::newRow("era") << "g yyyy" << "en_US" << afternoon << "AD 2026";
        QTest::newRow("other letters are copied") << "xqd" << "en_US" << afternoon << "xq7";
    }
    void dateTimeFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, locale);
        QFETCH(QDateTime, when);
        QTEST(FormatDateTime(format, when, QLocale(locale)), "expected");
    }

    // A text counts as convertible only if it holds at least one token and every token uses digits
    // of the base. Blanks and commas alone, or an empty text, do not.
    void canConvert_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("base");
        QTest::addColumn<bool>("can");
        QTest::newRow("binary") << "1010 01" << int(nbBinary) << true;
        QTest::newRow("two in binary") << "102" << int(nbBinary) << false;
        QTest::newRow("hex letters") << "aF, 09" << int(nbHex) << true;
        QTest::newRow("separators only") << " , " << int(nbDecimal) << false;
        QTest::newRow("empty") << "" << int(nbDecimal) << false;
    }
    void canConvert()
    {
        QFETCH(QString, text);
        QFETCH(int, base);
        QTEST(CanConvertNumbers(text, base), "can");
    }

    // Ignoring case, "A" and "a" are duplicates and the first one met is kept. Respecting case,
    // lower case sorts before upper case. Equal lines keep their input order, and duplicates are
    // removed even when they are not adjacent.
    void sort_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("unique");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("ignoring case, duplicates removed")
            << QStringList{"b", "A", "a", "C"} << false << false << true << QStringList{"A", "b", "C"};
        QTest::newRow("respecting case keeps all")
            << QStringList{"b", "A", "a", "C"} << false << true << true << QStringList{"a", "A", "b", "C"};
        QTest::newRow("stable for equal lines")
            << QStringList{"b", "A", "a", "C"} << false << false << false << QStringList{"A", "a", "b", "C"};
        QTest::newRow("a line equal to the first goes")
            << QStringList{"x", "y", "x"} << false << true << true << QStringList{"x", "y"};
        QTest::newRow("descending") << QStringList{"b", "c", "a"} << true << false << false
                                    << QStringList{"c", "b", "a"};
        // Under the Russian locale ё sorts between е and ж, and Я comes after ж because case is
        // ignored.
        QTest::newRow("Cyrillic by the alphabet") << QStringList{"ёж", "жук", "еж", "Яма"} << false << false << false
                                                  << QStringList{"еж", "ёж", "жук", "Яма"};
    }
    void sort()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, descending);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, unique);
        TSortSettings settings;
        settings.Descending = descending;
        settings.CaseSensitive = caseSensitive;
        settings.RemoveDuplicates = unique;
        // Fields not set here keep the TSortSettings defaults. The locale is fixed so that the
        // Cyrillic row has a defined order.
        QTEST(SortLines(lines, settings, QLocale(QLocale::Russian)), "expected");
    }
};

QTEST_GUILESS_MAIN(tst_TextTools)
#include "tst_TextTools.moc"
