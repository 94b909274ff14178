/*
 * Tests the document layer end to end: opening, untitled naming, saving and its questions, line
 * breaks, code pages, text and encryption commands, caret and layout arithmetic, comments, go-to,
 * hex, links and brackets. init gives every test a fresh temporary folder, a TTestHost that
 * records notifications, status panels, title and canned dialog results, and a new TEditorFactory
 * installed as the global EditorManager. Every question goes through TPromptService: the installed
 * answerer appends its text to FQuestions and hands back the next scripted button from FAnswers.
 * Tests then act through the global Active* pointers and compare recorded questions, host notes
 * and the bytes on disk. cleanup closes all documents before tearing down the host, the globals,
 * the answerer and the folder, in that order.
 */
#include "TestFiles.h"
#include "TestHost.h"

#include "documents/Editor.h"
#include "documents/EditorControl.h"
#include "documents/EditorFactory.h"
#include "documents/EditorForm.h"
#include "documents/PromptService.h"
#include "filetypes/FileTypeModule.h"
#include "search/GotoDialog.h"
#include "encodings/TextFile.h"
#include "platform/Folders.h"
#include "settings/AutoCorrect.h"

#include <QApplication>
#include <QDesktopServices>
#include <QSpinBox>
#include <QRadioButton>
#include <Qsci/qscilexercpp.h>
#include <QImage>
#include <QMap>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QFontInfo>
#include <QTextLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using Korvex::TPromptService;

using KorvexTest::ReadFile;
using KorvexTest::WriteFile;

// Data-driven cases come in pairs: a *_data slot fills columns and rows, and the slot of the same
// name fetches them with QFETCH or compares the current row's value with QTEST.
class tst_Documents : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TTestHost> FHost;
    // Text of every question asked since init, in the order asked; tests compare the whole list,
    // so any extra question fails them.
    QStringList FQuestions;
    // Scripted buttons, taken front first by the answerer; once empty, every further question gets
    // No.
    QList<QMessageBox::StandardButton> FAnswers;

    // Only valid between init and cleanup, since FDir is null outside them.
    QString path(const QString &name) const { return FDir->filePath(name); }
    // Others may read, and enter folders, but not write.
    static constexpr QFile::Permissions kReadable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

    // Unchecked downcast of the global active editor to reach TEditor-only members such as
    // IsModified, Undo and the text commands; it needs an open document.
    static TEditor *active() { return static_cast<TEditor *>(ActiveEditor.get()); }
    static TEditorControl *control(const std::shared_ptr<IEditor> &editor)
    {
        // The edit control comes back as a QsciScintilla; the cast reaches TEditorControl's byte-
        // and character-position helpers used by many tests.
        return static_cast<TEditorControl *>(editor->GetEditControl());
    }
    // Titles in the manager's index order, so a comparison checks both which documents exist and
    // where new ones were placed.
    static QStringList titles()
    {
        QStringList result;
        for (int i = 0; i < EditorManager->GetCount(); ++i)
            result << EditorManager->GetEditor(i)->GetTitle();
        return result;
    }
    // Answers the next questions in order; every question is recorded.
    void answer(QList<QMessageBox::StandardButton> answers) { FAnswers = std::move(answers); }

private slots:
    // Test mode points QStandardPaths at test locations, so nothing the tests do lands among the
    // real user's settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Runs before every test function and before every data row, so each row starts with no
    // documents, no questions and an empty folder.
    void init()
    {
        // The folder comes first: path() below depends on it.
        FDir = std::make_unique<QTemporaryDir>();
        FHost = std::make_unique<TTestHost>();
        // Safety copies of in-place saves go to the data folder.
        Korvex::Folders::SetDataFolder(path("data"));
        // A new factory per test restarts untitled numbering, which is why tests can expect
        // "noname1" for their first untitled document.
        EditorManager = std::make_shared<TEditorFactory>();
        FQuestions.clear();
        FAnswers.clear();
        // The lambda captures this; cleanup replaces it with an empty answerer before the
        // fixture's state goes.
        TPromptService::SetAnswerer([this](const QString &text, QMessageBox::StandardButtons, QMessageBox::Icon) {
            FQuestions << text;
            // An unscripted question is answered No, so a forgotten script refuses instead of
            // silently saving or closing.
            return FAnswers.isEmpty() ? QMessageBox::No : FAnswers.takeFirst();
        });
    }

    // Order matters: the script is emptied first so the save questions CloseAll raises for
    // modified documents get No and are discarded; documents close while the host whose area holds
    // their windows still exists; the folder goes last, taking every written file with it.
    void cleanup()
    {
        FAnswers.clear();
        EditorManager->CloseAll();
        FHost.reset();
        ReleaseGlobalReferences();
        TPromptService::SetAnswerer({});
        FDir.reset();
    }

    void saveQuestion_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("button");
        QTest::addColumn<bool>("mayClose");
        QTest::addColumn<QByteArray>("onDisk");
        // Typing goes in at the caret, which opens at the start of the file, so Yes writes "x" in
        // front of "old".
        QTest::newRow("Yes saves") << QMessageBox::Yes << true << QByteArray("xold");
        QTest::newRow("No discards") << QMessageBox::No << true << QByteArray("old");
        QTest::newRow("Cancel keeps") << QMessageBox::Cancel << false << QByteArray("old");
    }
    void saveQuestion()
    {
        QFETCH(QMessageBox::StandardButton, button);
        QFETCH(bool, mayClose);
        QFETCH(QByteArray, onDisk);
        // Each row begins from the same three-byte file on disk.
        WriteFile(path("a.txt"), "old");
        QVERIFY(EditorManager->OpenFileAuto(path("a.txt")));
        // An unmodified document returns true without asking; FQuestions below proves nothing was
        // asked.
        QVERIFY(ActiveEditor->AskSaveChanges()); // unmodified: no question
        QVERIFY(FQuestions.isEmpty());
        QTest::keyClicks(ActiveEditor->GetEditControl(), "x");
        answer({button});
        // Only Cancel refuses the close; No lets it go without writing.
        QCOMPARE(ActiveEditor->AskSaveChanges(), mayClose);
        QCOMPARE(FQuestions, QStringList{"Save changes to file \"a.txt\"?"});
        QCOMPARE(ReadFile(path("a.txt")), onDisk);
        // The modified mark clears only on a successful write; after No or Cancel the text is
        // still unsaved.
        QCOMPARE(ActiveEditor->GetEditControl()->isModified(), button != QMessageBox::Yes);

        // Closing the window asks the same question.
        answer({button});
        // Close raises the same question; with Cancel the document stays, so the count is 1,
        // otherwise 0.
        ActiveEditor->Close();
        QCOMPARE(EditorManager->GetCount(), (button == QMessageBox::Cancel) ? 1 : 0);
    }

    // Another program wrote, replaced or deleted the file since it was opened or
    // last saved here: saving asks before putting the document's text over it.
    void saveOverOutsideChange_data()
    {
        QTest::addColumn<QString>("outside");
        QTest::addColumn<QMessageBox::StandardButton>("button");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QByteArray>("onDisk");
        const QString changed = "File \"%1\" changed on disk since it was opened; overwrite?";
        const QString deleted = "File \"%1\" was deleted since it was opened; save it again?";
        // An empty question means none is expected; the row then saves the typed "mine " in front
        // of "old".
        QTest::newRow("untouched") << "" << QMessageBox::No << "" << QByteArray("mine old");
        // "new" and "old" are both three bytes, so the check cannot rest on the file size alone.
        QTest::newRow("rewritten, same size, No") << "rewrite" << QMessageBox::No << changed << QByteArray("new");
        QTest::newRow("rewritten, Yes") << "rewrite" << QMessageBox::Yes << changed << QByteArray("mine old");
        // A rename puts a different file under the same name, so the name now stands for a file
        // that was never opened here.
        QTest::newRow("replaced by rename, No") << "rename" << QMessageBox::No << changed << QByteArray("theirs");
        // "<missing>" is the value this test compares against for a file that does not exist after
        // the save.
        QTest::newRow("deleted, No") << "delete" << QMessageBox::No << deleted << QByteArray("<missing>");
        QTest::newRow("deleted, Yes") << "delete" << QMessageBox::Yes << deleted << QByteArray("mine old");
        // Saves first, then the file changes outside: the recorded state must be refreshed by the
        // own save for the later change to be noticed.
        QTest::newRow("rewritten after an own save, No")
            << "save, rewrite" << QMessageBox::No << changed << QByteArray("new");
    }
    void saveOverOutsideChange()
    {
        QFETCH(QString, outside);
        QFETCH(QMessageBox::StandardButton, button);
        QFETCH(QString, question);
        QFETCH(QByteArray, onDisk);
        const QString file = path("a.txt");
        WriteFile(file, "old");
        QVERIFY(EditorManager->OpenFileAuto(file));
        QTest::keyClicks(ActiveEditor->GetEditControl(), "mine ");
        // The own save must raise no question, since nothing changed outside yet; the extra typing
        // leaves something to save again.
        if (outside.startsWith("save")) {
            QVERIFY(ActiveEditor->Save());
            QVERIFY(FQuestions.isEmpty());
            QTest::keyClicks(ActiveEditor->GetEditControl(), "more ");
        }
        // endsWith catches both "rewrite" and "save, rewrite".
        if (outside.endsWith("rewrite"))
            WriteFile(file, "new");
        else if (outside == "rename")
        {
            WriteFile(path("other"), "theirs");
            // std::rename replaces a.txt's directory entry with the other file in one step.
            QCOMPARE(std::rename(qPrintable(path("other")), qPrintable(file)), 0);
        }
        else if (outside == "delete")
            QVERIFY(QFile::remove(file));
        answer({button});
        const bool saved = ActiveEditor->Save();
        // Save reports success only when no question came up or the answer was Yes.
        QCOMPARE(saved, question.isEmpty() || button == QMessageBox::Yes);
        // The question templates are filled with the full path, not only the file name.
        QCOMPARE(FQuestions, question.isEmpty() ? QStringList() : QStringList{question.arg(file)});
        QCOMPARE(ReadFile(file), onDisk);
        // A refused save leaves the document modified; a completed one clears the mark.
        QCOMPARE(active()->IsModified(), !saved);
        // Once written, the file is the document's own again: no second question.
        if (button == QMessageBox::Yes) {
            FQuestions.clear();
            QVERIFY(ActiveEditor->Save());
            QVERIFY(FQuestions.isEmpty());
        }
    }

    void reopeningActivates_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("same name") << "a.txt";
        QTest::newRow("quoted") << "\"a.txt\"";
        QTest::newRow("dot segment") << "./sub/../a.txt";
        QTest::newRow("symbolic link") << "link.txt";
        QTest::newRow("linked folder") << "dirlink/a.txt";
    }
    void reopeningActivates()
    {
        QFETCH(QString, form);
        WriteFile(path("a.txt"), "A");
        WriteFile(path("b.txt"), "B");
        // Needed for the dot-segment row, whose path passes through "sub".
        QDir(FDir->path()).mkdir("sub");
        // A file link and a folder link, so both routes reach a.txt under another spelling.
        QVERIFY(QFile::link(path("a.txt"), path("link.txt")));
        QVERIFY(QFile::link(FDir->path(), path("dirlink")));
        QVERIFY(EditorManager->OpenFileAuto(path("a.txt")));
        const std::shared_ptr<IEditor> first = ActiveEditor;
        QVERIFY(EditorManager->OpenFileAuto(path("b.txt")));
        QCOMPARE(ActiveEditor->GetTitle(), QString("b.txt"));

        // The quoted row keeps its leading quote and puts the folder after it: "\"a.txt\"" becomes
        // a quote, the full folder path, then a.txt and the closing quote.
        QString name = form.startsWith('"') ? "\"" + path(form.mid(1)) : path(form);
        QVERIFY(EditorManager->OpenFileAuto(name));
        // Every spelling must find the open document instead of adding a third.
        QCOMPARE(EditorManager->GetCount(), 2);
        QCOMPARE(ActiveEditor, first);
        // Activation by reopening must also switch the edit-command target to that document.
        QCOMPARE(ActiveEditCommands.get(), static_cast<IEditorEditCommands *>(active()));
    }

    void missingFile()
    {
        // An empty name opens a new untitled document each time.
        QVERIFY(EditorManager->OpenFileAuto(QString()));
        QVERIFY(EditorManager->OpenFileAuto(QString()));
        QCOMPARE(titles(), (QStringList{"noname1", "noname2"}));
        // A title that is no file activates its document.
        QVERIFY(EditorManager->OpenFileAuto("NoName1"));
        QCOMPARE(ActiveEditor->GetTitle(), QString("noname1"));
        QVERIFY(FHost->Notifications.isEmpty());
        const QString missing = path("missing.txt");
        // A missing file is reported to the host but the call still returns true; no document is
        // added.
        QVERIFY(EditorManager->OpenFileAuto(missing));
        QCOMPARE(FHost->Notifications, QStringList{QString("File \"%1\" does not exist.").arg(missing)});
        QCOMPARE(EditorManager->GetCount(), 2);
    }

    // A name that does not exist yet opens as an empty document bound to it; the
    // first save writes it without a dialog (the host's dialog would cancel here).
    void newFileBoundToName()
    {
        QVERIFY(EditorManager->OpenFileAuto(QString()));
        const QString name = path("new.txt");
        // The untitled document was never touched, so the new one takes its place instead of
        // joining it.
        QVERIFY(EditorManager->OpenNewFile(name));
        QCOMPARE(titles(), QStringList{"new.txt"}); // the untouched noname made way
        QCOMPARE(ActiveEditor->GetFileName(), name);
        // Binding to the name writes nothing yet.
        QVERIFY(!QFileInfo::exists(name));
        // Saving is on offer even while unmodified, since the file does not exist.
        QVERIFY(ActiveFileCommands->CanSave());
        // A second request for the same name returns the existing document.
        QVERIFY(EditorManager->OpenNewFile(name)); // asked again: the same document
        QCOMPARE(EditorManager->GetCount(), 1);

        // No save dialog is involved: the document already has its name.
        QVERIFY(ActiveFileCommands->Save());
        QCOMPARE(ReadFile(name), QByteArray());
        // Once the file exists and the text is unchanged there is nothing more to save.
        QVERIFY(!ActiveFileCommands->CanSave());
        QTest::keyClicks(ActiveEditor->GetEditControl(), "x");
        QVERIFY(ActiveFileCommands->Save());
        QCOMPARE(ReadFile(name), QByteArray("x"));
        QVERIFY(FHost->Notifications.isEmpty());

        // Its parent folder does not exist, so the request fails with a notification and no
        // document is added.
        const QString lost = path("no-folder/x.txt");
        QVERIFY(!EditorManager->OpenNewFile(lost));
        QCOMPARE(FHost->Notifications,
                 QStringList{QString("Cannot create file \"%1\": its folder does not exist.").arg(lost)});
        QCOMPARE(titles(), QStringList{"new.txt"});
    }

    // Only regular files open: anything else is refused with its path named before
    // the empty untitled document goes, whichever way the name came.
    void notRegularFileRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder") << "folder" << "Cannot open \"%1\": it is a folder.";
        QTest::newRow("named pipe") << "fifo" << "Cannot open \"%1\": it is a named pipe, not a file.";
        // The message names the link the user gave, not the pipe it points to, because name is the
        // link here.
        QTest::newRow("link to a named pipe") << "link" << "Cannot open \"%1\": it is a named pipe, not a file.";
        // Reading a device such as this one never reaches an end.
        QTest::newRow("endless device") << "device" << "Cannot open \"%1\": it is a device, not a file.";
        // Only this row drops root rights, since root may read the file regardless of its bits.
        QTest::newRow("no read permission") << "unreadable"
                                            << "Cannot open \"%1\": you have no permission to read it.";
    }
    void notRegularFileRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QString name = path("x");
        // Builds the thing of the row's kind; name is reassigned for rows whose path differs from
        // "x".
        if (kind == "folder") {
            QVERIFY(QDir(FDir->path()).mkdir("x"));
        } else if (kind == "fifo" || kind == "link") {
            // With no writer, opening a pipe for reading blocks; this row would hang unless the
            // open is refused before any read.
            QCOMPARE(::mkfifo(qPrintable(path("pipe")), 0666), 0);
            name = path("pipe");
            if (kind == "link") {
                QVERIFY(QFile::link(path("pipe"), path("x")));
                name = path("x");
            }
        } else if (kind == "device") {
            // A system device instead of one made in the temporary folder.
            name = "/dev/zero";
        } else {
            // The file gets content and then loses every read bit; the folder keeps only the
            // owner's write bit.
            WriteFile(name, "secret");
            QFile::setPermissions(FDir->path(), kReadable | QFile::WriteOwner);
            QFile::setPermissions(name, QFile::WriteOwner);
        }
        // Holds lowered rights from emplace until the optional is destroyed at the end of the
        // function; PermissionsApply must confirm the bits now bite.
        std::optional<KorvexTest::TWithoutRootRights> unprivileged;
        if (kind == "unreadable") {
            unprivileged.emplace();
            QVERIFY(unprivileged->PermissionsApply());
        }
        // The untitled document opened first must survive the refusal, as the title checks show.
        QVERIFY(EditorManager->OpenFileAuto(QString()));
        const QString expected = message.arg(name);
        // Command line, hand-over, drop and recent lists all come this way ...
        QVERIFY(!EditorManager->OpenFileAuto(name));
        // Exactly one notification, whose text holds the path as given.
        QCOMPARE(FHost->Notifications, QStringList{expected});
        QCOMPARE(titles(), QStringList{"noname1"});
        // ... and the open dialog so.
        FHost->OpenDialogNames = {name};
        // The open dialog returns the same name from OpenDialogNames and must be refused in the
        // same words.
        ActiveFileCommands->OpenFiles();
        QCOMPARE(FHost->Notifications, (QStringList{expected, expected}));
        QCOMPARE(titles(), QStringList{"noname1"});
    }

    void emptyUntitledIsReplaced()
    {
        WriteFile(path("a.txt"), "A");
        WriteFile(path("b.txt"), "B");
        // An untouched untitled document is replaced by the next file opened.
        QVERIFY(EditorManager->OpenFileAuto(QString()));
        QVERIFY(EditorManager->OpenFileAuto(path("a.txt")));
        QCOMPARE(titles(), QStringList{"a.txt"});

        // A new untitled document gets the freed number 1 again.
        QVERIFY(EditorManager->OpenFileAuto(QString()));
        // Typing makes it modified, so b.txt opens beside it instead of in its place.
        QTest::keyClicks(ActiveEditor->GetEditControl(), "x");
        QVERIFY(EditorManager->OpenFileAuto(path("b.txt")));
        // New documents are appended at the end of the list.
        QCOMPARE(titles(), (QStringList{"a.txt", "noname1", "b.txt"}));
    }

    void untitledNumbersReused()
    {
        for (int i = 0; i < 3; ++i)
            QVERIFY(EditorManager->OpenFileAuto(QString()));
        QCOMPARE(titles(), (QStringList{"noname1", "noname2", "noname3"}));
        // Closing index 1 frees the number 2.
        EditorManager->GetEditor(1)->Close();
        QCOMPARE(titles(), (QStringList{"noname1", "noname3"}));
        // The lowest free number, 2, is reused, but the document joins the end of the list.
        QVERIFY(EditorManager->OpenFileAuto(QString()));
        QCOMPARE(titles(), (QStringList{"noname1", "noname3", "noname2"}));
        // A name given to an untitled document frees its number.
        QVERIFY(EditorManager->GetEditor(0)->GetTitle() == "noname1");
        // SaveAs takes its target from the host's preset save-dialog name instead of asking.
        FHost->SaveDialogName = path("named.txt");
        QVERIFY(static_cast<TEditor *>(EditorManager->GetEditor(0).get())->SaveAs());
        QVERIFY(EditorManager->OpenFileAuto(QString()));
        // After SaveAs renamed noname1, number 1 is free again and is the lowest free one.
        QCOMPARE(ActiveEditor->GetTitle(), QString("noname1"));
    }

    // Enter adds the document's style; every break of the file stays as read.
    void lineBreaksKept_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Break styles by number as these rows use them: 0 CR LF, 1 LF, 2 CR.
        QTest::addColumn<int>("style");
        QTest::addColumn<QByteArray>("afterEnter");
        QTest::addColumn<QString>("status"); // what the status bar says of mixed breaks
        // Enter at the start puts the document's style in front; the file's own breaks stay as
        // read.
        QTest::newRow("CR only") << QByteArray("one\rtwo\r") << 2 << QByteArray("\rone\rtwo\r") << QString();
        QTest::newRow("LF only") << QByteArray("one\ntwo") << 1 << QByteArray("\none\ntwo") << QString();
        QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << 0 << QByteArray("\r\none\r\ntwo\r\n") << QString();
        // One CR against two CR LF: the majority gives the style, and the status panel adds that
        // mixed breaks were found.
        QTest::newRow("mixed, mostly CR LF") << QByteArray("a\rb\r\nc\r\n") << 0 << QByteArray("\r\na\rb\r\nc\r\n")
                                             << "Mixed (CR LF)";
        // One CR against one LF is a tie, settled here in favour of LF.
        QTest::newRow("mixed, tie") << QByteArray("a\rb\nc") << 1 << QByteArray("\na\rb\nc") << "Mixed (LF)";
        // No break in the file: the style of a new document.
        QTest::newRow("one line") << QByteArray("one") << 1 << QByteArray("\none") << QString();
        // An empty file gets LF, like a text with no break; Enter then makes the whole file a
        // single "\n".
        QTest::newRow("empty") << QByteArray() << 1 << QByteArray("\n") << QString();
    }
    void lineBreaksKept()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, style);
        QFETCH(QByteArray, afterEnter);
        QFETCH(QString, status);
        WriteFile(path("t.txt"), content);
        // Code page 65001 is UTF-8, so the bytes are taken as UTF-8 instead of being detected.
        QVERIFY(EditorManager->OpenFile(path("t.txt"), 65001, false));
        QCOMPARE(int(ActiveEditor->GetLineBreak()), style);
        QCOMPARE(active()->HasMixedLineBreaks(), !status.isEmpty());
        // The third status panel describes the break style; only a mixed text mentions "Mixed".
        if (status.isEmpty())
            QVERIFY2(!FHost->Status[2].contains("Mixed"), qPrintable(FHost->Status[2]));
        else
            QVERIFY2(FHost->Status[2].endsWith(status), qPrintable(FHost->Status[2]));
        // The caret sits at the start of the opened text, so the new break comes first in the
        // saved bytes.
        QTest::keyClick(ActiveEditor->GetEditControl(), Qt::Key_Return);
        QVERIFY(ActiveEditor->Save());
        QCOMPARE(ReadFile(path("t.txt")), afterEnter);
    }

    // A Linebreak command turns every break into its style, as one step undo takes back.
    void lineBreakCommandConvertsEveryBreak_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("codepage");
        QTest::addColumn<int>("style");
        QTest::addColumn<QByteArray>("converted");
        // Five breaks: CR after "a", LF after "b", CR LF after "c", then after "d" a lone CR
        // followed by a CR LF.
        const QByteArray mixed("a\rb\nc\r\nd\r\r\n");
        // Every one of the five breaks becomes CR LF, including the lone CR before the last CR LF.
        QTest::newRow("UTF-8 to CR LF") << mixed << 65001 << 0 << QByteArray("a\r\nb\r\nc\r\nd\r\n\r\n");
        QTest::newRow("UTF-8 to LF") << mixed << 65001 << 1 << QByteArray("a\nb\nc\nd\n\n");
        QTest::newRow("UTF-8 to CR") << mixed << 65001 << 2 << QByteArray("a\rb\rc\rd\r\r");
        // The single-byte letters are kept as they are; only the CR LF and CR become LF.
        QTest::newRow("1251 to LF") << QByteArray("\xC6\r\n\xE8\r") << 1251 << 1 << QByteArray("\xC6\n\xE8\n");
        // The explicit length keeps the zero bytes of this UTF-16 LE text: a byte-order mark, then
        // "a" and LF as two bytes each.
        QTest::newRow("UTF-16 to CR LF") << QByteArray("\xFF\xFE" "a\0\n\0", 6) << 1200 << 0
                                         << QByteArray("\xFF\xFE" "a\0\r\0\n\0", 8);
        // Already all LF: an empty "converted" means the command changes nothing and leaves the
        // document unmodified.
        QTest::newRow("already that style") << QByteArray("a\nb\n") << 65001 << 1 << QByteArray();
    }
    void lineBreakCommandConvertsEveryBreak()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, codepage);
        QFETCH(int, style);
        QFETCH(QByteArray, converted);
        WriteFile(path("b.txt"), content);
        QVERIFY(EditorManager->OpenFile(path("b.txt"), codepage, false));
        TEditorControl *se = control(ActiveEditor);
        // Remembered so the test can check that undo restores the mixed state as well as the
        // bytes.
        const bool wasMixed = active()->HasMixedLineBreaks();
        ActiveEditor->SetLineBreak(TLineBreak(style));
        QCOMPARE(int(ActiveEditor->GetLineBreak()), style);
        QVERIFY(!active()->HasMixedLineBreaks());
        QVERIFY(!FHost->Status[2].contains("Mixed"));
        // Modified only where a break actually changed.
        QCOMPARE(se->isModified(), !converted.isEmpty());
        if (converted.isEmpty())
            return;
        // A single undo restores every break at once: the text is unmodified again and saves as
        // the original bytes.
        active()->Undo();
        QVERIFY(!se->isModified());
        QVERIFY(ActiveEditor->Save());
        QCOMPARE(ReadFile(path("b.txt")), content);
        // Whether the text is mixed is looked at again after the change.
        QTRY_COMPARE(active()->HasMixedLineBreaks(), wasMixed);
        // Redo brings the whole conversion back, again as one step.
        active()->Redo();
        QVERIFY(ActiveEditor->Save());
        QCOMPARE(ReadFile(path("b.txt")), converted);
        // New lines get the chosen style.
        se->SetCaretPosition(0);
        // The new break at position 0 must be in the chosen style, not the style the file was read
        // with.
        QTest::keyClick(se, Qt::Key_Return);
        QVERIFY(ActiveEditor->Save());
        // Style numbers map to break bytes: 0 CR LF, 1 LF, 2 CR.
        const QByteArray brk = style == 0 ? "\r\n" : style == 1 ? "\n" : "\r";
        // UTF-16 LE gives each ASCII byte a zero high byte, so CR LF becomes the four bytes CR, 0,
        // LF, 0.
        QByteArray wide;
        for (char c : brk)
            wide += QByteArray(1, c) + '\0';
        // In UTF-16 the new break goes after the two-byte mark; in the other code pages it comes
        // first.
        QCOMPARE(ReadFile(path("b.txt")),
                 codepage == 1200 ? converted.first(2) + wide + converted.sliced(2) : brk + converted);
    }

    void readModeIgnoresTyping()
    {
        WriteFile(path("r.txt"), "line1\nline2\nline3\n");
        QVERIFY(EditorManager->OpenFileAuto(path("r.txt")));
        QsciScintilla *se = ActiveEditor->GetEditControl();
        // Read mode turns editing off; the following keys must neither change text nor set the
        // modified mark.
        ActiveEditor->SetReadMode(true);
        QVERIFY(!ActiveEditor->CanEdit());
        QTest::keyClicks(se, "abc");
        QTest::keyClick(se, Qt::Key_Delete);
        QTest::keyClick(se, Qt::Key_Down);
        QCOMPARE(se->text(), QString("line1\nline2\nline3\n"));
        QVERIFY(!se->isModified());
        int line = -1, index = -1;
        se->getCursorPosition(&line, &index);
        QCOMPARE(line, 0); // the arrow scrolled instead of moving the caret
        QTest::keyClick(se, Qt::Key_End);
        se->getCursorPosition(&line, &index);
        QCOMPARE(line, 3);
        // Leaving read mode restores typing, at the caret End left there.
        ActiveEditor->SetReadMode(false);
        QTest::keyClicks(se, "x");
        QCOMPARE(se->text(), QString("line1\nline2\nline3\nx"));
    }

    void saveFailureKeepsOldFile_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("folder gone") << "folder";
        QTest::newRow("disk full") << "full";
        QTest::newRow("read-only folder, no room for a safety copy") << "permission";
    }
    void saveFailureKeepsOldFile()
    {
        QFETCH(QString, failure);
        QDir(FDir->path()).mkdir("sub");
        const QString file = path("sub/f.txt");
        WriteFile(file, "old contents");
        QVERIFY(EditorManager->OpenFileAuto(file));
        QsciScintilla *se = ActiveEditor->GetEditControl();
        // Replacing everything with 4000 bytes exceeds the 1000-byte limit of the disk-full row.
        se->selectAll();
        QTest::keyClicks(se, QString(4000, 'n'));
        QVERIFY(se->isModified());

        rlimit oldLimit{};
        if (failure == "folder") {
            // Removing the folder also deletes the file, so Save first asks whether to write it
            // again; the Yes sends it on to the failing write.
            QVERIFY(QDir(path("sub")).removeRecursively());
            // The file went away since it was opened: the save asks before writing it anew.
            answer({QMessageBox::Yes});
        } else if (failure == "full") {
            // A file-size limit makes the write fail like a full disk does.
            std::signal(SIGXFSZ, SIG_IGN);
            // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing
            // the test process.
            getrlimit(RLIMIT_FSIZE, &oldLimit);
            rlimit small = oldLimit;
            // 1000 bytes lets the file be created but not hold the 4000 bytes typed.
            small.rlim_cur = 1000;
            setrlimit(RLIMIT_FSIZE, &small);
        } else {
            // A writable file in a folder others may read but not write is written in
            // place, but only behind a safety copy, which cannot be made under a file.
            // Root gives its rights up for the save.
            WriteFile(path("blocker"), "");
            // The data folder would have to lie under a regular file, so no safety copy can be
            // made there.
            Korvex::Folders::SetDataFolder(path("blocker/data"));
            QFile::setPermissions(FDir->path(), kReadable | QFile::WriteOwner);
            // Nobody may write to "sub", so the file cannot be replaced through a new directory
            // entry.
            QFile::setPermissions(path("sub"), kReadable);
            // The file itself stays writable by everyone, leaving in-place writing as the only
            // way.
            QFile::setPermissions(file, kReadable | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
        }
        std::optional<KorvexTest::TWithoutRootRights> unprivileged;
        if (failure == "permission") {
            unprivileged.emplace();
            QVERIFY(unprivileged->PermissionsApply());
        }
        const bool saved = ActiveEditor->Save();
        // Rights and limits are restored right after the save, before anything else writes or
        // checks files.
        unprivileged.reset();
        if (failure == "full")
            setrlimit(RLIMIT_FSIZE, &oldLimit);
        // Gives "sub" its owner's write bit back so the temporary folder can be removed in
        // cleanup.
        if (failure == "permission")
            QFile::setPermissions(path("sub"), kReadable | QFile::WriteOwner);

        QVERIFY(!saved);
        QVERIFY(se->isModified());
        QCOMPARE(ActiveEditor->GetFileName(), file);
        // Exactly one notification, naming the file.
        QCOMPARE(FHost->Notifications.size(), 1);
        QVERIFY2(FHost->Notifications[0].contains("f.txt"), qPrintable(FHost->Notifications[0]));
        if (failure != "folder") {
            // The old bytes survive intact, and Hidden in the filter also catches any leftover
            // dot-file copy or temporary file.
            QCOMPARE(ReadFile(file), QByteArray("old contents"));
            QCOMPARE(QDir(path("sub")).entryList(QDir::Files | QDir::Hidden), QStringList{"f.txt"});
        }
        // Only the deleted-folder row raises a question: whether to write the file anew.
        QCOMPARE(FQuestions.size(), failure == "folder" ? 1 : 0);
        // Closing still asks, since nothing was saved.
        FQuestions.clear();
        // The document is still modified, so Close asks; No lets it close.
        answer({QMessageBox::No});
        ActiveEditor->Close();
        QCOMPARE(FQuestions.size(), 1);
    }

    // Where a rename would lose the file's other names or cannot be made, the
    // file itself is written; no safety copy is left behind.
    void savedInPlace_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::newRow("hard link") << "link";
        QTest::newRow("writable file in a read-only folder") << "folder";
    }
    void savedInPlace()
    {
        QFETCH(QString, reason);
        const QString file = path("sub/f.txt");
        const QString other = path("sub/g.txt");
        WriteFile(file, "old");
        // A hard link gives the same file a second name; replacing f.txt by a rename would cut it
        // off from g.txt.
        if (reason == "link")
            QCOMPARE(::link(qPrintable(file), qPrintable(other)), 0);
        QVERIFY(EditorManager->OpenFileAuto(file));
        QTest::keyClicks(ActiveEditor->GetEditControl(), "new ");
        std::optional<KorvexTest::TWithoutRootRights> unprivileged;
        if (reason == "folder") {
            // For the read-only-folder row the safety copy has somewhere to go: the data folder is
            // writable by everyone.
            QVERIFY(QDir().mkpath(path("data")));
            QFile::setPermissions(FDir->path(), kReadable | QFile::WriteOwner);
            QFile::setPermissions(path("data"), kReadable | QFile::WriteOwner | QFile::WriteOther);
            // "sub" becomes read-only, so no new entry can be made beside f.txt.
            QFile::setPermissions(path("sub"), kReadable);
            // The file itself is writable by others, so lowered rights can still write into it.
            QFile::setPermissions(file, kReadable | QFile::WriteOwner | QFile::WriteOther);
            unprivileged.emplace();
            QVERIFY(unprivileged->PermissionsApply());
        }
        const bool saved = ActiveEditor->Save();
        unprivileged.reset();
        QFile::setPermissions(path("sub"), kReadable | QFile::WriteOwner);
        QVERIFY2(saved, qPrintable(FHost->Notifications.join('\n')));
        QVERIFY(!active()->IsModified());
        // The typed "new " went in front of "old" in the existing file.
        QCOMPARE(ReadFile(file), QByteArray("new old"));
        // g.txt shows the new text too, which only a write into the shared file can cause.
        if (reason == "link")
            QCOMPARE(ReadFile(other), QByteArray("new old"));
        // No temporary or copy file remains beside the file; the link row keeps both names.
        QCOMPARE(QDir(path("sub")).entryList(QDir::Files | QDir::Hidden),
                 reason == "link" ? QStringList({"f.txt", "g.txt"}) : QStringList{"f.txt"});
        // The safety copy made for in-place writing is gone after the save succeeds.
        QCOMPARE(QDir(path("data")).entryList(QDir::Files | QDir::Hidden), QStringList{});
        QVERIFY(FQuestions.isEmpty());
    }

    // Save As onto a file open in another document asks, lets that document ask
    // about its own changes, and closes it: one file, one document.
    void saveAsOntoOpenDocument_data()
    {
        QTest::addColumn<bool>("otherModified");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("questions");
        const int yes = QMessageBox::Yes, no = QMessageBox::No, cancel = QMessageBox::Cancel;
        // Replacing an unchanged document closes it after one question.
        QTest::newRow("unchanged, replace") << false << QList<int>{yes} << true << 1;
        // Declining the replacement leaves both documents and writes nothing.
        QTest::newRow("unchanged, keep") << false << QList<int>{no} << false << 1;
        // The other document is modified, so it asks about its own changes; No discards them and
        // the save goes ahead.
        QTest::newRow("changed, replace, discard") << true << QList<int>{yes, no} << true << 2;
        // Cancel at the other document's question stops the whole Save As.
        QTest::newRow("changed, replace, cancel") << true << QList<int>{yes, cancel} << false << 2;
    }
    void saveAsOntoOpenDocument()
    {
        QFETCH(bool, otherModified);
        QFETCH(QList<int>, answers);
        QFETCH(bool, saved);
        QFETCH(int, questions);
        WriteFile(path("a.txt"), "old");
        QVERIFY(EditorManager->OpenFileAuto(path("a.txt")));
        const std::shared_ptr<IEditor> other = ActiveEditor;
        if (otherModified)
            QTest::keyClicks(other->GetEditControl(), "x");
        QVERIFY(EditorManager->OpenFileAuto(QString()));
        const std::shared_ptr<IEditor> mine = ActiveEditor;
        // The untitled document gets its own text to write over a.txt.
        QTest::keyClicks(mine->GetEditControl(), "mine");
        for (int a : answers)
            FAnswers << QMessageBox::StandardButton(a);
        // Save As takes its target from the host's save-dialog name: the file already open in
        // "other".
        FHost->SaveDialogName = path("a.txt");
        QCOMPARE(static_cast<TEditor *>(mine.get())->SaveAs(), saved);

        // The replace question comes first; the other document's save question follows only when
        // it was modified.
        const QStringList asked = {
            QString("File \"%1\" is open in another document. Replace it and close that document?").arg(path("a.txt")),
            "Save changes to file \"a.txt\"?"};
        // Keeps just as many questions as the row expects were asked.
        QCOMPARE(FQuestions, asked.mid(0, questions));
        QCOMPARE(ReadFile(path("a.txt")), QByteArray(saved ? "mine" : "old"));
        // The saving document stays active whether or not the save went through.
        QCOMPARE(ActiveEditor, mine);
        if (saved) {
            // On success the other document is gone and mine carries the a.txt title.
            QCOMPARE(titles(), QStringList{"a.txt"});
            QCOMPARE(EditorManager->GetEditor(0), mine);
        } else {
            // On refusal both remain, and the other document's modified state is as it was.
            QCOMPARE(titles(), (QStringList{"a.txt", "noname1"}));
            QCOMPARE(static_cast<TEditor *>(other.get())->IsModified(), otherModified);
        }
    }

    // A read-only target is asked about; going on and failing to write is reported.
    void readOnlyTargetAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(QMessageBox::No);
        QTest::newRow("cancel") << int(QMessageBox::Cancel);
        QTest::newRow("yes, then the write fails") << int(QMessageBox::Yes);
    }
    void readOnlyTargetAsks()
    {
        QFETCH(int, answer);
        // A read-only file in a folder nobody may write to, so that going on fails too.
        const QString file = path("ro/ro.txt");
        WriteFile(file, "old");
        QVERIFY(EditorManager->OpenFileAuto(file));
        // Ends with nobody able to write file or folder, so even going on after Yes must fail.
        QFile::setPermissions(FDir->path(), kReadable | QFile::WriteOwner);
        QFile::setPermissions(file, kReadable);
        QFile::setPermissions(path("ro"), kReadable);
        QTest::keyClicks(ActiveEditor->GetEditControl(), "x");
        // this-> is required: the fetched int named answer hides the member function.
        this->answer({QMessageBox::StandardButton(answer)});
        bool saved = true;
        {
            // Rights drop for the save only and come back when the block ends, before permissions
            // are restored.
            KorvexTest::TWithoutRootRights unprivileged;
            QVERIFY(unprivileged.PermissionsApply());
            saved = ActiveEditor->Save();
        }
        // Restores the owner's write bit on "ro" so cleanup can delete the folder.
        QFile::setPermissions(path("ro"), kReadable | QFile::WriteOwner);
        QVERIFY(!saved);
        QVERIFY(ActiveEditor->GetEditControl()->isModified());
        // The same read-only question is asked whatever the answer.
        QCOMPARE(FQuestions, QStringList{"File is read-only. Continue?"});
        // Only a Yes leads to a write attempt, and its failure is the one notification.
        QCOMPARE(FHost->Notifications.size(), answer == QMessageBox::Yes ? 1 : 0);
        QCOMPARE(ReadFile(file), QByteArray("old"));
    }

    void codepagesRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("detected");
        QTest::addColumn<QString>("panel1");
        // Requested and detected pages are Windows code page numbers: 1251, 20866 (KOI8-R), 65001
        // (UTF-8), 1200 (UTF-16 LE), 866.
        QTest::newRow("cp1251") << QByteArray("\xC6\xE8\xE2\xEE\r\n") << 1251 << 1251 << "$C6 (198)";
        // 65535 requests detection, as the "auto" and "detected" row names show.
        QTest::newRow("auto KOI8-R") << QByteArray("\xD0\xD2\xC9\xD7\xC5\xD4") << 65535 << 20866 << "$D0 (208)";
        // Panel 1 shows the code at the caret as "$hex (decimal)": 0x416 is 4·256 + 16 = 1046.
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF\xD0\x96z") << 65535 << 65001 << "$416 (1046)";
        QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE\x16\x04z\x00", 6) << 65535 << 1200 << "$416 (1046)";
        // Invalid UTF-8 bytes must come back unchanged on save.
        QTest::newRow("invalid UTF-8 kept") << QByteArray("\xD0\x96\xFF\xC0\n") << 65001 << 65001 << "$416 (1046)";
        // Embedded NULs need an explicit length, or the array would stop at the first zero.
        QTest::newRow("UTF-8 with NUL") << QByteArray("\xD0\x96\0b\n", 5) << 65001 << 65001 << "$416 (1046)";
        QTest::newRow("UTF-16 with NUL") << QByteArray("\xFF\xFE\x16\x04\0\0z\0", 8) << 65535 << 1200 << "$416 (1046)";
        // The first mark is consumed; the second is text, shown as 0xFEFF = 65279.
        QTest::newRow("a second mark is text") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFz") << 65535 << 65001
                                               << "$FEFF (65279)";
        // Decimal values are padded to three digits: 0x61 shows as "(097)".
        QTest::newRow("mixed breaks") << QByteArray("a\rb\nc\r\nd\r\r\n") << 65001 << 65001 << "$61 (097)";
        QTest::newRow("cp1251 mixed breaks") << QByteArray("\xC6\r\xE8\n\xE2\r\n") << 1251 << 1251 << "$C6 (198)";
        QTest::newRow("UTF-16 mixed breaks") << QByteArray("\xFF\xFE" "a\0\r\0b\0\n\0c\0\r\0\n\0", 16) << 65535
                                             << 1200 << "$61 (097)";
        // All 256 byte values twice, then mixed breaks, a NUL and 0xFF: a file that must survive
        // reading and saving byte for byte.
        QByteArray binary;
        for (int b = 0; b < 512; ++b)
            binary += char(b);
        binary += QByteArray("\r\r\n\n\r\0\xFF\r", 8);
        // Detection settles on 866 for this content, whichever byte sequence it holds.
        QTest::newRow("binary, detected") << binary << 65535 << 866 << "$00 (000)";
        QTest::newRow("binary as UTF-8") << binary << 65001 << 65001 << "$00 (000)";
        // A byte-order mark decides unless the page was chosen in the open dialog.
        QTest::newRow("UTF-16 mark beats 1251") << QByteArray("\xFF\xFE\x16\x04z\0", 6) << 1251 << 1200
                                                << "$416 (1046)";
        // A page chosen in the dialog wins over the mark: its bytes are read as 1251 text, so the
        // caret shows 0xEF = 239.
        QTest::newRow("chosen 1251 reads the mark") << QByteArray("\xEF\xBB\xBFz") << Korvex::ChosenCodepage(1251)
                                                    << 1251 << "$EF (239)";
    }
    void codepagesRoundTrip()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, requested);
        QFETCH(int, detected);
        QFETCH(QString, panel1);
        WriteFile(path("c.txt"), content);
        QVERIFY(EditorManager->OpenFile(path("c.txt"), requested, false));
        QCOMPARE(ActiveEditor->GetCodepage(), detected);
        ActiveEditor->GetEditControl()->setCursorPosition(0, 0);
        // The status panels update asynchronously, hence the polling comparison.
        QTRY_COMPARE(FHost->Status[1], panel1);
        // Panel 0 gives line and column counted from 1.
        QCOMPARE(FHost->Status[0], QString("1 : 1"));
        // Panel 4 shows the full path of the file.
        QCOMPARE(FHost->Status[4], path("c.txt"));
        // Touch and save: the bytes come back as they were.
        QTest::keyClicks(ActiveEditor->GetEditControl(), "x");
        // Typing and deleting a character marks the document modified without changing it, forcing
        // a real write of the same bytes.
        QTest::keyClick(ActiveEditor->GetEditControl(), Qt::Key_Backspace);
        QVERIFY(ActiveEditor->Save());
        QCOMPARE(ReadFile(path("c.txt")), content);
        // A new line and its undo leave them as they were too.
        QTest::keyClick(ActiveEditor->GetEditControl(), Qt::Key_Return);
        // Enter and its undo: the undo clears the modified mark, and saving again must not alter
        // the bytes.
        QVERIFY(ActiveEditor->GetEditControl()->isModified());
        active()->Undo();
        QVERIFY(!ActiveEditor->GetEditControl()->isModified());
        QVERIFY(ActiveEditor->Save());
        QCOMPARE(ReadFile(path("c.txt")), content);
    }

    // Encoding conversions and text commands work on the document's bytes: what
    // they do not change (invalid bytes, NULs, line breaks) is saved as it was.
    void textCommandsKeepBytes_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("codepage");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("from"); // selection in bytes; from == to: the caret, nothing selected
        QTest::addColumn<int>("to");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<int>("savedCodepage");
        // A conversion tag packs the target page into the high 16 bits and the source page into
        // the low: 20866 × 65536 + 1251 = 1367475427.
        const int win2koi = 20866 << 16 | 1251, koi2win = 1251 << 16 | 20866;
        // The bytes were read as UTF-8; converting reinterprets them and switches the document to
        // the target page for saving.
        QTest::newRow("Windows 1251 -> KOI8-R of bytes read as UTF-8")
            << QByteArray("\xEF\xF0\xE8\xE2\xE5\xF2\r\n") << 65001 << QString::number(win2koi) << 0 << 0
            << QByteArray("\xD0\xD2\xC9\xD7\xC5\xD4\r\n") << 20866;
        QTest::newRow("KOI8-R -> Windows 1251 of a misread file")
            << QByteArray("\xD0\xD2\xC9\xD7\xC5\xD4\n") << 1251 << QString::number(koi2win) << 0 << 0
            << QByteArray("\xEF\xF0\xE8\xE2\xE5\xF2\n") << 1251;
        // Only bytes 3 to 6 are converted; the UTF-8 pair before them is then written in the new
        // page too.
        QTest::newRow("conversion of a selection") << QByteArray("\xD0\xBF \xEF\xF0\xE8 x") << 65001
                                                   << QString::number(win2koi) << 3 << 6
                                                   << QByteArray("\xD0 \xD0\xD2\xC9 x") << 20866;
        // Case change works on characters and leaves the invalid 0xFF byte as it was.
        QTest::newRow("upper case keeps an invalid byte") << QByteArray("ab\xFF cd\r\n") << 65001 << "UpperCase" << 0
                                                          << 0 << QByteArray("AB\xFF CD\r\n") << 65001;
        // An encoded lone surrogate and a NUL pass through LowerCase unchanged.
        QTest::newRow("lower case keeps a lone surrogate and NUL")
            << QByteArray("\xED\xA0\x80XY\0Z", 7) << 65001 << "LowerCase" << 0 << 0
            << QByteArray("\xED\xA0\x80xy\0z", 7) << 65001;
        QTest::newRow("upper case keeps mixed breaks") << QByteArray("a\rb\nc\r\n") << 65001 << "UpperCase" << 0 << 0
                                                       << QByteArray("A\rB\nC\r\n") << 65001;
        // Selection bytes 1 to 4 cover "b", 0xFF and "c"; only those two letters change case.
        QTest::newRow("upper case of a selection") << QByteArray("ab\xFF" "cd") << 65001 << "UpperCase" << 1 << 4
                                                   << QByteArray("aB\xFF" "Cd") << 65001;
        QTest::newRow("upper case in cp1251") << QByteArray("\xEF\xF0\xE8\r") << 1251 << "UpperCase" << 0 << 0
                                              << QByteArray("\xCF\xD0\xC8\r") << 1251;
        QTest::newRow("transliteration keeps invalid bytes")
            << QString::fromUtf8("щ").toUtf8() + "\xC0" + QString::fromUtf8("ука").toUtf8() << 65001
            << "CyrillicToTranslit" << 0 << 0 << QByteArray("sch\xC0uka") << 65001;
        QTest::newRow("layout keeps a mark character after an invalid byte")
            << QByteArray("\xFF\xEF\xBB\xBFghbdtn") << 65001 << "LatinToCyrillicLayout" << 0 << 0
            << QByteArray("\xFF\xEF\xBB\xBF") + QString::fromUtf8("привет").toUtf8() << 65001;
        // Caret 14 is the byte after "ghbdtn": five letters, a blank, then "a", 0xFF and six
        // letters. The word is fixed with its invalid byte kept in place.
        QTest::newRow("last word with an invalid byte") << QByteArray("hello a\xFFghbdtn \xFEx") << 65001
                                                        << "FixLastWordLayout" << 14 << 14
                                                        << QByteArray("hello ") + QString::fromUtf8("ф").toUtf8()
                                                               + "\xFF" + QString::fromUtf8("привет").toUtf8()
                                                               + " \xFEx"
                                                        << 65001;
    }
    void textCommandsKeepBytes()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, codepage);
        QFETCH(QString, command);
        QFETCH(int, from);
        QFETCH(int, to);
        WriteFile(path("t.txt"), content);
        // ChosenCodepage marks the page as chosen, so no detection or mark overrides it.
        QVERIFY(EditorManager->OpenFile(path("t.txt"), Korvex::ChosenCodepage(codepage), false));
        TEditorControl *se = control(ActiveEditor);
        // The caret goes to "to" and SCI_SETSEL then anchors at "from", keeping the caret at "to".
        se->SetCaretPosition(to);
        if (from != to)
            se->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(from), long(to));
        // Maps each row's command name to the TEditor member it runs.
        const QMap<QString, void (TEditor::*)()> commands{
            {"UpperCase", &TEditor::UpperCase},
            {"LowerCase", &TEditor::LowerCase},
            {"CyrillicToTranslit", &TEditor::CyrillicToTranslit},
            {"LatinToCyrillicLayout", &TEditor::LatinToCyrillicLayout},
            {"FixLastWordLayout", &TEditor::FixLastWordLayout}};
        bool isTag = false;
        // A command that parses as a number is a conversion tag; other names run a member from the
        // map.
        const int tag = command.toInt(&isTag);
        if (isTag)
            active()->ConvertCodepage(tag);
        else
            (active()->*commands.value(command))();
        QVERIFY(ActiveEditor->Save());
        QTEST(ReadFile(path("t.txt")), "saved");
        QTEST(ActiveEditor->GetCodepage(), "savedCodepage");
        // One undo step takes the command back (a conversion leaves the new code page).
        active()->Undo();
        // Nothing left to undo proves the whole command was a single step.
        QVERIFY(!active()->CanUndo());
        // An undone conversion keeps the new code page, so its bytes would save differently; only
        // the other commands are compared after undo.
        if (!isTag) {
            QVERIFY(ActiveEditor->Save());
            QCOMPARE(ReadFile(path("t.txt")), content);
        }
    }

    // Encryption round trips on the document: each line alone, or the whole text
    // as a block; a wrong password changes nothing; each pass is one undo step.
    void encryptionRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("block");
        QTest::newRow("lines, LF, final break") << QByteArray("one\n\nтри\n") << false;
        QTest::newRow("lines, CR LF, no final break") << QByteArray("one\r\n\r\nтри") << false;
        QTest::newRow("block, LF") << QByteArray("one\ntwo\n") << true;
        QTest::newRow("block, CR") << QByteArray("one\rtwo") << true;
    }
    void encryptionRoundTrip()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, block);
        WriteFile(path("e.txt"), content);
        QVERIFY(EditorManager->OpenFile(path("e.txt"), Korvex::ChosenCodepage(65001), false));
        TEditorControl *se = control(ActiveEditor);
        Korvex::TCryptRequest request;
        request.Method = Korvex::TCipherMethod::Rijndael;
        request.Password = "пароль";
        // RunCrypt is called with true to encrypt and false to decrypt; the last argument picks
        // whole-text block mode.
        QVERIFY(active()->RunCrypt(request, true, block));
        // Utf8View gives the control's raw bytes, the same ones a save would write in UTF-8.
        const QByteArray encrypted = se->Utf8View().toByteArray();
        QVERIFY(encrypted != content);
        // Lines keep their breaks, an empty line stays empty; a block is one
        // line of Base64, its breaks inside the message.
        if (block)
            QVERIFY(!encrypted.contains('\n') && !encrypted.contains('\r'));
        else
            QCOMPARE(encrypted.count('\n'), content.count('\n'));
        // In line mode an empty line stays empty, so two adjacent LFs survive.
        if (!block && content.contains("\n\n"))
            QVERIFY(encrypted.contains("\n\n"));

        request.Password = "wrong";
        // The caret is reset before each decryption pass.
        se->SetCaretPosition(0);
        QVERIFY(!active()->RunCrypt(request, false, block));
        QCOMPARE(se->Utf8View().toByteArray(), encrypted);
        QVERIFY(!FHost->Notifications.isEmpty());
        QVERIFY(FHost->Notifications.last().contains("line 1"));

        request.Password = "пароль";
        se->SetCaretPosition(0);
        // The right password restores the original bytes exactly.
        QVERIFY(active()->RunCrypt(request, false, block));
        QCOMPARE(se->Utf8View().toByteArray(), content);
        // Two undos: the first takes back the decryption, the second the encryption; the failed
        // pass added no step.
        active()->Undo();
        QCOMPARE(se->Utf8View().toByteArray(), encrypted);
        active()->Undo();
        QCOMPARE(se->Utf8View().toByteArray(), content);
    }

    // Sorting takes whole lines; a final break stays at the end and is no line.
    void sortLinesKeepsFinalBreak_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QByteArray>("sorted");
        // The final LF is no line of its own, so it stays at the end after sorting instead of
        // moving to the front.
        QTest::newRow("whole text ending in a break") << QByteArray("b\nc\na\n") << 0 << 0 << QByteArray("a\nb\nc\n");
        // With no final break the last line sorts too, and the CR LF breaks stay between lines.
        QTest::newRow("whole text, CR LF, no final break")
            << QByteArray("b\r\nc\r\na") << 0 << 0 << QByteArray("a\r\nb\r\nc");
        // Bytes 2 to 4 run from the start of "y" to the start of "x": a selection ending at a line
        // start still takes that line, so "y" and "x" swap.
        QTest::newRow("selection ending at a line start takes that line")
            << QByteArray("z\ny\nx\nw\n") << 2 << 4 << QByteArray("z\nx\ny\nw\n");
        // Byte 3 is the end of line "c", byte 5 the end of line "b"; the lines touched are sorted,
        // the rest stay put.
        QTest::newRow("selection inside lines") << QByteArray("d\nc\nb\na") << 3 << 5 << QByteArray("d\nb\nc\na");
    }
    void sortLinesKeepsFinalBreak()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, from);
        QFETCH(int, to);
        WriteFile(path("s.txt"), content);
        QVERIFY(EditorManager->OpenFile(path("s.txt"), Korvex::ChosenCodepage(65001), false));
        TEditorControl *se = control(ActiveEditor);
        se->SetSelectionPositions(from, to);
        // Sorted with default settings; the one undo below restores the whole text.
        active()->SortLines(Korvex::TSortSettings());
        QTEST(se->Utf8View().toByteArray(), "sorted");
        active()->Undo();
        QCOMPARE(se->Utf8View().toByteArray(), content);
    }

    void convertNumbersSelectsResult()
    {
        WriteFile(path("n.txt"), "x 255, 16 y");
        QVERIFY(EditorManager->OpenFile(path("n.txt"), Korvex::ChosenCodepage(65001), false));
        TEditorControl *se = control(ActiveEditor);
        // Bytes 2 to 9 select "255, 16".
        se->SetSelectionPositions(2, 9);
        QVERIFY(active()->CanConvertDecimal());
        // 255 and 16 contain digits other than 0 and 1, so a binary conversion is not offered.
        QVERIFY(!active()->CanConvertBinary());
        // Packed like the code page tags: target kind in the high 16 bits, source kind in the low.
        active()->ConvertNumbers(Korvex::nbHex << 16 | Korvex::nbDecimal);
        // 255 becomes FF and 16 becomes 10; the text around them is kept.
        QCOMPARE(se->Utf8View().toByteArray(), QByteArray("x FF, 10 y"));
        // The selection is moved to cover the converted numbers, "FF, 10".
        QCOMPARE(se->selectedText(), QString("FF, 10"));
    }

    void unrepresentableCharactersAsk()
    {
        WriteFile(path("w.txt"), "abc");
        QVERIFY(EditorManager->OpenFile(path("w.txt"), 1251, false));
        // setText replaces the text with characters of which cp1251 cannot hold both.
        ActiveEditor->GetEditControl()->setText(QString::fromUtf8("\xE2\x82\xAC \xE4\xB8\xAD")); // euro, CJK
        answer({QMessageBox::No});
        // No at the warning refuses the save and leaves the file alone.
        QVERIFY(!ActiveEditor->Save());
        QCOMPARE(FQuestions.size(), 1);
        QCOMPARE(ReadFile(path("w.txt")), QByteArray("abc"));
        answer({QMessageBox::Yes});
        QVERIFY(ActiveEditor->Save());
        // After Yes, the character the page can hold is written as its byte and the other as '?'.
        QCOMPARE(ReadFile(path("w.txt")), QByteArray("\x88 ?"));
    }

    void closeAllWithOneRefusal()
    {
        for (int i = 0; i < 3; ++i) {
            QVERIFY(EditorManager->OpenFileAuto(QString()));
            QTest::keyClicks(ActiveEditor->GetEditControl(), "x");
        }
        // Walks last to first: noname3 (No), noname2 (Cancel), noname1 (No).
        answer({QMessageBox::No, QMessageBox::Cancel, QMessageBox::No});
        // CloseAll asks from last to first, goes on after a Cancel and skips only the refused
        // document.
        EditorManager->CloseAll();
        QCOMPARE(FQuestions, (QStringList{"Save changes to file \"noname3\"?", "Save changes to file \"noname2\"?",
                                          "Save changes to file \"noname1\"?"}));
        // Only the document whose question got Cancel is left.
        QCOMPARE(titles(), QStringList{"noname2"});
        // The manager ends unlocked even though one close was refused.
        QVERIFY(!EditorManager->IsLocked());
    }

    void activateNextAndPreviousWrap()
    {
        for (int i = 0; i < 3; ++i)
            QVERIFY(EditorManager->OpenFileAuto(QString()));
        QCOMPARE(ActiveEditor->GetTitle(), QString("noname3"));
        // Next from the last document wraps to the first.
        EditorManager->ActivateNext();
        QCOMPARE(ActiveEditor->GetTitle(), QString("noname1"));
        // Previous from the first wraps to the last.
        EditorManager->ActivatePrev();
        QCOMPARE(ActiveEditor->GetTitle(), QString("noname3"));
        EditorManager->ActivatePrev();
        QCOMPARE(ActiveEditor->GetTitle(), QString("noname2"));
        // CloseOthers leaves only the active document.
        EditorManager->CloseOthers();
        QCOMPARE(titles(), QStringList{"noname2"});
        ActiveEditor->Close();
        QCOMPARE(EditorManager->GetCount(), 0);
        // After the last document closes there is no active editor.
        QVERIFY(!ActiveEditor);
    }

    void droppedFilesOpenInOrder()
    {
        WriteFile(path("d1.txt"), "1");
        WriteFile(path("d2.txt"), "2");
        QVERIFY(EditorManager->OpenFileAuto(QString()));
        QTest::keyClicks(ActiveEditor->GetEditControl(), "x");
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path("d1.txt")), QUrl::fromLocalFile(path("d2.txt"))});
        QsciScintilla *se = ActiveEditor->GetEditControl();
        // The drop is only delivered after the viewport has accepted the drag-enter with file
        // URLs.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(se->viewport(), &enter);
        // Accepted, so the control takes dropped files.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(se->viewport(), &drop);
        // Dropped files open in URL order after the modified untitled document, which stays.
        QCOMPARE(titles(), (QStringList{"noname1", "d1.txt", "d2.txt"}));
        QCOMPARE(se->text(), QString("x")); // the names were not inserted as text
    }

    void rightClickMovesCaretOutsideSelection()
    {
        WriteFile(path("m.txt"), "first line\nsecond line\n");
        QVERIFY(EditorManager->OpenFileAuto(path("m.txt")));
        QsciScintilla *se = ActiveEditor->GetEditControl();
        // Turns a line and index into a point on the viewport; 2 pixels down puts it inside the
        // line instead of on its top edge.
        auto pointOf = [se](int line, int index) {
            const long pos = se->positionFromLineIndex(line, index);
            return QPoint(int(se->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos)),
                          int(se->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos)) + 2);
        };
        se->setSelection(0, 0, 0, 5);
        // Inside the selection: it stays.
        QContextMenuEvent inside(QContextMenuEvent::Mouse, pointOf(0, 2), se->viewport()->mapToGlobal(pointOf(0, 2)));
        // A right click inside the selection keeps it.
        QApplication::sendEvent(se->viewport(), &inside);
        QVERIFY(se->hasSelectedText());
        // Outside: the caret moves there.
        QContextMenuEvent outside(QContextMenuEvent::Mouse, pointOf(1, 3), se->viewport()->mapToGlobal(pointOf(1, 3)));
        // A right click outside moves the caret to the clicked line and index.
        QApplication::sendEvent(se->viewport(), &outside);
        int line = -1, index = -1;
        se->getCursorPosition(&line, &index);
        QCOMPARE(line, 1);
        QCOMPARE(index, 3);
    }

    // The context menu shows the main window's commands under the names the
    // command set gives them; the Calculate entry is the submenu itself.
    void contextMenuTakesTheWindowCommands()
    {
        // Actions parented to the host's area stand for the main window's commands; the menu finds
        // them by object name.
        QWidget *main = &FHost->Area;
        // Names are used as they stand, acSearcFirst included.
        const QStringList commands{"acEditUndo",   "acEditRedo",      "acEditCut",    "acEditCopy",       "acEditPaste",
                                   "acSearcFirst", "acSearchReplace", "acSearchGoto", "acServiceOpenFile"};
        for (const QString &name : commands)
            (new QAction(name, main))->setObjectName(name);
        (new QAction(QStringLiteral("&Calculate"), main))->setObjectName(QStringLiteral("acCalcMenu"));
        // A submenu with its own name; the menu must show this one rather than an action of the
        // same title.
        auto *calculate = new QMenu(QStringLiteral("&Calculate"), main);
        calculate->setObjectName(QStringLiteral("miCalcMenu"));
        QVERIFY(EditorManager->OpenFileAuto(QString()));
        QsciScintilla *se = ActiveEditor->GetEditControl();
        // A keyboard context-menu event at a fixed point of the viewport.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), se->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(se->viewport(), &event);
        // The form keeps the context menu it built.
        QMenu *popup = ActiveEditor->GetForm()->popEditor;
        QVERIFY(popup);
        QStringList entries;
        // Separators are recorded as "-", submenus by their menu's object name, other entries by
        // the action's name.
        for (QAction *entry : popup->actions())
            entries << (entry->isSeparator() ? QStringLiteral("-")
                        : entry->menu()      ? entry->menu()->objectName()
                                             : entry->objectName());
        // Closes the popup so it stays out of later checks.
        popup->close();
        // Three groups of commands, the Calculate submenu alone, then opening a file, with
        // separators between.
        QCOMPARE(entries, (QStringList{"acEditUndo", "acEditRedo", "-", "acEditCut", "acEditCopy", "acEditPaste", "-",
                                       "acSearcFirst", "acSearchReplace", "acSearchGoto", "-", "miCalcMenu", "-",
                                       "acServiceOpenFile"}));
    }

    void htmlPreviewFile()
    {
        WriteFile(path("p.html"), "<p>hello</p>");
        QVERIFY(EditorManager->OpenFileAuto(path("p.html")));
        // Browser mode turns editing off and writes a preview file.
        ActiveEditor->SetViewMode(TViewMode::vmBrowser);
        QVERIFY(!ActiveEditor->CanEdit());
        const QString preview = active()->GetPreviewFile();
        // The preview sits in the document's own folder, named with the "korvx" prefix and an
        // .html suffix.
        QVERIFY(QFileInfo(preview).fileName().startsWith("korvx"));
        QVERIFY(preview.endsWith(".html"));
        QCOMPARE(QFileInfo(preview).absolutePath(), FDir->path());
        // The text is written with a UTF-8 byte-order mark in front.
        QCOMPARE(ReadFile(preview), QByteArray("\xEF\xBB\xBF<p>hello</p>"));
        // The host shows its browse toolbar while a preview is on.
        QVERIFY(FHost->BrowseToolbar);
        ActiveEditor->SetViewMode(TViewMode::vmEditor);
        // Returning to the editor removes the preview file and the toolbar.
        QVERIFY(!QFile::exists(preview));
        QVERIFY(!FHost->BrowseToolbar);
    }

    // The viewer shows non-ASCII text as written, whatever the document's code
    // page and whatever charset the page declares.
    void htmlPreviewShowsCyrillic_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("codepage");
        const QByteArray utf8 = QString::fromUtf8("<p>привет</p>").toUtf8();
        QTest::newRow("cp1251") << QByteArray("<p>\xEF\xF0\xE8\xE2\xE5\xF2</p>") << 1251;
        QTest::newRow("declares windows-1251")
            << QByteArray("<meta charset=\"windows-1251\">") + utf8 << 65001;
    }
    void htmlPreviewShowsCyrillic()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, codepage);
        WriteFile(path("c.html"), content);
        QVERIFY(EditorManager->OpenFile(path("c.html"), codepage, false));
        // The form's browser widget is the web view the preview loads into.
        auto *wb = qobject_cast<QWebEngineView *>(active()->GetForm()->Browser());
        QVERIFY(wb);
        QSignalSpy loaded(wb, &QWebEngineView::loadFinished);
        ActiveEditor->SetViewMode(TViewMode::vmBrowser);
        // Long timeout: starting the web engine the first time can be slow.
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 60000);
        // Shared so the callback still has somewhere to write if it comes after the test is over.
        const auto shown = std::make_shared<QString>();
        // toPlainText answers asynchronously; "<empty>" separates an empty page from no answer
        // yet.
        wb->page()->toPlainText([shown](const QString &text) { *shown = text.isEmpty() ? "<empty>" : text; });
        QTRY_VERIFY_WITH_TIMEOUT(!shown->isEmpty(), 30000);
        // Both rows must show the same letters, whatever the code page or the charset the page
        // declares.
        QCOMPARE(shown->trimmed(), QString::fromUtf8("привет"));
    }

    // Closing a document in the background leaves the active one in charge of the
    // title and the browse toolbar; closing the last one resets both.
    void closingBackgroundDocument()
    {
        WriteFile(path("a.html"), "<p>a</p>");
        WriteFile(path("b.html"), "<p>b</p>");
        QVERIFY(EditorManager->OpenFileAuto(path("a.html")));
        const std::shared_ptr<IEditor> first = ActiveEditor;
        QVERIFY(EditorManager->OpenFileAuto(path("b.html")));
        const std::shared_ptr<IEditor> second = ActiveEditor;
        // The second document is in browser mode while the first stays an editor.
        second->SetViewMode(TViewMode::vmBrowser);
        // The title is the active document's name followed by the program's name.
        QCOMPARE(FHost->Title, QString("b.html - Korvex"));
        QVERIFY(FHost->BrowseToolbar);

        // Closing the background document must keep the title, the toolbar and the active
        // sub-window of the one still in charge.
        first->Close();
        QCOMPARE(EditorManager->GetCount(), 1);
        QCOMPARE(ActiveEditor, second);
        QCOMPARE(FHost->Title, QString("b.html - Korvex"));
        QVERIFY(FHost->BrowseToolbar);
        QCOMPARE(FHost->Area.activeSubWindow(), second->GetForm()->SubWindow());

        second->Close();
        QVERIFY(!ActiveEditor);
        // With no document left the title is the program's name alone and the toolbar is off.
        QCOMPARE(FHost->Title, QString("Korvex"));
        QVERIFY(!FHost->BrowseToolbar);
    }

    // A second window is a visible, active sub-window of the document area with
    // the text (without history), code page, mark, breaks and modified state.
    void newWindowCopiesDocument_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("codepage");
        QTest::addColumn<bool>("modify");
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBFone\ntwo") << 65001 << false;
        QTest::newRow("modified cp1251, CR") << QByteArray("\xC6\xE8\xE2\xEE\rtwo") << 1251 << true;
    }
    void newWindowCopiesDocument()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, codepage);
        QFETCH(bool, modify);
        WriteFile(path("n.txt"), content);
        QVERIFY(EditorManager->OpenFile(path("n.txt"), codepage, false));
        if (modify) {
            // Typing and deleting leaves the same text but a modified document, which the copy
            // must take over.
            QTest::keyClicks(ActiveEditor->GetEditControl(), "x");
            QTest::keyClick(ActiveEditor->GetEditControl(), Qt::Key_Backspace);
        }
        const std::shared_ptr<IEditor> source = ActiveEditor;
        // The copy becomes active as a visible sub-window of the host's area.
        const std::shared_ptr<IEditor> copy = active()->DuplicateWindow();
        QVERIFY(copy && copy != source);
        QCOMPARE(ActiveEditor, copy);
        QMdiSubWindow *sub = copy->GetForm()->SubWindow();
        QVERIFY(sub);
        QCOMPARE(sub->mdiArea(), &FHost->Area);
        QVERIFY(sub->isVisible());
        QCOMPARE(FHost->Area.activeSubWindow(), sub);
        QCOMPARE(copy->GetFileName(), source->GetFileName());
        QCOMPARE(copy->GetEditControl()->text(), source->GetEditControl()->text());
        QCOMPARE(copy->GetCodepage(), source->GetCodepage());
        QCOMPARE(copy->GetLineBreak(), source->GetLineBreak());
        // The copy has nothing to undo; unsaved text stays marked whatever is undone.
        TEditor *duplicate = static_cast<TEditor *>(copy.get());
        // The copy starts with no undo history, so this undo changes nothing.
        copy->GetEditControl()->undo();
        QCOMPARE(copy->GetEditControl()->text(), source->GetEditControl()->text());
        QCOMPARE(duplicate->IsModified(), modify);
        QCOMPARE(duplicate->CanSave(), modify);
        // A modified copy shows "*" after the name in its window title.
        QCOMPARE(sub->windowTitle(), QString(modify ? "n.txt*" : "n.txt"));
        // Typing and undoing returns to the copied text, yet the modified state stays what it was
        // at copying.
        QTest::keyClicks(copy->GetEditControl(), "y");
        copy->GetEditControl()->undo();
        QCOMPARE(duplicate->IsModified(), modify);
        QCOMPARE(sub->windowTitle(), QString(modify ? "n.txt*" : "n.txt"));
        answer({QMessageBox::Cancel});
        // Cancel blocks closing only when there is something unsaved.
        QCOMPARE(duplicate->AskSaveChanges(), !modify);
        QCOMPARE(FQuestions.size(), modify ? 1 : 0);
        // Saving clears the mark.
        QVERIFY(copy->Save());
        // Saving clears the mark and the star; the written bytes equal the original file, since
        // the text is unchanged.
        QVERIFY(!duplicate->IsModified());
        QCOMPARE(sub->windowTitle(), QString("n.txt"));
        QCOMPARE(ReadFile(path("n.txt")), content);

        // Any owner: the window still goes into the document area.
        QWidget stranger;
        // Created with an unrelated widget as owner, the window still lands in the host's area.
        const std::shared_ptr<IEditor> other = EditorManager->CreateEditor(&stranger, QString(), false);
        QCOMPARE(other->GetForm()->SubWindow()->mdiArea(), &FHost->Area);
    }

    void gotoLocationClamps_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("caretLine");
        QTest::addColumn<int>("caretIndex");
        QTest::addColumn<QString>("selected");
        QTest::newRow("inside, characters") << 2 << 3 << 2 << 1 << 4 << QString::fromUtf8("лт");
        // A column past the line's end clamps to the end, index 3.
        QTest::newRow("column past the end") << 1 << 10 << 0 << 0 << 3 << QString();
        // A line past the end clamps to the last line; column 2 there is index 1.
        QTest::newRow("line past the end") << 9 << 2 << 0 << 2 << 1 << QString();
        // A selection running past the line stops at its end, leaving "bc" with the caret after
        // it.
        QTest::newRow("selection past the end") << 1 << 2 << 10 << 0 << 3 << QString("bc");
    }
    void gotoLocationClamps()
    {
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(int, length);
        QFETCH(int, caretLine);
        QFETCH(int, caretIndex);
        QFETCH(QString, selected);
        WriteFile(path("g.txt"), QString::fromUtf8("abc\nжёлтый\nxyz").toUtf8());
        QVERIFY(EditorManager->OpenFile(path("g.txt"), 65001, false));
        // The location names the open file, so the move happens in this document.
        ActiveEditor->GotoLocation({path("g.txt"), line, column, length});
        int l = -1, i = -1;
        ActiveEditor->GetEditControl()->getCursorPosition(&l, &i);
        QCOMPARE(l, caretLine);
        QCOMPARE(i, caretIndex);
        QCOMPARE(ActiveEditor->GetEditControl()->selectedText(), selected);
    }

    // Large-file mode swaps the control's Scintilla document; its editing settings go along.
    void largeFileKeepsEditingSettings()
    {
        QVERIFY(EditorManager->OpenFileAuto(QString()));
        TEditorControl *se = control(ActiveEditor);
        se->setIndentationsUseTabs(false);
        se->setTabWidth(3);
        se->setIndentationWidth(2);
        // Loads both ways in turn to check the settings survive the swap into and back out of the
        // large-file document.
        for (bool large : {true, false}) {
            se->LoadUtf8("x", large);
            QCOMPARE(se->IsLargeFile(), large);
            QVERIFY(!se->indentationsUseTabs());
            QCOMPARE(se->tabWidth(), 3);
            QCOMPARE(se->indentationWidth(), 2);
            QVERIFY(se->tabIndents());
            // The swapped-in document must still be in UTF-8 mode.
            QCOMPARE(se->SendScintilla(QsciScintillaBase::SCI_GETCODEPAGE), long(QsciScintillaBase::SC_CP_UTF8));
            // With tabs off and indent width 2, Tab at the line start inserts two spaces.
            QTest::keyClick(se, Qt::Key_Tab);
            QCOMPARE(se->text(), QString("  x"));
        }
    }

    // The caret's column is counted on from the last count; edits before that
    // point, line breaks and moves to another line must not leave it stale.
    void caretColumnFollowsEdits_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("editAt");
        QTest::addColumn<QByteArray>("inserted");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("then");
        QTest::addColumn<QString>("status");
        // "жжж abc\nёёё": line 1 is bytes 0-10, line 2 starts at byte 11.
        QTest::newRow("insert before the counted caret") << 10 << 0 << QByteArray("ф") << 0 << 12 << "1 : 9";
        // Caret 6 comes after the three two-byte letters (column 4); "ab" goes in there, so byte 8
        // is after five characters, column 6.
        QTest::newRow("insert at the counted caret") << 6 << 6 << QByteArray("ab") << 0 << 8 << "1 : 6";
        // An insert after the caret leaves its column 4.
        QTest::newRow("insert after the caret") << 6 << 8 << QByteArray("ф") << 0 << 6 << "1 : 4";
        // Deleting 2 bytes removes one letter, so byte 8 is the end of a 6-character line, column
        // 7.
        QTest::newRow("delete before the caret") << 10 << 0 << QByteArray() << 2 << 8 << "1 : 7";
        QTest::newRow("line break before the caret") << 10 << 2 << QByteArray("\n") << 0 << 11 << "2 : 7";
        // Byte 2 is after one letter: column 2.
        QTest::newRow("back towards the line start") << 10 << 0 << QByteArray() << 0 << 2 << "1 : 2";
        // Byte 8 is three letters, a blank and "a": column 6.
        QTest::newRow("back a little") << 10 << 0 << QByteArray() << 0 << 8 << "1 : 6";
        QTest::newRow("on to the next line") << 10 << 0 << QByteArray() << 0 << 17 << "2 : 4";
        QTest::newRow("from the next line back") << 17 << 0 << QByteArray() << 0 << 8 << "1 : 6";
    }
    void caretColumnFollowsEdits()
    {
        QFETCH(int, first);
        QFETCH(int, editAt);
        QFETCH(QByteArray, inserted);
        QFETCH(int, deleted);
        QFETCH(int, then);
        QFETCH(QString, status);
        TEditorControl se;
        se.LoadUtf8("\xD0\xB6\xD0\xB6\xD0\xB6 abc\n\xD1\x91\xD1\x91\xD1\x91", false);
        se.SetCaretPosition(first);
        // Asking once makes the control count, so the later edit has to deal with that last count.
        QVERIFY(se.CaretColumn() > 0);
        // Raw Scintilla calls change the text without going through the editor's commands.
        if (!inserted.isEmpty())
            se.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(editAt), inserted.constData());
        if (deleted)
            se.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(editAt), long(deleted));
        se.SetCaretPosition(then);
        QCOMPARE(QString("%1 : %2").arg(se.CaretLine()).arg(se.CaretColumn()), status);
    }

    // Ending a word replaces it by its autocorrect entry; the replacement and the
    // key that ended the word are one undo step.
    void autocorrectOnWordEnd_data()
    {
        QTest::addColumn<QByteArray>("before"); // "|" marks the caret
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QByteArray>("undone");
        // A blank ends the word and triggers the replacement; one undo takes back both, leaving
        // the typed word.
        QTest::newRow("blank ends the word") << QByteArray("|") << "teh " << true << QByteArray("the ")
                                             << QByteArray("teh");
        QTest::newRow("punctuation ends it") << QByteArray("x |") << "teh," << true << QByteArray("x the,")
                                             << QByteArray("x teh");
        // Enter ends the word too; the control's LF mode makes the break a single "\n".
        QTest::newRow("Enter ends it") << QByteArray("|") << "teh\r" << true << QByteArray("the\n")
                                       << QByteArray("teh");
        // With case ignored and kept, "Teh" matches "teh" and becomes "The"; the letter before it
        // does not get in the way.
        QTest::newRow("capital kept, Cyrillic before") << QByteArray("\xD0\xB6 |") << "Teh " << true
                                                       << QByteArray("\xD0\xB6 The ") << QByteArray("\xD0\xB6 Teh");
        QTest::newRow("Cyrillic word") << QByteArray("|") << "\u043e\u043a." << true
                                       << QByteArray("\xD0\xBE\xD0\xBA\xD0\xBD\xD0\xBE.")
                                       << QByteArray("\xD0\xBE\xD0\xBA");
        // "teh" inside "steh" is not a word of its own, so nothing is replaced; undo removes all
        // the typing.
        QTest::newRow("part of a longer word") << QByteArray("x|") << "steh " << true << QByteArray("xsteh ")
                                               << QByteArray("x");
        // Without a word-ending key nothing is replaced.
        QTest::newRow("not ended yet") << QByteArray("x|") << "teh" << true << QByteArray("xteh")
                                       << QByteArray("x");
        QTest::newRow("switched off") << QByteArray("x|") << "teh " << false << QByteArray("xteh ")
                                      << QByteArray("x");
    }
    void autocorrectOnWordEnd()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        Korvex::TAutoCorrect list;
        // Two entries in "word=replacement" form, one Latin and one Cyrillic.
        list.SetEntries({"teh=the", QString::fromUtf8("\xD0\xBE\xD0\xBA=\xD0\xBE\xD0\xBA\xD0\xBD\xD0\xBE")});
        list.SetEnabled(enabled);
        list.SetIgnoreCase(true);
        list.SetMaintainCase(true);
        // The control finds the list through this global; the guard clears it even when a QTEST
        // fails and leaves the function early.
        Korvex::AutoCorrect = &list;
        const auto restore = qScopeGuard([] { Korvex::AutoCorrect = nullptr; });
        TEditorControl se;
        // LF mode, so Enter inserts a single "\n".
        se.setEolMode(QsciScintilla::EolUnix);
        // The "|" marks where the caret goes and is removed from the loaded text.
        const qsizetype caret = before.indexOf('|');
        se.LoadUtf8(QByteArray(before).remove(caret, 1), false);
        se.SetCaretPosition(caret);
        // Typed as a keyboard delivers them: a key code for ASCII, the text for every key.
        for (const QChar c : typed) {
            // Key codes for ASCII letters are their upper-case codes; Return gets its own key, and
            // everything else only the text.
            const int code = c == QLatin1Char('\r') ? int(Qt::Key_Return) : c.unicode() < 0x80 ? c.toUpper().unicode() : 0;
            QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&se, &press);
        }
        QTEST(se.Utf8View().toByteArray(), "after");
        // One undo step covers the replacement and the key that ended the word.
        se.undo();
        QTEST(se.Utf8View().toByteArray(), "undone");
    }

    // Lines, columns and offsets count characters, a CR LF two, an invalid byte
    // one; positions past a line's end or the text's end are clamped.
    void characterUnits_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("bytePos");
        QTest::addColumn<int>("charOffset");
        // "жж\tb\r\n" bytes 0-7 (chars 0-5), "\xFFё" bytes 8-10 (chars 6-7), "\n", "x" at byte 12 (char 9).
        QTest::newRow("text start") << 1 << 1 << 0 << 0;
        // Column 2 follows the first two-byte letter: byte 2, character 1.
        QTest::newRow("after a Cyrillic letter") << 1 << 2 << 2 << 1;
        // A tab counts as one character: column 4 is byte 5 and character 3.
        QTest::newRow("tab counts one") << 1 << 4 << 5 << 3;
        // The line ends before its CR LF, which takes two characters.
        QTest::newRow("line end before CR LF") << 1 << 5 << 6 << 4;
        QTest::newRow("invalid byte counts one") << 2 << 2 << 9 << 7;
        QTest::newRow("last line") << 3 << 1 << 12 << 9;
        // The text end is one past "x": byte 13, character 10.
        QTest::newRow("text end") << 3 << 2 << 13 << 10;
    }
    void characterUnits()
    {
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(int, bytePos);
        QFETCH(int, charOffset);
        TEditorControl se;
        se.LoadUtf8("\xD0\xB6\xD0\xB6\tb\r\n\xFF\xD1\x91\nx", false);
        QCOMPARE(se.PositionFromLineColumn(line, column), bytePos);
        QCOMPARE(se.LineFromPosition(bytePos), line);
        QCOMPARE(se.ColumnFromPosition(bytePos), column);
        QCOMPARE(se.CharOffsetFromPosition(bytePos), charOffset);
        QCOMPARE(se.PositionFromCharOffset(charOffset), bytePos);
        // An edit before the position keeps the index true.
        se.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "\xD1\x84");
        // A two-byte letter inserted at 0 moves the position by 2 bytes and the offset by 1
        // character.
        QCOMPARE(se.CharOffsetFromPosition(bytePos + 2), charOffset + 1);
        QCOMPARE(se.PositionFromCharOffset(charOffset + 1), bytePos + 2);
    }
    void characterUnitsClamp()
    {
        TEditorControl se;
        se.LoadUtf8("ab\r\n\xD0\xB6", false);
        QCOMPARE(se.PositionFromLineColumn(1, 99), 2);
        QCOMPARE(se.PositionFromLineColumn(0, 1), 0);
        // Past the last line clamps to the text end, byte 6.
        QCOMPARE(se.PositionFromLineColumn(9, 9), 6);
        QCOMPARE(se.PositionFromCharOffset(-5), 0);
        QCOMPARE(se.PositionFromCharOffset(99), 6);
        // Past the end clamps to five characters: a, b, CR, LF and the two-byte letter.
        QCOMPARE(se.CharOffsetFromPosition(99), 5);
        // A large-file load replaces the control's document and its index.
        se.LoadUtf8("\xD0\xB6\xD0\xB6", true);
        // In the new content character 1 is byte 2, so the index was rebuilt for the large-file
        // document.
        QCOMPARE(se.PositionFromCharOffset(1), 2);
    }

    // Character positions in the control are where Qt's own layout of the line
    // puts them: measured once per character where the font and script allow,
    // shaped as a whole where they do not (combining marks, CJK, kerning).
    void textMeasuredAsQtLaysItOut_data()
    {
        QTest::addColumn<bool>("fixedPitch");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII, fixed pitch") << true << QString("int main() { return 0; } // AV To");
        QTest::newRow("Cyrillic, fixed pitch") << true << QString::fromUtf8("Съешь же ещё этих мягких булок");
        QTest::newRow("Greek and Latin-1, fixed pitch") << true << QString::fromUtf8("αβγ δέκα ÀÉÎõü ß");
        QTest::newRow("combining marks, fixed pitch") << true << QString::fromUtf8("e\u0301te\u0301 и\u0306");
        QTest::newRow("CJK, fixed pitch") << true << QString::fromUtf8("ab 日本語 cd");
        QTest::newRow("kerning pairs, proportional") << false << QString("AVAVA To Ty WAW");
        QTest::newRow("Cyrillic, proportional") << false << QString::fromUtf8("Гд ГА ТА ёжик");
    }
    void textMeasuredAsQtLaysItOut()
    {
        QFETCH(bool, fixedPitch);
        QFETCH(QString, text);
        TEditorControl se;
        // Large, so that a kerning pair differs by pixels.
        QFont font(fixedPitch ? se.font().family() : QStringLiteral("DejaVu Sans"));
        // At 36 points a kerning pair differs by whole pixels.
        font.setPointSizeF(36);
        // The chosen font must really have the pitch the row stands for; otherwise the row would
        // test the other case.
        QCOMPARE(QFontInfo(font).fixedPitch(), fixedPitch);
        se.setFont(font);
        se.LoadUtf8(text.toUtf8(), false);
        // The font as the control builds it for its styles.
        QFont styleFont;
        // Only family and size are copied, matching how the control builds its style fonts.
        styleFont.setFamily(font.family());
        styleFont.setPointSizeF(font.pointSizeF());
        // Laid out against the viewport so the metrics match the control's own drawing.
        QTextLayout layout(text, styleFont, se.viewport());
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        // x values are taken relative to the first character, since the line's left margin differs
        // from the layout's origin.
        const long x0 = se.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 0L);
        for (int i = 1; i <= text.size(); ++i) {
            // No caret position exists inside a surrogate pair or before a combining mark, so
            // those indexes are skipped.
            if (text.at(i - 1).isHighSurrogate() || (i < text.size() && text.at(i).isMark()))
                continue;
            // The UTF-8 length of the first i UTF-16 units: for "ab 日", i = 4, that is 3 + 3 = 6
            // bytes.
            const long bytePos = text.left(i).toUtf8().size();
            const long x = se.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, bytePos) - x0;
            // Within a pixel of Qt's own cursor x counts as agreement.
            if (qAbs(x - line.cursorToX(i)) > 1.0)
                QFAIL(qPrintable(QString("after character %1: %2 instead of %3").arg(i).arg(x).arg(line.cursorToX(i))));
        }
    }

    // A change of a long line is laid out around the change only; every
    // character must still sit where a layout of the whole new text puts it,
    // past tabs (whose width depends on where they start), multi-byte and
    // shaped characters, restyled runs, and after undoing the change.
    void longLineChangeLaidOutAsWhole_data()
    {
        QTest::addColumn<double>("at"); // place of the change in the line, 0..1
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QByteArray>("inserted");
        QTest::addColumn<int>("restyled"); // characters given a wider style instead
        QTest::newRow("insert at the start") << 0.0 << 0 << QByteArray("x") << 0;
        QTest::newRow("insert in the middle") << 0.5 << 0 << QByteArray("xyz") << 0;
        QTest::newRow("insert at the end") << 1.0 << 0 << QByteArray("x") << 0;
        QTest::newRow("insert a tab") << 0.3 << 0 << QByteArray("\t") << 0;
        QTest::newRow("insert Cyrillic, CJK and a control character")
            << 0.6 << 0 << QByteArray("\xD1\x91\xE6\x97\xA5\x01") << 0;
        QTest::newRow("replace a letter by one of the same length")
            << 0.4 << 2 << QByteArray("\xD1\x8F") << 0;
        // Removes a 5000-byte stretch, well beyond the area near the change.
        QTest::newRow("delete a long stretch") << 0.2 << 5000 << QByteArray() << 0;
        // -1 deletes from the change to the end of the text.
        QTest::newRow("delete to the end") << 0.9 << -1 << QByteArray() << 0;
        // A break splits the single line into two.
        QTest::newRow("break the line") << 0.5 << 0 << QByteArray("\n") << 0;
        QTest::newRow("restyle a run") << 0.7 << 0 << QByteArray() << 300;
    }
    void longLineChangeLaidOutAsWhole()
    {
        QFETCH(double, at);
        QFETCH(int, deleted);
        QFETCH(QByteArray, inserted);
        QFETCH(int, restyled);
        // Words of ASCII and Cyrillic, a tab now and then, a shaped pair of
        // CJK characters, and a control character shown as a mark.
        QByteArray text;
        // Grows one line of about 30000 bytes; the numbers keep the words from repeating.
        for (int i = 0; text.size() < 30000; ++i) {
            text += "word \xD0\xB6\xD1\x91\xD0\xBB\xD1\x82 " + QByteArray::number(i);
            // Separators vary by index: a tab when i % 7 == 3, else the CJK pair when i % 11 == 5,
            // else a control character when i % 13 == 1, else a blank.
            text += (i % 7 == 3) ? "\t" : (i % 11 == 5) ? "\xE6\x97\xA5\xE6\x9C\xAC" : (i % 13 == 1) ? "\x02" : " ";
        }
        // Both the control under test and the fresh copy get the same wider style 9.
        auto setUp = [](TEditorControl &se, const QByteArray &content) {
            se.LoadUtf8(content, false);
            // Style 9 is 17 points and bold, so restyled characters change width.
            se.SendScintilla(QsciScintillaBase::SCI_STYLESETSIZE, 9UL, 17L);
            se.SendScintilla(QsciScintillaBase::SCI_STYLESETBOLD, 9UL, 1L);
        };
        // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, e.g. from the
        // second byte of a two-byte letter to its first.
        auto charStart = [](const QByteArray &bytes, qsizetype pos) {
            while (pos > 0 && pos < bytes.size() && (uchar(bytes.at(pos)) & 0xC0) == 0x80)
                --pos;
            return pos;
        };
        // Gives length bytes from "from" the wider style 9.
        auto restyle = [](TEditorControl &se, qsizetype from, int length) {
            se.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(from));
            se.SendScintilla(QsciScintillaBase::SCI_SETSTYLING, static_cast<unsigned long>(length), 9L);
        };
        // Compares the x of many characters (all of them near the change) with
        // a fresh control holding the same text and styles.
        auto compare = [&](TEditorControl &se, qsizetype changeAt, std::optional<int> styledFrom) {
            // The fresh control gets the same bytes and, for a restyled row, the same run of style
            // 9.
            const QByteArray now = se.Utf8View().toByteArray();
            TEditorControl fresh;
            setUp(fresh, now);
            if (styledFrom)
                restyle(fresh, *styledFrom, restyled);
            const auto x = [](TEditorControl &c, qsizetype pos) {
                return c.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, long(pos))
                    - c.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 0L);
            };
            const qsizetype lineEnd = se.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 0UL);
            // Every byte within 200 of the change is checked, and every 97th elsewhere.
            for (qsizetype pos = 0; pos <= lineEnd; pos += (qAbs(pos - changeAt) < 200 ? 1 : 97)) {
                const qsizetype p = charStart(now, pos);
                if (qAbs(x(se, p) - x(fresh, p)) > 1)
                    return QString("at byte %1: x %2 instead of %3").arg(p).arg(x(se, p)).arg(x(fresh, p));
            }
            return QString();
        };

        TEditorControl se;
        setUp(se, text);
        se.SetCaretPosition(0);
        // Asks for x at the end first, so the long line is laid out before it changes and the
        // later check covers the partial relayout.
        QVERIFY(se.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, long(text.size())) > 0);
        // The place is moved back to a character start, so no edit splits a multi-byte letter.
        const qsizetype changeAt = charStart(text, qsizetype(at * text.size()));
        if (restyled) {
            restyle(se, changeAt, restyled);
        } else {
            // A zero length deletes nothing; -1 deletes to the end of the text.
            se.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(changeAt),
                             long(deleted < 0 ? text.size() - changeAt : deleted));
            se.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(changeAt),
                             inserted.constData());
        }
        // A restyled row tells compare where the wider run starts, so the fresh control gets it
        // too.
        QString fault = compare(se, changeAt, restyled ? std::optional<int>(changeAt) : std::nullopt);
        QVERIFY2(fault.isEmpty(), qPrintable("changed: " + fault));
        if (!restyled) {
            // Two undos: one for the insertion and one for the deletion, after which the text must
            // equal the original.
            se.SendScintilla(QsciScintillaBase::SCI_UNDO);
            se.SendScintilla(QsciScintillaBase::SCI_UNDO);
            QCOMPARE(se.Utf8View().toByteArray(), text);
            fault = compare(se, changeAt, std::nullopt);
            QVERIFY2(fault.isEmpty(), qPrintable("undone: " + fault));
        }
    }

    // Styling and markers do not count as changes of the text.
    void contentChangedOnlyForText()
    {
        WriteFile(path("s.txt"), "abc\ndef\n");
        QVERIFY(EditorManager->OpenFileAuto(path("s.txt")));
        TEditorControl *se = control(ActiveEditor);
        // The loading itself is reported first.
        se->viewport()->repaint();
        // The load's own change report is let through before the spy starts counting.
        QCoreApplication::processEvents();
        QSignalSpy changed(se, &TEditorControl::contentChanged);
        se->markerDefine(QsciScintilla::Circle, 1);
        se->markerAdd(1, 1);
        // Style 5 for bytes 0 to 3: styling changes no text.
        se->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0L);
        se->SendScintilla(QsciScintillaBase::SCI_SETSTYLING, 3L, 5L);
        se->viewport()->repaint();
        QCoreApplication::processEvents();
        // Neither the marker nor the styling fired contentChanged, even after a repaint.
        QCOMPARE(changed.count(), 0);
        QTest::keyClicks(se, "x");
        QTRY_COMPARE(changed.count(), 1);
        se->setSelection(0, 0, 0, 1);
        // A replacement of the same length still changes the text, so it is reported.
        se->replaceSelectedText("y"); // same length
        QTRY_COMPARE(changed.count(), 2);
    }

    // The window and its tab show the file's icon; an untitled document the program's.
    void windowIconFollowsFile()
    {
        const QString themes = path("icons");
        // A theme in the temporary folder with one blue icon for each of these two mime-type
        // names.
        for (const char *name : {"text-x-csrc", "text-x-generic"}) {
            QDir().mkpath(themes + "/kxtest/16x16/mimetypes");
            QImage image(16, 16, QImage::Format_ARGB32);
            image.fill(Qt::blue);
            QVERIFY(image.save(themes + "/kxtest/16x16/mimetypes/" + name + ".png"));
        }
        // The theme index declares its one fixed-size folder.
        WriteFile(themes + "/kxtest/index.theme",
                  "[Icon Theme]\nName=kxtest\nDirectories=16x16/mimetypes\n\n"
                  "[16x16/mimetypes]\nSize=16\nType=Fixed\n");
        // Only the test theme is searched, so icons come from it alone.
        QIcon::setThemeSearchPaths({themes});
        QIcon::setThemeName("kxtest");
        QImage program(16, 16, QImage::Format_ARGB32);
        program.fill(Qt::red);
        // The host's area carries the program's icon, a plain red one.
        FHost->Area.setWindowIcon(QIcon(QPixmap::fromImage(program)));
        // The sub-window's icon name is the theme icon name it was built from.
        auto iconName = [] { return ActiveEditor->GetForm()->SubWindow()->windowIcon().name(); };

        QVERIFY(EditorManager->OpenFileAuto(QString()));
        // An untitled document shows the program's icon, the very same icon as its cache key
        // shows.
        QCOMPARE(ActiveEditor->GetForm()->SubWindow()->windowIcon().cacheKey(), FHost->Area.windowIcon().cacheKey());
        QTest::keyClicks(ActiveEditor->GetEditControl(), "int x;");
        FHost->SaveDialogName = path("x.c");
        QVERIFY(ActiveEditor->Save());
        // Once saved as x.c, the window shows the C source icon from the theme.
        QCOMPARE(iconName(), QString("text-x-csrc"));
        WriteFile(path("notes.txt"), "n");
        QVERIFY(EditorManager->OpenFileAuto(path("notes.txt")));
        QCOMPARE(iconName(), QString("text-x-generic")); // the type's own icon is missing from the theme
        QCOMPARE(ActiveEditor->GetForm()->windowIcon().name(), QString("text-x-generic"));
        // Clears the theme name so later tests do not look up icons in the test theme.
        QIcon::setThemeName(QString());
    }

public slots:
    // The desktop's handler of the link schemes while a test runs.
    void openUrl(const QUrl &url) { FOpened << url.toString(QUrl::FullyEncoded); }

private:
    // URLs the desktop handler received, fully encoded, in order; setUrlHandler reaches openUrl by
    // its slot name, so it has to stay a slot.
    QStringList FOpened;

    // Opens a new document holding text, with the file types and theme of a module.
    TEditorControl *documentWith(const QByteArray &text)
    {
        // Every call writes the same doc.txt and opens it as UTF-8; null tells the caller the open
        // failed.
        WriteFile(path("doc.txt"), text);
        if (!EditorManager->OpenFile(path("doc.txt"), 65001, false))
            return nullptr;
        return control(ActiveEditor);
    }
    // Sets the marker of the module's first file type and makes that type current for the open
    // document.
    static void setComment(TFileTypeModule &module, const QString &marker)
    {
        // A marker containing "|" is a block comment whose text goes where the "|" stands, as the
        // "<!-- | -->" rows show.
        module.FT.Items[0].Comment = marker;
        module.FT.SelectCurrent(&module.FT.Items[0]);
    }

private slots:
    void commentCommands_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selEnd");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("caret");
        QTest::newRow("caret line, marker in a string") << "//" << QByteArray("a\ns = \"http://x\";\nc") << 3 << 3
                                                        << "toggle" << QByteArray("a\n//s = \"http://x\";\nc") << 5;
        // Lines are toggled one by one: the commented "//a" loses its marker and "b" gains one.
        QTest::newRow("mixed selection") << "//" << QByteArray("//a\nb\nc") << 1 << 5 << "toggle"
                                         << QByteArray("a\n//b\nc") << 0;
        // The selection ends at byte 6, the start of "c", so that line is left alone; CR LF breaks
        // are kept.
        QTest::newRow("selection ending at a line start") << "#" << QByteArray("a\r\nb\r\nc") << 0 << 6 << "toggle"
                                                          << QByteArray("#a\r\n#b\r\nc") << 1;
        // Ctrl+/ toggles the caret line: "y" gets "//" and the caret moves from 2 to 4.
        QTest::newRow("Ctrl+/") << "//" << QByteArray("x\ny") << 2 << 2 << "key" << QByteArray("x\n//y") << 4;
        // Comment only adds a marker even to a line already commented.
        QTest::newRow("comment only") << "--" << QByteArray("--a") << 0 << 0 << "comment" << QByteArray("----a")
                                      << 2;
        // Uncomment only removes markers and leaves unmarked lines as they are.
        QTest::newRow("uncomment only") << "--" << QByteArray("a\n--b") << 0 << 5 << "uncomment"
                                        << QByteArray("a\nb") << 0;
        // Bytes 2 to 5 hold "ab" and its break; the block wraps only "ab", with "<!-- " before and
        // " -->" after, and the caret lands at 2 + 5 = 7.
        QTest::newRow("block keeps the selected break out") << "<!-- | -->" << QByteArray("x\nab\ny") << 2 << 5
                                                            << "toggle" << QByteArray("x\n<!-- ab -->\ny") << 7;
        // A caret inside a block comment removes it; the caret moves back by the 5 bytes of "<!--
        // ".
        QTest::newRow("block back") << "<!-- | -->" << QByteArray("<!-- ab -->") << 6 << 6 << "toggle"
                                    << QByteArray("ab") << 1;
        // An empty marker leaves the text alone.
        QTest::newRow("no marker") << "" << QByteArray("a") << 0 << 0 << "toggle" << QByteArray("a") << 0;
    }
    void commentCommands()
    {
        QFETCH(QString, marker);
        QFETCH(QByteArray, text);
        QFETCH(int, selStart);
        QFETCH(int, selEnd);
        QFETCH(QString, command);
        // The module must exist while the document is open; its first type gets the row's marker
        // through setComment.
        TFileTypeModule module;
        TEditorControl *se = documentWith(text);
        QVERIFY(se);
        setComment(module, marker);
        se->SetSelectionPositions(selStart, selEnd);
        // The key row goes through the control's shortcut; the others call the edit commands
        // directly.
        if (command == "key")
            QTest::keyClick(se, Qt::Key_Slash, Qt::ControlModifier);
        else if (command == "comment")
            ActiveEditCommands->CommentLines();
        else if (command == "uncomment")
            ActiveEditCommands->UncommentLines();
        else
            ActiveEditCommands->ToggleComment();
        QTEST(se->Utf8View().toByteArray(), "expected");
        // Caret positions are byte positions.
        QTEST(int(se->CaretPosition()), "caret");
        // One step of undo takes it all back.
        se->undo();
        // A single undo restores the original text.
        QCOMPARE(se->Utf8View().toByteArray(), text);
    }

    // Lines, columns and offsets of the go-to commands count characters.
    void gotoOnCyrillicLine_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::newRow("column") << int(TGotoKind::gkColumn) << 8 << 2 << 8;
        // A column past the end clamps to 14, the line's end.
        QTest::newRow("column past the end") << int(TGotoKind::gkColumn) << 100 << 2 << 14;
        // Column 0 clamps to 1.
        QTest::newRow("column 0") << int(TGotoKind::gkColumn) << 0 << 2 << 1;
        QTest::newRow("line keeps the column") << int(TGotoKind::gkLine) << 1 << 1 << 3;
        QTest::newRow("line 0") << int(TGotoKind::gkLine) << 0 << 1 << 3;
        QTest::newRow("line past the end") << int(TGotoKind::gkLine) << 9 << 3 << 2;
        QTest::newRow("char after CR LF") << int(TGotoKind::gkChar) << 8 << 2 << 1;
        QTest::newRow("char inside a line") << int(TGotoKind::gkChar) << 12 << 2 << 5;
        QTest::newRow("char past the end") << int(TGotoKind::gkChar) << 1000 << 3 << 2;
    }
    void gotoOnCyrillicLine()
    {
        QFETCH(int, kind);
        QFETCH(int, value);
        TEditorControl *se = documentWith(QString::fromUtf8("первая\r\nвторая строка\nx").toUtf8());
        QVERIFY(se);
        // Caret on line 2 before its third letter, the selection from its first.
        se->SetSelectionPositions(14, 18);
        // The host's go-to dialog returns this kind and value without being shown.
        FHost->GotoAnswer = std::make_pair(TGotoKind(kind), qsizetype(value));
        ActiveSearchCommands->GotoLine();
        // The host records what the dialog would have been shown.
        QCOMPARE(FHost->GotoRequests.size(), 1);
        const TGotoRequest request = FHost->GotoRequests.first();
        QCOMPARE(request.LineCount, 3);
        QCOMPARE(request.CaretLine, 2);
        QCOMPARE(request.CaretColumn, 3);
        QCOMPARE(request.SelectionStart, qsizetype(8));
        QCOMPARE(request.TextLength, qsizetype(23));
        QVERIFY(request.ColumnMax >= request.CaretColumn);
        const qsizetype caret = se->CaretPosition();
        QTEST(se->LineFromPosition(caret), "line");
        QTEST(se->ColumnFromPosition(caret), "column");
        // After the jump nothing is selected.
        QCOMPARE(se->SelectionStartPosition(), se->SelectionEndPosition());
    }

    // The spin box's range and value follow the item; Column reaches at least the caret's column.
    void gotoDialogRanges()
    {
        // A request built by hand, checking how the dialog picks ranges from it.
        TGotoRequest request;
        request.LineCount = 120;
        request.CaretLine = 57;
        request.ColumnMax = 80;
        request.CaretColumn = 300;
        request.TextLength = 5000;
        request.SelectionStart = 1234;
        TdlgGoto dialog(request);
        // The dialog opens on Line: maximum the line count, value the caret line.
        QCOMPARE(dialog.Kind(), TGotoKind::gkLine);
        QVERIFY(dialog.rbLine->isChecked());
        QCOMPARE(dialog.spnGoto->maximum(), 120);
        QCOMPARE(dialog.spnGoto->value(), 57);
        dialog.rbColumn->click();
        QCOMPARE(dialog.Kind(), TGotoKind::gkColumn);
        // Column's maximum is the larger of ColumnMax and the caret column: 300 here.
        QCOMPARE(dialog.spnGoto->maximum(), 300);
        QCOMPARE(dialog.spnGoto->value(), 300);
        // With the caret at column 7, ColumnMax 80 is the larger one.
        request.CaretColumn = 7;
        TdlgGoto narrow(request);
        narrow.rbColumn->click();
        QCOMPARE(narrow.spnGoto->maximum(), 80);
        // Char's maximum is the text length and its value the selection start.
        dialog.rbChar->click();
        QCOMPARE(dialog.spnGoto->maximum(), 5000);
        QCOMPARE(dialog.Value(), qsizetype(1234));
    }

    void binaryAsHex()
    {
        const QString binary = path("data.bin");
        WriteFile(binary, QByteArray("\x00\xff\n\x10", 4));
        TEditorControl *se = documentWith("abXYcd");
        QVERIFY(se);
        // The selected "XY" is replaced by the file's bytes written as hex digits.
        se->SetSelectionPositions(2, 4);
        FHost->AnyFileDialogName = binary;
        ActiveEditCommands->InsertBinaryAsHex();
        // The file's four bytes appear as upper-case pairs in place of the selection.
        QCOMPARE(se->Utf8View().toByteArray(), QByteArray("ab00FF0A10cd"));
        QCOMPARE(FHost->AnyFileDialogs, QList<bool>{false});

        // Back to bytes: the selection's digits, blanks and breaks skipped.
        const QString out = path("out.bin");
        // Bytes 2 to 10 hold the eight digits just inserted.
        se->SetSelectionPositions(2, 10);
        FHost->AnyFileDialogName = out;
        ActiveFileCommands->SaveHexAsBinary();
        // The digits are written back as the original four bytes, with no notification.
        QCOMPARE(ReadFile(out), QByteArray("\x00\xff\n\x10", 4));
        QVERIFY(FHost->Notifications.isEmpty());
    }

    void hexErrorsWriteNothing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a digit") << QByteArray("0A 1B\n  ж0")
                                     << "Line 2, column 3 holds a character that is not a hexadecimal digit. "
                                        "Nothing was written.";
        // One digit is left without a partner after the CR LF.
        QTest::newRow("odd count") << QByteArray("0A\r\n1")
                                   << "The hexadecimal digit at line 2, column 1 has no pair: the number of digits "
                                      "is odd. Nothing was written.";
    }
    void hexErrorsWriteNothing()
    {
        QFETCH(QByteArray, text);
        const QString out = path("out.bin");
        WriteFile(out, "old");
        QVERIFY(documentWith(text));
        FHost->AnyFileDialogName = out;
        ActiveFileCommands->SaveHexAsBinary();
        // The error is the first notification.
        QTEST(FHost->Notifications.value(0), "message");
        // A bad hex text is refused before the save dialog, and the old file keeps its bytes.
        QVERIFY(FHost->AnyFileDialogs.isEmpty());
        QCOMPARE(ReadFile(out), QByteArray("old"));
    }

    void insertFromFileTakesTheDocumentsBreak()
    {
        const QString inserted = path("part.txt");
        // A cp1251 text with CR LF, CR and LF breaks.
        WriteFile(inserted, QByteArray("\xef\xf0\xe8\r\nb\rc\n"));
        TEditorControl *se = documentWith("1\n2\n3");
        QVERIFY(se);
        // Bytes 2 to 3 select the "2"; the inserted file replaces it.
        se->SetSelectionPositions(2, 3);
        FHost->OpenDialogNames = {inserted};
        FHost->OpenDialogCodepage = 1251;
        ActiveEditCommands->InsertFromFile();
        // Every break of the inserted text becomes the document's LF, and its letters arrive in
        // UTF-8.
        QCOMPARE(se->Utf8View().toByteArray(), QString::fromUtf8("1\nпри\nb\nc\n\n3").toUtf8());
        // Not a regular file: refused with a message, nothing inserted.
        FHost->OpenDialogNames = {FDir->path()};
        // A folder is refused with a notification holding its path in native separators, and
        // nothing is inserted.
        ActiveEditCommands->InsertFromFile();
        QCOMPARE(FHost->Notifications.size(), 1);
        QVERIFY(FHost->Notifications.first().contains(QDir::toNativeSeparators(FDir->path())));
    }

    void openFileAtCaretIsRelativeToTheDocument()
    {
        QDir().mkpath(path("sub"));
        WriteFile(path("sub/target.txt"), "target");
        WriteFile(path("sub/list.txt"), "first\n  target.txt  \n");
        QVERIFY(EditorManager->OpenFileAuto(path("sub/list.txt")));
        TEditorControl *se = control(ActiveEditor);
        // Byte 8 is the "t" after the two blanks.
        se->SetCaretPosition(8);
        ActiveFileCommands->OpenFileAtCaret();
        // The name resolves against the document's folder "sub", not the working folder.
        QCOMPARE(ActiveEditor->GetFileName(), path("sub/target.txt"));
    }

    void sendByMail()
    {
        FOpened.clear();
        // The mailto handler is redirected to openUrl so no mail program starts.
        QDesktopServices::setUrlHandler("mailto", this, "openUrl");
        TEditorControl *se = documentWith(QString::fromUtf8("a#b\r\nжи").toUtf8());
        QVERIFY(se);
        ActiveFileCommands->SendByMail();
        // The body is percent-encoded: "#" as %23, CR LF as %0D%0A, the letters as their UTF-8
        // bytes.
        QCOMPARE(FOpened, QStringList{"mailto:?body=a%23b%0D%0A%D0%B6%D0%B8"});
        // Too long for the hand-off: said so, nothing cut and sent.
        se->LoadUtf8(QByteArray(200 * 1024, 'x'), false);
        // 200 KiB of text is too long to hand over: one notification and no second URL.
        ActiveFileCommands->SendByMail();
        QCOMPARE(FOpened.size(), 1);
        QCOMPARE(FHost->Notifications.size(), 1);
        QDesktopServices::unsetUrlHandler("mailto");
    }

    void linkClicks_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("at");
        QTest::addColumn<bool>("alwaysShow");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("opened");
        // The link stops before "?q", which is not opened with it.
        QTest::newRow("always shown") << QByteArray("see http://example.com/x?q now") << 11 << true << false << false
                                      << "http://example.com/x";
        // Without always-shown links a plain click opens nothing.
        QTest::newRow("not shown, no Ctrl") << QByteArray("see http://example.com/x now") << 11 << false << false
                                            << false << "";
        // With Ctrl a click opens the link even when links are not always shown.
        QTest::newRow("not shown, Ctrl") << QByteArray("see http://example.com/x now") << 11 << false << true
                                         << false << "http://example.com/x";
        QTest::newRow("www") << QByteArray("(www.example.org)") << 3 << true << false << false
                             << "http://www.example.org";
        // An e-mail address opens as mailto; the trailing "?" is left out.
        QTest::newRow("e-mail") << QByteArray("to: me@example.org?") << 6 << true << false << false
                                << "mailto:me@example.org";
        // A telnet link asks first; No opens nothing.
        QTest::newRow("telnet, No") << QByteArray("telnet://host.example.org") << 3 << true << false << false << "";
        QTest::newRow("telnet, Yes") << QByteArray("telnet://host.example.org") << 3 << true << false << true
                                     << "telnet://host.example.org";
        // A file URL is not opened, even with Yes scripted, and raises no question.
        QTest::newRow("file URL") << QByteArray("file:///etc/passwd") << 9 << true << false << true << "";
        // An ordinary word opens nothing.
        QTest::newRow("plain word") << QByteArray("plain words") << 2 << true << true << true << "";
    }
    void linkClicks()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, at);
        QFETCH(bool, alwaysShow);
        QFETCH(bool, ctrl);
        QFETCH(bool, yes);
        QFETCH(QString, opened);
        FOpened.clear();
        // Each scheme a row could open goes to openUrl, so any opening is recorded.
        for (const char *scheme : {"http", "mailto", "telnet", "file"})
            QDesktopServices::setUrlHandler(scheme, this, "openUrl");
        TFileTypeModule module;
        // Without AlwaysShowURL, links need Ctrl to open.
        module.TH.AlwaysShowURL = alwaysShow;
        TEditorControl *se = documentWith(text);
        QVERIFY(se);
        se->SetCaretPosition(0);
        // The scripted answer is used only by the telnet question.
        answer({yes ? QMessageBox::Yes : QMessageBox::No});
        // Clicks the point of byte "at", inside the row's link.
        QTest::mouseClick(se->viewport(), Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier,
                          se->PointFromPosition(at));
        // At most one URL, exactly as the row gives it.
        QCOMPARE(FOpened, opened.isEmpty() ? QStringList() : QStringList{opened});
        // Only telnet links raise a question.
        QCOMPARE(FQuestions.size(), text.startsWith("telnet") ? 1 : 0);
        // A click that opened a link leaves the caret where it was.
        if (!opened.isEmpty())
            QCOMPARE(se->CaretPosition(), qsizetype(0));
        for (const char *scheme : {"http", "mailto", "telnet", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // Brackets at the caret, or just before it, are marked with their partner:
    // 'P' a found pair, 'L' a bracket without one.
    void bracketHighlight_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("marks");
        // The caret on "(" at 1 marks it and its partner ")" at 7.
        QTest::newRow("open bracket") << QByteArray("f(a[b]c) )") << 1 << ".P.....P..";
        // A caret just after an open bracket marks that pair too.
        QTest::newRow("after an open bracket") << QByteArray("f(a[b]c) )") << 2 << ".P.....P..";
        // After "]" at 5 its partner "[" at 3 is marked.
        QTest::newRow("after a close bracket") << QByteArray("f(a[b]c) )") << 6 << "...P.P....";
        // The last ")" has no partner and is marked L.
        QTest::newRow("without partner") << QByteArray("f(a[b]c) )") << 9 << ".........L";
        QTest::newRow("no bracket") << QByteArray("f(a[b]c) )") << 0 << "..........";
        // From the end, the closing bracket's partner is the first "(", past the inner pairs.
        QTest::newRow("nested, backwards") << QByteArray("((a)(b))") << 8 << "P......P";
        // A bracket inside a string or comment is not the partner of one outside.
        QTest::newRow("bracket in a string") << QByteArray("f(\")\", x)") << 1 << ".P......P";
        // The "}" inside the comment does not close the first "{".
        QTest::newRow("bracket in a comment") << QByteArray("{ /* } */ }") << 0 << "P.........P";
    }
    void bracketHighlight()
    {
        QFETCH(int, caret);
        TFileTypeModule module;
        // Gives the bracket marks a colour before the document opens.
        module.TH.HighlightBracketsColor = clRed;
        QFETCH(QByteArray, text);
        TEditorControl *se = documentWith(text);
        QVERIFY(se);
        // A C++ lexer styles strings and comments, which the matching looks at.
        se->setLexer(new QsciLexerCPP(se));
        // Styles the whole text at once, from 0 to the end, so the styles exist before the caret
        // moves.
        se->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
        const auto shown = [se] {
            QString s;
            // BracketMarkAt gives 0 for none, 1 for a pair and 2 for a lone bracket, an index into
            // ".PL".
            for (qsizetype i = 0; i < se->TextLength(); ++i)
                s += ".PL"[se->BracketMarkAt(i)];
            return s;
        };
        se->SetCaretPosition(caret);
        QFETCH(QString, marks);
        // The marks update asynchronously, hence the polling.
        QTRY_COMPARE(shown(), marks);
        // Selecting clears the marks.
        se->SetSelectionPositions(0, 2);
        // A selection removes all marks.
        QTRY_COMPARE(shown(), QString(marks.size(), u'.'));
    }
};

int main(int argc, char *argv[])
{
    // The web engine refuses to start as root with its sandbox on.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --no-sandbox");
    // The attribute has to be set before the application object exists for the web engine to
    // start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_Documents test;
    // Records the source folder so the test can find its data files.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Documents.moc"
