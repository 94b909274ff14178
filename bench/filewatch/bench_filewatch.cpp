// Watching open documents while a build writes beside them: 500 watched files in
// one folder, and another process writing 10,000 new files into that folder.
// Measured: the CPU this process spends meanwhile (share of one core), and how
// soon a real change to a watched file is reported while the build goes on.
//   bench_filewatch [documents] [files the build writes] [seconds the build takes]
// Goals: at most 5% of a core; every change reported within 1 s.

#include "documents/FileWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using Korvex::TFileIdentity;
using Korvex::TFileWatch;

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The build: object files written as compilers do, to a temporary name and renamed.
int Build(const QString &folder, int files, double seconds)
{
    const QByteArray object(4096, 'o');
    QElapsedTimer since;
    since.start();
    for (int i = 0; i < files; ++i) {
        const QString name = QStringLiteral("%1/obj%2.o").arg(folder).arg(i);
        if (!WriteBytes(name + QStringLiteral(".tmp"), object) || !QFile::rename(name + QStringLiteral(".tmp"), name))
            return 1;
        const qint64 due = qint64(seconds * 1e9 * (i + 1) / files);
        if (due > since.nsecsElapsed())
            QThread::usleep((due - since.nsecsElapsed()) / 1000);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--build"))
        return Build(args.value(2), args.value(3).toInt(), args.value(4).toDouble());
    const int documents = args.size() > 1 ? args[1].toInt() : 500;
    const int buildFiles = args.size() > 2 ? args[2].toInt() : 10000;
    const double buildSeconds = args.size() > 3 ? args[3].toDouble() : 10;

    QTemporaryDir dir;
    std::vector<std::unique_ptr<TFileWatch>> watches;
    std::vector<std::optional<TFileIdentity>> known(documents);
    std::vector<qint64> changedAt(documents, -1);
    std::vector<double> latencies;
    int unexpected = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < documents; ++i) {
        const QString name = dir.filePath(QStringLiteral("doc%1.txt").arg(i));
        WriteBytes(name, "text");
        known[i] = TFileIdentity::Of(name);
        auto watch = std::make_unique<TFileWatch>([&known, i] { return known[i]; });
        watch->OnChange = [&, i, name](TFileWatch *, bool) {
            if (changedAt[i] < 0) {
                ++unexpected;
            } else {
                latencies.push_back((clock.nsecsElapsed() - changedAt[i]) / 1e6);
                changedAt[i] = -1;
            }
            known[i] = TFileIdentity::Of(name); // the document reloads
        };
        watch->SetFileName(name);
        watches.push_back(std::move(watch));
    }
    QCoreApplication::processEvents();

    QProcess build;
    build.setProcessChannelMode(QProcess::ForwardedChannels);
    const double cpuBefore = CpuSeconds();
    const qint64 wallBefore = clock.nsecsElapsed();
    build.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--build"), dir.path(), QString::number(buildFiles), QString::number(buildSeconds)});
    // Once a second another program rewrites one of the watched documents.
    int next = 0;
    QTimer edits;
    QObject::connect(&edits, &QTimer::timeout, [&] {
        const int i = (next++ * 37) % documents;
        changedAt[i] = clock.nsecsElapsed();
        WriteBytes(dir.filePath(QStringLiteral("doc%1.txt").arg(i)), "changed " + QByteArray::number(next));
    });
    edits.start(1000);
    QObject::connect(&build, &QProcess::finished, &app, [&] { edits.stop(); QTimer::singleShot(1500, &app, &QCoreApplication::quit); });
    app.exec();
    const double wall = (clock.nsecsElapsed() - wallBefore) / 1e9;
    const double cpu = CpuSeconds() - cpuBefore;
    const int missed = int(std::count_if(changedAt.begin(), changedAt.end(), [](qint64 t) { return t >= 0; }));
    std::sort(latencies.begin(), latencies.end());
    const double worst = latencies.empty() ? -1 : latencies.back();
    std::printf("documents %d, build files %d over %.1f s\n", documents, buildFiles, buildSeconds);
    std::printf("cpu %.3f s over %.1f s: %.2f%% of a core (goal <= 5%%): %s\n", cpu, wall, 100 * cpu / wall,
                100 * cpu / wall <= 5 ? "met" : "MISSED");
    std::printf("changes %zu reported, %d missed, %d reported without a change; latency median %.0f ms, "
                "worst %.0f ms (goal <= 1000 ms): %s\n",
                latencies.size(), missed, unexpected, latencies.empty() ? -1 : latencies[latencies.size() / 2], worst,
                missed == 0 && unexpected == 0 && worst >= 0 && worst <= 1000 ? "met" : "MISSED");
    return build.exitCode();
}
