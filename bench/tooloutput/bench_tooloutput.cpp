// A tool's output flood on the console-output panel: a generator writes N lines
// of 100 bytes (default 10 M lines, 1 GB) through the tool runner into a page of
// the real panel in a shown window. Reports the total time against `flood | wc -l`
// of the same stream, the event latency of the window while the flood runs
// (a 5 ms timer probe: p50, p99, worst), and the resident memory against the text kept.
#include "tools/OutputForm.h"
#include "tools/OutputTreeModel.h"
#include "tools/QNVirtualOutputTree.h"
#include "tools/ToolRunner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

double residentMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

double wcSeconds(const QString &flood, long lines)
{
    QElapsedTimer timer;
    timer.start();
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("'%1' %2 | wc -l").arg(flood).arg(lines)});
    shell.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const long lines = argc > 1 ? std::atol(argv[1]) : 10000000;
    const QString flood = QStringLiteral(FLOOD_PATH);

    const double wc = wcSeconds(flood, lines);
    const double rssBefore = residentMB();

    QMainWindow window;
    auto *output = new TfrmOutput(&window);
    window.setCentralWidget(output);
    window.resize(1000, 600);
    window.show();
    app.processEvents();

    TQNVirtualOutputTree *page = output->OutputTree();
    TOutputTreeModel *model = page->Lines();
    TToolRunner runner;
    std::vector<qint64> latencies;
    QElapsedTimer clock;
    qint64 expected = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (expected)
            latencies.push_back(std::max<qint64>(0, now - expected));
        expected = now + 5000000;
    });

    double total = 0;
    QObject::connect(&runner, &TToolRunner::Finished, [&] {
        model->Flush();
        total = clock.nsecsElapsed() / 1e9;
        probe.stop();
        app.quit();
    });
    QString error;
    clock.start();
    probe.start();
    output->StartActivity();
    if (!runner.Start(flood, {QString::number(lines)}, QDir::tempPath(), 65001,
                      [model](QByteArrayView utf8, bool replaces) {
                          if (replaces)
                              model->ReplaceLastText(utf8);
                          else
                              model->AddTextUtf8(utf8);
                      },
                      &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    app.exec();
    output->EndOutput();
    app.processEvents();

    std::sort(latencies.begin(), latencies.end());
    auto pct = [&](double p) {
        return latencies.empty() ? 0.0 : latencies[size_t(p * double(latencies.size() - 1))] / 1e6;
    };
    const double text = model->Store().TextBytes() / 1048576.0;
    const double rss = residentMB() - rssBefore;
    std::printf("lines: %u (expected %ld)\n", model->Store().LineCount(), lines);
    std::printf("total: %.2f s   flood | wc -l: %.2f s   ratio %.2fx (goal <= 3)\n", total, wc, total / wc);
    std::printf("event latency over %zu probes: p50 %.1f ms, p99 %.1f ms (goal <= 50), worst %.1f ms\n",
                latencies.size(), pct(0.5), pct(0.99), latencies.empty() ? 0.0 : latencies.back() / 1e6);
    // The window thread's own share, which the machine's other load does not inflate
    // much, and how often it was switched away from (each wake-up for new output is one).
    rusage self{};
    getrusage(RUSAGE_THREAD, &self);
    std::printf("window thread: CPU %.2f s, context switches %ld voluntary, %ld forced\n",
                self.ru_utime.tv_sec + self.ru_stime.tv_sec + (self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1e6,
                self.ru_nvcsw, self.ru_nivcsw);
    std::printf("text kept: %.0f MB   store: %.0f MB   resident growth: %.0f MB   ratio %.2fx (goal <= 1.3)\n", text,
                model->Store().MemoryBytes() / 1048576.0, rss, rss / text);
    return 0;
}
