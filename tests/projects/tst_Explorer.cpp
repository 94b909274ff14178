/*
 * Drives the explorer panel TfrmExplorer over real folders created in a temporary folder. A
 * TTestHost records notifications and folder requests, and an editor factory records the files
 * that were opened. init sets the global options, the editor manager and a prompt answerer before
 * it creates the form, and cleanup releases them in reverse order. Folder walks and rereads finish
 * asynchronously, so the helpers and QTRY checks wait until a folder is shown or loaded before
 * inspecting the tree.
 */
#include "TestFiles.h"
#include "../documents/TestHost.h"

#include "documents/EditorFactory.h"
#include "documents/PromptService.h"
#include "platform/Folders.h"
#include "projects/ExplorerForm.h"
#include "projects/ExplorerInput.h"
#include "projects/ExplorerModel.h"
#include "settings/uOptions.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <sys/stat.h>

using KorvexTest::WriteFile;

// The explorer panel on real folders: the file-type mask, favourites, opening
// files from the tree and the folder box, and reading folders again.
class tst_Explorer : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TTestHost> FHost;
    std::unique_ptr<Korvex::TOptions> FOptions;
    std::unique_ptr<TfrmExplorer> FForm;

    QString path(const QString &name) const { return FDir->filePath(name); }
    TExplorerModel *model() const { return FForm->Model(); }

    // Shows a folder and waits until the walk reached it.
    bool show(const QString &folder)
    {
        FForm->ShowFolder(folder);
        // Succeeds only if the walk ends within ten seconds and stops on the cleaned form of the
        // folder, so a trailing separator or a .. still matches.
        return QTest::qWaitFor([this] { return !FForm->IsShowingFolder(); }, 10000)
               && FForm->CurrentPath() == QDir::cleanPath(folder);
    }
    QStringList childNames(const QModelIndex &folder) const
    {
        QStringList names;
        for (int row = 0; row < model()->rowCount(folder); ++row)
            names << model()->index(row, 0, folder).data().toString();
        return names;
    }
    bool waitLoaded(const QModelIndex &folder) const
    {
        // Waits until the model reports that it has read the folder's entries.
        return QTest::qWaitFor([&] { return model()->IsLoaded(folder); }, 10000);
    }
    static QStringList sorted(QStringList names)
    {
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            // Uses the model's own ordering, treating every name as a file, so the expected lists
            // match the tree's order.
            return FolderEntryLess({a, false}, {b, false});
        });
        return names;
    }
    void press(QWidget *widget, Qt::Key key) { QTest::keyClick(widget, key); }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        FHost = std::make_unique<TTestHost>();
        Korvex::Folders::SetDataFolder(path("data"));
        FOptions = std::make_unique<Korvex::TOptions>();
        // Options and EditorManager are globals; they are set here before the form exists and
        // cleared in cleanup.
        Korvex::Options = FOptions.get();
        EditorManager = std::make_shared<TEditorFactory>();
        // Every prompt is answered No, so no dialog ever blocks a test.
        Korvex::TPromptService::SetAnswerer(
            [](const QString &, QMessageBox::StandardButtons, QMessageBox::Icon) { return QMessageBox::No; });
        FForm = std::make_unique<TfrmExplorer>();
        FForm->resize(300, 600);
        FForm->show();
    }

    void cleanup()
    {
        // Released in the reverse order of init: the form first, then the open editors and their
        // manager, then the options and host.
        FForm.reset();
        EditorManager->CloseAll();
        EditorManager.reset();
        Korvex::Options = nullptr;
        FOptions.reset();
        FHost.reset();
        Korvex::TPromptService::SetAnswerer({});
        FDir.reset();
    }

    void typedPath_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // ~ expands only at the start of a path; surrounding spaces are trimmed, .. and doubled
        // separators collapse, and a blank entry gives an empty path.
        QTest::newRow("home") << "~" << QDir::homePath();
        QTest::newRow("below home") << " ~/a/../b/ " << QDir::homePath() + "/b";
        QTest::newRow("tilde inside a name") << "/x/~y" << "/x/~y";
        QTest::newRow("doubled separators") << "/tmp//x/" << "/tmp/x";
        QTest::newRow("blank") << "  " << "";
    }
    void typedPath()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(ExplorerPath(typed), expected);
    }

    // Without an all-files entry the last entry is chosen first; folders always pass.
    void maskShowsFoldersAndMatchingFiles_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("two masks, case ignored")
            << "*.txt;*.log" << QStringList{"sub", "x.cpp", "A.TXT", "b.log", "notes.txt"};
        QTest::newRow("all files, names without a dot too")
            << "*.*" << QStringList{"sub", "x.cpp", "A.TXT", "b.log", "c.cpp", "Makefile", "notes.txt", "notes.txt.bak"};
        // A set, a dot, then three characters with o in the middle: of the files only b.log
        // matches.
        QTest::newRow("set and single character") << "[ab].?o?" << QStringList{"sub", "x.cpp", "b.log"};
    }
    void maskShowsFoldersAndMatchingFiles()
    {
        QFETCH(QString, mask);
        QFETCH(QStringList, shown);
        QVERIFY(QDir().mkpath(path("f/sub")));
        QVERIFY(QDir().mkpath(path("f/x.cpp"))); // a folder with a file's name
        for (const char *name : {"A.TXT", "b.log", "c.cpp", "Makefile", "notes.txt", "notes.txt.bak"})
            WriteFile(path("f/") + QLatin1String(name), "x");
        // The filter text alternates caption and mask; with no all-files entry the last entry,
        // Chosen, is selected.
        FForm->SetFilter("C++ files|*.cpp|Chosen|" + mask);
        QCOMPARE(FForm->cbFilter->count(), 2);
        QCOMPARE(FForm->cbFilter->currentText(), QString("Chosen"));
        QVERIFY(show(path("f")));
        const QModelIndex folder = FForm->FT->currentIndex();
        QVERIFY(FForm->FT->isExpanded(folder));
        // Folders are listed first, then the files that match, in sorted order.
        QCOMPARE(childNames(folder), shown);
    }

    // The entry that shows every file is chosen first, wherever it stands, so a
    // folder shown for a document lists the document.
    void allFilesEntryChosenFirst()
    {
        FForm->SetFilter("Any Files|*.*|C++ files|*.cpp|Go Files|*.go");
        QCOMPARE(FForm->cbFilter->currentText(), QString("Any Files"));
    }

    // A new mask reaches the folders read so far; the open subfolder stays open
    // whether the files change in a few runs or in many.
    void changingFilterRereadsShownFolders_data()
    {
        QTest::addColumn<int>("files");
        QTest::newRow("few") << 4;
        QTest::newRow("many runs") << 300;
    }
    void changingFilterRereadsShownFolders()
    {
        QFETCH(int, files);
        QVERIFY(QDir().mkpath(path("f/open/inner")));
        QStringList texts, all;
        for (int i = 0; i < files; ++i) {
            // Four-digit numbers keep name order equal to number order, and each .txt has a .dat
            // twin that sorts between it and the next one. Switching masks therefore removes or
            // adds every other row, which with 300 pairs makes 300 separate runs.
            const QString even = QStringLiteral("n%1.txt").arg(i, 4, 10, QLatin1Char('0'));
            const QString odd = QStringLiteral("n%1.dat").arg(i, 4, 10, QLatin1Char('0'));
            WriteFile(path("f/") + even, "x");
            WriteFile(path("f/") + odd, "x");
            texts << even;
            all << even << odd;
        }
        // All uses *.*, so it starts selected and the first listing shows every file.
        FForm->SetFilter("Text|*.txt|All|*.*");
        QVERIFY(show(path("f/open")));
        // Persistent indexes survive the rows being inserted and removed around them.
        const QPersistentModelIndex open = FForm->FT->currentIndex();
        const QPersistentModelIndex folder = open.parent();
        QCOMPARE(childNames(folder), QStringList{"open"} + sorted(all));

        // Selecting Text drops every .dat row; QTRY waits for the asynchronous reread.
        FForm->cbFilter->setCurrentIndex(0);
        QTRY_COMPARE(childNames(folder), QStringList{"open"} + sorted(texts));
        QVERIFY(open.isValid());
        QVERIFY(FForm->FT->isExpanded(open));
        // The open subfolder keeps both its expansion and its loaded child.
        QCOMPARE(childNames(open), QStringList{"inner"});

        FForm->cbFilter->setCurrentIndex(1);
        QTRY_COMPARE(childNames(folder), QStringList{"open"} + sorted(all));
        QVERIFY(FForm->FT->isExpanded(open));
    }

    // Reading a folder again shows what was added and drops what went.
    void refreshMergesChanges()
    {
        QVERIFY(QDir().mkpath(path("f/keep")));
        QVERIFY(QDir().mkpath(path("f/gone")));
        WriteFile(path("f/a.txt"), "x");
        WriteFile(path("f/b.txt"), "x");
        QVERIFY(show(path("f/keep")));
        const QPersistentModelIndex keep = FForm->FT->currentIndex();
        const QPersistentModelIndex folder = keep.parent();
        QVERIFY(QDir(path("f/gone")).removeRecursively());
        QVERIFY(QDir().mkpath(path("f/Added")));
        QVERIFY(QFile::remove(path("f/a.txt")));
        WriteFile(path("f/c.txt"), "x");
        // Refreshing the parent merges the new listing, so the persistent index to the kept folder
        // stays valid.
        model()->Refresh(folder);
        QVERIFY(waitLoaded(folder));
        // gone and a.txt have vanished, and Added and c.txt have appeared among the remaining
        // entries.
        QCOMPARE(childNames(folder), QStringList({"Added", "keep", "b.txt", "c.txt"}));
        QVERIFY(keep.isValid());
        QCOMPARE(keep.data(TExplorerModel::PathRole).toString(), path("f/keep"));
    }

    void showFolderReportsWhatIsNoFolder()
    {
        QVERIFY(QDir().mkpath(path("f")));
        WriteFile(path("f/file.txt"), "x");
        QVERIFY(show(path("f")));
        const QModelIndex before = FForm->FT->currentIndex();
        // A missing path and a plain file are both refused: the walk ends at once, the selection
        // stays where it was, and one notification names the path.
        for (const QString &bad : {path("missing"), path("f/file.txt")}) {
            FHost->Notifications.clear();
            FForm->ShowFolder(bad);
            QVERIFY(!FForm->IsShowingFolder());
            QCOMPARE(FForm->FT->currentIndex(), before);
            QCOMPARE(FHost->Notifications.size(), 1);
            QVERIFY2(FHost->Notifications.constFirst().contains(bad), qPrintable(FHost->Notifications.constFirst()));
        }
        // Made after its parent was read: that folder is read again.
        QVERIFY(QDir().mkpath(path("f/late")));
        QVERIFY(show(path("f/late")));
    }

    // The favourite is found and removed by its path, even after another
    // instance reordered the list; case twins are two folders.
    void favoriteButtonWorksByPath()
    {
        QVERIFY(QDir().mkpath(path("Work")));
        // Work and work differ only in case and are two separate folders on this file system.
        QVERIFY(QDir().mkpath(path("work")));
        WriteFile(path("work/a.txt"), "x");
        const QString other1 = path("other1"), other2 = path("other2");
        FOptions->Explorer.SetFavoriteFolders({other1, path("Work"), other2});
        // The favourites fill cbCMD, one entry each.
        QCOMPARE(FForm->cbCMD->count(), 3);

        QVERIFY(show(path("work")));
        QVERIFY(FForm->bnFavorites->isEnabled());
        // + means the shown folder is not a favourite; - means it is.
        QCOMPARE(FForm->bnFavorites->text(), QString("+"));
        QVERIFY(show(path("Work")));
        QCOMPARE(FForm->bnFavorites->text(), QString("-"));
        QCOMPARE(FForm->cbCMD->currentText(), path("Work"));

        // Another instance's list arrives in another order.
        FOptions->Explorer.assignFromStorage({path("Work"), other2, other1});
        QTest::mouseClick(FForm->bnFavorites, Qt::LeftButton);
        QCOMPARE(FOptions->Explorer.FavoriteFolders(), QStringList({other2, other1}));
        QCOMPARE(FForm->bnFavorites->text(), QString("+"));
        QCOMPARE(FForm->cbCMD->count(), 2);
        QCOMPARE(FForm->cbCMD->findText(path("Work")), -1);

        // Adding a favourite appends it at the end of the list.
        QTest::mouseClick(FForm->bnFavorites, Qt::LeftButton);
        QCOMPARE(FOptions->Explorer.FavoriteFolders(), QStringList({other2, other1, path("Work")}));
        QCOMPARE(FForm->bnFavorites->text(), QString("-"));

        // A file: the caption stays, the button cannot be used.
        QVERIFY(show(path("work")));
        QCOMPARE(FForm->bnFavorites->text(), QString("+"));
        const QModelIndex file = model()->Child(FForm->FT->currentIndex(), "a.txt");
        QVERIFY(file.isValid());
        FForm->FT->setCurrentIndex(file);
        // Selecting a file disables the button but keeps the caption of its folder, and
        // CurrentPath still reports that folder.
        QVERIFY(!FForm->bnFavorites->isEnabled());
        QCOMPARE(FForm->bnFavorites->text(), QString("+"));
        QCOMPARE(FForm->CurrentPath(), path("work"));
    }

    // Enter in the folder box: a file opens, a folder is shown, anything else
    // does nothing; a pipe is refused at once.
    void folderBoxEnter()
    {
        QVERIFY(QDir().mkpath(path("f/sub")));
        WriteFile(path("f/a.txt"), "text");
        QVERIFY(::mkfifo(QFile::encodeName(path("f/pipe")).constData(), 0600) == 0);
        // Keys go to the box, as the window system sends them; its line edit
        // only holds the text.
        QLineEdit *edit = FForm->cbCMD->lineEdit();

        // A path that does not exist is ignored without any notification.
        edit->setText(path("nothing here"));
        press(FForm->cbCMD, Qt::Key_Return);
        QVERIFY(!FForm->IsShowingFolder());
        QCOMPARE(EditorManager->GetCount(), 0);
        QVERIFY(FHost->Notifications.isEmpty());

        // A pipe is not opened; a single notification names it.
        edit->setText(path("f/pipe"));
        press(FForm->cbCMD, Qt::Key_Return);
        QCOMPARE(EditorManager->GetCount(), 0);
        QCOMPARE(FHost->Notifications.size(), 1);
        QVERIFY(FHost->Notifications.constFirst().contains(path("f/pipe")));

        edit->setText(path("f/a.txt"));
        press(FForm->cbCMD, Qt::Key_Return);
        QCOMPARE(EditorManager->GetCount(), 1);
        QCOMPARE(EditorManager->GetEditor(0)->GetFileName(), path("f/a.txt"));

        edit->setText(path("f/sub"));
        press(FForm->cbCMD, Qt::Key_Return);
        QTRY_COMPARE(FForm->CurrentPath(), path("f/sub"));
        // Typing a path into the box adds no favourite entry.
        QCOMPARE(FForm->cbCMD->count(), 0); // typing adds no favourite
    }

    // "Browse to file" asks for the document's folder; an untitled one has none.
    void documentShowsItsFolder()
    {
        QVERIFY(QDir().mkpath(path("f")));
        WriteFile(path("f/a.txt"), "text");
        // An empty file name opens an untitled document, and asking for its folder records
        // nothing.
        QVERIFY(EditorManager->OpenFileAuto(QString()));
        ActiveFileCommands->ShowFolderInExplorer();
        QVERIFY(FHost->ExplorerFolders.isEmpty());
        QVERIFY(EditorManager->OpenFileAuto(path("f/a.txt")));
        ActiveFileCommands->ShowFolderInExplorer();
        QCOMPARE(FHost->ExplorerFolders, QStringList{path("f")});
    }

    // Enter and double click in the tree open regular files only.
    void treeOpensRegularFiles()
    {
        QVERIFY(QDir().mkpath(path("f/sub")));
        WriteFile(path("f/a.txt"), "text");
        QVERIFY(::mkfifo(QFile::encodeName(path("f/pipe")).constData(), 0600) == 0);
        QVERIFY(show(path("f")));
        const QModelIndex folder = FForm->FT->currentIndex();
        const QModelIndex pipe = model()->Child(folder, "pipe");
        QVERIFY(pipe.isValid());
        // Enter on a pipe opens nothing and raises exactly one notification.
        FForm->FT->setCurrentIndex(pipe);
        press(FForm->FT, Qt::Key_Return);
        QCOMPARE(EditorManager->GetCount(), 0);
        QCOMPARE(FHost->Notifications.size(), 1);

        const QModelIndex sub = model()->Child(folder, "sub");
        FForm->FT->setCurrentIndex(sub);
        // Enter on a folder expands it instead of opening anything.
        press(FForm->FT, Qt::Key_Return);
        QVERIFY(FForm->FT->isExpanded(sub));
        QCOMPARE(EditorManager->GetCount(), 0);

        const QModelIndex file = model()->Child(folder, "a.txt");
        // The row is scrolled into view first so that visualRect gives a point on it.
        FForm->FT->scrollTo(file);
        const QRect rect = FForm->FT->visualRect(file);
        // A double click as the view sees it: press, release, then the second press.
        QTest::mouseClick(FForm->FT->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(FForm->FT->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(EditorManager->GetCount(), 1);
        QCOMPARE(EditorManager->GetEditor(0)->GetFileName(), path("f/a.txt"));
    }
};

QTEST_MAIN(tst_Explorer)
#include "tst_Explorer.moc"
