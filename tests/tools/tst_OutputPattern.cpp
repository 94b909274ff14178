#include "tools/OutputPattern.h"

#include <QElapsedTimer>
#include <QTest>

// Output patterns: the three macros become sub-patterns and pick a location out of a tool's line.
class tst_OutputPattern : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void invalidPattern();
    void longLineStaysQuick();
    void describeForTester_data();
    void describeForTester();
};

void tst_OutputPattern::parse_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("matched");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lineNo");
    QTest::addColumn<int>("column");

    QTest::newRow("parenthesised line") << "<@fullname>\\(<@linenumber>\\)" << "C:\\work\\a.pas(12) Error" << true
                                        << "C:\\work\\a.pas" << 12 << 0;
    QTest::newRow("gcc") << "<@fullname>:<@linenumber>:<@columnnumber>" << "src/main.c:10:5: error: x" << true
                         << "src/main.c" << 10 << 5;
    // The macro order decides nothing: the line number may come first.
    QTest::newRow("line first") << "<@linenumber>:<@fullname>" << "42:lib/x.c" << true << "lib/x.c" << 42 << 0;
    // Macros are found without regard to case; the pattern's own groups shift nothing.
    QTest::newRow("case and own groups") << "(warning|error) in <@FullName> at <@LINENUMBER>"
                                         << "error in /tmp/y.c at 7" << true << "/tmp/y.c" << 7 << 0;
    QTest::newRow("no match") << "<@fullname>:<@linenumber>" << "Build finished" << false << "" << 0 << 0;
    QTest::newRow("empty number") << "<@fullname>:<@linenumber>:" << "a.c::" << true << "a.c" << 0 << 0;
    QTest::newRow("empty pattern") << "" << "a.c:1" << false << "" << 0 << 0;
    QTest::newRow("empty line") << "<@fullname>" << "" << false << "" << 0 << 0;
    QTest::newRow("cyrillic name") << "<@fullname>:<@linenumber>" << "/дом/файл.c:3" << true << "/дом/файл.c" << 3 << 0;
}

void tst_OutputPattern::parse()
{
    QFETCH(QString, pattern);
    QFETCH(QString, line);
    QFETCH(bool, matched);
    QFETCH(QString, file);
    QFETCH(int, lineNo);
    QFETCH(int, column);

    const TOutputPattern p(pattern);
    const TOutputLocation location = p.Parse(line);
    QCOMPARE(location.Matched, matched);
    QCOMPARE(location.File, file);
    QCOMPARE(location.Line, lineNo);
    QCOMPARE(location.Column, column);
}

void tst_OutputPattern::invalidPattern()
{
    const TOutputPattern p(QStringLiteral("<@fullname>(:<@linenumber>"));
    QVERIFY(!p.IsValid());
    QVERIFY(!p.ErrorText().isEmpty());
    QVERIFY(!p.Parse(QStringLiteral("a.c:1")).Matched);
}

void tst_OutputPattern::longLineStaysQuick()
{
    // The file expression runs up to each colon; a long line without one would cost
    // quadratic time (a hang) if the whole line were tried. Only its head is, under a limit.
    const TOutputPattern p(QStringLiteral("<@fullname>:<@linenumber>"));
    const QString line(2000000, QLatin1Char('a'));
    QVERIFY(!p.Parse(line).Matched);
    // A location at the head of a long line is still found.
    QCOMPARE(p.Parse(QStringLiteral("x.c:5 ") + line).Line, 5);
}

// The File Types page's tester tells what a pattern takes from a sample line.
void tst_OutputPattern::describeForTester_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    const QString gcc = "<@fullname>:<@linenumber>:<@columnnumber>:";
    QTest::newRow("all parts") << gcc << "src/main.c:12:5: error: x" << "File: \"src/main.c\"; line: 12; column: 5";
    QTest::newRow("no column") << "<@fullname>\\(<@linenumber>\\)" << "unit.pas(40) Error"
                               << "File: \"unit.pas\"; line: 40; column: (none)";
    QTest::newRow("no file macro") << "line <@linenumber>" << "at line 7"
                                   << "File: (none); line: 7; column: (none) Without <@fullname> the location is "
                                      "taken in the document that ran the tool.";
    QTest::newRow("no match") << gcc << "make: Nothing to be done" << "The expression does not match this line.";
    QTest::newRow("invalid") << "<@fullname>(" << "a.c:1:" << "The expression is not valid: missing closing parenthesis";
    QTest::newRow("no sample") << gcc << ""
                               << "Type a line of the tool's output to see what the expression takes from it.";
    QTest::newRow("no pattern") << "" << "a.c:1:"
                                << "No output expression: the tool's output is listed without locations.";
}

void tst_OutputPattern::describeForTester()
{
    QFETCH(QString, pattern);
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QCOMPARE(DescribeOutputMatch(pattern, line), expected);
}

QTEST_GUILESS_MAIN(tst_OutputPattern)
#include "tst_OutputPattern.moc"
