/*
 * Builds the main window without documents and checks its command set. The checks cover the
 * command table's names and shortcuts, which commands are enabled with no document open, whether
 * every command can be reached through the menu bar, the captions, shortcuts and categories of
 * sample commands, the order of items in several menus, the tags on encoding and number-conversion
 * commands, and the check state of a toggled command. Most tests make a fresh TfrmMain so that no
 * state carries over from an earlier row.
 */
#include "app/Actions.h"
#include "app/CommandTable.h"
#include "app/MainForm.h"
#include "app/ShortcutText.h"
#include "MainWindowTestEnv.h"

#include <QAction>
#include <QMenuBar>
#include <QSet>
#include <QTest>

// The command list as the main window builds it, without documents.
class tst_Commands : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;

private slots:
    void initTestCase() { SetUpMainWindowTestEnvironment(FDir); }

    void tableIsConsistent()
    {
        // Guards against duplicate command names across the whole table.
        QSet<QString> names;
        QHash<QString, QString> keys; // shortcut -> first command
        for (const TCommandDef &def : MainCommands()) {
            const QString name = QString::fromLatin1(def.Name);
            QVERIFY2(name.startsWith("ac"), def.Name);
            QVERIFY2(!names.contains(name), def.Name);
            names.insert(name);
            const QString shortcut = QString::fromLatin1(def.ShortCut);
            if (shortcut.isEmpty())
                continue;
            // Each non-empty shortcut must parse and must print back to exactly the text in the
            // table, so the table uses the spelling ShortcutToText produces.
            QVERIFY2(!TextToShortcut(shortcut).isEmpty(), def.ShortCut);
            QCOMPARE(ShortcutToText(TextToShortcut(shortcut)), shortcut);
            // Only New Window and View As Text share a key, in that order.
            if (keys.contains(shortcut)) {
                // keys keeps the last command seen for a key, so any third command on Ctrl+T would
                // be compared with acViewAsText and fail.
                QCOMPARE(shortcut, QStringLiteral("Ctrl+T"));
                QCOMPARE(keys.value(shortcut), QStringLiteral("acWindowNew"));
                QCOMPARE(name, QStringLiteral("acViewAsText"));
            }
            keys.insert(shortcut, name);
        }
    }

    void withoutDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        for (const TCommandDef &def : MainCommands()) {
            // Only commands with the rule erAlways or erNone are expected to be enabled without a
            // document; every other rule must leave its command disabled.
            const bool always = def.Rule == TEnableRule::erAlways || def.Rule == TEnableRule::erNone;
            // One data row per table entry, named after the command.
            QTest::newRow(def.Name) << QString::fromLatin1(def.Name) << always;
        }
    }

    void withoutDocument()
    {
        QFETCH(QString, name);
        TfrmMain window;
        // Enabled states are set by UpdateCommands, so it runs before the state is read.
        window.UpdateCommands();
        QAction *action = window.Command(name);
        QVERIFY(action);
        QTEST(action->isEnabled(), "enabled");
    }

    void everyCommandIsReachable()
    {
        TfrmMain window;
        // Each command but the submenu captions sits in a menu of the menu bar.
        QSet<QAction *> inMenus;
        // Recursion collects actions from nested submenus as well, not only from the top-level
        // menus.
        std::function<void(QMenu *)> walk = [&](QMenu *menu) {
            for (QAction *action : menu->actions()) {
                inMenus.insert(action);
                if (action->menu())
                    walk(action->menu());
            }
        };
        for (QAction *top : window.menuBar()->actions())
            walk(top->menu());
        for (QAction *action : window.Commands()->Actions()) {
            const QString name = action->objectName();
            // Submenu captions (names ending in "Menu") and the acBrowse commands are left out of
            // the check.
            if (name.endsWith("Menu") || name.startsWith("acBrowse"))
                continue;
            QVERIFY2(inMenus.contains(action), qPrintable(name));
        }
        // Top-level menus have access keys.
        for (QAction *top : window.menuBar()->actions())
            QVERIFY2(top->text().contains('&'), qPrintable(top->text()));
    }

    void captionsHintsAndShortcuts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("category");
        QTest::newRow("open") << "acFileOpen" << "&Open..." << "Ctrl+O" << "File";
        QTest::newRow("save all") << "acFileSaveAll" << "Save All" << "Ctrl+Shift+S" << "File";
        // Names and captions are compared exactly as they stand in the command table.
        QTest::newRow("repair word") << "acFormatRepareLastWord" << "Repare Last Word" << "Alt+Backspace" << "Format";
        QTest::newRow("date") << "acInsertDateTime" << "&Date\\time" << "Ctrl+F5" << "Insert";
        QTest::newRow("rgb colour") << "acInsertWinColor" << "&RGB Color..." << "" << "Insert";
        QTest::newRow("char table") << "acInsertChar" << "&Char..." << "" << "Insert";
        QTest::newRow("fast mark") << "acSearchFastMark" << "Fast Mark" << "Ctrl+Shift+M" << "Search";
        QTest::newRow("previous mark") << "acSearchMarkPrev" << "Previos Mark" << "" << "Search";
        QTest::newRow("select to token") << "acBlockSelectToToken" << "Select To Token" << "Ctrl+Alt+Left" << "Block";
        QTest::newRow("toggle comment") << "acBlockComment" << "&Comment\\Uncomment" << "Ctrl+\\" << "Block";
        QTest::newRow("comment only") << "acBlockCommentOnly" << "Comment" << "Shift+Alt+C" << "Block";
        QTest::newRow("goto") << "acSearchGoto" << "&Goto..." << "Ctrl+G" << "Search";
        QTest::newRow("print") << "acFilePrint" << "&Print..." << "Ctrl+P" << "File";
        QTest::newRow("copy as rtf") << "acEditCopyAsRTF" << "Copy as &RTF" << "Alt+R" << "Edit";
        QTest::newRow("file at caret") << "acServiceOpenFile" << "Open File from Text" << "Shift+F4" << "Service";
        QTest::newRow("spell check") << "acServiceSpellCheck" << "Spell Check..." << "F7" << "Service";
        QTest::newRow("auto spelling") << "acViewAutoSpellCheck" << "Auto Spellcheck" << "" << "View";
        QTest::newRow("browse to file") << "acServiceOpenTree" << "Browse to file" << "" << "Service";
        QTest::newRow("explorer panel") << "acVisibleExplorer" << "Explorer" << "" << "Visible";
        QTest::newRow("goto token") << "acSearchGotoMatchToken" << "Goto Match Token" << "Ctrl+Alt+Right" << "Search";
        // The shortcut text is ShortcutToText's rendering, which for this key includes "Num".
        QTest::newRow("font") << "acViewIncFont" << "&Increase Font" << "Ctrl+Num +" << "View";
        QTest::newRow("toolbar") << "acVisibleStandart" << "Standart" << "" << "Visible";
        QTest::newRow("next window") << "acWindowNext" << "&Next" << "Ctrl+Tab" << "Window";
        QTest::newRow("help") << "acHelpFileType" << "Help for Current Filetype..." << "F1" << "Help";
    }

    void captionsHintsAndShortcuts()
    {
        QFETCH(QString, name);
        TfrmMain window;
        QAction *action = window.Command(name);
        QVERIFY(action);
        QTEST(action->text(), "caption");
        QTEST(ShortcutToText(action->shortcut()), "shortcut");
        QTEST(action->property("category").toString(), "category");
    }

    // Where commands sit in their menus ("-" is a separator).
    void menuOrder_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("insert") << "miInsertMenu"
                                << QStringList{"acInsertDateTime", "acInsertWinColor", "-", "acInsertBinaryText", "-",
                                               "acInsertChar"};
        QTest::newRow("block") << "miBlockMenu"
                               << QStringList{"acBlockIncIndent",
                                              "acBlockDecIndent",
                                              "-",
                                              "acBlockSpacesToTabs",
                                              "acBlockTabsToSpaces",
                                              "acBlockLeadingSpacesToTabs",
                                              "acBlockLeadingTabsToSpaces",
                                              "-",
                                              "acBlockSort",
                                              "-",
                                              "acBlockComment",
                                              "acBlockCommentOnly",
                                              "acBlockUncommentOnly",
                                              "-",
                                              "acBlockSelectToToken"};
        // An empty string is an action with no object name; such items are compared in place like
        // any other.
        QTest::newRow("search") << "miSearchMenu"
                                << QStringList{"acSearcFirst",         "acSearchReplace",  "acSearchNext",
                                               "acSearchPrev",         "-",                "acSearchIncremental",
                                               "acSearchFastNext",     "acSearchFastPrev", "-",
                                               "acSearchGoto",         "acSearchGotoMatchToken", "-",
                                               "acSearchFindInFiles",  "-",                ""};
        QTest::newRow("marks") << "miSearchMarkMenu"
                               << QStringList{"acSearchAddMark",  "acSearchEditMark", "acSearchDeleteMark",
                                              "acSearchFastMark", "-",                "acSearchMarkNext",
                                              "acSearchMarkPrev", "-",                "acSearchMarkClearAll"};
        QTest::newRow("export") << "miFileExportMenu"
                                << QStringList{"acFileExp2HTML", "acFileExp2RTF", "-", "acFileExpHex2Bin"};
        QTest::newRow("extended copy") << "miEditExtCopyMenu"
                                       << QStringList{"acEditCopyAsHTML", "acEditCopyAsRTF", "-",
                                                      "acEditExtCopyAsText", "acEditExtCreateFragment"};
        QTest::newRow("service") << "miServiceMenu" << QStringList{"acServiceSpellCheck", "acServiceRun", "", "-", "acServiceEncrypt", "-", "acServiceOpenFile", "acServiceOpenTree", "-", "acServiceEditTemplates"};
    }

    void menuOrder()
    {
        QFETCH(QString, menu);
        TfrmMain window;
        auto *found = window.findChild<QMenu *>(menu);
        QVERIFY(found);
        QStringList items;
        for (QAction *action : found->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
        QTEST(items, "items");
    }

    void encodingTags()
    {
        TfrmMain window;
        // Encoding commands store two numbers in one integer tag: the first factor times 65536
        // plus the second.
        QCOMPARE(window.Command("acEncodingWin2Dos")->property("tag").toInt(), 866 * 65536 + 1251);
        QCOMPARE(window.Command("acEncodingKoi2Win")->property("tag").toInt(), 1251 * 65536 + 20866);
        // Number conversions: target base * 65536 + source base (0 hex, 1 dec, 2 oct, 3 bin).
        QCOMPARE(window.Command("acCalcDec2Hex")->property("tag").toInt(), 0 * 65536 + 1);
        // Target binary (3) from hexadecimal (0): 3 * 65536 + 0 = 196608.
        QCOMPARE(window.Command("acCalcHex2Bin")->property("tag").toInt(), 3 * 65536 + 0);
        // Target decimal (1) from octal (2): 1 * 65536 + 2 = 65538.
        QCOMPARE(window.Command("acCalcOct2Dec")->property("tag").toInt(), 1 * 65536 + 2);
    }

    void autoCheckFlipsBeforeHandler()
    {
        TfrmMain window;
        QAction *statusBar = window.Command("acVisibleStatusBar");
        // The status bar's initial checked state is set by UpdateCommands, so it runs before the
        // first check.
        window.UpdateCommands();
        QVERIFY(statusBar->isChecked());
        // The check state is read right after each trigger, so it must already have changed by the
        // time trigger returns, and the handler must not change it back.
        statusBar->trigger();
        QVERIFY(!statusBar->isChecked());
        statusBar->trigger();
        QVERIFY(statusBar->isChecked());
    }
};

QTEST_MAIN(tst_Commands)
#include "tst_Commands.moc"
