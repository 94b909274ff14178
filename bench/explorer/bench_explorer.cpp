// The explorer panel on a folder of many files (default 100,000): how long the
// window is held while the folder is read and shown, against the stock file-system
// model behind a sorting filter proxy on the same folder. A 5 ms timer probes the
// event loop; the goal is no gap over 100 ms.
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
#include <functional>
#include <unistd.h>

namespace {

// Gaps between timer ticks while something runs: the window's responsiveness.
struct TProbe {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    QList<qint64> gaps;
    TProbe()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            gaps << (now - last);
            last = now;
        });
    }
    void start()
    {
        gaps.clear();
        clock.start();
        last = 0;
        timer.start();
    }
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
    std::printf("%-52s %9.1f ms   gaps p50 %6.1f  p99 %6.1f  worst %7.1f ms  %s\n", what, ms, probe.percentile(0.5),
                probe.percentile(0.99), probe.worst(), probe.worst() <= 100 ? "ok" : "OVER 100 ms");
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
        const double reached = runUntil([&] { return !form.IsShowingFolder(); });
        const QModelIndex shown = form.FT->currentIndex();
        const double all = runUntil([&] { return model->IsLoaded(shown) && model->rowCount(shown) == files + 1; });
        probe.stop();
        report("explorer: folder selected", reached, probe);
        report("explorer: every row shown", reached + all, probe);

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
