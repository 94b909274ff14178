// "Reopen With..." candidates of a large file: reading the samples from its
// start, middle and end and ranking every candidate page on them (goal at most
// 100 ms for 100 MB), against uchardet guessing the same file in the same run.
//
//   bench_candidates [--size MB] [--runs N]
//
// Writes Russian text in KOI8-R, cp1251 and UTF-8, prints per file the best and
// the median of N runs (wall and CPU), the page ranked first, and uchardet's
// time and answer.

#include "encodings/Codepage.h"
#include "encodings/EncodingCandidates.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace Korvex;

namespace {

// User plus system CPU time in ms: RUSAGE_SELF for this process, RUSAGE_CHILDREN for children
// already finished and waited for, e.g. 2 s user, 0 s system and 500000 µs in all gives 2500 ms.
double cpuMs(int who)
{
    rusage u{};
    getrusage(who, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct TTimes {
    // Both best values start huge so the first run always replaces them.
    double bestWall = 1e300, medianWall = 0, bestCpu = 1e300;
};

// With 15 runs the median is walls[7], the true middle; with an even count it is the upper middle.
template <class F>
TTimes measure(int runs, int who, F f)
{
    QList<double> walls;
    TTimes t;
    for (int i = 0; i < runs; ++i) {
        const double cpu0 = cpuMs(who);
        QElapsedTimer timer;
        timer.start();
        f();
        const double wall = timer.nsecsElapsed() / 1e6;
        walls.append(wall);
        t.bestWall = std::min(t.bestWall, wall);
        // The CPU delta for RUSAGE_CHILDREN counts a child only once it has been waited for, which
        // waitForFinished inside f does.
        t.bestCpu = std::min(t.bestCpu, cpuMs(who) - cpu0);
    }
    std::sort(walls.begin(), walls.end());
    t.medianWall = walls.at(walls.size() / 2);
    return t;
}

QByteArray russianText(qsizetype bytes)
{
    const QByteArray paragraph = QStringLiteral(
        "Утром над рекой стоял густой туман, и старый паром медленно выходил из белой мглы. "
        "Перевозчик знал каждый камень на этом берегу: тридцать лет он возил людей и машины.\n"
        "Program output, version 2.4.1: 1024 files checked, 0 errors.\n").toUtf8();
    QByteArray text;
    text.reserve(bytes + paragraph.size());
    while (text.size() < bytes)
        text += paragraph;
    // truncate can split a two-byte Cyrillic character; if the text ends with a lone lead byte D0,
    // the first loop removes nothing and the check below removes D0; if it ends with D0 B0, the
    // loop removes B0 and the check then removes D0.
    text.truncate(bytes);
    // End between characters.
    while (!text.isEmpty() && (uchar(text.back()) & 0xC0) == 0x80)
        text.chop(1);
    if (!text.isEmpty() && uchar(text.back()) >= 0xC0)
        text.chop(1);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qsizetype mb = 100;
    int runs = 15;
    // A flag counts only when a value follows it, so a trailing "--size" alone is ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--size") == 0)
            mb = QByteArray(argv[++i]).toLongLong();
        else if (qstrcmp(argv[i], "--runs") == 0)
            runs = QByteArray(argv[++i]).toInt();
    }
    QTemporaryDir dir;
    const QByteArray utf8 = russianText(mb * 1024 * 1024);
    const QString uchardet = QStandardPaths::findExecutable(QStringLiteral("uchardet"));
    std::printf("candidates of %lld MB files, %d runs each (warm cache)%s\n", static_cast<long long>(mb), runs,
                uchardet.isEmpty() ? ", uchardet not installed" : "");
    for (const int cp : {20866, 1251, int(cpUtf8)}) {
        const QString path = dir.filePath(QStringLiteral("text-%1.txt").arg(cp));
        {
            QFile f(path);
            // The UTF-8 file is written as the generated bytes; the other two are recoded from
            // them first.
            if (!f.open(QIODevice::WriteOnly) || f.write(cp == cpUtf8 ? utf8 : EncodeFromUtf8(utf8, cp).bytes) < 0) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
        int first = 0;
        const TTimes ours = measure(runs, RUSAGE_SELF, [&] {
            // Each timed run reads the samples again and ranks them; first stays 0 when the list
            // is empty, which then prints WRONG.
            const QList<TEncodingCandidate> list = RankEncodings(ReadCandidateSamples(path), 1251);
            first = list.isEmpty() ? 0 : list.first().codepage;
        });
        std::printf("%-6d korvex:   best %7.2f ms, median %7.2f ms, cpu %7.2f ms, first %d (%s)\n", cp, ours.bestWall,
                    ours.medianWall, ours.bestCpu, first, first == cp ? "right" : "WRONG");
        if (uchardet.isEmpty())
            continue;
        QByteArray answer;
        // uchardet runs a fifth as often, at least once: 15 runs give 3.
        const TTimes ref = measure(std::max(1, runs / 5), RUSAGE_CHILDREN, [&] {
            QProcess p;
            p.start(uchardet, {path});
            p.waitForFinished(-1);
            answer = p.readAllStandardOutput().trimmed();
        });
        // The ratio is uchardet's best wall time over ours, so above 1 means ours was faster.
        std::printf("%-6d uchardet: best %7.2f ms, median %7.2f ms, cpu %7.2f ms, says %s; ratio %.1fx\n", cp,
                    ref.bestWall, ref.medianWall, ref.bestCpu, answer.constData(), ref.bestWall / ours.bestWall);
    }
    return 0;
}
