/*
 * Checks how an open document reacts when another program changes, renames or deletes its file.
 * init sets up a temporary folder, host, options, an editor factory and a prompt answerer. The
 * answerer records each question, runs FWhileAsking once if it is set, and returns the next queued
 * answer, or No when the queue is empty. open() sets FileNotifyType, opens the file and waits
 * until quiet(). Tests then change the file from outside and compare the recorded questions, the
 * editor text and the modified flag.
 */
#include "TestFiles.h"
#include "TestHost.h"

#include "documents/Editor.h"
#include "documents/EditorFactory.h"
#include "documents/EditorForm.h"
#include "documents/FileWatch.h"
#include "documents/FileWatchHub.h"
#include "documents/PromptService.h"
#include "platform/Folders.h"
#include "settings/uOptions.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include <cstdio>
#include <unistd.h>

using Korvex::TFileChangedAction;
using Korvex::TPromptService;
using KorvexTest::ReadFile;
using KorvexTest::WriteFile;

Q_DECLARE_METATYPE(TFileChangedAction)

// Open documents and the other programs that write their files: what the user
// is told, what is reloaded, and that unsaved edits are never dropped unasked.
class tst_DocumentWatch : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TTestHost> FHost;
    std::unique_ptr<Korvex::TOptions> FOptions;
    QStringList FQuestions;
    // Answers given out front to back, one per question; answer() replaces the whole queue.
    QList<QMessageBox::StandardButton> FAnswers;
    // Runs inside the next question, as if another program wrote while it is open.
    std::function<void()> FWhileAsking;

    QString path(const QString &name) const { return FDir->filePath(name); }
    static TEditor *active() { return static_cast<TEditor *>(ActiveEditor.get()); }
    static QString text() { return ActiveEditor->GetEditControl()->text(); }
    // Null while watching is off, as switchedOffStopsWatching checks.
    static Korvex::TFileWatch *watch() { return active()->GetForm()->FileWatch; }
    // Every event so far has been looked at and has settled.
    static bool quiet()
    {
        // Pending file notifications must be delivered before the flags are read; without this,
        // quiet() could report true while events are still queued.
        QCoreApplication::processEvents();
        return !watch()->IsSettling() && !Korvex::TFileWatchHub::Instance()->IsGathering();
    }
    void open(const QString &file, TFileChangedAction action)
    {
        // The option is read when the file opens, so it has to be set first.
        FOptions->App.FileNotifyType = action;
        QVERIFY(EditorManager->OpenFileAuto(file));
        QVERIFY(watch());
        QTRY_VERIFY(quiet());
    }
    static QString changed(const QString &file)
    {
        // Tables pass "%1" here and substitute the real path later, in reactions().
        return QString("The File \"%1\" has been changed from an external Program.").arg(file);
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        FHost = std::make_unique<TTestHost>();
        FOptions = std::make_unique<Korvex::TOptions>();
        Korvex::Options = FOptions.get();
        Korvex::Folders::SetDataFolder(path("data"));
        EditorManager = std::make_shared<TEditorFactory>();
        FQuestions.clear();
        FAnswers.clear();
        TPromptService::SetAnswerer([this](const QString &text, QMessageBox::StandardButtons, QMessageBox::Icon) {
            FQuestions << text;
            // std::exchange empties FWhileAsking before calling it, so it runs for only one
            // question, and a question raised inside it does not run it again.
            if (const auto whileAsking = std::exchange(FWhileAsking, {}))
                whileAsking();
            return FAnswers.isEmpty() ? QMessageBox::No : FAnswers.takeFirst();
        });
    }

    void cleanup()
    {
        // Unused answers left by a test are replaced with No for any questions raised by CloseAll.
        FAnswers = {QMessageBox::No, QMessageBox::No, QMessageBox::No};
        EditorManager->CloseAll();
        FHost.reset();
        ReleaseGlobalReferences();
        TPromptService::SetAnswerer({});
        Korvex::Options = nullptr;
        FOptions.reset();
        FDir.reset();
    }

    void reactions_data()
    {
        QTest::addColumn<TFileChangedAction>("action");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QString>("outside");
        QTest::addColumn<QMessageBox::StandardButton>("button");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("modified");
        // The prompt text is the change message followed by the reload question; "%1" is filled in
        // for each row at the loop below.
        const QString prompt = changed("%1") + "\n\nReload the File?";
        const QString deleted = "The File \"%1\" has been deleted or removed.";
        using A = TFileChangedAction;
        QTest::newRow("notify keeps the edits")
            << A::fcaNotify << true << "rewrite" << QMessageBox::Ok << QStringList{changed("%1")} << "mine old" << true;
        QTest::newRow("prompt, No keeps the edits")
            << A::fcaPromptReload << true << "rewrite" << QMessageBox::No << QStringList{prompt} << "mine old" << true;
        QTest::newRow("prompt, Yes reloads")
            << A::fcaPromptReload << true << "rewrite" << QMessageBox::Yes << QStringList{prompt} << "theirs" << false;
        // Replacing the file through rename counts as a change just like rewriting it.
        QTest::newRow("prompt, replaced by rename")
            << A::fcaPromptReload << false << "rename" << QMessageBox::Yes << QStringList{prompt} << "renamed" << false;
        // fcaReload reloads silently only when there are no edits; over edits it asks, as the next
        // row shows.
        QTest::newRow("reload without edits asks nothing")
            << A::fcaReload << false << "rewrite" << QMessageBox::No << QStringList{} << "theirs" << false;
        QTest::newRow("reload over edits asks, No keeps them")
            << A::fcaReload << true << "rewrite" << QMessageBox::No << QStringList{prompt} << "mine old" << true;
        // A deletion gives one message; the text stays and the document counts as modified, since
        // only the editor holds it now.
        QTest::newRow("deleted: one message, the text stays and counts as unsaved")
            << A::fcaPromptReload << false << "delete" << QMessageBox::Ok << QStringList{deleted} << "old" << true;
        QTest::newRow("deleted while edited")
            << A::fcaNotify << true << "delete" << QMessageBox::Ok << QStringList{deleted} << "mine old" << true;
    }
    void reactions()
    {
        QFETCH(TFileChangedAction, action);
        QFETCH(bool, edited);
        QFETCH(QString, outside);
        QFETCH(QMessageBox::StandardButton, button);
        QFETCH(QStringList, questions);
        QFETCH(QString, text);
        QFETCH(bool, modified);
        const QString file = path("a.txt");
        WriteFile(file, "old");
        open(file, action);
        if (edited)
            QTest::keyClicks(ActiveEditor->GetEditControl(), "mine ");
        if (outside == "rewrite") {
            WriteFile(file, "theirs");
        } else if (outside == "rename") {
            WriteFile(path("tmp"), "renamed");
            // rename over an existing name replaces that file in one step, giving the watch a new
            // file at the same path.
            QCOMPARE(std::rename(qPrintable(path("tmp")), qPrintable(file)), 0);
        } else {
            QVERIFY(QFile::remove(file));
        }
        answer({button});
        for (QString &question : questions)
            question = question.arg(file);
        // First wait for the expected questions, then for the watch to settle, then compare again
        // so no late extra question slips through.
        QTRY_COMPARE(FQuestions, questions);
        QTRY_VERIFY(quiet());
        QCOMPARE(FQuestions, questions);
        QCOMPARE(this->text(), text);
        QCOMPARE(active()->IsModified(), modified);
        // Closing asks about what only the editor holds.
        FQuestions.clear();
        // Cancel to the close question keeps the document open for the delete branch; a question
        // is expected only while it is modified.
        answer({QMessageBox::Cancel});
        ActiveEditor->Close();
        QCOMPARE(FQuestions.size(), modified ? 1 : 0);
        if (outside == "delete") {
            // The deletion was told: saving writes the file anew without asking again.
            FQuestions.clear();
            // After the deletion was reported, Save creates the file again without a question.
            QVERIFY(ActiveEditor->Save());
            QCOMPARE(FQuestions, QStringList());
            QCOMPARE(ReadFile(file), text.toUtf8());
        }
    }

    // The document's own saves, written in place or by rename, are never reported;
    // the watch still follows the file afterwards.
    void ownSaveNotReported_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("by rename") << false;
        QTest::newRow("in place (a second name keeps the file)") << true;
    }
    void ownSaveNotReported()
    {
        QFETCH(bool, inPlace);
        const QString file = path("a.txt");
        WriteFile(file, "old");
        // A hard link gives the file a second name. b.txt shows the saved text only if the save
        // wrote into the same file; a save by rename would leave b.txt with "old".
        if (inPlace)
            QCOMPARE(::link(qPrintable(file), qPrintable(path("b.txt"))), 0);
        open(file, TFileChangedAction::fcaPromptReload);
        // Each round types at the caret, which follows the earlier typing, so the file ends up as
        // "one two old".
        for (const char *typed : {"one ", "two "}) {
            QTest::keyClicks(ActiveEditor->GetEditControl(), typed);
            QVERIFY(ActiveEditor->Save());
            QTRY_VERIFY(quiet());
        }
        QCOMPARE(FQuestions, QStringList());
        QCOMPARE(ReadFile(inPlace ? path("b.txt") : file), QByteArray("one two old"));
        // After two own saves, an outside write is still noticed: one question, answered Yes,
        // reloads "theirs".
        WriteFile(file, "theirs");
        answer({QMessageBox::Yes});
        QTRY_COMPARE(FQuestions.size(), 1);
        QTRY_COMPARE(text(), QString("theirs"));
    }

    // Another write while the question about the first is open is part of that
    // question: one question, and No keeps the text and its unsaved state.
    void rewriteWhileAskingAsksOnce()
    {
        const QString file = path("a.txt");
        WriteFile(file, "old");
        open(file, TFileChangedAction::fcaPromptReload);
        QTest::keyClicks(ActiveEditor->GetEditControl(), "mine ");
        // The second write lands while the first question is open; the wait ensures the watch has
        // seen it before the answer (No, since none is queued) returns.
        FWhileAsking = [&] {
            WriteFile(file, "second write");
            QTRY_VERIFY(watch()->IsSettling());
        };
        WriteFile(file, "first");
        QTRY_COMPARE(FQuestions.size(), 1);
        QTRY_VERIFY(quiet());
        QCOMPARE(FQuestions.size(), 1);
        QCOMPARE(text(), QString("mine old"));
        QVERIFY(active()->IsModified());
        // Saving now is still over another program's text: it asks.
        FQuestions.clear();
        // No answers queued means the overwrite question gets No, so Save returns false and the
        // second write stays on disk.
        QVERIFY(!ActiveEditor->Save());
        QCOMPARE(FQuestions, QStringList{QString("File \"%1\" changed on disk since it was opened; overwrite?").arg(file)});
        QCOMPARE(ReadFile(file), QByteArray("second write"));
    }

    // Another program writing 1 MB in ten pieces, a moment apart: one reload, of all of it.
    void chunkedWriteReloadsOnce()
    {
        const QString file = path("big.txt");
        WriteFile(file, "old");
        open(file, TFileChangedAction::fcaPromptReload);
        // Each reload is one question answered Yes.
        answer(QList<QMessageBox::StandardButton>(10, QMessageBox::Yes));
        QProcess writer;
        // The file path is passed as $0. Ten appends of 100000 "x" bytes, 0.1 s apart, plus the 3
        // bytes of "old" give 1000003 bytes.
        writer.start("sh", {"-c", "for i in 1 2 3 4 5 6 7 8 9 10; do head -c 100000 /dev/zero | tr '\\0' x >>\"$0\"; "
                                  "sleep 0.1; done",
                            file});
        QVERIFY(writer.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(writer.state(), QProcess::NotRunning, 20000);
        QCOMPARE(QFileInfo(file).size(), 1000003);
        QTRY_COMPARE(text().size(), 1000003);
        QTRY_VERIFY(quiet());
        QCOMPARE(FQuestions, QStringList{changed(file) + "\n\nReload the File?"});
        QVERIFY(!active()->IsModified());
    }

    // Watching follows the setting when the options are applied to all documents.
    void switchedOffStopsWatching()
    {
        const QString file = path("a.txt");
        WriteFile(file, "old");
        open(file, TFileChangedAction::fcaPromptReload);
        // Disabling the option and applying it to all documents removes the form's watch.
        FOptions->App.FileNotifyType = TFileChangedAction::fcaDisabled;
        EditorManager->ApplyOptionsToAll();
        QCOMPARE(active()->GetForm()->FileWatch, nullptr);
        FOptions->App.FileNotifyType = TFileChangedAction::fcaNotify;
        // Turning it back on creates a watch on the same file, which then reports the next write
        // with a plain notice.
        EditorManager->ApplyOptionsToAll();
        QVERIFY(watch());
        QCOMPARE(watch()->FileName(), file);
        WriteFile(file, "theirs");
        QTRY_COMPARE(FQuestions, QStringList{changed(file)});
    }

private:
    // Replaces, rather than extends, the queue of answers for the next questions.
    void answer(QList<QMessageBox::StandardButton> answers) { FAnswers = std::move(answers); }
};

// QTEST_MAIN builds a full application, as the editor forms require.
QTEST_MAIN(tst_DocumentWatch)
#include "tst_DocumentWatch.moc"
