#include "app/Globals.h"
#include "app/KorvexApplication.h"
#include "app/MainForm.h"
#include "documents/uEditAppIntfs.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

using namespace Korvex;

namespace {

// KORVEX_STARTUP_BENCH=1: print the time from entering main() to the first shown
// main window, then end (bench/startup).
void ReportFirstShowAndQuit(const QElapsedTimer &since)
{
    QTimer::singleShot(0, qApp, [since] {
        std::printf("first-shown-ms %.3f\n", since.nsecsElapsed() / 1e6);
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

    int rc = 0;
    {
        TfrmMain window;
        window.show();
        if (qEnvironmentVariableIntValue("KORVEX_STARTUP_BENCH") == 1)
            ReportFirstShowAndQuit(sinceStart);
        rc = app.exec();
    }
    ReleaseGlobalReferences();
    return rc;
}
