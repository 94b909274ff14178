/*
 * Qt Test cases that build the main window TfrmMain and check its menus, toolbars, status panels,
 * notification bubble, dock panels, saved layout, and the command module's insert menus and
 * encoding choices. initTestCase prepares a shared environment in the temporary folder FDir before
 * any window is made. Tests that need particular settings install a local TOptions through the
 * global Korvex::Options pointer and set it back to null before the options object goes out of
 * scope. The helpers menuNamed and captions find menus by object name and flatten their actions
 * into strings, so menu contents can be compared as plain lists.
 */
#include "app/CommandModule.h"
#include "app/MainForm.h"
#include "tools/OutputForm.h"
#include "tools/SearchForm.h"
#include "app/QNToolTipManager.h"
#include "app/RecentList.h"
#include "app/QNTextFileDialog.h"
#include "settings/AppXmlStorage.h"
#include "platform/Folders.h"
#include "platform/SystemCodepage.h"
#include "encodings/CodepageList.h"
#include "settings/uOptions.h"
#include "MainWindowTestEnv.h"

#include <QScopeGuard>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolTip>
#include <QHelpEvent>
#include <QApplication>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

// FDir lives as long as the test object, so a file written under it by one window can be read back
// by a second window in the same test.
class tst_MainWindow : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;

    // Searches the whole child tree by object name rather than by caption, so the lookup does not
    // depend on translated captions.
    static QMenu *menuNamed(TfrmMain &window, const char *name)
    {
        return window.findChild<QMenu *>(QString::fromLatin1(name));
    }
    static QStringList captions(QMenu *menu)
    {
        QStringList texts;
        // Separators have no text, so they become "-", which lets the expected lists show where
        // each separator falls.
        for (QAction *action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }

private slots:
    // Runs once before every other slot; the environment it sets up lives in FDir.
    void initTestCase() { SetUpMainWindowTestEnvironment(FDir); }

    void bareWindow()
    {
        TfrmMain window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Korvex"));
        // Constructing the window points the global frmMain at it and makes dmCom available.
        QCOMPARE(frmMain, &window);
        QVERIFY(dmCom);
        QVERIFY(window.DocumentArea());
        // isVisibleTo is used because the window is never shown here, so isVisible would be false
        // anyway.
        QVERIFY(!window.Tabs()->isVisibleTo(&window));
        // The pattern matches "StatusPanel" followed by exactly one digit, and exactly five such
        // labels are expected.
        const QList<QLabel *> panels = window.statusBar()->findChildren<QLabel *>(
            QRegularExpression("^StatusPanel\\d$"));
        QCOMPARE(panels.size(), 5);
        window.SetStatusText(2, "UTF-8");
        QCOMPARE(window.StatusText(2), QStringLiteral("UTF-8"));
    }

    void notificationHidesAndKeepsFocus()
    {
        TfrmMain window;
        auto *typing = new QLineEdit(&window);
        window.show();
        // Focus only reaches a widget in the active window, so activation must happen before
        // setFocus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        typing->setFocus();
        QTRY_VERIFY(typing->hasFocus());
        window.ShowNotification("File \"x\" does not exist.");
        QVERIFY(window.ToolTips()->IsShown(0));
        auto *text = window.ToolTips()->Bubble(0)->findChild<QLabel *>("balloonText");
        QCOMPARE(text->text(), QStringLiteral("File \"x\" does not exist."));
        // The line edit still has the focus after the bubble appears, so showing the notification
        // did not take it.
        QVERIFY(typing->hasFocus());
        // The bubble sits inside the window, near its top right.
        const QRect bubble = window.ToolTips()->Bubble(0)->geometry();
        // The frame is built in screen coordinates so it can be compared with the bubble's
        // geometry.
        const QRect frame(window.mapToGlobal(QPoint(0, 0)), window.size());
        QVERIFY2(frame.contains(bubble), qPrintable(QString("%1,%2 %3x%4").arg(bubble.x()).arg(bubble.y())
                                                        .arg(bubble.width()).arg(bubble.height())));
        // A right edge past the window's centre places the bubble in the right half.
        QVERIFY2(bubble.right() > frame.center().x(), qPrintable(QString::number(bubble.right())));
        // The bubble must hide on its own within five seconds, and the focus must stay where it
        // was afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(!window.ToolTips()->IsShown(0), 5000);
        QVERIFY(typing->hasFocus());
    }

    void windowMenuOnlyInMdi()
    {
        Korvex::TOptions options;
        Korvex::Options = &options;
        // The interface type is read when the window is built, so each setting gets its own scoped
        // window, destroyed before options.
        options.App.IntType = Korvex::TInterfaceType::itSDI;
        {
            TfrmMain window;
            QVERIFY(!window.IsEnding());
            QVERIFY(!menuNamed(window, "miWindowMenu")->menuAction()->isVisible());
            // UpdateCommands refreshes the enabled states; the cascade command stays disabled in
            // SDI mode.
            window.UpdateCommands();
            QVERIFY(!window.Command("acWindowCascade")->isEnabled());
        }
        options.App.IntType = Korvex::TInterfaceType::itMDI;
        {
            TfrmMain window;
            QVERIFY(menuNamed(window, "miWindowMenu")->menuAction()->isVisible());
        }
        // Clears the global pointer so nothing reads the local options after they are destroyed.
        Korvex::Options = nullptr;
    }

    // Customize.ShowHints decides whether the toolbar buttons show their hints;
    // other tooltips are not affected.
    void toolbarHintsFollowSetting()
    {
        Korvex::TOptions options;
        Korvex::Options = &options;
        {
            TfrmMain window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            auto *bar = window.findChild<QToolBar *>("tbStandart");
            QWidget *button = bar->widgetForAction(window.Command("acFileOpen"));
            QVERIFY(button);
            // Simulates hovering: hides any current tip, sends a ToolTip help event at (2,2)
            // inside the widget, and reports whether a tip appeared.
            const auto hintShown = [&](QWidget *widget) {
                QToolTip::hideText();
                QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
                QApplication::sendEvent(widget, &help);
                return QToolTip::isVisible();
            };
            // The setting changes on the live options without rebuilding the window, so the
            // toolbar consults it each time a hint is asked for.
            options.Customize.SetShowHints(false);
            QVERIFY(!hintShown(button));
            options.Customize.SetShowHints(true);
            QVERIFY(hintShown(button));
            QCOMPARE(QToolTip::text(), window.Command("acFileOpen")->toolTip());
            // With hints off, a plain widget's tooltip still shows; only the toolbar buttons
            // follow the setting.
            options.Customize.SetShowHints(false);
            auto *other = new QLabel("x", &window);
            other->setToolTip("other tip");
            other->show();
            QVERIFY(hintShown(other));
            QToolTip::hideText();
        }
        Korvex::Options = nullptr;
    }

    void templatesListedInReverse()
    {
        QTemporaryDir program;
        QDir(program.path()).mkpath("Templares/sub");
        for (const char *name : {"Templares/a", "Templares/b", "Templares/c&d.txt", "Templares/sub/x.html"}) {
            QFile f(program.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The program folder is given with a trailing separator.
        Korvex::Folders::SetProgramFolder(program.path() + '/');
        // The user's copies shadow the shipped templates of the same name and add their own.
        QTemporaryDir data;
        QDir(data.path()).mkpath("Templares/sub");
        for (const char *name : {"Templares/b", "Templares/B2", "Templares/sub/y.txt"}) {
            QFile f(data.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString oldData = Korvex::Folders::DataFolder();
        Korvex::Folders::SetDataFolder(data.path());
        // The guard restores the data folder even when a failed check returns from the test early.
        const auto restore = qScopeGuard([&] { Korvex::Folders::SetDataFolder(oldData); });
        TfrmMain window;
        QMenu *newMenu = menuNamed(window, "miFileNewMenu");
        const QStringList texts = captions(newMenu);
        // Items come after New, New Window and a separator: folders first, then files in
        // descending order ignoring case (c&d.txt, B2, b, a). The user's b replaces the shipped
        // one, so b appears once, and "&" is doubled so it is not read as an accelerator.
        QCOMPARE(texts, QStringList({"&New", "New &Window", "-", "sub", "c&&d.txt", "B2", "b", "a"}));
        QAction *b = newMenu->actions().at(6);
        // The status tip holds the full path, which shows that "b" comes from the data folder, not
        // the program folder.
        QCOMPARE(b->statusTip(), data.filePath("Templares/b"));
        QCOMPARE(newMenu->actions().at(7)->statusTip(), program.filePath("Templares/a"));
        QMenu *sub = newMenu->actions().at(3)->menu();
        QVERIFY(sub);
        // The submenu merges the sub folders of both places, also in reverse order.
        QCOMPARE(captions(sub), QStringList({"y.txt", "x.html"}));
        // Rebuilding replaces the items instead of adding a second set.
        window.RebuildTemplatesMenu();
        QCOMPARE(captions(newMenu).size(), texts.size());
    }

    void recentListsHaveAccessKeysAndDropFailures()
    {
        TfrmMain window;
        TRecentList *history = window.Com()->lstHistory;
        QStringList paths;
        for (int i = 0; i < 25; ++i)
            paths << QStringLiteral("/nowhere/file%1.txt").arg(i);
        // 25 paths go in but the list keeps 20, the first ones, file0 to file19.
        history->SetItems(paths);
        QCOMPARE(history->Count(), 20);
        QMenu *menu = menuNamed(window, "miFileHistoryMenu");
        QStringList texts = captions(menu);
        // Access keys run 1 to 9 by position, then letters: index 9 gets A and index 19 gets K,
        // ten letters on.
        QCOMPARE(texts.at(0), QStringLiteral("&1 file0.txt"));
        QCOMPARE(texts.at(9), QStringLiteral("&A file9.txt"));
        QCOMPARE(texts.at(19), QStringLiteral("&K file19.txt"));
        QCOMPARE(texts.mid(20), QStringList({"-", "&Clear History"}));
        // Without a document manager nothing opens: the entry leaves the menu's list.
        menu->actions().at(1)->trigger();
        QCOMPARE(history->Count(), 19);
        QVERIFY(!history->Items().contains("/nowhere/file1.txt"));
        // The menu is rebuilt later, so the check retries. Keys follow position, so file2 now gets
        // &2.
        QTRY_COMPARE(captions(menu).at(1), QStringLiteral("&2 file2.txt"));
        // Clearing empties the list and hands the records to their owner.
        bool cleared = false;
        history->OnClear = [&] { cleared = true; };
        window.Command("acFileMRUClear")->trigger();
        QVERIFY(cleared);
        QCOMPARE(history->Count(), 0);
        QTRY_COMPARE(captions(menu), QStringList({"-", "&Clear History"}));
        // With the list empty, the separator stays in the menu but is hidden.
        QVERIFY(!menu->actions().at(0)->isVisible());
    }

    void fastSearchBarHidesOnEscape()
    {
        TfrmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *bar = window.findChild<QToolBar *>("tbFastSearch");
        // The toolbar exists from the start but is hidden until ShowFastSearch.
        QVERIFY(bar && !bar->isVisible());
        window.ShowFastSearch();
        QVERIFY(bar->isVisible());
        QVERIFY(window.FastSearchBox()->isClearButtonEnabled());
        QTRY_VERIFY(window.FastSearchBox()->hasFocus());
        // Escape in the search box hides the whole toolbar.
        QTest::keyClick(window.FastSearchBox(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
    }

    void dockPopupIsToolbarsMenu()
    {
        TfrmMain window;
        // createPopupMenu gives the caller ownership, so the unique_ptr deletes the menu.
        std::unique_ptr<QMenu> popup(window.createPopupMenu());
        // Toolbars, then dock panels, then Status Bar and Customize, each group set off by a
        // separator.
        QCOMPARE(captions(popup.get()),
                 QStringList({"Standart", "Edit", "View", "HTML", "Service", "Browse", "-", "Search Result",
                              "Console Output", "Explorer", "Project", "-", "Status Bar", "-", "&Customize..."}));
        // The Standart toolbar is visible by default, so its entry is checked.
        QVERIFY(popup->actions().first()->isChecked());
    }

    // The two output panels start hidden; their windows are made on the first show.
    void outputPanelsFollowTheirCommands()
    {
        TfrmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const char *name : {"acVisibleOutput", "acVisibleSearch"}) {
            QAction *command = window.Command(QString::fromLatin1(name));
            auto *panel = window.findChild<QDockWidget *>(name == QByteArray("acVisibleOutput")
                                                              ? QStringLiteral("TfrmOutput")
                                                              : QStringLiteral("TfrmSearch"));
            QVERIFY(panel);
            // UpdateCommands brings the commands' checked states in line with the panels'
            // visibility.
            window.UpdateCommands();
            QVERIFY(!panel->isVisible());
            QVERIFY(!command->isChecked());
            // The dock has no content widget until it is first shown.
            QVERIFY(!panel->widget());
            command->trigger();
            QVERIFY(panel->isVisible());
            QVERIFY(panel->widget());
            window.UpdateCommands();
            QVERIFY(command->isChecked());
            command->trigger();
            QVERIFY(!panel->isVisible());
        }
        // Creating the panel windows also sets the globals frmOutput and frmSearch.
        QVERIFY(frmOutput && frmSearch);
    }

    void placementAndLayoutRoundTrip()
    {
        const QString file = FDir.filePath("layout.xml");
        {
            TfrmMain window;
            // Points the settings storage at the test file before anything is saved.
            window.Com()->asXML()->SetFileName(file);
            window.setGeometry(40, 50, 800, 600);
            window.findChild<QToolBar *>("tbEdit")->hide();
            auto *panel = new QDockWidget("Panel", &window);
            panel->setObjectName("pnLater");
            // Registers the panel with the window so SaveLayout records its area and visibility.
            window.AddPanel(panel, Qt::LeftDockWidgetArea);
            panel->hide();
            window.SaveLayout();
            QVERIFY(window.Com()->asXML()->Flush().ok);
        }
        TfrmMain window;
        window.Com()->asXML()->SetFileName(file);
        QVERIFY(window.Com()->asXML()->Reload());
        // The default of -1 tells a missing key apart from a stored 0 (hidden).
        QCOMPARE(window.Com()->asXML()->ReadInteger("Toolbars/tbEdit/Visible", -1), 0);
        QCOMPARE(window.Com()->asXML()->ReadString("Toolbars/tbStandart/DockedTo"), QStringLiteral("TBXDockTop"));
        // The saved 800x600 size is checked after RestoreLayout; the position is not compared.
        window.RestoreLayout();
        QCOMPARE(window.size(), QSize(800, 600));
        QVERIFY(!window.findChild<QToolBar *>("tbEdit")->isVisibleTo(&window));
        QVERIFY(window.findChild<QToolBar *>("tbStandart")->isVisibleTo(&window));
        window.UpdateCommands();
        QVERIFY(!window.Command("acVisibleEdit")->isChecked());
        QVERIFY(window.Command("acVisibleStandart")->isChecked());
        // A panel added after the layout was read (as tool panels are) takes its stored place.
        auto *panel = new QDockWidget("Panel", &window);
        panel->setObjectName("pnLater");
        // Right is requested, but the stored left area wins, and the stored hidden state is kept.
        window.AddPanel(panel, Qt::RightDockWidgetArea);
        QCOMPARE(window.dockWidgetArea(panel), Qt::LeftDockWidgetArea);
        QVERIFY(!panel->isVisibleTo(&window));
    }

    void insertMenusAndCombo()
    {
        TfrmMain window;
        QMenu *regExp = window.Com()->popRegExp;
        QAction *range = regExp->actions().at(1);
        // The caption carries a tab and the inserted text. The status tip holds the template,
        // where "|" marks the caret position.
        QCOMPARE(range->text(), QStringLiteral("Character inside Range\t[]"));
        QCOMPARE(range->statusTip(), QStringLiteral("[|]"));
        QCOMPARE(range->data().toInt(), 1);
        // The suffixes are set again after a language change, never twice.
        window.Com()->AppendMenuSuffixes();
        QCOMPARE(range->text(), QStringLiteral("Character inside Range\t[]"));
        QCOMPARE(window.Com()->popDirs->actions().at(3)->statusTip(), QStringLiteral("<@userdir>"));

        QComboBox combo;
        combo.setEditable(true);
        // "[|]" inserts "[]" and leaves the cursor where the bar was, at 1.
        TdmCom::InsertIntoCombo(&combo, range->statusTip());
        QCOMPARE(combo.currentText(), QStringLiteral("[]"));
        QCOMPARE(combo.lineEdit()->cursorPosition(), 1);
        // A template without a bar is inserted at the cursor, giving "[\d]" with the cursor after
        // it at 3.
        TdmCom::InsertIntoCombo(&combo, "\\d");
        QCOMPARE(combo.currentText(), QStringLiteral("[\\d]"));
        QCOMPARE(combo.lineEdit()->cursorPosition(), 3);
    }

    void encodingChoices()
    {
        TfrmMain window;
        // The code page list must exist before the encoding choices are built from it.
        Korvex::BuildCodepageList();
        window.Com()->BuildEncodingChoices();
        const TdmCom::TEncodingChoices choices = window.Com()->EncodingChoices();
        // Autoselect (65535), the system ANSI default, a separator given as an empty name with 0,
        // then Edit... with 0.
        QCOMPARE(choices.size(), 4);
        QCOMPARE(choices.at(0), qMakePair(QStringLiteral("Autoselect"), 65535));
        QCOMPARE(choices.at(1).second, Korvex::SystemAnsiCodepage());
        QCOMPARE(choices.at(1).first, QStringLiteral("Default (%1)").arg(Korvex::SystemAnsiCodepage()));
        QCOMPARE(choices.at(2), qMakePair(QString(), 0));
        QCOMPARE(choices.at(3), qMakePair(QStringLiteral("Edit..."), 0));

        // The dialogs' box: a user list between separators; separators never stay selected.
        TdmCom::TEncodingChoices withUser = choices;
        withUser.insert(3, qMakePair(QStringLiteral("Cyrillic (DOS)"), 866));
        withUser.insert(4, qMakePair(QString(), 0));
        TQNTextFileDialog dialog(&window, QFileDialog::AcceptOpen);
        dialog.SetEncodings(withUser);
        QComboBox *box = dialog.CodepageBox();
        QCOMPARE(box->count(), 6); // Autoselect, Default, separator, Cyrillic (DOS), separator, Edit...
        dialog.SelectCodepage(866);
        QCOMPARE(dialog.SelectedCodepage(), 866);
        // Choosing a separator does not stick: the box snaps back to Autoselect.
        box->setCurrentIndex(2);
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(dialog.SelectedCodepage(), 65535);
        // Page 0 belongs only to the separators and Edit..., so selecting it leaves Autoselect in
        // place.
        dialog.SelectCodepage(0);
        QCOMPARE(box->currentIndex(), 0);
    }
};

// QTEST_MAIN supplies main() with an application object; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_MainWindow)
#include "tst_MainWindow.moc"
