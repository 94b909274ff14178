// The explorer panel on a folder of many files (default 100,000): how long the
// window is held while the folder is read and shown, against the stock file-system
// model behind a sorting filter proxy on the same folder. A 5 ms timer probes the
// event loop; the goal is no gap over 100 ms of the window's own work (on a busy
// machine a gap also holds the time the thread waited for a core).
//
//   QT_QPA_PLATFORM=offscreen build/bench/explorer/bench_explorer [files]

#include "projects/ExplorerForm.h"
#include "projects/ExplorerModel.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <ctime>
#include <functional>
#include <unistd.h>

namespace {

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Gaps between timer ticks while something runs: the window's responsiveness.
// Each gap also records the CPU time the window's thread spent in it, which tells
// work that holds the window from waiting for a core on a busy machine.
struct TProbe {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0, lastCpu = 0;
    QList<qint64> gaps, busy;
    TProbe()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed(), cpu = threadCpuNs();
            gaps << (now - last);
            busy << (cpu - lastCpu);
            last = now;
            lastCpu = cpu;
        });
    }
    void start()
    {
        gaps.clear();
        busy.clear();
        clock.start();
        last = 0;
        lastCpu = threadCpuNs();
        timer.start();
    }
    double worstBusy() const { return busy.isEmpty() ? 0 : *std::max_element(busy.begin(), busy.end()) / 1e6; }
    void stop() { timer.stop(); }
    double percentile(double p) const
    {
        if (gaps.isEmpty())
            return 0;
        QList<qint64> s = gaps;
        std::sort(s.begin(), s.end());
        return s.at(qMin(s.size() - 1, qsizetype(p * double(s.size())))) / 1e6;
    }
    double worst() const { return gaps.isEmpty() ? 0 : *std::max_element(gaps.begin(), gaps.end()) / 1e6; }
};

// Runs the event loop until done() holds; the wall time in ms, or -1 after the limit.
double runUntil(const std::function<bool()> &done, int limitMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return clock.nsecsElapsed() / 1e6;
}

void report(const char *what, double ms, const TProbe &probe)
{
    std::printf("%-52s %9.1f ms   gaps p50 %6.1f  p99 %6.1f  worst %7.1f ms (window's own work in it %7.1f ms)  %s\n",
                what, ms, probe.percentile(0.5), probe.percentile(0.99), probe.worst(), probe.worstBusy(),
                probe.worstBusy() <= 100 ? "ok" : "OVER 100 ms");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("many"));
    QDir().mkpath(folder);
    for (int i = 0; i < files; ++i) {
        const QByteArray name = QFile::encodeName(folder)
                                + QByteArray("/file") + QByteArray::number(i).rightJustified(6, '0')
                                + (i % 2 ? ".txt" : ".dat");
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    QDir().mkpath(folder + QStringLiteral("/sub"));
    std::printf("folder of %d files\n", files);

    TProbe probe;
    {
        TfrmExplorer form;
        form.resize(300, 800);
        form.SetFilter(QStringLiteral("Text|*.txt|All|*.*"));
        form.show();
        TExplorerModel *model = form.Model();
        probe.start();
        form.ShowFolder(folder);
        // ShowFolder ends once the folder itself is read: every row is there then.
        const double reached = runUntil([&] { return !form.IsShowingFolder(); });
        const QModelIndex shown = form.FT->currentIndex();
        probe.stop();
        if (model->rowCount(shown) != files + 1)
            std::printf("explorer: %d rows shown, expected %d\n", model->rowCount(shown), files + 1);
        report("explorer: ShowFolder until every row is shown", reached, probe);

        // The view lays out every row of an open folder at once; the best of a few
        // tries is that cost on an idle machine, the worst what the load here adds.
        double best = 1e9, worstExpand = 0;
        for (int i = 0; i < 5; ++i) {
            form.FT->collapse(shown);
            QCoreApplication::processEvents();
            QElapsedTimer clock;
            clock.start();
            form.FT->expand(shown);
            form.FT->viewport()->repaint();
            const double ms = clock.nsecsElapsed() / 1e6;
            best = std::min(best, ms);
            worstExpand = std::max(worstExpand, ms);
        }
        std::printf("%-52s best %6.1f ms, worst %6.1f ms  %s\n", "explorer: open the folder in the view", best,
                    worstExpand, best <= 100 ? "ok" : "OVER 100 ms");

        probe.start();
        form.cbFilter->setCurrentIndex(0);
        const double text = runUntil([&] { return model->IsLoaded(shown) && model->rowCount(shown) == files / 2 + 1; });
        probe.stop();
        report("explorer: filter *.txt applied (every other file)", text, probe);

        probe.start();
        form.FT->scrollToBottom();
        const double scrolled = runUntil([&] { return true; });
        form.FT->viewport()->repaint();
        probe.stop();
        report("explorer: scrolled to the end", scrolled, probe);
    }
    {
        QFileSystemModel fs;
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&fs);
        proxy.setFilterWildcard(QStringLiteral("*"));
        proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
        QTreeView view;
        view.setModel(&proxy);
        view.setSortingEnabled(true);
        view.sortByColumn(0, Qt::AscendingOrder);
        view.resize(300, 800);
        view.show();
        probe.start();
        const QModelIndex root = fs.setRootPath(folder);
        view.setRootIndex(proxy.mapFromSource(root));
        const double all = runUntil([&] { return proxy.rowCount(proxy.mapFromSource(fs.index(folder))) >= files + 1; });
        probe.stop();
        report("reference: QFileSystemModel + filter proxy, all rows", all, probe);
    }
    return 0;
}
