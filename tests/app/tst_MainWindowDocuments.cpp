/*
 * Drives a real main window with real editor documents through Qt Test. Each test slot opens
 * documents through the global EditorManager, then checks tabs, command enable and check states,
 * keyboard routing, captions, themes, startup work and the web preview. init() builds a fresh
 * editor factory and window. It also installs a prompt answerer that records each question in
 * FQuestions and replies from the FAnswers queue, or with Cancel once the queue is empty. Tests
 * that need particular settings call windowWithOptions(), which rebuilds the window around a new
 * options object. cleanup() closes the documents, destroys the window, and only then drops the
 * global Options pointer and the options it points to.
 */
#include "app/Actions.h"
#include "app/MainForm.h"
#include "documents/Editor.h"
#include "documents/EditorFactory.h"
#include "documents/EditorForm.h"
#include "documents/PromptService.h"
#include "documents/uEditAppIntfs.h"
#include "filetypes/FileTypeModule.h"
#include "filetypes/QNEditorHighlighting.h"
#include "settings/uOptions.h"
#include "MainWindowTestEnv.h"
#include "TestFiles.h"
#include "filetypes/QNHighlighter.h"
#include "app/CommandModule.h"
#include "app/CommandTable.h"
#include "app/QNToolTipManager.h"
#include "platform/Folders.h"
#include "settings/AppXmlStorage.h"
#include "encodings/CodepageList.h"

#include <QAction>
#include <QLabel>
#include <QScopeGuard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <optional>
#include <QApplication>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

using Korvex::TPromptService;

// The main window with real documents: tabs, enable rules, shared shortcut, fast search.
class tst_MainWindowDocuments : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;
    // Owned window under test. It is recreated by init() and windowWithOptions(), and destroyed in
    // cleanup() before the options it was built against are freed.
    std::unique_ptr<TfrmMain> FWindow;
    // Text of every prompt shown since init(), in order, so a test can count the questions asked
    // or compare them word for word.
    QStringList FQuestions;
    // Replies handed out one per prompt, from the front. An empty queue answers Cancel, so an
    // unplanned prompt keeps the document open rather than discarding it.
    QList<QMessageBox::StandardButton> FAnswers;

    QTabBar *tabs() const { return FWindow->Tabs(); }
    // Needs an active document; unlike activeTitle() it does not check ActiveEditor first.
    static QsciScintilla *control() { return ActiveEditor->GetEditControl(); }
    static QString activeTitle() { return ActiveEditor ? ActiveEditor->GetTitle() : QString(); }
    // Collects the tab captions from left to right, e.g. {"noname1", "noname2"} after two new
    // documents, so the whole bar can be compared in one QCOMPARE.
    QStringList tabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < tabs()->count(); ++i)
            texts << tabs()->tabText(i);
        return texts;
    }
    // An empty file name opens a new untitled document. On failure, QVERIFY returns only from this
    // helper, not from the calling test.
    void newDocuments(int count)
    {
        for (int i = 0; i < count; ++i)
            QVERIFY(EditorManager->OpenFileAuto(QString()));
    }
    // Runs the update pass first, because enable states are only recomputed there; the result then
    // reflects the current document state.
    bool enabled(const char *name)
    {
        FWindow->UpdateCommands();
        return FWindow->Command(QString::fromLatin1(name))->isEnabled();
    }

    // Replaces the bare window of init() by one that follows settings; the caller
    // fills them in before the window is made. Cleanup takes both away.
    Korvex::TOptions &windowWithOptions(const std::function<void(Korvex::TOptions &)> &setUp = {})
    {
        // Documents are closed and the bare window destroyed before FOptions is replaced, so the
        // previous options object is never freed while a window built on it still exists.
        EditorManager->CloseAll();
        FWindow.reset();
        FOptions = std::make_unique<Korvex::TOptions>();
        if (setUp)
            setUp(*FOptions);
        // The global pointer is set before TfrmMain is constructed, so the new window starts from
        // whatever setUp filled in.
        Korvex::Options = FOptions.get();
        FWindow = std::make_unique<TfrmMain>();
        // A fixed size gives the tests that measure the document area, such as firstWindowState,
        // the same room on every run.
        FWindow->resize(1000, 700);
        FWindow->show();
        FWindow->activateWindow();
        return *FOptions;
    }
    // Owns the settings behind the global Options pointer for tests that use windowWithOptions(),
    // and stays null otherwise. cleanup() clears the pointer first and then frees this object.
    std::unique_ptr<Korvex::TOptions> FOptions;

private slots:
    // Prepares the shared environment once for the whole suite, with FDir as its temporary folder.
    void initTestCase() { SetUpMainWindowTestEnvironment(FDir); }

    void init()
    {
        // Each test gets its own factory; the tests below expect untitled documents to be numbered
        // from noname1 again.
        EditorManager = std::make_shared<TEditorFactory>();
        FWindow = std::make_unique<TfrmMain>();
        FWindow->show();
        // Waiting until the window is exposed keeps the focus and paint checks that follow from
        // racing the window system.
        QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
        FQuestions.clear();
        FAnswers.clear();
        // Replaces real message boxes. The lambda stores the question and pops the next queued
        // answer, returning Cancel once FAnswers is empty.
        TPromptService::SetAnswerer([this](const QString &text, QMessageBox::StandardButtons, QMessageBox::Icon) {
            FQuestions << text;
            return FAnswers.isEmpty() ? QMessageBox::Cancel : FAnswers.takeFirst();
        });
    }

    void cleanup()
    {
        // Queues No for up to four modified documents, so CloseAll discards them instead of
        // stopping on a prompt.
        FAnswers = {QMessageBox::No, QMessageBox::No, QMessageBox::No, QMessageBox::No};
        EditorManager->CloseAll();
        // The window goes before Options is cleared and freed, since it was built against those
        // settings.
        FWindow.reset();
        Korvex::Options = nullptr;
        FOptions.reset();
        ReleaseGlobalReferences();
        // Removing the answerer means no later prompt calls into a lambda that captures this test
        // object.
        TPromptService::SetAnswerer({});
    }

    // Every HTML tag command finds its template in the shipped html.lib and wraps
    // the selection in it.
    void htmlCommandsUseTheShippedLibrary()
    {
        // Templates are read from the source data folder. The scope guard restores the old program
        // folder even when a QVERIFY returns early.
        const QString oldProgram = Korvex::Folders::ProgramFolder();
        Korvex::Folders::SetProgramFolder(QStringLiteral(KORVEX_SOURCE_DATA "/"));
        const auto restore = qScopeGuard([&] { Korvex::Folders::SetProgramFolder(oldProgram); });
        FWindow->Com()->LoadHtmlTemplates();
        QStringList missing;
        int commands = 0;
        // Counts every command whose name starts with acHTML, leaving out the menu holders and
        // acHTMLColor. A command is recorded as missing when its name without the six-letter
        // prefix has no template; e.g. acHTMLFontBold is looked up as FontBold.
        for (const TCommandDef &def : MainCommands()) {
            const QString name = QString::fromLatin1(def.Name);
            if (!name.startsWith("acHTML") || name.contains("Menu") || name == "acHTMLColor")
                continue;
            ++commands;
            if (!FWindow->Com()->acHTML.Find(name.mid(6)))
                missing << name;
        }
        // A fixed count of 39 catches commands added to or dropped from the table that this check
        // would otherwise pass over silently.
        QCOMPARE(commands, 39);
        QCOMPARE(missing, QStringList());

        newDocuments(1);
        control()->setText("a word");
        control()->setSelection(0, 2, 0, 6);
        QVERIFY(enabled("acHTMLFontBold"));
        FWindow->Command("acHTMLFontBold")->trigger();
        QCOMPARE(control()->text(), QStringLiteral("a <b>word</b>"));
        // The result shows that the break goes in right after "word" and inside the closing tag,
        // which is where the wrap left the insertion point.
        FWindow->Command("acHTMLBreak")->trigger();
        QCOMPARE(control()->text(), QStringLiteral("a <b>word<br></b>"));
        // Read mode: the commands are off, and a stray call changes nothing.
        ActiveEditor->SetReadMode(true);
        QVERIFY(!enabled("acHTMLFontBold"));
        // Calls the expansion directly, bypassing the disabled action, to prove that the
        // edit-command layer itself refuses changes in read mode.
        ActiveEditCommands->ExpandNamed(FWindow->Com()->acHTML, "FontBold");
        QCOMPARE(control()->text(), QStringLiteral("a <b>word<br></b>"));
    }

    // The slower part of the start waits for the window's first paint; a file
    // opened from the command line before it shows its code page's name after it.
    void deferredStartupAfterFirstPaint()
    {
        // Application-wide filter that latches once any Paint event passes through. It returns
        // false, so it never consumes events.
        struct TPaintSpy : QObject {
            bool Painted = false;
            bool eventFilter(QObject *, QEvent *event) override
            {
                Painted = Painted || event->type() == QEvent::Paint;
                return false;
            }
        } spy;
        // Installed before the window is built, so the very first paint is seen.
        qApp->installEventFilter(&spy);
        windowWithOptions();
        std::optional<bool> paintedFirst;
        // Records whether a paint had already happened at the moment the deferred startup reports
        // completion.
        connect(FWindow.get(), &TfrmMain::DeferredStartupDone, this, [&] { paintedFirst = spy.Painted; });
        const QString file = FDir.filePath("cmd.txt");
        KorvexTest::WriteFile(file, "abc");
        TLocationRec place;
        place.FileName = file;
        // Opening a command-line file must not run the deferred work at once; the next line checks
        // that it is still pending right after the call.
        FWindow->OpenCommandLineFiles({place});
        QVERIFY(!FWindow->IsDeferredStartupDone());
        // QTRY_VERIFY spins the event loop, letting the first paint and then the deferred startup
        // run.
        QTRY_VERIFY(FWindow->IsDeferredStartupDone());
        qApp->removeEventFilter(&spy);
        QCOMPARE(paintedFirst, std::optional<bool>(true));
        // Once startup has finished, no busy cursor may still override the application cursor.
        QVERIFY(!QApplication::overrideCursor());
        // The code page name is looked up separately from the window. Status panel 2 must show it,
        // proving that the deferred part also fills the status bar for a file opened before it
        // ran.
        const QString name = Korvex::CodepageList().NameOf(ActiveEditor->GetCodepage());
        QVERIFY(!name.isEmpty());
        QCOMPARE(FWindow->StatusText(2), name);
        // The encoding choices are filled during deferred startup, so they must not be empty
        // afterwards.
        QVERIFY(!FWindow->Com()->EncodingChoices().isEmpty());
    }

    // The tab bar is hidden with one document, appears with the second and hides again when the
    // count drops back to one. A new tab goes to the right and becomes current.
    void tabBarShownWithTwoDocuments()
    {
        newDocuments(1);
        QVERIFY(!tabs()->isVisible());
        newDocuments(1);
        QVERIFY(tabs()->isVisible());
        QCOMPARE(tabTexts(), QStringList({"noname1", "noname2"}));
        QCOMPARE(tabs()->currentIndex(), 1);
        ActiveEditor->Close();
        QVERIFY(!tabs()->isVisible());
        QCOMPARE(tabTexts(), QStringList({"noname1"}));
    }

    // With AlwaysShowTabs set, the bar shows even for a single document. The change takes effect
    // at once through the live options object, without rebuilding the window.
    void alwaysShowTabs()
    {
        Korvex::TOptions &options = windowWithOptions();
        newDocuments(1);
        QVERIFY(!tabs()->isVisible());
        options.App.SetAlwaysShowTabs(true);
        QVERIFY(tabs()->isVisible());
        options.App.SetAlwaysShowTabs(false);
        QVERIFY(!tabs()->isVisible());
    }

    // Closing the current tab makes its right neighbour current, or the tab on its left when there
    // is none. Unmodified untitled documents close without any prompt.
    void closingTabSelectsRightNeighbour()
    {
        newDocuments(3);
        tabs()->setCurrentIndex(1);
        QCOMPARE(activeTitle(), QStringLiteral("noname2"));
        emit tabs()->tabCloseRequested(1); // the middle tab's close button
        QCOMPARE(tabTexts(), QStringList({"noname1", "noname3"}));
        QCOMPARE(tabs()->currentIndex(), 1);
        QCOMPARE(activeTitle(), QStringLiteral("noname3"));
        emit tabs()->tabCloseRequested(1); // now the rightmost
        QCOMPARE(tabTexts(), QStringList({"noname1"}));
        QCOMPARE(activeTitle(), QStringLiteral("noname1"));
        QVERIFY(FQuestions.isEmpty());
    }

    // Cancel on the save prompt keeps the tab. The second request asks again, and No discards the
    // typing, so each close request yields exactly one question.
    void modifiedTabAsksOnce()
    {
        newDocuments(2);
        // Keys go to the active second document, whose tab gains a trailing asterisk once it is
        // modified.
        QTest::keyClicks(control(), "abc");
        // QTRY_COMPARE lets the modified marker arrive through the event loop before the
        // comparison fails.
        QTRY_COMPARE(tabs()->tabText(1), QStringLiteral("noname2*"));
        FAnswers = {QMessageBox::Cancel};
        emit tabs()->tabCloseRequested(1);
        QCOMPARE(FQuestions.size(), 1);
        QCOMPARE(tabs()->count(), 2);
        FAnswers = {QMessageBox::No};
        emit tabs()->tabCloseRequested(1);
        QCOMPARE(FQuestions.size(), 2);
        QCOMPARE(tabTexts(), QStringList({"noname1"}));
    }

    // Each row gives one command's expected enabled state in the three states that enableRules
    // steps through, in that order.
    void enableRules_data()
    {
        // Document states: plain (editable, no selection), selected text, read mode.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("readMode");
        QTest::newRow("A new") << "acFileNew" << true << true << true;
        QTest::newRow("D save as") << "acFileSaveAs" << true << true << true;
        QTest::newRow("D+CanSave save") << "acFileSave" << true << true << true;
        QTest::newRow("child close") << "acWindowClose" << true << true << true;
        QTest::newRow("E paste") << "acEditPaste" << true << true << false;
        QTest::newRow("E upper case") << "acFormatUpCase" << true << true << false;
        QTest::newRow("E indent") << "acBlockIncIndent" << true << true << false;
        QTest::newRow("E recode") << "acEncodingWin2Dos" << true << true << false;
        QTest::newRow("S cut") << "acEditCut" << false << true << false;
        QTest::newRow("S copy") << "acEditCopy" << false << true << false;
        QTest::newRow("E+CanUndo undo") << "acEditUndo" << true << true << false;
        // Redo stays off throughout, because nothing has been undone.
        QTest::newRow("redo") << "acEditRedo" << false << false << false;
        QTest::newRow("D read mode") << "acViewReadMode" << true << true << true;
        QTest::newRow("D text view") << "acViewAllChars" << true << true << true;
        QTest::newRow("line break is an edit") << "acLineBreakWin" << true << true << false;
        // enableRules opens a single document, so cycling to the next window is never available.
        QTest::newRow("one window: no next") << "acWindowNext" << false << false << false;
        QTest::newRow("browse only in HTML") << "acBrowseBack" << false << false << false;
        QTest::newRow("MDI new window") << "acWindowNew" << true << true << true;
    }

    // The states build on each other: selecting all is added to the typed text, and read mode is
    // then set with the selection still in place. So the readMode column describes a read-only
    // document that has a selection.
    void enableRules()
    {
        QFETCH(QString, name);
        newDocuments(1);
        QTest::keyClicks(control(), "some text");
        // The code page is fixed before any check, so every row runs against the same document
        // encoding.
        ActiveEditor->SetCodepage(1251);
        QAction *action = FWindow->Command(name);
        QVERIFY(action);
        FWindow->UpdateCommands();
        // QTEST compares the value with the current row's column of the given name.
        QTEST(action->isEnabled(), "plain");
        control()->selectAll();
        FWindow->UpdateCommands();
        QTEST(action->isEnabled(), "selected");
        ActiveEditor->SetReadMode(true);
        FWindow->UpdateCommands();
        QTEST(action->isEnabled(), "readMode");
    }

    // The line-break actions are checked to mirror the active document: setting CR checks Mac and
    // unchecks Win, and triggering Nix sets LF.
    void lineBreaksFollowDocument()
    {
        newDocuments(2);
        // With two documents open, acWindowNext is available, unlike in the single-document
        // enableRules row.
        QVERIFY(enabled("acWindowNext"));
        ActiveEditor->SetLineBreak(TLineBreak::lbCR);
        FWindow->UpdateCommands();
        QVERIFY(FWindow->Command("acLineBreakMac")->isChecked());
        QVERIFY(!FWindow->Command("acLineBreakWin")->isChecked());
        FWindow->Command("acLineBreakNix")->trigger();
        QCOMPARE(ActiveEditor->GetLineBreak(), TLineBreak::lbLF);
        // UTF-8 documents keep their line-break style on saving too.
        ActiveEditor->SetCodepage(65001);
        QVERIFY(enabled("acLineBreakWin"));
        FWindow->Command("acLineBreakWin")->trigger();
        QCOMPARE(ActiveEditor->GetLineBreak(), TLineBreak::lbCRLF);
    }

    // With a document in text view, Ctrl+T opens a second window on the same document instead of
    // toggling the view. Which command the shared shortcut reaches then depends on whether the
    // view-as-text action is checked.
    void ctrlTOpensNewWindowInTextView()
    {
        newDocuments(1);
        QTest::keyClicks(control(), "shared text");
        control()->setFocus();
        QTRY_VERIFY(control()->hasFocus());
        // Keeps the original editor, so the test can show that the active one changed after the
        // key.
        const std::shared_ptr<IEditor> source = ActiveEditor;
        QTest::keyClick(control(), Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(EditorManager->GetCount(), 2);
        QVERIFY(ActiveEditor != source);
        QCOMPARE(control()->text(), QStringLiteral("shared text"));
        // The copy is a window of the document area that is shown and active, and has a tab.
        QMdiSubWindow *sub = FWindow->DocumentArea()->activeSubWindow();
        QVERIFY(sub);
        // The active document window must host the new editor's form, not the original's.
        QCOMPARE(sub->widget(), static_cast<QWidget *>(ActiveEditor->GetForm()));
        QVERIFY(control()->isVisible());
        QCOMPARE(tabs()->count(), 2);
        QCOMPARE(tabs()->currentIndex(), 1);
        // Each tab shows its document window's icon.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(tabs()->tabIcon(i).cacheKey(), EditorManager->GetEditor(i)->GetForm()->windowIcon().cacheKey());
        QCOMPARE(ActiveEditor->GetViewMode(), TViewMode::vmEditor);
        // While the preview is shown, the same key goes back to the text.
        FWindow->UpdateCommands();
        QAction *asText = FWindow->Command("acViewAsText");
        // In text view the shared shortcut resolves to acWindowNew. Once acViewAsText is
        // unchecked, as it is while the HTML view shows, the same key resolves to acViewAsText,
        // which switches back to the text.
        QCOMPARE(FWindow->Commands()->ResolveShared(asText->shortcut()), FWindow->Command("acWindowNew"));
        asText->setChecked(false); // as the update handler leaves it in HTML view
        QCOMPARE(FWindow->Commands()->ResolveShared(asText->shortcut()), asText);
    }

    // Each keystroke in the box searches from the caret and selects the match. Text with no match
    // sets the not-found flag, deleting the extra letter clears it again, and Escape hides the
    // box.
    void fastSearchTurnsRed()
    {
        newDocuments(1);
        QTest::keyClicks(control(), "hello world");
        control()->setCursorPosition(0, 0);
        FWindow->Command("acSearchIncremental")->trigger();
        // The caret was put at the start above, so "wor" is found inside "world".
        QLineEdit *box = FWindow->FastSearchBox();
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClicks(box, "wor");
        QVERIFY(!FWindow->FastSearchNotFound());
        QCOMPARE(control()->selectedText(), QStringLiteral("wor"));
        QTest::keyClicks(box, "x");
        QVERIFY(FWindow->FastSearchNotFound());
        QTest::keyClick(box, Qt::Key_Backspace);
        QVERIFY(!FWindow->FastSearchNotFound());
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!box->isVisible());
    }

    // Escape pressed on the main window while the tab bar has the focus returns the focus to the
    // editor control.
    void escapeFocusesEditor()
    {
        newDocuments(1);
        FWindow->ShowFastSearch();
        QTRY_VERIFY(FWindow->FastSearchBox()->hasFocus());
        // The focus leaves the search box first, so the box itself does not handle the Escape.
        FWindow->FastSearchBox()->clearFocus();
        FWindow->Tabs()->setFocus();
        QTest::keyClick(FWindow.get(), Qt::Key_Escape);
        QTRY_VERIFY(control()->hasFocus());
    }

    // Read mode takes the theme's read-mode size and drops the caret line; theme and
    // highlighter changes in between keep that look, and turning it off restores the theme's.
    void readModeLookFollowsTheme()
    {
        newDocuments(1);
        QsciScintilla *se = control();
        TQNSynEditTheme &th = FileTypeModule->TH;
        // An active-line colour is set, and the caret line shows in edit mode; read mode is
        // checked against that starting point.
        th.ActiveLineColor = TColor(0x00E0FFFF);
        th.ReadFontSize = 17;
        FileTypeModule->ApplyThemeToAllEditors();
        // These helpers query Scintilla directly, so they read the state the control actually uses
        // rather than the editor wrapper's view of it.
        const auto caretLine = [se] { return se->SendScintilla(QsciScintillaBase::SCI_GETCARETLINEVISIBLE) != 0; };
        const auto size = [se](int style) {
            return int(se->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, style));
        };
        const auto caretStyle = [se] { return se->SendScintilla(QsciScintillaBase::SCI_GETCARETSTYLE); };
        // The theme's normal font size is what edit mode uses, and what turning read mode off must
        // bring back.
        const int normal = th.Font.Size();
        QVERIFY(caretLine());
        QCOMPARE(size(QsciScintillaBase::STYLE_DEFAULT), normal);

        FWindow->UpdateCommands();
        FWindow->Command("acViewReadMode")->trigger();
        QVERIFY(ActiveEditor->GetReadMode());
        QVERIFY(!caretLine());
        QCOMPARE(size(QsciScintillaBase::STYLE_DEFAULT), 17);
        QCOMPARE(caretStyle(), long(QsciScintillaBase::CARETSTYLE_INVISIBLE));

        // The read size and then the highlighter change while read mode is on. Read mode must be
        // applied again, to the new lexer's styles as well: size 20, no caret line and an
        // invisible caret.
        th.ReadFontSize = 20;
        FileTypeModule->ApplyThemeToAllEditors();
        FileTypeModule->SetHighlighter(FileTypeModule->HL.FindByName(QStringLiteral("C/C++")));
        QVERIFY(se->lexer());
        QVERIFY(!caretLine());
        QCOMPARE(caretStyle(), long(QsciScintillaBase::CARETSTYLE_INVISIBLE));
        QCOMPARE(size(QsciScintillaBase::STYLE_DEFAULT), 20);
        QCOMPARE(size(5), 20); // a keyword style of the C++ lexer

        // Turning read mode off returns both the default style and the lexer style to the normal
        // size, with a line caret.
        FWindow->UpdateCommands();
        FWindow->Command("acViewReadMode")->trigger();
        QVERIFY(!ActiveEditor->GetReadMode());
        QVERIFY(caretLine());
        QCOMPARE(size(QsciScintillaBase::STYLE_DEFAULT), normal);
        QCOMPARE(size(5), normal);
        QCOMPARE(caretStyle(), long(QsciScintillaBase::CARETSTYLE_LINE));

        // Insert switches to overwriting: the caret takes the theme's overwrite shape and back.
        QTest::keyClick(se, Qt::Key_Insert);
        QVERIFY(se->overwriteMode());
        QCOMPARE(caretStyle(), long(QsciScintillaBase::CARETSTYLE_BLOCK));
        QTest::keyClick(se, Qt::Key_Insert);
        QCOMPARE(caretStyle(), long(QsciScintillaBase::CARETSTYLE_LINE));
    }

    // The first window takes the stored state (minimised excepted); a normal one
    // covers most of the area, and the next one opens cascaded below it.
    void firstWindowState_data()
    {
        // The window state is stored as an int, so the column type stays simple; it is cast back
        // when read.
        QTest::addColumn<int>("stored");
        QTest::newRow("normal") << int(Korvex::TWindowState::wsNormal);
        QTest::newRow("maximised") << int(Korvex::TWindowState::wsMaximized);
        QTest::newRow("minimised") << int(Korvex::TWindowState::wsMinimized);
    }
    void firstWindowState()
    {
        QFETCH(int, stored);
        // The stored state is put into the options before the window is built, so the first
        // document window takes it from there.
        windowWithOptions([&](Korvex::TOptions &o) { o.App.FormState = Korvex::TWindowState(stored); });
        QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
        newDocuments(1);
        QMdiArea *area = FWindow->DocumentArea();
        QMdiSubWindow *first = area->subWindowList().value(0);
        QVERIFY(first);
        // The viewport size is the room a normal first window is measured against.
        const QSize room = area->viewport()->size();
        switch (Korvex::TWindowState(stored)) {
        case Korvex::TWindowState::wsMaximized:
            QVERIFY(first->isMaximized());
            break;
        default: { // a minimised first window would hide the document just opened
            QVERIFY(!first->isMaximized() && !first->isMinimized());
            // Normal means at least three quarters of the viewport in each direction; e.g. a
            // 900x600 viewport needs at least 675x450. On failure the message prints both sizes.
            QVERIFY2(first->width() >= room.width() * 3 / 4 && first->height() >= room.height() * 3 / 4,
                     qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(first->width()).arg(first->height())
                                    .arg(room.width()).arg(room.height())));
            newDocuments(1);
            QMdiSubWindow *second = area->subWindowList().value(1);
            QVERIFY(!second->isMaximized());
            // Cascaded: the second window starts to the right of and below the first, and lies
            // wholly inside the viewport.
            QVERIFY(second->x() > first->x() && second->y() > first->y());
            QVERIFY(area->viewport()->rect().contains(second->geometry()));
            break;
        }
        }
    }

    // Keys the editor control has bindings of its own for reach the commands while it has the focus.
    void commandKeysWinOverEditorBindings_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<bool>("sdi");
        QTest::addColumn<QString>("expected");
        // The control would upper-case the selection.
        QTest::newRow("Ctrl+Shift+U decreases the indent") << QKeySequence("Ctrl+Shift+U") << false << "one\ntwo\n";
        // With New Window disabled (SDI), the control would swap the two lines.
        QTest::newRow("Ctrl+T in SDI stays a view switch") << QKeySequence("Ctrl+T") << true << "\tone\n\ttwo\n";
    }
    // The SDI row turns MDI off, so New Window is unavailable; Ctrl+T must still reach a command,
    // which leaves the text as it was.
    void commandKeysWinOverEditorBindings()
    {
        QFETCH(QKeySequence, key);
        QFETCH(bool, sdi);
        QFETCH(QString, expected);
        windowWithOptions([&](Korvex::TOptions &o) {
            o.App.IntType = sdi ? Korvex::TInterfaceType::itSDI : Korvex::TInterfaceType::itMDI;
        });
        QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
        newDocuments(1);
        control()->setText("\tone\n\ttwo\n");
        control()->setSelection(0, 0, 1, 4);
        control()->setFocus();
        QTRY_VERIFY(control()->hasFocus());
        // Each row's expected text shows whether the command or the control's own binding handled
        // the key.
        QTest::keySequence(control(), key);
        QCOMPARE(control()->text(), expected);
    }

    // A document's file type is applied to that document only: opening or saving
    // another file under a new name leaves the active document's highlighter alone.
    void fileTypeStaysWithItsDocument()
    {
        KorvexTest::WriteFile(FDir.filePath("a.cpp"), "int main() { return 0; }\n");
        KorvexTest::WriteFile(FDir.filePath("b.txt"), "plain\n");
        TFileTypeItem cppType;
        cppType.Name = "C++";
        cppType.Highlighter = "C/C++";
        cppType.Filter = "C++ Files (*.cpp)|*.cpp";
        // Appended to the live file-type list, so opening a.cpp picks the C/C++ highlighter.
        FileTypeModule->FT.Items.append(cppType);
        QVERIFY(EditorManager->OpenFileAuto(FDir.filePath("a.cpp")));
        const std::shared_ptr<IEditor> cpp = ActiveEditor;
        // Gives an empty name when the document has no highlighter.
        const auto language = [](const std::shared_ptr<IEditor> &e) {
            return e->GetHighlighter() ? e->GetHighlighter()->LanguageName : QString();
        };
        QCOMPARE(language(cpp), QStringLiteral("C/C++"));
        QVERIFY(cpp->GetEditControl()->lexer());

        QVERIFY(EditorManager->OpenFileAuto(FDir.filePath("b.txt")));
        const std::shared_ptr<IEditor> text = ActiveEditor;
        QVERIFY(text != cpp);
        // Opening the text file must not take the lexer off the C++ document now in the
        // background.
        QVERIFY(cpp->GetEditControl()->lexer());
        QCOMPARE(language(cpp), QStringLiteral("C/C++"));

        // An untitled document in the background saved as a C++ file.
        QVERIFY(EditorManager->OpenFileAuto(QString()));
        const std::shared_ptr<IEditor> untitled = ActiveEditor;
        // The untitled document is moved to the background, so the save below happens on an editor
        // that is not active.
        text->Activate();
        QCOMPARE(ActiveEditor, text);
        const QString textLanguage = language(text);
        // SaveToFile is called on the background editor directly. Its new .cpp name must give it
        // the C/C++ highlighter, while the active text document keeps its language and stays
        // without a lexer.
        QVERIFY(static_cast<TEditor *>(untitled.get())->SaveToFile(FDir.filePath("c.cpp"), 65535));
        QCOMPARE(language(text), textLanguage);
        QVERIFY(!text->GetEditControl()->lexer());
        untitled->Activate();
        QCOMPARE(language(untitled), QStringLiteral("C/C++"));
    }

    // Closing the window asks once per modified document, then closes them all.
    void closingWindowClosesDocuments()
    {
        // Only the second document was typed into, so exactly one question, naming noname2, is
        // asked. Answering No lets close() succeed, leaving no editors and no active editor.
        newDocuments(2);
        QTest::keyClicks(control(), "changed");
        FAnswers = {QMessageBox::No};
        QVERIFY(FWindow->close());
        QCOMPARE(FQuestions, QStringList{"Save changes to file \"noname2\"?"});
        QCOMPARE(EditorManager->GetCount(), 0);
        QVERIFY(!ActiveEditor);
    }

    // A submenu named by a command follows that command's rule (Highlight needs a document).
    void highlightSubmenuNeedsDocument()
    {
        // Found by object name. With no document, the update pass disables the submenu's action,
        // and opening a document enables it.
        QMenu *highlight = FWindow->findChild<QMenu *>("miViewHighlightersMenu");
        QVERIFY(highlight);
        FWindow->UpdateCommands();
        QVERIFY(!highlight->menuAction()->isEnabled());
        newDocuments(1);
        FWindow->UpdateCommands();
        QVERIFY(highlight->menuAction()->isEnabled());
    }

    // Alt and a menu's access key opens the menu while the editor has the focus,
    // instead of typing the letter.
    void menuAccessKeysFromEditor()
    {
        newDocuments(1);
        control()->setFocus();
        QTRY_VERIFY(control()->hasFocus());
        QMenu *window = FWindow->findChild<QMenu *>("miWindowMenu");
        QVERIFY(window);
        bool shown = false;
        // The menu is closed from a zero-delay timer once it is about to show, so it does not stay
        // open and leave the test waiting.
        connect(window, &QMenu::aboutToShow, this, [&] {
            shown = true;
            QTimer::singleShot(0, window, &QMenu::close);
        });
        QTest::keyClick(control(), Qt::Key_W, Qt::AltModifier);
        QTRY_VERIFY(shown);
        // The empty text proves that Alt+W did not also type a "w" into the document.
        QCOMPARE(control()->text(), QString());
    }

    // The document window shows the title; the main window names the document once:
    // "title - Korvex", or "Korvex - [title]" while the document window is maximised.
    void windowCaptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("plain text") << "notes.txt" << false;
        QTest::newRow("no extension") << "README" << false;
        QTest::newRow("maximised") << "notes.txt" << true;
    }
    // Caption formats: normally the name, then the application name, with an asterisk after the
    // name once modified; while maximised, the application name and then the name in brackets.
    // Restoring and maximising the subwindow again switches between them as it happens.
    void windowCaptions()
    {
        QFETCH(QString, name);
        QFETCH(bool, maximized);
        windowWithOptions([&](Korvex::TOptions &o) {
            o.App.FormState = maximized ? Korvex::TWindowState::wsMaximized : Korvex::TWindowState::wsNormal;
        });
        QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
        KorvexTest::WriteFile(FDir.filePath(name), "text\n");
        QVERIFY(EditorManager->OpenFileAuto(FDir.filePath(name)));
        QMdiSubWindow *sub = FWindow->DocumentArea()->activeSubWindow();
        QVERIFY(sub);
        QCOMPARE(sub->isMaximized(), maximized);
        QCOMPARE(sub->windowTitle(), name);
        // E.g. for notes.txt not maximised, the title is "notes.txt - " followed by the
        // application name.
        QTRY_COMPARE(FWindow->windowTitle(), maximized ? "Korvex - [" + name + "]" : name + " - Korvex");
        QTest::keyClicks(control(), "x");
        QTRY_COMPARE(FWindow->windowTitle(), maximized ? "Korvex - [" + name + "*]" : name + "* - Korvex");
        if (maximized) {
            sub->showNormal();
            QTRY_COMPARE(FWindow->windowTitle(), name + "* - Korvex");
            sub->showMaximized();
            QTRY_COMPARE(FWindow->windowTitle(), "Korvex - [" + name + "*]");
        }
        // Status panel 4 shows the document's full path with the platform's native separators.
        QCOMPARE(FWindow->StatusText(4), QDir::toNativeSeparators(FDir.filePath(name)));
        // The typed "x" left the document modified, so one No answer lets CloseAll discard it.
        FAnswers = {QMessageBox::No};
        EditorManager->CloseAll();
        QTRY_COMPARE(FWindow->windowTitle(), QStringLiteral("Korvex"));
        // Nothing is left for the status bar to describe.
        for (int panel = 0; panel < 5; ++panel)
            QCOMPARE(FWindow->StatusText(panel), QString());
    }

    // Ctrl+= and Ctrl+- zoom like the keypad keys instead of typing; View > Line
    // Numbers follows the theme's gutter. Both are stored in a copy of the theme
    // in the user's data folder, and the choice of theme stays as it was.
    void zoomKeysAndLineNumbers_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<int>("step");
        QTest::newRow("Ctrl+=") << QKeySequence(Qt::CTRL | Qt::Key_Equal) << 1;
        QTest::newRow("Ctrl+-") << QKeySequence(Qt::CTRL | Qt::Key_Minus) << -1;
        QTest::newRow("Ctrl+Num +") << QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)) << 1;
    }
    // Each row is a zoom key. Afterwards the test turns line numbers off and checks that both
    // changes went into a user copy of the theme, while the shipped file keeps its values.
    void zoomKeysAndLineNumbers()
    {
        QFETCH(QKeySequence, key);
        QFETCH(int, step);
        // Points the program folder at the shipped data, so the Dark theme is loaded from there.
        // The guard resets it, and another guard below deletes the user's Themes copies
        // afterwards.
        Korvex::Folders::SetProgramFolder(QStringLiteral(KORVEX_SOURCE_DATA));
        const auto shippedData = qScopeGuard([] { Korvex::Folders::SetProgramFolder(QString()); });
        windowWithOptions([](Korvex::TOptions &o) { o.App.Theme = QStringLiteral("Dark"); });
        QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
        const QString userThemes = Korvex::Folders::DataFolder() + QStringLiteral("Themes");
        const auto removeCopies = qScopeGuard([&] { QDir(userThemes).removeRecursively(); });
        QCOMPARE(FileTypeModule->TH.Name, QStringLiteral("Dark"));
        newDocuments(1);
        control()->setFocus();
        QTRY_VERIFY(control()->hasFocus());
        const int size = FileTypeModule->TH.Font.Size();
        // The key must not type "=" or "-"; the theme font size moves by the row's step instead.
        QTest::keySequence(control(), key);
        QCOMPARE(control()->text(), QString());
        QCOMPARE(FileTypeModule->TH.Font.Size(), size + step);
        // The theme font, converted to a QFont, must match the point size that Scintilla's default
        // style now uses.
        QCOMPARE(ToQFont(FileTypeModule->TH.Font).pointSize(),
                 int(control()->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, QsciScintillaBase::STYLE_DEFAULT)));

        QAction *lineNumbers = FWindow->Command("acViewLineNumbers");
        FWindow->UpdateCommands();
        QVERIFY(lineNumbers->isChecked()); // the shipped Dark theme shows them
        QVERIFY(control()->marginLineNumbers(0));
        // Turning line numbers off also sets margin 0 to zero width, and the check mark follows on
        // the next update pass.
        lineNumbers->trigger();
        QVERIFY(!control()->marginLineNumbers(0));
        QCOMPARE(control()->marginWidth(0), 0);
        FWindow->UpdateCommands();
        QVERIFY(!lineNumbers->isChecked());
        // The setting still names Dark: the changes go into a user copy rather than switching to
        // another theme.
        QCOMPARE(FOptions->App.Theme, QStringLiteral("Dark"));

        // Reloads the user copy from DataFolder/Themes/Dark.cfg and finds the numbers hidden and
        // the size changed. The shipped file in ThemesFolder keeps its values. An empty string
        // from LoadFromFile means the load succeeded.
        TQNSynEditTheme stored;
        stored.FileName = userThemes + QStringLiteral("/Dark.cfg");
        QCOMPARE(stored.LoadFromFile(), QString());
        QVERIFY(!stored.LineNumbersShown());
        QCOMPARE(stored.Font.Size(), size + step);
        TQNSynEditTheme shipped;
        shipped.FileName = FileTypeModule->ThemesFolder() + QStringLiteral("/Dark.cfg");
        QCOMPARE(shipped.LoadFromFile(), QString());
        QVERIFY(shipped.LineNumbersShown());
        QCOMPARE(shipped.Font.Size(), size);
    }

    // Damaged settings, file types and mru.xml: each keeps what could be read and a
    // numbered copy of the damage, the user hears of all of it in one notification,
    // and leaving writes sound files again (mru.xml included).
    void damagedFilesAreToldOnce()
    {
        Korvex::Folders::SetProgramFolder(QStringLiteral(KORVEX_SOURCE_DATA));
        const auto shippedData = qScopeGuard([] { Korvex::Folders::SetProgramFolder(QString()); });
        const QString data = Korvex::Folders::DataFolder();
        const QStringList names{"options.xml", "mru.xml", "filetypes.cfg"};
        // Removes each file and its possible damage copies afterwards, up to the ".damaged.1"
        // suffix.
        const auto removeFiles = qScopeGuard([&] {
            for (const QString &name : names)
                for (const char *suffix : {"", ".damaged", ".damaged.1"})
                    QFile::remove(data + name + suffix);
        });
        // The options XML is cut off inside MaxPages. AlwaysShowTabs, which comes before it, must
        // survive, while MaxPages keeps its default value.
        const QByteArray options = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration>\n"
                                   "<App><AlwaysShowTabs>TRUE</AlwaysShowTabs></App><Print><MaxPages>12";
        // The MRU XML breaks off inside a closing tag, after the Search text "one" has been given.
        const QByteArray mru = "<MRU><Search><Text>one</Text></Sea";
        QByteArray fileTypes = KorvexTest::ReadFile(QStringLiteral(KORVEX_SOURCE_DATA "/filetypes.cfg"));
        // The shipped file-type list is cut right before the line naming Java, which leaves a
        // damaged file.
        fileTypes.truncate(fileTypes.indexOf("Name = 'Java'"));
        KorvexTest::WriteFile(data + "options.xml", options);
        // A damage copy already exists, so the new copy of options.xml must take the next number,
        // ".damaged.1", and leave the old one untouched.
        KorvexTest::WriteFile(data + "options.xml.damaged", "an older damage");
        KorvexTest::WriteFile(data + "mru.xml", mru);
        KorvexTest::WriteFile(data + "filetypes.cfg", fileTypes);

        windowWithOptions();
        QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
        QVERIFY(FOptions->App.AlwaysShowTabs());
        QCOMPARE(FOptions->Print.MaxPages, Korvex::TOptions().Print.MaxPages); // "12" may be cut short
        QCOMPARE(FWindow->Com()->asMRU()->ReadString("Search/Text"), QStringLiteral("one"));
        QCOMPARE(FileTypeModule->FT.FindByFileName("/src/A.java")->Name, QStringLiteral("Java"));
        // A single balloon, index 0, must list each damage copy's native path in quotes.
        QTRY_VERIFY(FWindow->ToolTips()->IsShown(0));
        const QString told = FWindow->ToolTips()->Bubble(0)->findChild<QLabel *>("balloonText")->text();
        for (const char *copy : {"options.xml.damaged.1", "mru.xml.damaged", "filetypes.cfg.damaged"})
            QVERIFY2(told.contains('"' + QDir::toNativeSeparators(data + copy) + '"'), qPrintable(told));
        QCOMPARE(KorvexTest::ReadFile(data + "options.xml.damaged"), QByteArray("an older damage"));
        QCOMPARE(KorvexTest::ReadFile(data + "options.xml.damaged.1"), options);
        QCOMPARE(KorvexTest::ReadFile(data + "mru.xml.damaged"), mru);
        QCOMPARE(KorvexTest::ReadFile(data + "filetypes.cfg.damaged"), fileTypes);

        // A new MRU value is written before closing. This checks that leaving rewrites both files
        // so they reload, that the value read back is "two", and that no further damage copy
        // appears.
        FWindow->Com()->asMRU()->WriteString("Search/Text", "two");
        QVERIFY(FWindow->close());
        for (const char *name : {"options.xml", "mru.xml"}) {
            Korvex::TAppXmlStorage written("Configuration");
            written.SetFileName(data + name);
            QVERIFY2(written.Reload(), name);
        }
        Korvex::TAppXmlStorage written("MRU");
        written.SetFileName(data + "mru.xml");
        QVERIFY(written.Reload());
        QCOMPARE(written.ReadString("Search/Text"), QStringLiteral("two"));
        QVERIFY(!QFile::exists(data + "mru.xml.damaged.1"));
    }

    // The web engine stays out of the process until a document is first shown as a
    // web page, and the preview then shows the page in the document window. No
    // earlier test of this suite previews.
    void previewLoadsWebEngineOnFirstUse()
    {
        // Scans this process's Linux memory map for the WebEngine core library, to tell whether it
        // has been loaded.
        const auto engineLoaded = [] {
            return KorvexTest::ReadFile(QStringLiteral("/proc/self/maps")).contains("libQt6WebEngineCore");
        };
        const QString file = FDir.filePath(QStringLiteral("preview.html"));
        KorvexTest::WriteFile(file, QString::fromUtf8("<title>Привет</title><p>мир</p>").toUtf8());
        // Opened with code page 65001, UTF-8, so the Cyrillic title and text decode as written.
        QVERIFY(EditorManager->OpenFile(file, 65001, false));
        QVERIFY(!engineLoaded());

        FWindow->UpdateCommands();
        FWindow->Command(QStringLiteral("acViewAsHTML"))->trigger();
        QCOMPARE(ActiveEditor->GetViewMode(), TViewMode::vmBrowser);
        QVERIFY(engineLoaded());
        QWidget *view = ActiveEditor->GetForm()->WB;
        QVERIFY(view);
        QTRY_VERIFY(view->isVisible());
        // The engine's first start can be slow, hence the long timeout. The title property is
        // taken from the page's title element.
        QTRY_COMPARE_WITH_TIMEOUT(view->property("title").toString(), QString::fromUtf8("Привет"), 60000);

        FWindow->UpdateCommands();
        FWindow->Command(QStringLiteral("acViewAsText"))->trigger();
        // Switching back to text hides the web view and shows the edit control again.
        QTRY_VERIFY(!view->isVisible());
        QVERIFY(control()->isVisible());
    }
};

// QTEST_MAIN creates the application object and runs the private slots in order. The moc include
// is needed because Q_OBJECT is declared in this source file.
QTEST_MAIN(tst_MainWindowDocuments)
#include "tst_MainWindowDocuments.moc"
