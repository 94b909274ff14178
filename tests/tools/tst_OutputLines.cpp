#include "tools/OutputTreeModel.h"

#include <QSignalSpy>
#include <QTest>

// The page's line store and its model: tree shape, display texts, the copy
// text, and lines reaching views in batches.
class tst_OutputLines : public QObject {
    Q_OBJECT
private slots:
    void treeShape();
    void displayText_data();
    void displayText();
    void copyText();
    void batches();
    void partialLineCompleted();
    void longLinesAndClear();
};

namespace {

QStringList shownTexts(TOutputTreeModel &m)
{
    QStringList texts;
    for (std::uint32_t line = 0; line < m.ShownCount(); ++line)
        texts << m.DisplayText(line);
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
    QCOMPARE(m.ShownCount(), 0u); // nothing shown before the batch goes out
    m.Flush();

    // Lines in tree order: a group line, then its children.
    QCOMPARE(shownTexts(m), QStringList({"before", "/src/a.c", "int x;", "x = 1;", "between", "/src/b.c", "x++", "after"}));
    const TOutputLineStore &s = m.Store();
    QCOMPARE(s.TopCount(), 5u);
    QCOMPARE(s.ChildCount(1), 2u);
    QCOMPARE(s.ChildCount(5), 1u);
    QCOMPARE(s.ChildCount(4), 0u);
    QCOMPARE(s.ParentOf(3), 1u);
    QCOMPARE(s.ParentOf(4), TOutputLineStore::NoLine);
    QCOMPARE(s.ParentOf(6), 5u);
    QCOMPARE(s.ParentOf(7), TOutputLineStore::NoLine);
    const TOutputNodeData rec = m.Record(3);
    QCOMPARE(rec.File, QStringLiteral("/src/a.c"));
    QCOMPARE(rec.Line, 7);
    QCOMPARE(rec.Column, 1);
    QCOMPARE(rec.Length, 1);
    QCOMPARE(rec.Text, QStringLiteral("x = 1;"));
    const TOutputNodeData group = m.Record(1);
    QVERIFY(group.Group);
    QCOMPARE(group.Line, -1);
    QCOMPARE(group.File, QStringLiteral("/src/a.c"));
    const TOutputNodeData text = m.Record(0);
    QVERIFY(!text.IsLocation());
    QVERIFY(text.File.isEmpty());
    QCOMPARE(m.LastLine(), 7u);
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
    QCOMPARE(m.DisplayText(0), display);
    int start = -1, size = 0;
    QCOMPARE(m.DisplayText(0, 4000, &start, &size), display);
    QCOMPARE(display.mid(start, size), match);
    // Cut for painting, the text keeps its mark where it still shows.
    const int cut = start + 1;
    QCOMPARE(m.DisplayText(0, cut, &start, &size), display.left(cut));
    QCOMPARE(start, cut - 1);

    // Outside search-output display a line shows its text alone.
    m.SetSearchOutput(false);
    QCOMPARE(m.DisplayText(0), text);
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
    QCOMPARE(m.Record(2).File, QStringLiteral("/home/u/src/a.c"));
}

void tst_OutputLines::batches()
{
    TOutputTreeModel m;
    QSignalSpy flushed(&m, &TOutputTreeModel::Flushed);
    for (int i = 0; i < 1000; ++i)
        m.AddText(QStringLiteral("line %1").arg(i));
    m.BeginGroup(QStringLiteral("/g"), QStringLiteral("/g"));
    m.AddMatch(QStringLiteral("/g"), QStringLiteral("m0"), 1, 1, 1);
    m.Flush();
    m.Flush();
    // A thousand lines and a group reach the views as one batch.
    QCOMPARE(flushed.count(), 1);
    QCOMPARE(m.ShownCount(), 1002u);
    // The open group grows after it was shown.
    m.AddMatch(QStringLiteral("/g"), QStringLiteral("m1"), 1, 1, 2);
    m.EndGroup();
    m.Flush();
    QCOMPARE(m.Store().ChildCount(1000), 2u);
    // Lines appear without an explicit flush shortly after they were added.
    m.AddText(QStringLiteral("late"));
    QTRY_COMPARE(m.ShownCount(), 1004u);
    QSignalSpy reset(&m, &TOutputTreeModel::Reset);
    m.Clear();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(m.ShownCount(), 0u);
    QVERIFY(m.IsEmpty());
}

void tst_OutputLines::partialLineCompleted()
{
    TOutputTreeModel m;
    m.AddTextUtf8("src/main.c:1");
    m.Flush();
    QSignalSpy changed(&m, &TOutputTreeModel::LineChanged);
    m.ReplaceLastText("src/main.c:10:5: error");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m.ShownCount(), 1u);
    QCOMPARE(m.DisplayText(0), QStringLiteral("src/main.c:10:5: error"));
    m.AddTextUtf8("next");
    m.Flush();
    QCOMPARE(shownTexts(m), QStringList({"src/main.c:10:5: error", "next"}));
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
    QCOMPARE(m.ShownCount(), 5u);
    QCOMPARE(m.Store().Text(1).size(), huge.size());
    QCOMPARE(m.DisplayText(2), QStringLiteral("short 2"));
    QCOMPARE(m.DisplayText(4), QStringLiteral("short 3"));
    QCOMPARE(m.Store().TextBytes(), quint64(7 + huge.size() + 7 + (3 << 20) + 7));
    m.Clear();
    QCOMPARE(m.Store().TextBytes(), quint64(0));
    m.AddTextUtf8("again");
    m.Flush();
    QCOMPARE(shownTexts(m), QStringList({"again"}));
}

QTEST_GUILESS_MAIN(tst_OutputLines)
#include "tst_OutputLines.moc"
