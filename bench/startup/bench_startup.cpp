// Start-up to first shown main window: runs the korvex binary offscreen N times,
// each with fresh XDG folders, and reports what the program measured from entering
// main() to its first shown window, and the wall time of the whole run.
//   bench_startup [runs] [path to korvex]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

static double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = args.size() > 1 ? args[1].toInt() : 10;
    const QString program = args.size() > 2 ? args[2] : QStringLiteral(KORVEX_PATH);

    std::vector<double> shown, wall;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KORVEX_STARTUP_BENCH"), QStringLiteral("1"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), home.filePath(QStringLiteral("etc")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        QProcess proc;
        proc.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        proc.start(program, {});
        if (!proc.waitForFinished(60000)) {
            std::fprintf(stderr, "run %d did not end\n", i);
            proc.kill();
            return 1;
        }
        wall.push_back(timer.nsecsElapsed() / 1e6);
        const QByteArray out = proc.readAllStandardOutput();
        const int at = out.indexOf("first-shown-ms ");
        if (at < 0) {
            std::fprintf(stderr, "run %d printed no figure: %s\n", i, proc.readAllStandardError().constData());
            return 1;
        }
        shown.push_back(out.mid(at + 15).split('\n').first().toDouble());
    }
    std::printf("runs: %d\n", runs);
    std::printf("main() to first shown window: median %.1f ms, min %.1f ms, max %.1f ms\n", Median(shown),
                *std::min_element(shown.begin(), shown.end()), *std::max_element(shown.begin(), shown.end()));
    std::printf("process start to exit (wall):  median %.1f ms, min %.1f ms, max %.1f ms\n", Median(wall),
                *std::min_element(wall.begin(), wall.end()), *std::max_element(wall.begin(), wall.end()));
    return 0;
}
