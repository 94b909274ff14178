// Position lists and projects with real documents:
//  - recording a position when one document closes (goal: 5 ms at most);
//  - Close All of 200 documents, lists written and instances told once (goal: 1 s);
//  - loading a project of 10,000 files with its panel shown (goal: 200 ms), and
//    how often the panel refreshed for it (goal: once).
//   QT_QPA_PLATFORM=offscreen bench_history [documents] [project files]

#include "documents/DocumentHost.h"
#include "documents/EditorFactory.h"
#include "documents/PromptService.h"
#include "marks/HistoryLists.h"
#include "platform/Folders.h"
#include "projects/Project.h"
#include "projects/ProjectFile.h"
#include "projects/ProjectForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The host answers every request with nothing or false. It registers itself as the global
// DocumentHost while it lives. It is built before any editor opens, and it is destroyed after
// ReleaseGlobalReferences, because it is declared early in main.
class THost final : public IDocumentHost {
public:
    // The area is sized and shown so that documents open into a visible window under the offscreen
    // platform.
    QMdiArea Area;
    int Untitled = 0;
    THost()
    {
        Area.resize(1000, 700);
        Area.show();
        DocumentHost = this;
    }
    ~THost() override { DocumentHost = nullptr; }
    QMdiArea *DocumentArea() override { return &Area; }
    void AddTab(IEditor *) override {}
    void UpdateTab(IEditor *) override {}
    void RemoveTab(IEditor *) override {}
    void SelectActiveTab() override {}
    void ShowNotification(const QString &) override {}
    void SetStatusText(int, const QString &) override {}
    void SetApplicationTitle(const QString &) override {}
    void RestoreMinimizedDocument() override {}
    void SetBrowseToolbarVisible(bool) override {}
    // Untitled numbers start at 1 and only grow, because ReleaseUntitledNumber keeps nothing.
    int AllocateUntitledNumber() override { return ++Untitled; }
    void ReleaseUntitledNumber(int) override {}
    void SelectFileType(const QString &) override {}
    void ApplyTheme(QsciScintilla *) override {}
    void ApplyReadMode(QsciScintilla *, bool) override {}
    // Both dialogs return false, so no file name or codepage is ever chosen through them.
    bool ExecuteSaveDialog(IEditor *, QString &, TCodepage &) override { return false; }
    bool ExecuteOpenDialog(QStringList &, TCodepage &) override { return false; }
};

// Converts nanoseconds to fractional milliseconds; for example, 2,500,000 ns gives 2.5.
double ms(const QElapsedTimer &timer) { return timer.nsecsElapsed() / 1e6; }

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // atoi gives 0 for a non-numeric argument.
    const int documents = argc > 1 ? std::atoi(argv[1]) : 200;
    const int projectFiles = argc > 2 ? std::atoi(argv[2]) : 10000;
    QTemporaryDir dir;
    // The data folder lies inside the temporary directory, so whatever is written there is removed
    // with it.
    Korvex::Folders::SetDataFolder(dir.filePath(QStringLiteral("data")));
    THost host;
    THistoryLists lists;
    lists.SetFolder(dir.path());
    int notifications = 0;
    // Counts how often the lists report a change to other instances. The count is reset before
    // Close All, so only that step is counted.
    lists.OnNotify = [&] { ++notifications; };
    EditorManager = std::make_shared<TEditorFactory>();
    auto project = std::make_shared<TProject>();
    CurrentProject = project;
    // Every prompt is answered No, so no close waits for a user.
    Korvex::TPromptService::SetAnswerer(
        [](const QString &, QMessageBox::StandardButtons, QMessageBox::Icon) { return QMessageBox::No; });

    QStringList names;
    for (int i = 0; i < documents; ++i) {
        // Each document gets 200 lines that start with a tab and carry Cyrillic text.
        const QString name = dir.filePath(QStringLiteral("doc%1.txt").arg(i));
        QFile file(name);
        file.open(QIODevice::WriteOnly);
        for (int line = 0; line < 200; ++line)
            file.write("\tСтрока текста с табуляцией, line " + QByteArray::number(line) + "\n");
        names << name;
    }

    // One document closing on its own: the list file is written and the others told.
    for (int i = 0; i < 20; ++i)
        EditorManager->OpenFileAuto(names[i]);
    QElapsedTimer timer;
    double worst = 0, total = 0;
    for (int i = 0; i < 20; ++i) {
        // Each pass takes the editor at the highest index, that is, count - 1.
        const auto editor = EditorManager->GetEditor(EditorManager->GetCount() - 1);
        timer.start();
        // Only RecordPosition is timed. The Close that follows and its events fall outside the
        // measurement.
        editor->RecordPosition(TPositionKind::pkHistory);
        const double took = ms(timer);
        worst = qMax(worst, took);
        total += took;
        editor->Close();
        // Lets the work queued by Close run before the next editor is timed.
        QCoreApplication::processEvents();
    }
    std::printf("record position on close: mean %.2f ms, worst %.2f ms (goal 5 ms)\n", total / 20, worst);

    for (const QString &name : names)
        EditorManager->OpenFileAuto(name);
    // Pending work from opening 200 documents runs here, so it does not land inside the Close All
    // timing.
    QCoreApplication::processEvents();
    notifications = 0;
    timer.start();
    EditorManager->CloseAll();
    QCoreApplication::processEvents();
    const double closeAll = ms(timer);
    // closeAll was taken before this wait. The second ms(timer) in the output adds the time until
    // the lists reach disk.
    lists.WaitForWrites();
    std::printf("Close All of %d documents: %.1f ms (%.1f ms until the lists are on disk), other instances told "
                "%d time(s) (goal 1000 ms, once)\n",
                documents, closeAll, ms(timer), notifications);

    QStringList files;
    for (int i = 0; i < projectFiles; ++i)
        files << dir.filePath(QStringLiteral("folder%1/file%2.%3").arg(i % 50).arg(i).arg(i % 3 ? "cpp" : "txt"));
    const QString projectPath = dir.filePath(QStringLiteral("big.kvp"));
    WriteProjectFile(projectPath, {QString(), files});
    TfrmProject panel(nullptr);
    panel.resize(300, 600);
    panel.show();
    // The panel's first refresh after show happens here, before the baseline count is taken.
    QCoreApplication::processEvents();
    const int refreshes = panel.RefreshCount();
    timer.start();
    project->LoadProject(projectPath);
    QCoreApplication::processEvents();
    const double load = ms(timer);
    const int refreshed = panel.RefreshCount() - refreshes;
    timer.start();
    (void)ReadProjectFile(projectPath);
    const double read = ms(timer);
    timer.start();
    // One explicit refresh is timed, to compare with the refresh count during the load.
    panel.Refresh();
    const double refresh = ms(timer);
    std::printf("project of %d files loaded and shown: %.1f ms, panel refreshed %d time(s) (goal 200 ms, once)\n"
                "  of which reading the file %.1f ms, one panel refresh %.1f ms\n",
                projectFiles, load, refreshed, read, refresh);

    // The answerer and the global references are released while the host still exists, since the
    // host is destroyed after return.
    Korvex::TPromptService::SetAnswerer({});
    CurrentProject.reset();
    ReleaseGlobalReferences();
    return 0;
}
