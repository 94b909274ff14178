// Find in files without the window: the finder over a folder tree (the system's
// header tree by default) against ripgrep (`rg -uu`, skipped when not installed)
// and `grep -r` in the same run, on a warm cache, for a literal and a regular
// expression. Every tool prints or reports every matching line; the best of the
// runs counts.
//
//   bench_findinfiles [folder] [runs]

#include "search/QNFileFinder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

using Korvex::TFileSearchInfo;
using Korvex::TQNFileFinder;

namespace {

// CPU seconds (user + system) of this process or of its ended children.
double cpuMs(int who)
{
    rusage u;
    getrusage(who, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Wall and CPU time of the best run (the machine may be shared: CPU time says
// more about the work, wall time about the parallelism).
struct TRun {
    double wall = -1, cpu = -1;
};

struct TTiming {
    double ms = 0;
    qint64 matches = 0;
    double firstMs = -1;
};

TTiming runFinder(const QString &folder, const QString &pattern, bool regExp)
{
    TQNFileFinder ff;
    ff.SearchString = pattern;
    ff.RegExp = regExp;
    ff.CaseSensitive = true;
    ff.Recursive = true;
    ff.Folder = folder;
    TTiming t;
    bool done = false;
    QElapsedTimer timer;
    QObject::connect(&ff, &TQNFileFinder::Find, &ff, [&](const TFileSearchInfo &) {
        if (t.firstMs < 0)
            t.firstMs = timer.nsecsElapsed() / 1e6;
    });
    QObject::connect(&ff, &TQNFileFinder::Terminated, &ff, [&] { done = true; });
    timer.start();
    if (!ff.Start())
        return t;
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    t.ms = timer.nsecsElapsed() / 1e6;
    t.matches = ff.GetResultCount();
    return t;
}

TRun runTool(const QString &program, const QStringList &args)
{
    const double cpu0 = cpuMs(RUSAGE_CHILDREN);
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    p.start(program, args);
    if (!p.waitForFinished(600'000))
        return {};
    return {timer.nsecsElapsed() / 1e6, cpuMs(RUSAGE_CHILDREN) - cpu0};
}

template <typename F>
TRun best(int runs, F f)
{
    TRun b;
    for (int i = 0; i < runs; ++i) {
        const TRun r = f();
        if (r.wall >= 0 && (b.wall < 0 || r.wall < b.wall))
            b.wall = r.wall;
        if (r.cpu >= 0 && (b.cpu < 0 || r.cpu < b.cpu))
            b.cpu = r.cpu;
    }
    return b;
}

QString figure(const TRun &r)
{
    return r.wall < 0 ? QStringLiteral("-")
                      : QStringLiteral("%1 ms (CPU %2 ms)").arg(r.wall, 0, 'f', 1).arg(r.cpu, 0, 'f', 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/usr/include");
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const QString rg = QStandardPaths::findExecutable(QStringLiteral("rg"));
    QTextStream out(stdout);
    if (rg.isEmpty())
        out << "ripgrep is not installed: compared with grep only\n";

    // Warm the cache.
    runTool(QStringLiteral("grep"), {QStringLiteral("-r"), QStringLiteral("-c"), QStringLiteral("zzzz"), folder});

    struct TCase {
        const char *name;
        QString pattern;
        bool regExp;
        QStringList grepArgs;
    };
    const QList<TCase> cases = {
        {"literal", QStringLiteral("uint32_t"), false, {QStringLiteral("-F")}},
        {"regex \\b\\w+ing\\b", QStringLiteral("\\b\\w+ing\\b"), true, {QStringLiteral("-E")}},
    };
    for (const TCase &c : cases) {
        TTiming ours;
        const TRun oursMs = best(runs, [&] {
            const double cpu0 = cpuMs(RUSAGE_SELF);
            ours = runFinder(folder, c.pattern, c.regExp);
            return TRun{ours.ms, cpuMs(RUSAGE_SELF) - cpu0};
        });
        const TRun grepMs = best(runs, [&] {
            return runTool(QStringLiteral("grep"),
                           QStringList{QStringLiteral("-r"), QStringLiteral("-n")} + c.grepArgs
                               + QStringList{QStringLiteral("-e"), c.pattern, folder});
        });
        TRun rgMs;
        if (!rg.isEmpty())
            rgMs = best(runs, [&] {
                return runTool(rg, {QStringLiteral("-uu"), QStringLiteral("-n"), QStringLiteral("--column"),
                                    c.regExp ? QStringLiteral("-e") : QStringLiteral("-F"), c.pattern, folder});
            });
        const double wallRef = rgMs.wall < 0 ? grepMs.wall : std::min(rgMs.wall, grepMs.wall);
        const double cpuRef = rgMs.cpu < 0 ? grepMs.cpu : std::min(rgMs.cpu, grepMs.cpu);
        out << QStringLiteral("%1: korvex %2, %3 matches, first after %4 ms; rg -uu %5; grep -r %6; "
                              "ratio to the faster: wall %7x, CPU %8x\n")
                   .arg(QString::fromLatin1(c.name), figure(oursMs))
                   .arg(ours.matches)
                   .arg(ours.firstMs, 0, 'f', 1)
                   .arg(figure(rgMs), figure(grepMs))
                   .arg(wallRef > 0 ? oursMs.wall / wallRef : 0, 0, 'f', 2)
                   .arg(cpuRef > 0 ? oursMs.cpu / cpuRef : 0, 0, 'f', 2);
        out.flush();
    }
    return 0;
}
