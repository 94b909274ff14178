// What the recovery journal costs the window.
// The journal's own steps on the window thread are timed by the keeper (every
// edit notification, every pause's write, every piece of a large snapshot);
// timer-probe gaps and thread CPU with the journal on and off are printed
// beside them, but on a busy machine only the keeper's own figures are steady.
//  1. A 1 MB document typed into at about 200 keys a second for a few seconds:
//     journal time per key, each pause's write included (goal: under 1 ms).
//  2. A 100 MB document (large-file mode) typed into at its middle: the longest
//     journal step (goal: no stall over 16 ms), journal time per key, how long
//     until its journal is on disk, and a check that snapshot plus log on disk
//     give exactly the document's text.
//  3. The same 100 MB document left untouched: journal files and bytes written
//     and journal steps run (goal: none).
//
//   QT_QPA_PLATFORM=offscreen bench_journal [MB] [seconds]   (defaults 100 and 4)
#include "TestHost.h"
#include "documents/Editor.h"
#include "documents/EditorControl.h"
#include "documents/EditorFactory.h"
#include "documents/PromptService.h"
#include "documents/RecoveryKeeper.h"
#include "recovery/JournalFormat.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace Korvex;

namespace {

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void writeSample(const QString &path, qint64 bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    const QByteArray line = "Строка текста для журнала восстановления, и ещё немного слов: the quick brown fox\n";
    QByteArray block;
    while (block.size() < (1 << 20))
        block += line;
    for (qint64 written = 0; written < bytes; written += block.size())
        f.write(block);
}

struct TSession {
    int Keys = 0;
    double CpuMs = 0;
    double WorstGapMs = 0;
    double P99GapMs = 0;
};

// Types a key every intervalMs at position `at` for the given time, while a
// 5 ms timer probe records the gaps between its ticks.
TSession typeFor(TEditorControl *se, qsizetype at, int seconds, int intervalMs)
{
    TSession s;
    QList<double> gaps;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        gaps << sinceTick.nsecsElapsed() / 1e6;
        sinceTick.restart();
    });
    QTimer keys;
    keys.setTimerType(Qt::PreciseTimer);
    se->SetCaretPosition(at);
    QObject::connect(&keys, &QTimer::timeout, [&] {
        se->insert(QString(QChar(s.Keys % 5 == 0 ? u'ж' : u'a' + s.Keys % 26)));
        se->SetCaretPosition(se->CaretPosition() + (s.Keys % 5 == 0 ? 2 : 1));
        ++s.Keys;
    });
    const double cpu0 = threadCpuMs();
    probe.start(5);
    keys.start(intervalMs);
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < seconds * 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    keys.stop();
    probe.stop();
    s.CpuMs = threadCpuMs() - cpu0;
    std::sort(gaps.begin(), gaps.end());
    if (!gaps.isEmpty()) {
        s.WorstGapMs = gaps.last() - 5;
        s.P99GapMs = gaps[qsizetype(gaps.size() * 0.99)] - 5;
    }
    return s;
}

void settle(TRecoveryKeeper &keeper)
{
    while (!keeper.IsSettled())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct TDiskUse {
    int Files = 0;
    qint64 Bytes = 0;
};

TDiskUse diskUse(const QString &folder)
{
    TDiskUse use;
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.fileName() != QLatin1String("lock")) {
            ++use.Files;
            use.Bytes += info.size();
        }
    }
    return use;
}

TEditorControl *openDocument(const QString &path)
{
    if (!EditorManager->OpenFile(path, 65001, false))
        qFatal("open failed");
    WaitForActiveDocumentLoaded();
    return static_cast<TEditorControl *>(ActiveEditor->GetEditControl());
}

void closeAll()
{
    TPromptService::SetAnswerer([](const QString &, QMessageBox::StandardButtons, QMessageBox::Icon) {
        return QMessageBox::No;
    });
    EditorManager->CloseAll();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TTestHost host;
    InitializeEditorManager();
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100;
    const int seconds = argc > 2 ? QByteArray(argv[2]).toInt() : 4;
    QTemporaryDir dir;
    TRecoveryKeeper keeper;
    if (!keeper.Start(dir.filePath(QStringLiteral("data"))))
        qFatal("no journal folder");
    const QString small = dir.filePath(QStringLiteral("small.txt"));
    const QString large = dir.filePath(QStringLiteral("large.txt"));
    writeSample(small, 1 << 20);
    writeSample(large, megabytes << 20);

    // 1. Cost per key in a normal document, journal off and on, twice each.
    std::printf("1 MB document, a key every 5 ms for %d s\n", seconds);
    for (int round = 0; round < 2; ++round)
        for (const bool on : {false, true}) {
            RecoveryKeeper = on ? &keeper : nullptr;
            TEditorControl *se = openDocument(small);
            keeper.ResetCost();
            const TSession s = typeFor(se, se->TextLength() / 2, seconds, 5);
            if (on)
                settle(keeper);
            const TRecoveryKeeper::TCost cost = keeper.Cost();
            std::printf("  journal %-3s  %5d keys  journal %.4f ms/key (goal < 1), longest step %.2f ms  |  "
                        "thread CPU %.3f ms/key, worst gap %.1f ms\n",
                        on ? "on" : "off", s.Keys, cost.TotalNs / 1e6 / s.Keys, cost.LongestNs / 1e6,
                        s.CpuMs / s.Keys, s.WorstGapMs);
            closeAll();
        }

    // 2. A large document being edited.
    std::printf("%lld MB document (large-file mode), a key every 20 ms at its middle for %d s\n",
                qlonglong(megabytes), seconds * 2);
    for (const bool on : {false, true}) {
        RecoveryKeeper = on ? &keeper : nullptr;
        TEditorControl *se = openDocument(large);
        QApplication::processEvents();
        keeper.ResetCost();
        const TSession s = typeFor(se, se->TextLength() / 2, seconds * 2, 20);
        std::printf("  journal %-3s  %5d keys  timer-probe gap worst %.1f ms, p99 %.1f ms  thread CPU %.3f ms/key\n",
                    on ? "on" : "off", s.Keys, s.WorstGapMs, s.P99GapMs, s.CpuMs / s.Keys);
        if (on) {
            QElapsedTimer t;
            t.start();
            settle(keeper);
            const TRecoveryKeeper::TCost cost = keeper.Cost();
            std::printf("  journal steps %lld, longest %.2f ms (goal <= 16), %.4f ms/key\n", qlonglong(cost.Steps),
                        cost.LongestNs / 1e6, cost.TotalNs / 1e6 / s.Keys);
            std::printf("  journal on disk %.0f ms after the last key; %s\n", t.nsecsElapsed() / 1e6,
                        qPrintable(QStringLiteral("%1 files, %2 MB")
                                       .arg(diskUse(keeper.FolderPath()).Files)
                                       .arg(diskUse(keeper.FolderPath()).Bytes / 1048576.0, 0, 'f', 1)));
            // What a restart would read back.
            const QStringList journals = QDir(keeper.FolderPath()).entryList({QStringLiteral("*.kxj")});
            bool same = false;
            if (journals.size() == 1) {
                const QString path = keeper.FolderPath() + journals[0];
                Journal::TReadResult read = Journal::ReadSnapshot(readFile(path));
                same = read.Ok && Journal::ApplyLog(read.State, readFile(path.chopped(4) + QStringLiteral(".kxl")))
                       && read.State.Text == se->Utf8View();
            }
            std::printf("  snapshot + log on disk give the document's text: %s\n", same ? "yes" : "NO");
        }
        closeAll();
    }

    // 3. An untouched large document.
    RecoveryKeeper = &keeper;
    openDocument(large);
    QApplication::processEvents();
    keeper.ResetCost();
    const double cpu0 = threadCpuMs();
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    settle(keeper);
    const TDiskUse use = diskUse(keeper.FolderPath());
    std::printf("untouched %lld MB document: %d journal files, %lld bytes, %lld journal steps taking %.3f ms "
                "(window thread CPU over the 3 s: %.1f ms, mostly not the journal's)\n",
                qlonglong(megabytes), use.Files, qlonglong(use.Bytes), qlonglong(keeper.Cost().Steps),
                keeper.Cost().TotalNs / 1e6, threadCpuMs() - cpu0);
    closeAll();
    RecoveryKeeper = nullptr;
    ReleaseGlobalReferences();
    return 0;
}
