// Find in files into the search-result panel: how soon the first result is
// there, and how long the window stops answering while a search with many
// matches (about 1.7 million for "in" in the system's headers) fills a page. A
// 5 ms timer stands in for the user: the gaps between its ticks are the stalls.
//
//   QT_QPA_PLATFORM=offscreen bench_findinfiles_gui [folder] [text] [grouped]

#include "search/FindInFiles.h"
#include "settings/uOptions.h"
#include "tools/OutputTreeModel.h"
#include "tools/QNVirtualOutputTree.h"
#include "tools/SearchForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <vector>

#include <ctime>

namespace {

// CPU time of the calling thread: what the window's own work took inside a gap,
// as opposed to waiting for a core on a busy machine.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

qint64 residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/usr/include");
    const QString text = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("in");
    const bool grouped = argc > 3 && QByteArray(argv[3]) == "grouped";

    Korvex::TOptions options;
    Korvex::Options = &options;
    frmSearch = new TfrmSearch;
    frmSearch->resize(1000, 400);
    frmSearch->show();

    TFindInFiles command;
    command.FF->SearchString = text;
    command.FF->Folder = folder;
    command.FF->Recursive = true;
    command.FF->CaseSensitive = true;
    command.GroupByFile = grouped;

    QElapsedTimer clock;
    double firstMs = -1, endMs = -1;
    QObject::connect(command.FF, &Korvex::TQNFileFinder::Find, command.FF, [&](const Korvex::TFileSearchInfo &) {
        if (firstMs < 0)
            firstMs = clock.nsecsElapsed() / 1e6;
    });
    QObject::connect(command.FF, &Korvex::TQNFileFinder::Terminated, &app, [&] {
        endMs = clock.nsecsElapsed() / 1e6;
        QTimer::singleShot(200, &app, &QApplication::quit); // the page's last flush
    });

    std::vector<double> gaps;
    double busiest = 0, lastCpu = 0;
    QElapsedTimer probeClock;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, &app, [&] {
        const double cpu = threadCpuMs();
        if (probeClock.isValid()) {
            gaps.push_back(probeClock.nsecsElapsed() / 1e6);
            busiest = std::max(busiest, cpu - lastCpu);
        }
        probeClock.start();
        lastCpu = cpu;
    });
    probe.start(5);

    const qint64 rssBefore = residentKb();
    clock.start();
    command.StartSearch();
    app.exec();

    std::sort(gaps.begin(), gaps.end());
    const auto pct = [&](double p) { return gaps.empty() ? 0 : gaps[size_t(p * (gaps.size() - 1))]; };
    QTextStream(stdout) << QStringLiteral("\"%1\" in %2%3: %4 matches, first after %5 ms, all after %6 ms; timer "
                                          "gaps (5 ms asked) p50 %7 ms, p99 %8 ms, max %9 ms (the window thread's own "
                                          "CPU in a gap at most %10 ms); resident memory +%11 MB\n")
                               .arg(text, folder, grouped ? QStringLiteral(" (grouped)") : QString())
                               .arg(command.FF->GetResultCount())
                               .arg(firstMs, 0, 'f', 1)
                               .arg(endMs, 0, 'f', 0)
                               .arg(pct(0.5), 0, 'f', 1)
                               .arg(pct(0.99), 0, 'f', 1)
                               .arg(gaps.empty() ? 0 : gaps.back(), 0, 'f', 1)
                               .arg(busiest, 0, 'f', 1)
                               .arg((residentKb() - rssBefore) / 1024);
    delete frmSearch;
    frmSearch = nullptr;
    Korvex::Options = nullptr;
    return 0;
}
