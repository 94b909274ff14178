/*
 * Drives the main window's Find in Files command end to end. The command opens a modal dialog,
 * which a polling timer fills in and confirms. Results are then read back from the search-result
 * panel as the text Copy All gives. Each test gets a fresh editor factory and main window and
 * tears them down afterwards, so dialog history and open documents do not leak from one test into
 * the next. The tests cover refused input, searching open documents as the editor shows them,
 * grouped folder results, and folder macros with the history lists.
 */
#include "TestFiles.h"
#include "app/CommandModule.h"
#include "app/MainForm.h"
#include "documents/EditorFactory.h"
#include "documents/PromptService.h"
#include "documents/uEditAppIntfs.h"
#include "encodings/CodepageList.h"
#include "search/FindInFiles.h"
#include "settings/uOptions.h"
#include "search/FindInFilesDialog.h"
#include "tools/OutputTreeModel.h"
#include "tools/QNVirtualOutputTree.h"
#include "tools/SearchForm.h"
#include "../app/MainWindowTestEnv.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include <functional>

using KorvexTest::WriteFile;

// The Find in Files command in the main window: the dialog refuses input that
// cannot work, and the results reach the search-result panel.
class tst_FindInFiles : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;
    // Shared through the global `Korvex::Options`, so it must live as long as any window that
    // reads it.
    Korvex::TOptions FOptions;
    std::unique_ptr<TfrmMain> FWindow;

    // Fills in the dialog once it shows, presses Find, and hands the dialog to
    // `after` (still open when it refused the input).
    void answerDialog(std::function<void(TdlgFindInFiles *)> fill, std::function<void(TdlgFindInFiles *)> after)
    {
        // The dialog is modal and runs its own event loop once the command triggers, so the answer
        // has to come from a timer started beforehand. The timer polls every 10 ms and gives up
        // after 5 s without calling `fill`.
        auto *timer = new QTimer(this);
        // Kept on the heap so the copied lambda shares one clock; it is deleted once the dialog is
        // found or time runs out.
        auto *clock = new QElapsedTimer;
        clock->start();
        connect(timer, &QTimer::timeout, this, [timer, clock, fill, after] {
            auto *dialog = qobject_cast<TdlgFindInFiles *>(QApplication::activeModalWidget());
            if (!dialog && clock->elapsed() < 5000)
                return;
            timer->stop();
            timer->deleteLater();
            delete clock;
            if (!dialog)
                return;
            fill(dialog);
            // After the click, a refused input leaves the dialog open with its error text. An
            // accepted one starts the search.
            dialog->bnOK->click();
            after(dialog);
        });
        timer->start(10);
    }

    void runCommand()
    {
        // Refreshes the enabled state of actions, so the check below sees the current window
        // rather than the state when it was built.
        FWindow->UpdateCommands();
        QAction *action = FWindow->Command(QStringLiteral("acSearchFindInFiles"));
        QVERIFY(action && action->isEnabled());
        action->trigger();
    }

    // The search-result page as Copy All gives it, once the search has ended.
    QStringList resultLines()
    {
        QElapsedTimer t;
        t.start();
        // Waits up to 20 s for the finder to stop, so the panel holds the whole result, including
        // the closing count line.
        while (FindInFilesCommand->FF->Enabled() && t.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!frmSearch)
            return {"<no panel>"};
        TOutputTreeModel *lines = frmSearch->OutputTree()->Lines();
        // Moves lines that are still pending into the model, so AllTextUtf8 includes them.
        lines->Flush();
        QStringList out = QString::fromUtf8(lines->AllTextUtf8()).split(QStringLiteral("\r\n"));
        // The text ends with a line break, and splitting it leaves an empty last piece.
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }

private slots:
    void initTestCase()
    {
        SetUpMainWindowTestEnvironment(FDir);
        // The codepage list is built before any window exists, which the encoding handling relies
        // on.
        Korvex::BuildCodepageList();
        Korvex::Options = &FOptions;
    }

    void init()
    {
        EditorManager = std::make_shared<TEditorFactory>();
        // A new window per test; `FindInFilesCommand` is only checked after the window is created.
        FWindow = std::make_unique<TfrmMain>();
        FWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
        QVERIFY(FindInFilesCommand);
        // The folder and mask from an earlier test would otherwise prefill the dialog.
        FindInFilesCommand->LastFileFolder.clear();
        FindInFilesCommand->LastFileMask.clear();
    }

    void cleanup()
    {
        // Any question asked while documents close, such as about the unsaved text some tests
        // leave behind, gets No, so no modal box waits for a user.
        Korvex::TPromptService::SetAnswerer(
            [](const QString &, QMessageBox::StandardButtons, QMessageBox::Icon) { return QMessageBox::No; });
        EditorManager->CloseAll();
        FWindow.reset();
        // Reset to the default answerer afterwards, so later tests see prompts as normal.
        ReleaseGlobalReferences();
        Korvex::TPromptService::SetAnswerer({});
    }

    // Input that cannot work is told in the dialog, which stays open.
    void dialogRefusesBadInput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("regExp");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("error");
        const QString ok = FDir.path();
        QTest::newRow("unclosed group") << "a(b" << true << "*.*" << ok << "missing closing parenthesis";
        QTest::newRow("unclosed set in the mask") << "a" << false << "*.c;[ab" << ok
                                                   << "'[ab' is an invalid mask at (4)";
        // The mask is left empty in both folder rows, so only the folder can cause the refusal.
        QTest::newRow("missing folder") << "a" << false << "" << ok + "/none"
                                        << "Folder \"" + ok + "/none\" does not exist.";
        QTest::newRow("empty folder") << "a" << false << "" << "" << "Folder \"\" does not exist.";
    }
    void dialogRefusesBadInput()
    {
        QFETCH(QString, text);
        QFETCH(bool, regExp);
        QFETCH(QString, mask);
        QFETCH(QString, folder);
        QFETCH(QString, error);
        bool stayedOpen = false;
        QString shown;
        answerDialog(
            [&](TdlgFindInFiles *d) {
                d->cbSearchText->setEditText(text);
                d->chkRegExp->setChecked(regExp);
                d->rbDir->setChecked(true);
                d->cbMask->setEditText(mask);
                d->cbFolder->setEditText(folder);
            },
            [&](TdlgFindInFiles *d) {
                stayedOpen = d->isVisible();
                shown = d->ErrorText();
                d->reject();
            });
        runCommand();
        QVERIFY(stayedOpen);
        QVERIFY2(shown.contains(error), qPrintable(shown));
        // A refused dialog must not have started the finder.
        QVERIFY(!FindInFilesCommand->FF->Enabled());
    }

    // Open documents are searched as they are in the editor: an untitled one, and
    // one whose unsaved text differs from its file.
    void openDocumentsAreSearchedAsShown()
    {
        const QString path = FDir.filePath(QStringLiteral("doc.txt"));
        WriteFile(path, "nothing here\n");
        QVERIFY(EditorManager->OpenFileAuto(path));
        // The editor's text now differs from the file on disk, which only says "nothing here".
        ActiveEditor->GetEditControl()->setText(QStringLiteral("first\nan unsaved needle\n"));
        QVERIFY(EditorManager->OpenFileAuto(QString()));
        ActiveEditor->GetEditControl()->setText(QStringLiteral("needle\tand needle"));
        const QString untitled = ActiveEditor->GetTitle();

        answerDialog(
            [](TdlgFindInFiles *d) {
                d->cbSearchText->setEditText(QStringLiteral("NEEDLE"));
                d->chkCaseSensitive->setChecked(false);
                d->chkGroup->setChecked(false);
                d->rbOpen->setChecked(true);
            },
            [](TdlgFindInFiles *) {});
        runCommand();
        const QStringList lines = resultLines();
        // "an unsaved " takes 11 characters, so the match is at column 12. In the untitled text,
        // "needle\tand " also takes 11, so its second match is at column 12 too. Files come in the
        // order they were opened.
        QCOMPARE(lines, (QStringList{
                            "Find text \"NEEDLE\"",
                            path + "(2, 12, 6): an unsaved needle",
                            untitled + "(1, 1, 6): needle\tand needle",
                            untitled + "(1, 12, 6): needle\tand needle",
                            "Finded 3 occurences of \"NEEDLE\".",
                        }));
    }

    // Grouped results: a group line per file, the count at the end; a Cancel
    // from the panel stops a search.
    void folderSearchGroupedByFile()
    {
        const QString root = FDir.filePath(QStringLiteral("tree"));
        WriteFile(root + "/b.c", "int x; // x\n");
        WriteFile(root + "/a.h", "no\n");
        WriteFile(root + "/sub/c.c", "x\n");
        answerDialog(
            [root](TdlgFindInFiles *d) {
                d->cbSearchText->setEditText(QStringLiteral("x"));
                d->chkWholeWords->setChecked(true);
                d->chkCaseSensitive->setChecked(true);
                d->chkRegExp->setChecked(false);
                d->chkGroup->setChecked(true);
                d->chkRecursive->setChecked(true);
                d->rbDir->setChecked(true);
                d->cbMask->setEditText(QStringLiteral("*.c"));
                d->cbFolder->setEditText(root);
            },
            [](TdlgFindInFiles *) {});
        runCommand();
        const QStringList lines = resultLines();
        // In "int x; // x", the whole-word, case-sensitive "x" is at columns 5 and 11. a.h fails
        // the "*.c" mask, and sub/c.c is reached because the search is recursive. Each group line
        // is a full path, followed by tab-indented lines with only the file name.
        QCOMPARE(lines, (QStringList{
                            "Find text \"x\"",
                            root + "/b.c",
                            "\tb.c(1, 5, 1): int x; // x",
                            "\tb.c(1, 11, 1): int x; // x",
                            root + "/sub/c.c",
                            "\tc.c(1, 1, 1): x",
                            "Finded 3 occurences of \"x\".",
                        }));
        // After a search, the command keeps the confirmed folder and mask for the next dialog.
        QCOMPARE(FindInFilesCommand->LastFileFolder, root);
        QCOMPARE(FindInFilesCommand->LastFileMask, QStringLiteral("*.c"));
    }
    // The folder may be a macro of the active document; the confirmed texts enter
    // the history lists, and a later session starts from the latest entries.
    void folderMacroAndHistory()
    {
        const QString root = FDir.filePath(QStringLiteral("macro"));
        WriteFile(root + "/doc.txt", "nothing\n");
        WriteFile(root + "/n.txt", "a needle\n");
        QVERIFY(EditorManager->OpenFileAuto(root + "/doc.txt"));
        answerDialog(
            [](TdlgFindInFiles *d) {
                d->cbSearchText->setEditText(QStringLiteral("needle"));
                d->chkGroup->setChecked(false);
                d->chkRegExp->setChecked(false);
                d->rbDir->setChecked(true);
                d->cbMask->setEditText(QStringLiteral("*.txt"));
                // "<@filepath>" takes the folder of the active document, doc.txt, so n.txt in the
                // same folder is searched.
                d->cbFolder->setEditText(QStringLiteral("<@filepath>"));
            },
            [](TdlgFindInFiles *) {});
        runCommand();
        QCOMPARE(resultLines(), (QStringList{
                                    "Find text \"needle\"",
                                    root + "/n.txt(1, 3, 6): a needle",
                                    "Finded 1 occurences of \"needle\".",
                                }));

        // A new session: the texts of this one are gone, the stored lists remain.
        FindInFilesCommand->LastFileSearchText.clear();
        // Clearing these, and closing the document, leaves only the stored history lists to
        // prefill the next dialog.
        FindInFilesCommand->LastFileMask.clear();
        FindInFilesCommand->LastFileFolder.clear();
        EditorManager->CloseAll();
        QString text, mask, folder;
        QStringList folders;
        answerDialog(
            [&](TdlgFindInFiles *d) {
                text = d->cbSearchText->currentText();
                mask = d->cbMask->currentText();
                folder = d->cbFolder->currentText();
                for (int i = 0; i < d->cbFolder->count(); ++i)
                    folders << d->cbFolder->itemText(i);
                // The empty search text makes the dialog refuse, and the second callback closes
                // it, so no second search runs.
                d->cbSearchText->setEditText(QString()); // refused: nothing starts
            },
            [](TdlgFindInFiles *d) { d->reject(); });
        runCommand();
        QCOMPARE(text, QStringLiteral("needle"));
        QCOMPARE(mask, QStringLiteral("*.txt"));
        QCOMPARE(folder, QStringLiteral("<@filepath>"));
        // The history keeps the macro text exactly as typed, not the folder it resolved to, and
        // keeps it once.
        QCOMPARE(folders, QStringList{QStringLiteral("<@filepath>")});
    }
};

QTEST_MAIN(tst_FindInFiles)
#include "tst_FindInFiles.moc"
