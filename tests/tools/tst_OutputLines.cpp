#include "tools/OutputTreeModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

// The page's line store and its item model: tree shape, display texts, the copy
// text, and rows reaching views in batches.
class tst_OutputLines : public QObject {
    Q_OBJECT
private slots:
    void treeShape();
    void displayText_data();
    void displayText();
    void copyText();
    void batchesAndModelConsistency();
    void partialLineCompleted();
    void longLinesAndClear();
};

namespace {

QStringList topTexts(TOutputTreeModel &m)
{
    QStringList texts;
    for (int r = 0; r < m.rowCount(); ++r)
        texts << m.DisplayText(m.index(r, 0));
    return texts;
}

} // namespace

void tst_OutputLines::treeShape()
{
    TOutputTreeModel m;
    m.AddText(QStringLiteral("before"));
    m.BeginGroup(QStringLiteral("/src/a.c"), QStringLiteral("/src/a.c"));
    m.AddMatch(QStringLiteral("/src/a.c"), QStringLiteral("int x;"), 1, 5, 3);
    m.AddMatch(QStringLiteral("/src/a.c"), QStringLiteral("x = 1;"), 1, 1, 7);
    m.EndGroup();
    m.AddText(QStringLiteral("between"));
    m.BeginGroup(QStringLiteral("/src/b.c"), QStringLiteral("/src/b.c"));
    m.AddMatch(QStringLiteral("/src/b.c"), QStringLiteral("x++"), 1, 1, 1);
    m.EndGroup();
    m.AddText(QStringLiteral("after"));
    QCOMPARE(m.rowCount(), 0); // nothing shown before the batch goes out
    m.Flush();

    QCOMPARE(topTexts(m), QStringList({"before", "/src/a.c", "between", "/src/b.c", "after"}));
    const QModelIndex a = m.index(1, 0);
    QCOMPARE(m.rowCount(a), 2);
    QCOMPARE(m.rowCount(m.index(3, 0)), 1);
    QCOMPARE(m.rowCount(m.index(2, 0)), 0);
    const QModelIndex second = m.index(1, 0, a);
    QCOMPARE(second.parent(), a);
    const TOutputNodeData rec = m.Record(second);
    QCOMPARE(rec.File, QStringLiteral("/src/a.c"));
    QCOMPARE(rec.Line, 7);
    QCOMPARE(rec.Column, 1);
    QCOMPARE(rec.Length, 1);
    QCOMPARE(rec.Text, QStringLiteral("x = 1;"));
    const TOutputNodeData group = m.Record(a);
    QVERIFY(group.Group);
    QCOMPARE(group.Line, -1);
    QCOMPARE(group.File, QStringLiteral("/src/a.c"));
    const TOutputNodeData text = m.Record(m.index(0, 0));
    QVERIFY(!text.IsLocation());
    QVERIFY(text.File.isEmpty());
    QCOMPARE(m.LastIndex(), m.index(4, 0));
}

void tst_OutputLines::displayText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("textColumn");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("match");

    QTest::newRow("plain") << "int value = 1;" << 5 << 5 << 1 << "/p/a.c(9, 5, 5): int value = 1;" << "value";
    // Columns count characters: a Cyrillic prefix and a character outside the BMP
    // (two UTF-16 units) must not shift the marked match.
    QTest::newRow("cyrillic") << "привет мир" << 8 << 3 << 1 << "/p/a.c(9, 8, 3): привет мир" << "мир";
    QTest::newRow("astral") << "\U0001F600 ok" << 3 << 2 << 1 << "/p/a.c(9, 3, 2): \U0001F600 ok" << "ok";
    // An excerpt of a long line keeps the true column; the mark is found inside the excerpt.
    QTest::newRow("excerpt") << "abc MATCH def" << 1005 << 5 << 1001 << "/p/a.c(9, 1005, 5): abc MATCH def"
                             << "MATCH";
    QTest::newRow("match cut by excerpt end") << "abc MAT" << 1005 << 5 << 1001 << "/p/a.c(9, 1005, 5): abc MAT"
                                              << "MAT";
}

void tst_OutputLines::displayText()
{
    QFETCH(QString, text);
    QFETCH(int, column);
    QFETCH(int, length);
    QFETCH(int, textColumn);
    QFETCH(QString, display);
    QFETCH(QString, match);

    TOutputTreeModel m;
    m.SetSearchOutput(true);
    m.AddMatch(QStringLiteral("/p/a.c"), text, length, column, 9, textColumn);
    m.Flush();
    const QModelIndex i = m.index(0, 0);
    QCOMPARE(m.DisplayText(i), display);
    const int start = i.data(TOutputTreeModel::MatchStartRole).toInt();
    const int size = i.data(TOutputTreeModel::MatchLengthRole).toInt();
    QCOMPARE(display.mid(start, size), match);

    // Outside search-output display a line shows its text alone.
    m.SetSearchOutput(false);
    QCOMPARE(m.DisplayText(i), text);
}

void tst_OutputLines::copyText()
{
    // Grouped pages keep full paths, show short names under the group, and copy
    // each match line one tab in.
    TOutputTreeModel m;
    m.SetSearchOutput(true);
    m.AddText(QStringLiteral("Searching for: x"));
    m.BeginGroup(QStringLiteral("/home/u/src/a.c"), QStringLiteral("/home/u/src/a.c"));
    m.AddMatch(QStringLiteral("/home/u/src/a.c"), QStringLiteral("\tx;"), 1, 2, 4);
    m.EndGroup();
    m.AddMatch(QStringLiteral("/home/u/b.c"), QStringLiteral("x"), 1, 1, 1);
    QCOMPARE(QString::fromUtf8(m.AllTextUtf8()),
             QStringLiteral("Searching for: x\r\n/home/u/src/a.c\r\n\ta.c(4, 2, 1): \tx;\r\n"
                            "/home/u/b.c(1, 1, 1): x\r\n"));
    QCOMPARE(m.Record(m.index(0, 0, m.index(1, 0))).File, QStringLiteral("/home/u/src/a.c"));
}

void tst_OutputLines::batchesAndModelConsistency()
{
    TOutputTreeModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    for (int i = 0; i < 1000; ++i)
        m.AddText(QStringLiteral("line %1").arg(i));
    m.BeginGroup(QStringLiteral("/g"), QStringLiteral("/g"));
    m.AddMatch(QStringLiteral("/g"), QStringLiteral("m0"), 1, 1, 1);
    m.Flush();
    // A thousand lines and a group reach the views as one insertion.
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(m.rowCount(), 1001);
    // The open group grows after it was shown; a later group comes with its rows.
    m.AddMatch(QStringLiteral("/g"), QStringLiteral("m1"), 1, 1, 2);
    m.EndGroup();
    m.BeginGroup(QStringLiteral("/h"), QStringLiteral("/h"));
    m.AddMatch(QStringLiteral("/h"), QStringLiteral("n0"), 1, 1, 1);
    m.EndGroup();
    m.Flush();
    QCOMPARE(m.rowCount(m.index(1000, 0)), 2);
    QCOMPARE(m.rowCount(m.index(1001, 0)), 1);
    // Rows appear without an explicit flush shortly after they were added.
    m.AddText(QStringLiteral("late"));
    QTRY_COMPARE(m.rowCount(), 1003);
    m.Clear();
    QCOMPARE(m.rowCount(), 0);
    QVERIFY(m.IsEmpty());
}

void tst_OutputLines::partialLineCompleted()
{
    TOutputTreeModel m;
    m.AddTextUtf8("src/main.c:1");
    m.Flush();
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    m.ReplaceLastText("src/main.c:10:5: error");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.DisplayText(m.index(0, 0)), QStringLiteral("src/main.c:10:5: error"));
    m.AddTextUtf8("next");
    m.Flush();
    QCOMPARE(topTexts(m), QStringList({"src/main.c:10:5: error", "next"}));
}

void tst_OutputLines::longLinesAndClear()
{
    // Lines longer than the shared chunks live on their own, between short ones.
    TOutputTreeModel m;
    const QByteArray huge(300 * 1024, 'x');
    m.AddTextUtf8("short 1");
    m.AddTextUtf8(huge);
    m.AddTextUtf8("short 2");
    m.AddTextUtf8(QByteArray(5 << 20, 'y').left(3 << 20));
    m.AddTextUtf8("short 3");
    m.Flush();
    QCOMPARE(m.rowCount(), 5);
    QCOMPARE(m.Store().Text(1).size(), huge.size());
    QCOMPARE(m.DisplayText(m.index(2, 0)), QStringLiteral("short 2"));
    QCOMPARE(m.DisplayText(m.index(4, 0)), QStringLiteral("short 3"));
    QCOMPARE(m.Store().TextBytes(), quint64(7 + huge.size() + 7 + (3 << 20) + 7));
    m.Clear();
    QCOMPARE(m.Store().TextBytes(), quint64(0));
    m.AddTextUtf8("again");
    m.Flush();
    QCOMPARE(topTexts(m), QStringList({"again"}));
}

QTEST_GUILESS_MAIN(tst_OutputLines)
#include "tst_OutputLines.moc"
