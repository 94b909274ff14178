/*
 * Drives a TProject against a real editor factory, a test host and files in a temporary folder,
 * checking loading, the prompts before a project is replaced, invalid project files, saving,
 * closing and the project panel. Each test starts from init, which builds fresh global state: the
 * files a.txt, b.txt and c.txt, a new editor factory installed as EditorManager, and a new project
 * installed as CurrentProject. File dialogs and message prompts are answered from the fields
 * FDialogAnswer and FAnswers, and each prompt text is recorded in FQuestions. cleanup then tears
 * all of this down, with the folder removed last.
 */
#include "TestFiles.h"
#include "../documents/TestHost.h"

#include "documents/EditorControl.h"
#include "documents/EditorFactory.h"
#include "documents/PromptService.h"
#include "marks/HistoryLists.h"
#include "platform/Folders.h"
#include "projects/Project.h"
#include "projects/ProjectForm.h"
#include "projects/ProjectFile.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using KorvexTest::ReadFile;
using KorvexTest::WriteFile;

// The project object with real documents: loading, saving, closing, replacing.
class tst_Project : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FDir;
    // Host whose Notifications the tests count and whose SaveDialogName picks the name for a
    // save-as.
    std::unique_ptr<TTestHost> FHost;
    std::unique_ptr<THistoryLists> FLists;
    std::shared_ptr<TProject> FProject;
    // Every prompt text shown during a test, in order, so tests can check whether the project
    // asked and with what wording.
    QStringList FQuestions;
    // Replies to prompts, taken from the front; once the queue is empty every prompt is answered
    // No.
    QList<QMessageBox::StandardButton> FAnswers;
    // File name returned by the project's ExecuteDialog; an empty value makes the dialog report
    // cancellation.
    QString FDialogAnswer;
    // Counts the project's change events, so tests can check that a bulk operation raises exactly
    // one.
    int FChanges = 0;

    QString path(const QString &name) const { return FDir->filePath(name); }
    void writeProject(const QString &name, const QStringList &files, const QString &last = {})
    {
        QVERIFY(WriteProjectFile(path(name), {last, files}).ok);
    }
    // Display paths of the open editors in the manager's order, which tests compare against the
    // order files were opened in.
    static QStringList openFiles()
    {
        QStringList names;
        for (int i = 0; i < EditorManager->GetCount(); ++i)
            names << EditorManager->GetEditor(i)->GetDisplayPath();
        return names;
    }

private slots:
    // Test mode sends QStandardPaths locations to test folders, so no run touches the user's real
    // settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        FHost = std::make_unique<TTestHost>();
        // The data folder sits inside the temporary directory, so anything written there is
        // removed with it.
        Korvex::Folders::SetDataFolder(path("data"));
        FLists = std::make_unique<THistoryLists>();
        FLists->SetFolder(FDir->path());
        EditorManager = std::make_shared<TEditorFactory>();
        FProject = std::make_shared<TProject>();
        // The project's file dialog returns FDialogAnswer and succeeds only when that name is
        // non-empty.
        FProject->ExecuteDialog = [this](bool, QString &fileName) {
            fileName = FDialogAnswer;
            return !fileName.isEmpty();
        };
        FChanges = 0;
        FProject->SetOnChange([this] { ++FChanges; });
        // The global is set so code that reaches the project through CurrentProject works on this
        // instance.
        CurrentProject = FProject;
        FQuestions.clear();
        FAnswers.clear();
        FDialogAnswer.clear();
        // Records each prompt and answers from FAnswers, defaulting to No.
        Korvex::TPromptService::SetAnswerer([this](const QString &text, QMessageBox::StandardButtons, QMessageBox::Icon) {
            FQuestions << text;
            return FAnswers.isEmpty() ? QMessageBox::No : FAnswers.takeFirst();
        });
        // Each file holds "text of " plus its name, which openProjectDoesNotSaveDocuments checks
        // stays unchanged on disk.
        for (const char *name : {"a.txt", "b.txt", "c.txt"})
            WriteFile(path(QString::fromLatin1(name)), QByteArray("text of ") + name);
    }

    void cleanup()
    {
        // With the queue cleared, any prompt raised while closing documents is answered No.
        FAnswers.clear();
        // Documents are closed before the host, project and global references are released, and
        // the temporary folder is deleted only at the end.
        EditorManager->CloseAll();
        FHost.reset();
        FProject.reset();
        ReleaseGlobalReferences();
        FLists.reset();
        Korvex::TPromptService::SetAnswerer({});
        FDir.reset();
    }

    // Loading opens only the last file, records the project at the top of the
    // recent projects and raises the change event once.
    void loadOpensLastFile()
    {
        // b.txt is the last file, so it is the only document LoadProject opens.
        writeProject("p.kvp", {path("a.txt"), path("b.txt")}, path("b.txt"));
        QVERIFY(FProject->LoadProject(path("p.kvp")));
        QCOMPARE(FProject->GetFiles(), (QStringList{path("a.txt"), path("b.txt")}));
        QCOMPARE(openFiles(), QStringList{path("b.txt")});
        QCOMPARE(FProject->GetProjectName(), QStringLiteral("p.kvp"));
        QVERIFY(FProject->IsStored());
        QVERIFY(!FProject->IsModified());
        // One change event for the whole load, not one per listed file.
        QCOMPARE(FChanges, 1);
        QCOMPARE(FLists->List(THistoryLists::hlProjects).FileNames(), QStringList{path("p.kvp")});
        FProject->OpenAllFiles();
        // a.txt opens after the already-open b.txt, so the editor order is b then a.
        QCOMPARE(openFiles(), (QStringList{path("b.txt"), path("a.txt")}));
    }

    // Every way of replacing a modified project asks first; Cancel keeps it.
    void replacingModifiedProjectAsks_data()
    {
        QTest::addColumn<bool>("fromDocumentManager");
        QTest::newRow("recent projects") << false;
        QTest::newRow(".kvp opened as a file") << true;
    }
    void replacingModifiedProjectAsks()
    {
        QFETCH(bool, fromDocumentManager);
        writeProject("one.kvp", {path("a.txt")});
        writeProject("two.kvp", {path("b.txt")}, path("b.txt"));
        QVERIFY(FProject->LoadProject(path("one.kvp")));
        FProject->AddFile(path("c.txt"));
        QVERIFY(FProject->IsModified());
        // The two routes replace the project in different ways: the document manager opening a
        // .kvp, or ChangeProject directly.
        const auto change = [&] {
            if (fromDocumentManager)
                EditorManager->OpenFileAuto(path("two.kvp"));
            else
                FProject->ChangeProject(path("two.kvp"));
        };

        // Cancel keeps one.kvp with both its files, a.txt and the added c.txt.
        FAnswers = {QMessageBox::Cancel};
        change();
        QCOMPARE(FQuestions, QStringList{QStringLiteral("Save changes to project \"one.kvp\"?")});
        QCOMPARE(FProject->GetProjectFileName(), path("one.kvp"));
        QCOMPARE(FProject->GetFiles().size(), 2);

        // No replaces the project without saving: a second question is asked, and one.kvp on disk
        // still lacks c.txt.
        FAnswers = {QMessageBox::No};
        change();
        QCOMPARE(FQuestions.size(), 2);
        QCOMPARE(FProject->GetProjectFileName(), path("two.kvp"));
        QCOMPARE(FProject->GetFiles(), QStringList{path("b.txt")});
        QVERIFY(!ReadFile(path("one.kvp")).contains("c.txt"));
    }

    // A project that lists itself (or another project) opens without recursing;
    // the project entries are skipped with a notification.
    void selfReferenceDoesNotRecurse()
    {
        // self.kvp lists itself and other.kvp, and names itself as the last file.
        writeProject("self.kvp", {path("a.txt"), path("self.kvp"), path("other.kvp")}, path("self.kvp"));
        writeProject("other.kvp", {path("self.kvp")}, path("self.kvp"));
        QVERIFY(EditorManager->OpenFileAuto(path("self.kvp")));
        QCOMPARE(FProject->GetProjectFileName(), path("self.kvp"));
        QCOMPARE(FProject->GetFiles(), QStringList{path("a.txt")});
        // The last file pointed at a skipped entry, so it is cleared.
        QCOMPARE(FProject->GetLastFile(), QString());
        // One notification for each skipped project entry, self.kvp first and other.kvp last.
        QCOMPARE(FHost->Notifications.size(), 2);
        QVERIFY(FHost->Notifications.last().contains(path("other.kvp")));
        FProject->OpenAllFiles();
        QCOMPARE(openFiles(), QStringList{path("a.txt")});
    }

    // A malformed or unreadable project file leaves the current project alone.
    void invalidFileKeepsProject_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("malformed") << QByteArray("<Project><Count>1") << "not a valid project file";
        QTest::newRow("absurd count") << QByteArray("<Project><Count>99999999</Count></Project>")
                                      << "not a valid project file";
    }
    void invalidFileKeepsProject()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        writeProject("good.kvp", {path("a.txt")});
        QVERIFY(FProject->LoadProject(path("good.kvp")));
        WriteFile(path("bad.kvp"), text);
        FAnswers = {QMessageBox::Yes};
        // ChangeProject fails and the project stays good.kvp; the single notification names both
        // the reason and the bad file.
        QVERIFY(!FProject->ChangeProject(path("bad.kvp")));
        QCOMPARE(FProject->GetProjectFileName(), path("good.kvp"));
        QCOMPARE(FProject->GetFiles(), QStringList{path("a.txt")});
        QCOMPARE(FHost->Notifications.size(), 1);
        QVERIFY(FHost->Notifications.first().contains(message));
        QVERIFY(FHost->Notifications.first().contains(path("bad.kvp")));
    }

    // Opening another project keeps the last file in the old project's file but
    // leaves its modified documents alone.
    void openProjectDoesNotSaveDocuments()
    {
        writeProject("one.kvp", {path("a.txt")}, path("a.txt"));
        writeProject("two.kvp", {path("b.txt")});
        QVERIFY(FProject->LoadProject(path("one.kvp")));
        // Edits the active document, a.txt, which the load opened as the last file.
        static_cast<TEditorControl *>(ActiveEditor->GetEditControl())->setText(QStringLiteral("edited"));
        FDialogAnswer = path("two.kvp");
        // OpenProject takes two.kvp from the dialog answer.
        FProject->OpenProject();
        QCOMPARE(FProject->GetProjectFileName(), path("two.kvp"));
        // The edit was not written to disk, and no save prompt was shown.
        QCOMPARE(ReadFile(path("a.txt")), QByteArray("text of a.txt"));
        QVERIFY(FQuestions.isEmpty());
    }

    // Saving drops files gone from the disk but keeps entries of open documents,
    // also an untitled one (renamed with it when the save names it).
    void saveKeepsOpenDocuments_data()
    {
        QTest::addColumn<QString>("untitledSavedAs");
        QTest::newRow("untitled stays untitled") << QString();
        QTest::newRow("untitled saved under a name") << "named.txt";
    }
    void saveKeepsOpenDocuments()
    {
        QFETCH(QString, untitledSavedAs);
        // An empty name opens an untitled document; its title is what the project stores for it.
        QVERIFY(EditorManager->OpenFileAuto(QString()));
        const QString title = ActiveEditor->GetTitle();
        static_cast<TEditorControl *>(ActiveEditor->GetEditControl())->setText(QStringLiteral("new"));
        // Name the save dialog returns when SaveProject asks where to store the new project.
        FDialogAnswer = path("p.kvp");
        // Until it is saved, a new project is named Project1.kvp.
        FProject->NewProject();
        QCOMPARE(FProject->GetProjectFileName(), QStringLiteral("Project1.kvp"));
        FProject->AddFile(path("a.txt"));
        // gone.txt never exists on disk, so the save drops it.
        FProject->AddFile(path("gone.txt"));
        FProject->AddFile(title);
        // An empty name leaves the untitled document untitled; a name saves it under that file,
        // and the project entry follows it.
        FHost->SaveDialogName = untitledSavedAs.isEmpty() ? QString() : path(untitledSavedAs);
        QVERIFY(FProject->SaveProject());
        const QString expected = untitledSavedAs.isEmpty() ? title : path(untitledSavedAs);
        // a.txt is kept, gone.txt is dropped, and the untitled entry is either its title or the
        // new path.
        QCOMPARE(FProject->GetFiles(), (QStringList{path("a.txt"), expected}));
        QCOMPARE(ReadProjectFile(path("p.kvp")).content.Files, FProject->GetFiles());
        QVERIFY(!FProject->IsModified());
        QCOMPARE(FProject->GetProjectFileName(), path("p.kvp"));
    }

    // Closing the project closes its documents and leaves the others open.
    void closeProjectClosesItsDocuments()
    {
        writeProject("p.kvp", {path("a.txt"), path("b.txt")}, path("a.txt"));
        QVERIFY(FProject->LoadProject(path("p.kvp")));
        FProject->OpenAllFiles();
        // c.txt is opened outside the project and must survive CloseProject.
        QVERIFY(EditorManager->OpenFileAuto(path("c.txt")));
        FProject->CloseProject();
        QCOMPARE(openFiles(), QStringList{path("c.txt")});
        QVERIFY(!FProject->HasProject());
        QVERIFY(FProject->GetFiles().isEmpty());
    }

    // Adding every open document changes the project once.
    void addOpenFilesChangesOnce()
    {
        for (const char *name : {"a.txt", "b.txt", "c.txt"})
            QVERIFY(EditorManager->OpenFileAuto(path(QString::fromLatin1(name))));
        FProject->NewProject();
        // Uppercase on purpose: AddOpenFiles then treats the open b.txt as already listed.
        FProject->AddFile(path("B.TXT"));
        // Resets the counter so only AddOpenFiles is counted.
        FChanges = 0;
        FProject->AddOpenFiles();
        QCOMPARE(FChanges, 1);
        // a.txt and c.txt are appended after B.TXT; b.txt is not added a second time.
        QCOMPARE(FProject->GetFiles(), (QStringList{path("B.TXT"), path("a.txt"), path("c.txt")}));
    }

    // The panel: project files, then the other open documents; a bulk change
    // refreshes it once; selecting a project file makes it the last file.
    void panelListsProjectThenOthers()
    {
        for (const char *name : {"a.txt", "b.txt", "c.txt"})
            QVERIFY(EditorManager->OpenFileAuto(path(QString::fromLatin1(name))));
        writeProject("p.kvp", {path("a.txt"), path("gone.txt")});
        QVERIFY(FProject->LoadProject(path("p.kvp")));
        TfrmProject panel(nullptr);
        panel.show();
        const int before = panel.RefreshCount();
        // 500 single adds plus a bulk add must cause only one panel refresh.
        for (int i = 0; i < 500; ++i)
            FProject->AddFile(path(QStringLiteral("many%1.txt").arg(i)));
        FProject->AddOpenFiles();
        QTRY_COMPARE(panel.RefreshCount(), before + 1);
        // Running the event loop again shows that no second refresh was queued.
        QCoreApplication::processEvents();
        QCOMPARE(panel.RefreshCount(), before + 1);
        QTreeWidgetItem *projectNode = panel.TV->topLevelItem(0);
        QTreeWidgetItem *externalNode = panel.TV->topLevelItem(1);
        // The star marks the project as modified.
        QCOMPARE(projectNode->text(0), QStringLiteral("p.kvp*"));
        // a.txt, gone.txt, the 500 manyN files, then b.txt and c.txt from AddOpenFiles (a.txt was
        // already listed): 2 + 500 + 2 = 504.
        QCOMPARE(projectNode->childCount(), 504);
        QCOMPARE(projectNode->child(0)->text(0), QStringLiteral("a.txt"));
        // The second column holds the containing folder in native separators.
        QCOMPARE(projectNode->child(0)->text(1), QDir::toNativeSeparators(FDir->path()));
        // Every open document is in the project, so the node for other documents is empty.
        QCOMPARE(externalNode->childCount(), 0);

        // Removing b.txt, which is still open, moves it under the node for other documents.
        FProject->RemoveFile(path("b.txt"));
        QTRY_COMPARE(externalNode->childCount(), 1);
        QCOMPARE(externalNode->child(0)->text(0), QStringLiteral("b.txt"));
        // Child 1 is gone.txt, so selecting it makes gone.txt the last file even though it does
        // not exist.
        panel.TV->setCurrentItem(projectNode->child(1));
        QCOMPARE(FProject->GetLastFile(), path("gone.txt"));
        // Selecting a document outside the project clears the last file.
        panel.TV->setCurrentItem(externalNode->child(0));
        QCOMPARE(FProject->GetLastFile(), QString());
    }
};

// A full application object is needed because the panel test creates widgets.
QTEST_MAIN(tst_Project)
#include "tst_Project.moc"
