// The deferred start-up block (after the main window's first paint): how long it
// keeps the user-interface thread busy. Starts korvex with a fresh home folder
// each time (KORVEX_STARTUP_BENCH=2 makes it print the block's time and end).
//   bench_deferred [runs] [path to korvex]
// Goal: at most 100 ms.

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The run count is at least one: a missing argument gives 10, and a zero, negative or
    // non-numeric one (atoi gives 0) gives 1.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const QString korvex = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(KORVEX_PATH);
    std::vector<double> block, shown;
    for (int i = 0; i < runs; ++i) {
        // Each run points HOME and the three XDG folders into a new temporary folder, so no
        // settings or cache from an earlier run carry over; the folder is removed when the
        // iteration ends.
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            env.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
        env.insert(QStringLiteral("KORVEX_STARTUP_BENCH"), QStringLiteral("2"));
        // Without DISPLAY the program is started on the offscreen platform, so runs work headless.
        if (!env.contains(QStringLiteral("DISPLAY")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(korvex, {});
        // KORVEX_STARTUP_BENCH=2 makes the program end by itself after printing; 60 s without an
        // exit aborts the whole benchmark.
        if (!process.waitForFinished(60000)) {
            std::fprintf(stderr, "korvex did not end\n");
            return 1;
        }
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        // Finds "key number" in the output, so "deferred-ms 42.5" gives 42.5; an absent key gives
        // -1.
        const auto value = [&out](const char *key) {
            const QRegularExpressionMatch m =
                QRegularExpression(QString::fromLatin1(key) + QStringLiteral(" ([0-9.]+)")).match(out);
            return m.hasMatch() ? m.captured(1).toDouble() : -1;
        };
        // Only deferred-ms is required; a missing first-shown-ms goes into its list as -1.
        if (value("deferred-ms") < 0) {
            std::fprintf(stderr, "no time printed:\n%s\n", qPrintable(out));
            return 1;
        }
        block.push_back(value("deferred-ms"));
        shown.push_back(value("first-shown-ms"));
    }
    // The two lists are sorted separately, so each median is its own; index size/2 is the upper
    // middle for even counts, e.g. 10 runs take the sixth smallest.
    std::sort(block.begin(), block.end());
    std::sort(shown.begin(), shown.end());
    std::printf("runs %d\nfirst shown, median  %8.1f ms\ndeferred block, median %6.1f ms, max %6.1f ms (goal <= 100 ms): %s\n",
                runs, shown[shown.size() / 2], block[block.size() / 2], block.back(),
                block[block.size() / 2] <= 100 ? "met" : "MISSED");
    return 0;
}
