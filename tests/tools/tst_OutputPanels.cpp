/*
 * Tests for the output windows: pages and their tab bar, copying and saving a page, going from a
 * line to its document, keys and mouse in the line list, painting of the marked match, the
 * running-activity Cancel button and the dock panel that builds its form on first show. Going to a
 * location is observed through TRecordingManager, installed as the program-wide EditorManager,
 * whose single shared editor collects every GotoLocation call. Saving is driven through the
 * OutputSaveDialog hook, which each test replaces with a lambda that picks the file and code page
 * without a dialog. cleanup runs after every test function and resets that hook, so a lambda
 * holding a finished test's locals is never called again.
 */
#include "NullEditor.h"
#include "../documents/TestHost.h"

#include "encodings/Codepage.h"
#include "tools/OutputForm.h"
#include "tools/OutputTreeModel.h"
#include "tools/QNVirtualOutputTree.h"
#include "tools/QNVisibleAction.h"
#include "tools/SearchForm.h"
#include "tools/ToolPanel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// A document that records where it was sent.
class TRecordingEditor : public TNullEditor {
public:
    // Returned by GetFileName; OpenFileAuto overwrites it on every open, so it always holds the
    // last file opened.
    QString Name;
    // Every location passed to GotoLocation, in call order; tests read Line, Column and Length
    // from it.
    QList<TLocationRec> Places;
    QString GetFileName() const override { return Name; }
    void GotoLocation(const TLocationRec &location) override { Places << location; }
};

// A document manager that "opens" every file into one recording document.
class TRecordingManager : public IEditorManager {
public:
    // One editor serves every file, so Places gathers the goto calls made across all opens.
    std::shared_ptr<TRecordingEditor> Editor = std::make_shared<TRecordingEditor>();
    // File names in the order they were asked to be opened.
    QStringList Opened;

    // Records the name, renames the shared editor, makes it the active one and reports success.
    bool OpenFileAuto(const QString &fileName) override
    {
        Opened << fileName;
        Editor->Name = fileName;
        ActiveEditor = Editor;
        return true;
    }
    // The remaining members are inert: nothing is created or counted, and every query answers
    // empty or false.
    std::shared_ptr<IEditor> CreateEditor(QWidget *, const QString &, bool) override { return nullptr; }
    void PrepareEditor(const QString &, const std::shared_ptr<IEditor> &) override {}
    void RemoveEditor(const std::shared_ptr<IEditor> &) override {}
    void ShowOptions() override {}
    void ApplyOptionsToAll() override {}
    bool CanCloseAll() override { return true; }
    void CloseAll() override {}
    void CloseOthers() override {}
    void SaveAll() override {}
    void ActivateNext() override {}
    void ActivatePrev() override {}
    bool CanActivateOther() const override { return false; }
    int GetCount() const override { return 0; }
    std::shared_ptr<IEditor> GetEditor(int) const override { return nullptr; }
    bool IsLocked() const override { return false; }
    void SetLocked(bool) override {}
    // Both open paths go through OpenFileAuto, so any way of opening is recorded; the code page is
    // ignored.
    bool OpenFile(const QString &fileName, TCodepage, bool) override { return OpenFileAuto(fileName); }
    bool OpenNewFile(const QString &fileName) override { return OpenFileAuto(fileName); }
    int IndexOfTitle(const QString &) const override { return -1; }
};

// Sets the focused line directly instead of by keys; CopyLine and GotoSelected act on the focused
// line.
void selectLine(TQNVirtualOutputTree *tree, std::uint32_t line)
{
    tree->SetFocusedLine(line);
}

} // namespace

class tst_OutputPanels : public QObject {
    Q_OBJECT
private slots:
    // Qt's test mode points the standard writable locations at test folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup();
    void pagesAndTabBar();
    void producerKeepsItsPage();
    void copyAllAndSave();
    void saveFailureIsTold();
    void searchGotoSelected();
    void consoleGotoUsesPageFolderAndPattern();
    void keysReachThePage();
    void listKeysMouseAndGroups();
    void matchPaintedInverse();
    void activityAndCancel();
    void panelMadeOnFirstShow();
};

// Runs after each test function; the save hook is cleared because its lambdas capture test-local
// paths.
void tst_OutputPanels::cleanup()
{
    ReleaseGlobalReferences();
    OutputSaveDialog = nullptr;
}

void tst_OutputPanels::pagesAndTabBar()
{
    TfrmSearch form;
    form.show();
    QCOMPARE(form.PageCount(), 1);
    QVERIFY(!form.TabBar()->isVisibleTo(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Search Output"));
    QVERIFY(form.CurrentTree()->SearchOutput());
    QCOMPARE(form.CurrentTree()->indentation(), 30);

    form.NewPage(QStringLiteral("Find: abc"));
    QCOMPARE(form.PageCount(), 2);
    QVERIFY(form.TabBar()->isVisibleTo(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Find: abc"));
    form.SetPageCaption(QStringLiteral("Find: abc (3)"));
    QCOMPARE(form.PageCaption(1), QStringLiteral("Find: abc (3)"));
    // Picking a tab shows its caption.
    form.TabBar()->setCurrentIndex(0);
    QCOMPARE(form.windowTitle(), QStringLiteral("Search Output"));

    // Tab 0 is current after the tab pick above, so the "Search Output" page is closed and the
    // page captioned "Find: abc (3)" stays.
    form.ClosePage();
    QCOMPARE(form.PageCount(), 1);
    QVERIFY(!form.TabBar()->isVisibleTo(&form));
    QCOMPARE(form.PageCaption(0), QStringLiteral("Find: abc (3)"));

    // The last page is never deleted: it is cleared and takes the window's caption again.
    form.AddText(QStringLiteral("x"));
    // Closing the only page clears its lines and restores the window caption instead of removing
    // it.
    form.ClosePage();
    QCOMPARE(form.PageCount(), 1);
    QVERIFY(form.CurrentTree()->Lines()->IsEmpty());
    QCOMPARE(form.PageCaption(0), QStringLiteral("Search Output"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Search Output"));

    form.NewPage(QStringLiteral("a"));
    form.NewPage(QStringLiteral("b"));
    form.CloseAllPages();
    QCOMPARE(form.PageCount(), 1);
}

void tst_OutputPanels::producerKeepsItsPage()
{
    // A running search writes to its own page even when the user looks at another.
    TfrmSearch form;
    form.NewPage(QStringLiteral("search"));
    // Page 1's tree is kept while tab 0 is made current, to show that AddMatch still goes to page
    // 1.
    TQNVirtualOutputTree *searchPage = form.Tree(1);
    form.TabBar()->setCurrentIndex(0);
    form.AddMatch(QStringLiteral("/a.c"), QStringLiteral("hit"), 3, 1, 1);
    // Flush sends the pending batch at once, so ShownCount is exact without waiting for the timed
    // flush.
    searchPage->Lines()->Flush();
    QCOMPARE(searchPage->Lines()->ShownCount(), 1u);
    QVERIFY(form.Tree(0)->Lines()->IsEmpty());
}

void tst_OutputPanels::copyAllAndSave()
{
    TfrmSearch form;
    form.AddText(QStringLiteral("Search \"день\""));
    form.BeginGroup(QStringLiteral("/w/src/d.txt"));
    form.AddMatch(QStringLiteral("/w/src/d.txt"), QStringLiteral("Добрый день"), 4, 8, 2);
    form.EndGroup();
    form.EndOutput();

    form.CopyAll();
    // AddMatch takes length, column, line in that order; (4, 8, 2) is shown as "(2, 8, 4)", i.e.
    // line, column, length, with the short name one tab in under the full-path group line.
    const QString expected = QStringLiteral("Search \"день\"\r\n/w/src/d.txt\r\n\td.txt(2, 8, 4): Добрый день\r\n");
    QCOMPARE(QApplication::clipboard()->text(), expected);

    // The copy line is the focused line's display text.
    TQNVirtualOutputTree *tree = form.CurrentTree();
    selectLine(tree, 2);
    form.CopyLine();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("d.txt(2, 8, 4): Добрый день"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    // Saved once as UTF-8 and once in code page 1251; the expected bytes for 1251 come from the
    // same encoder applied to the expected text.
    for (int codepage : {int(Korvex::cpUtf8), 1251}) {
        // Stands in for the save dialog: fills in the path and code page and returns true as if
        // confirmed.
        OutputSaveDialog = [&](QWidget *, QString &fileName, int &cp) {
            fileName = path;
            cp = codepage;
            return true;
        };
        form.SaveToFile();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray want = codepage == Korvex::cpUtf8 ? expected.toUtf8()
                                                           : Korvex::EncodeFromUtf8(expected.toUtf8(), 1251).bytes;
        QCOMPARE(file.readAll(), want);
    }
}

// The target sits in a folder that does not exist, so writing fails; TTestHost collects
// notifications, and exactly one must name the path.
void tst_OutputPanels::saveFailureIsTold()
{
    TTestHost host;
    TfrmOutput form;
    form.AddText(QStringLiteral("x"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/out.txt"));
    // The code page argument is left as the form passed it.
    OutputSaveDialog = [&](QWidget *, QString &fileName, int &) {
        fileName = path;
        return true;
    };
    form.SaveToFile();
    QCOMPARE(host.Notifications.size(), 1);
    QVERIFY2(host.Notifications.first().contains(path), qPrintable(host.Notifications.first()));
}

void tst_OutputPanels::searchGotoSelected()
{
    auto manager = std::make_shared<TRecordingManager>();
    EditorManager = manager;
    TfrmSearch form;
    form.SetGroupByFileMode(true);
    form.AddText(QStringLiteral("Searching"));
    form.BeginGroup(QStringLiteral("/w/one/a.c"));
    form.AddMatch(QStringLiteral("/w/one/a.c"), QStringLiteral("int x;"), 1, 5, 12);
    form.EndGroup();
    form.EndOutput();
    TQNVirtualOutputTree *tree = form.CurrentTree();

    // Text and group lines lead nowhere.
    selectLine(tree, 0);
    form.GotoSelected(false);
    selectLine(tree, 1);
    form.GotoSelected(false);
    QVERIFY(manager->Opened.isEmpty());

    // A grouped match opens the full path even after a newer page was made.
    form.NewPage(QStringLiteral("newer"));
    form.BeginGroup(QStringLiteral("/w/two/a.c"));
    form.AddMatch(QStringLiteral("/w/two/a.c"), QStringLiteral("a.c"), 1, 1, 1);
    form.EndOutput();
    form.TabBar()->setCurrentIndex(0);
    // tree still points at page 0's list, the page made current again.
    selectLine(tree, 2);
    form.GotoSelected(false);
    QCOMPARE(manager->Opened, QStringList({"/w/one/a.c"}));
    QCOMPARE(manager->Editor->Places.size(), 1);
    QCOMPARE(manager->Editor->Places.first().Line, 12);
    QCOMPARE(manager->Editor->Places.first().Column, 5);
    QCOMPARE(manager->Editor->Places.first().Length, 1);
}

void tst_OutputPanels::consoleGotoUsesPageFolderAndPattern()
{
    auto manager = std::make_shared<TRecordingManager>();
    EditorManager = manager;
    TfrmOutput form;
    TQNVirtualOutputTree *tree = form.OutputTree();
    // The folder resolves relative names taken by the pattern; the pattern takes no length, so the
    // location's Length is expected to be 0.
    tree->SetFolder(QStringLiteral("/proj/build"));
    tree->SetOutputPattern(QStringLiteral("<@fullname>:<@linenumber>:<@columnnumber>"));
    tree->SetHasOutputPattern(true);
    form.AddText(QStringLiteral("make: entering"));
    form.AddText(QStringLiteral("src/main.c:10:5: error: x"));
    form.AddText(QStringLiteral("/abs/x.h:3:1: note"));
    form.EndOutput();

    selectLine(tree, 0);
    form.GotoSelected(false); // no location, no document: nothing
    QVERIFY(manager->Opened.isEmpty());
    selectLine(tree, 1);
    form.GotoSelected(false);
    selectLine(tree, 2);
    form.GotoSelected(false);
    // "src/main.c" is joined to the page folder; "/abs/x.h" is absolute and kept as it stands.
    QCOMPARE(manager->Opened, QStringList({"/proj/build/src/main.c", "/abs/x.h"}));
    QCOMPARE(manager->Editor->Places.first().Line, 10);
    QCOMPARE(manager->Editor->Places.first().Column, 5);
    QCOMPARE(manager->Editor->Places.first().Length, 0);
}

void tst_OutputPanels::keysReachThePage()
{
    // Ctrl+C in the list copies the line, also when the window has a Ctrl+C command of its own.
    QMainWindow window;
    auto *copy = new QAction(&window);
    copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    window.addAction(copy);
    QSignalSpy windowCopy(copy, &QAction::triggered);
    auto *form = new TfrmOutput(&window);
    window.setCentralWidget(form);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    form->AddText(QStringLiteral("first"));
    form->AddText(QStringLiteral("second"));
    form->EndOutput();
    TQNVirtualOutputTree *tree = form->CurrentTree();
    // Waits until the list has focus, because the key click below must be handled by the list
    // rather than the window.
    QTRY_VERIFY(tree->hasFocus());
    // Cleared first so text left by an earlier test cannot pass the check.
    QApplication::clipboard()->clear();
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("second"));
    // The window's own Ctrl+C action must not fire: the list takes the shortcut.
    QCOMPARE(windowCopy.count(), 0);
}

void tst_OutputPanels::listKeysMouseAndGroups()
{
    // Lines: 0 text, 1 group (2, 3), 4 group (5), 6 text, then 200 more text lines.
    TfrmSearch form;
    // A 200-pixel height makes the 207 lines overflow, so focusing the last line has to scroll.
    form.resize(500, 200);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.AddText(QStringLiteral("head"));
    for (const char *file : {"/a.c", "/b.c"}) {
        form.BeginGroup(QString::fromLatin1(file));
        form.AddMatch(QString::fromLatin1(file), QStringLiteral("x"), 1, 1, 1);
        if (file[1] == 'a')
            form.AddMatch(QString::fromLatin1(file), QStringLiteral("y"), 1, 1, 2);
        form.EndGroup();
    }
    for (int i = 0; i < 201; ++i)
        form.AddText(QStringLiteral("tail %1").arg(i));
    form.EndOutput();
    TQNVirtualOutputTree *tree = form.CurrentTree();
    QSignalSpy activated(tree, &TQNVirtualOutputTree::LineActivated);
    form.FocusLastLine();
    QCOMPARE(tree->FocusedLine(), 206u); // the last line, scrolled into sight
    QVERIFY(tree->verticalScrollBar()->value() > 0);

    QTest::keyClick(tree, Qt::Key_Home);
    QCOMPARE(tree->FocusedLine(), 0u);
    QCOMPARE(tree->verticalScrollBar()->value(), 0);
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(tree->FocusedLine(), 1u);
    // Left folds the group, Down then skips its children, Right unfolds it again.
    QTest::keyClick(tree, Qt::Key_Left);
    QVERIFY(!tree->IsExpanded(1));
    QCOMPARE(tree->RowCount(), 205u);
    QCOMPARE(tree->LineAtRow(2), 4u);
    QCOMPARE(tree->RowOfLine(2), TQNVirtualOutputTree::NoLine);
    QCOMPARE(tree->RowOfLine(5), 3u);
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(tree->FocusedLine(), 4u);
    QTest::keyClick(tree, Qt::Key_Up);
    QTest::keyClick(tree, Qt::Key_Right);
    QVERIFY(tree->IsExpanded(1));
    QCOMPARE(tree->RowCount(), 207u);
    QTest::keyClick(tree, Qt::Key_Right); // into the group
    QCOMPARE(tree->FocusedLine(), 2u);
    QTest::keyClick(tree, Qt::Key_Left); // back to its group line
    QCOMPARE(tree->FocusedLine(), 1u);
    // Two folded groups: rows after both skip the children of each.
    tree->SetExpanded(1, false);
    tree->SetExpanded(4, false);
    QCOMPARE(tree->LineAtRow(3), 6u);
    QCOMPARE(tree->RowOfLine(6), 3u);
    // Focusing a hidden line unfolds its group.
    tree->SetFocusedLine(5);
    QVERIFY(tree->IsExpanded(4));
    QCOMPARE(tree->RowOfLine(5), 3u);
    QTest::keyClick(tree, Qt::Key_End);
    QCOMPARE(tree->FocusedLine(), 206u);
    QTest::keyClick(tree, Qt::Key_PageUp);
    // PageUp moves by about one visible page; the bounds are loose because the step depends on row
    // height.
    QVERIFY(tree->FocusedLine() < 206u && tree->FocusedLine() > 150u);
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(activated.count(), 1);

    // A click selects the line under it, a double click opens it; on a group line it also folds it.
    QTest::keyClick(tree, Qt::Key_Home);
    tree->SetExpanded(1, true);
    const int h = tree->RowHeight();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(100, h * 2 + h / 2));
    QCOMPARE(tree->FocusedLine(), 2u);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, QPoint(100, h + h / 2));
    QCOMPARE(tree->FocusedLine(), 1u);
    QVERIFY(!tree->IsExpanded(1));
    QCOMPARE(activated.count(), 2);
    // The button left of a group line folds and unfolds it without a double click.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(tree->indentation() / 2, h + h / 2));
    QVERIFY(tree->IsExpanded(1));

    // A cleared page starts over: nothing focused or folded.
    tree->SetExpanded(4, false);
    form.ClearPage();
    QCOMPARE(tree->FocusedLine(), TQNVirtualOutputTree::NoLine);
    QCOMPARE(tree->RowCount(), 0u);
    QVERIFY(tree->IsExpanded(4));
}

void tst_OutputPanels::matchPaintedInverse()
{
    // The matched characters are drawn on the inverse of the list's background.
    TfrmSearch form;
    form.resize(600, 100);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TQNVirtualOutputTree *tree = form.CurrentTree();
    QPalette palette = tree->palette();
    palette.setColor(QPalette::Base, QColor(0x20, 0x40, 0x60));
    tree->setPalette(palette);
    // Each channel is 255 minus the Base channel: 0xFF - 0x20 = 0xDF, 0xFF - 0x40 = 0xBF, 0xFF -
    // 0x60 = 0x9F.
    const QColor inverse(0xDF, 0xBF, 0x9F);
    // Counts viewport pixels exactly equal to the inverse colour.
    const auto inverseCount = [&] {
        const QImage image = tree->viewport()->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == inverse;
        return n;
    };
    form.AddMatch(QStringLiteral("/a.c"), QStringLiteral("before MATCH after"), 5, 8, 1);
    form.OutputTree()->Lines()->Flush();
    const int withMatch = inverseCount();
    form.ClearPage();
    // The same line with length 0 marks nothing, giving a baseline; five marked characters must
    // paint more than five times that baseline plus 20 pixels.
    form.AddMatch(QStringLiteral("/a.c"), QStringLiteral("before MATCH after"), 0, 8, 1);
    form.OutputTree()->Lines()->Flush();
    QVERIFY2(withMatch > 5 * inverseCount() + 20, qPrintable(QString::number(withMatch)));
}

void tst_OutputPanels::activityAndCancel()
{
    TfrmSearch form;
    form.show();
    QSignalSpy abort(&form, &TfrmOutput::AbortRequested);
    // Starting an activity shows the bnAbort button; clicking it must emit AbortRequested once,
    // and EndOutput ends the activity.
    form.StartActivity();
    QVERIFY(form.IsActive());
    auto *cancel = form.findChild<QToolButton *>(QStringLiteral("bnAbort"));
    QVERIFY(cancel && cancel->isVisible());
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    cancel->click();
    QCOMPARE(abort.count(), 1);
    form.EndOutput();
    QVERIFY(!form.IsActive());
}

void tst_OutputPanels::panelMadeOnFirstShow()
{
    // Outlives the window: the panel clears it when the window deletes the panel.
    TfrmTool *made = nullptr;
    QMainWindow window;
    auto *action = new QAction(QStringLiteral("Search Result"), &window);
    int creations = 0;
    // The factory counts its calls, and made receives the form the panel builds.
    auto *panel = new TToolPanel(QStringLiteral("TfrmSearch"), QStringLiteral("Search Result"),
                                 [&](QWidget *parent) {
                                     ++creations;
                                     return new TfrmSearch(parent);
                                 },
                                 &made, &window);
    window.addDockWidget(Qt::BottomDockWidgetArea, panel);
    panel->SetVisibleAction(action);
    window.show();
    QVERIFY(!panel->FormCreated());
    // Update copies the panel's visibility into the action; no form exists yet, and the action
    // stays unchecked.
    panel->VisibleAction()->Update();
    QVERIFY(!action->isChecked());

    action->trigger(); // checks itself
    // Execute shows the panel, which builds its form on this first showing.
    panel->VisibleAction()->Execute();
    QVERIFY(panel->isVisible());
    QCOMPARE(creations, 1);
    QVERIFY(made && panel->widget() == made);
    QCOMPARE(SearchResults(false), nullptr); // the program-wide variable belongs to the main window's panel

    panel->hide();
    panel->VisibleAction()->Update();
    QVERIFY(!action->isChecked());
    panel->show();
    // Showing the panel again reuses the form already built, so the factory has run only once.
    QCOMPARE(creations, 1);
    panel->VisibleAction()->Update();
    QVERIFY(action->isChecked());
}

QTEST_MAIN(tst_OutputPanels)
#include "tst_OutputPanels.moc"
