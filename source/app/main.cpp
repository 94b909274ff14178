#include "app/ErrorLog.h"
#include "app/Globals.h"
#include "app/KorvexApplication.h"
#include "app/MainForm.h"
#include "app/Startup.h"
#include "documents/EditorFactory.h"
#include "documents/uEditAppIntfs.h"
#include "encodings/Codepage.h"
#include "platform/Folders.h"
#include "platform/ProcessSignals.h"
#include "settings/uOptions.h"
#include "shell/DesktopEntry.h"
#include "shell/QNFileAssociate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace Korvex;

namespace {

// KORVEX_STARTUP_BENCH=1: print the time from entering main() to the first shown
// main window, then end (the start-up tests run the program so).
void ReportFirstShowAndQuit(const QElapsedTimer &since)
{
    QTimer::singleShot(0, qApp, [since] {
        std::printf("first-shown-ms %.3f\n", since.nsecsElapsed() / 1e6);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}

// KORVEX_STARTUP_BENCH=2: as 1, and then the time the deferred start-up took, then end.
void ReportDeferredStartupAndQuit(TfrmMain &window, const QElapsedTimer &since)
{
    const double shown = since.nsecsElapsed() / 1e6;
    QObject::connect(&window, &TfrmMain::DeferredStartupDone, qApp, [&window, shown] {
        std::printf("first-shown-ms %.3f\ndeferred-ms %.3f\n", shown, window.DeferredStartupMs());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    TKorvexApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvex"));
    QApplication::setApplicationVersion(ProgramVersion());
    // Before the main window, in this order: the folders (the registry's current
    // user lives in the data folder), the document manager, the settings with
    // their defaults.
    Folders::DataFolder();
    SetErrorLog(ErrorLogPath(Folders::ProgramFolder(), Folders::DataFolder()), ProgramVersion());
    InstallCrashLog(ErrorLogFile());
    InitializeEditorManager();
    auto options = std::make_unique<TOptions>();
    Options = options.get();

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    int rc = 0;
    {
        TfrmMain window;
        if (window.IsEnding())
            return 0; // handed over to the running instance: no window, nothing written
        // The command line is looked at once, at the first show.
        const TStartCommand start = ParseStartCommand(arguments, QDir::currentPath());
        if (start.Kind == TStartKind::skRemoveAssociations) {
            // Package scripts run "-al": a refusal must reach them as a failure.
            const QString problem = RemoveRecordedAssociations(start.AllUsers);
            if (problem.isEmpty())
                return 0; // ends without showing a window
            std::fprintf(stderr, "korvex: %s\n", problem.toLocal8Bit().constData());
            return 1;
        }
        window.show();
        // After the first show: a few file checks, and a write only on the very first start.
        QTimer::singleShot(0, &window, [] {
            const QString problem = DesktopEntry::InstallForUserIfMissing(QCoreApplication::applicationFilePath());
            if (!problem.isEmpty())
                std::fprintf(stderr, "korvex: %s\n", problem.toLocal8Bit().constData());
        });
        // Probing the code pages loads ~100 converter modules in a thread of its
        // own; started before the window, its loading and unmapping held up the
        // window's own library loading and made the start about a third slower.
        PrefetchCodepages();
        window.OpenStartDocuments(start.Files);
        window.BringProgramToFront();
        if (qEnvironmentVariableIntValue("KORVEX_STARTUP_BENCH") == 1)
            ReportFirstShowAndQuit(sinceStart);
        else if (qEnvironmentVariableIntValue("KORVEX_STARTUP_BENCH") == 2)
            ReportDeferredStartupAndQuit(window, sinceStart);
        rc = app.exec();
    }
    ReleaseGlobalReferences();
    Options = nullptr;
    return rc;
}
