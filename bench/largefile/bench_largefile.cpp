// Opens large files in a real document window and reports: time to first paint
// against a plain read of the same file, peak and resident memory, the latency
// of a keystroke at the start, middle and end of the text, and the save.
//
//   bench_largefile [size-in-MB[L|C|W] ...]      (default: 100 15 30L 30C 1024 1024W)
// A size alone is a C-like source of many lines; with L it is one line of ASCII
// text without a line break, with C one line of Cyrillic UTF-8 text, with W lines
// of Cyrillic text in Windows-1251 (which grows about 1.9 times when decoded).
// A file over 20 MB opens with a preview and loads in the background: the
// benchmark reports the first paint, the time until the whole text is in, the
// longest the window went without handling events meanwhile, and memory against
// the decoded (UTF-8) size.
// The first keystroke after a jump moves the buffer's gap there: a plain memmove
// of the same bytes, timed in the same run, is what that costs at least.
// BENCH_KEYS=n sets the keystrokes per place (default 5), BENCH_DIAG=1 prints
// details (with the CLOCK_MONOTONIC time each keystroke begins at, for
// `perf record -k CLOCK_MONOTONIC` and `perf report --time`).
// Run it offscreen: QT_QPA_PLATFORM=offscreen ./bench_largefile
#include "TestHost.h"
#include "documents/Editor.h"
#include "documents/EditorControl.h"
#include "documents/EditorFactory.h"
#include "documents/PromptService.h"
#include "encodings/TextFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <vector>

namespace {

// Counts paint events of the control's viewport.
class TPaintProbe : public QObject {
public:
    int Paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

qint64 procStatusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void resetPeak()
{
    // Writing 5 resets VmHWM to the current resident size.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// A C-like source text: lines of assorted length, some Cyrillic in comments.
void writeSample(const QString &path, qint64 bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    const QByteArray lines[] = {
        "int function_%1(int argument, const char *text) {\n",
        "    // \xD0\xBA\xD0\xBE\xD0\xBC\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD0\xB0\xD1\x80\xD0\xB8\xD0\xB9 %1\n",
        "    for (int i = 0; i < argument; ++i) total += text[i] * %1;\n",
        "    return total;\n}\n\n",
    };
    QByteArray chunk;
    qint64 written = 0;
    for (int n = 0; written < bytes; ++n) {
        for (const QByteArray &line : lines)
            chunk += QByteArray(line).replace("%1", QByteArray::number(n));
        if (chunk.size() > (1 << 20)) {
            written += f.write(chunk);
            chunk.clear();
        }
    }
}

// Lines of Russian words in Windows-1251.
void writeCyrillic1251(const QString &path, qint64 bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // "строка текста на русском языке" and a number, in Windows-1251.
    const QByteArray words("\xF1\xF2\xF0\xEE\xEA\xE0 \xF2\xE5\xEA\xF1\xF2\xE0 \xED\xE0 \xF0\xF3\xF1\xF1\xEA\xEE\xEC "
                           "\xFF\xE7\xFB\xEA\xE5 ");
    QByteArray chunk;
    qint64 written = 0;
    for (int n = 0; written < bytes; ++n) {
        chunk += words;
        chunk += QByteArray::number(n);
        chunk += "\r\n";
        if (chunk.size() > (1 << 20)) {
            written += f.write(chunk);
            chunk.clear();
        }
    }
}

// One line without a line break: words of ASCII or of two-byte Cyrillic letters.
void writeOneLine(const QString &path, qint64 bytes, bool cyrillic)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    const QByteArray words = cyrillic
        ? QByteArray("\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA\xD0\xB0 \xD0\xB1\xD0\xB5\xD0\xB7 "
                     "\xD0\xBA\xD0\xBE\xD0\xBD\xD1\x86\xD0\xB0, ")
        : QByteArray("one line without an end, ");
    QByteArray chunk;
    qint64 written = 0;
    for (int n = 0; written < bytes; ++n) {
        chunk += words;
        chunk += QByteArray::number(n);
        chunk += ' ';
        if (chunk.size() > (1 << 20)) {
            written += f.write(chunk);
            chunk.clear();
        }
    }
}

// CPU time of the process: on a busy machine wall times grow with the load.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// CPU time of the calling (window) thread: what a stall cost it, apart from
// waiting for a core on a loaded machine.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct TTimes {
    double wall = 0;
    double cpu = 0;
};

// Wall and CPU milliseconds since a start taken by the constructor.
class TStopwatch {
public:
    TStopwatch() { restart(); }
    void restart()
    {
        FTimer.start();
        FCpu = cpuMs();
    }
    TTimes elapsed() const { return {FTimer.nsecsElapsed() / 1e6, cpuMs() - FCpu}; }

private:
    QElapsedTimer FTimer;
    double FCpu = 0;
};

TTimes keystrokeMs(TEditorControl *se, qsizetype position)
{
    se->SetCaretPosition(position);
    QApplication::processEvents();
    se->viewport()->repaint();
    if (qEnvironmentVariableIsSet("BENCH_DIAG")) {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        std::printf("    keystroke begins at monotonic %ld.%09ld\n", long(ts.tv_sec), ts.tv_nsec);
    }
    TStopwatch timer;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(se, &press);
    QApplication::sendEvent(se, &release);
    QApplication::processEvents();
    se->viewport()->repaint();
    return timer.elapsed();
}

// A memmove of `bytes` by `shift` in a buffer already touched: what moving a gap
// of `shift` bytes across `bytes` bytes of text costs at least.
TTimes memmoveMs(qsizetype bytes, qsizetype shift)
{
    std::vector<char> buffer(size_t(bytes + shift), 'x');
    TStopwatch timer;
    std::memmove(buffer.data() + shift, buffer.data(), size_t(bytes));
    const TTimes t = timer.elapsed();
    volatile char sink = buffer[size_t(bytes / 2)];
    (void)sink;
    return t;
}

// Keystrokes per place: BENCH_KEYS or 5.
int keyCount()
{
    const int keys = qEnvironmentVariableIntValue("BENCH_KEYS");
    return keys > 0 ? keys : 5;
}

// The first keystroke after a jump moves the buffer's gap there; the ones after
// it at the same place should not cost that again.
struct TKeystrokes {
    TTimes first;
    TTimes worstAfter; // of the 2nd..nth
};

TKeystrokes keystrokesAt(TEditorControl *se, qsizetype position)
{
    TKeystrokes r;
    const int count = keyCount();
    for (int i = 0; i < count; ++i) {
        const TTimes ms = keystrokeMs(se, std::min(position + i, se->TextLength()));
        if (qEnvironmentVariableIsSet("BENCH_DIAG"))
            std::printf("    keystroke at %lld: %.2f ms (CPU %.2f)\n", qlonglong(position + i), ms.wall, ms.cpu);
        if (i == 0) {
            r.first = ms;
            continue;
        }
        r.worstAfter.wall = std::max(r.worstAfter.wall, ms.wall);
        r.worstAfter.cpu = std::max(r.worstAfter.cpu, ms.cpu);
    }
    return r;
}

void run(const QByteArray &sizeArg)
{
    QTemporaryDir dir;
    const qint64 megabytes = sizeArg.toLongLong() > 0 ? sizeArg.toLongLong() : QByteArray(sizeArg).chopped(1).toLongLong();
    const char kind = sizeArg.isEmpty() ? 0 : sizeArg.back();
    const bool oneLine = kind == 'L' || kind == 'C';
    const bool cp1251 = kind == 'W';
    const QString path = dir.filePath(oneLine ? QStringLiteral("line.txt") : QStringLiteral("large.cpp"));
    if (oneLine)
        writeOneLine(path, megabytes << 20, kind == 'C');
    else if (cp1251)
        writeCyrillic1251(path, megabytes << 20);
    else
        writeSample(path, megabytes << 20);
    const qint64 fileBytes = QFileInfo(path).size();

    // A plain read of the same file, warm cache, as the yardstick.
    double plainMs = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        volatile qsizetype size = f.readAll().size();
        (void)size;
        plainMs = std::min(plainMs, timer.nsecsElapsed() / 1e6);
    }
    if (qEnvironmentVariableIsSet("BENCH_DIAG")) {
        QElapsedTimer t;
        t.start();
        Korvex::TLoadedText loaded = Korvex::LoadTextFile(path, 65001);
        std::printf("LoadTextFile %.1f ms\n", t.nsecsElapsed() / 1e6);
        TEditorControl probeControl;
        t.restart();
        probeControl.LoadUtf8(loaded.text, true);
        std::printf("LoadUtf8 (large) %.1f ms\n", t.nsecsElapsed() / 1e6);
    }
    malloc_trim(0);
    const qint64 rssBeforeKb = procStatusKb("VmRSS:");
    resetPeak();

    TStopwatch timer;
    if (!EditorManager->OpenFile(path, cp1251 ? 65535 : 65001, false))
        qFatal("open failed");
    auto *se = static_cast<TEditorControl *>(ActiveEditor->GetEditControl());
    TPaintProbe probe;
    se->viewport()->installEventFilter(&probe);
    const double openMs = timer.elapsed().wall;
    while (probe.Paints == 0)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const TTimes firstPaint = timer.elapsed();
    const double firstPaintMs = firstPaint.wall;
    se->viewport()->removeEventFilter(&probe);

    // The rest arrives in the background: the window handles its events meanwhile.
    auto *doc = static_cast<TEditor *>(ActiveEditor.get());
    const bool background = doc->IsLoading();
    double longestStallMs = 0, longestStallCpuMs = 0, mostCpuMs = 0;
    QElapsedTimer stall;
    stall.start();
    double stallCpu = threadCpuMs();
    auto probeStall = [&] {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        const double ms = stall.nsecsElapsed() / 1e6;
        const double cpu = threadCpuMs() - stallCpu;
        if (ms > longestStallMs) {
            longestStallMs = ms;
            longestStallCpuMs = cpu;
        }
        mostCpuMs = std::max(mostCpuMs, cpu);
        stall.restart();
        stallCpu = threadCpuMs();
    };
    while (doc->IsLoading()) {
        probeStall();
        QThread::msleep(1);
    }
    const TTimes loaded = timer.elapsed();
    // What the swap left to do afterwards (painting the new text, timers) counts too.
    if (background) {
        QElapsedTimer after;
        after.start();
        while (after.elapsed() < 500) {
            probeStall();
            QThread::msleep(1);
        }
    }
    const qint64 decodedBytes = se->TextLength();

    malloc_trim(0);
    const qint64 peakKb = procStatusKb("VmHWM:");
    const qint64 rssKb = procStatusKb("VmRSS:");
    const double residentFactor = double((rssKb - rssBeforeKb) * 1024) / decodedBytes;

    if (qEnvironmentVariableIsSet("BENCH_DIAG")) {
        std::printf("mask %ld\n", se->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK));
        if (qEnvironmentVariableIsSet("BENCH_NOHOST"))
            DocumentHost = nullptr;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            se->SetCaretPosition(se->TextLength() / 2 + i * 10);
            QApplication::processEvents();
            std::printf("caret move middle %.2f ms\n", t.nsecsElapsed() / 1e6);
            t.restart();
            se->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 1UL, "y");
            std::printf("SCI_ADDTEXT middle %.2f ms\n", t.nsecsElapsed() / 1e6);
            t.restart();
            QApplication::processEvents();
            std::printf("events after %.2f ms\n", t.nsecsElapsed() / 1e6);
        }
    }
    const TKeystrokes startMs = keystrokesAt(se, 0);
    const TKeystrokes middleMs = keystrokesAt(se, se->TextLength() / 2);
    const TKeystrokes endMs = keystrokesAt(se, se->TextLength());

    // After loading, the gap stands at the end: the first jump moves it over the
    // whole text, the next two over half of it each.
    const qsizetype room = qMax<qsizetype>(1 << 16, decodedBytes / 32);
    const TTimes moveWhole = memmoveMs(decodedBytes, room);
    const TTimes moveHalf = memmoveMs(decodedBytes / 2, room);

    TStopwatch saveTimer;
    if (!ActiveFileCommands->Save())
        qFatal("save failed");
    const TTimes save = saveTimer.elapsed();

    std::printf("file %.1f MB%s (%s mode), decoded %.1f MB\n", fileBytes / 1048576.0,
                cp1251 ? ", Windows-1251" : !oneLine ? "" : kind == 'C' ? ", one Cyrillic line" : ", one ASCII line",
                se->IsLargeFile() ? "large-file" : "normal", decodedBytes / 1048576.0);
    std::printf("  plain read            %8.1f ms\n", plainMs);
    std::printf("  open (load+decode)    %8.1f ms\n", openMs);
    if (background)
        std::printf("  first paint           %8.1f ms   (CPU %.1f ms; goal <= 1000, preview shown)\n", firstPaintMs,
                    firstPaint.cpu);
    else if (oneLine)
        std::printf("  first paint           %8.1f ms   (CPU %.1f ms; goal <= 2000)\n", firstPaintMs, firstPaint.cpu);
    else
        std::printf("  first paint           %8.1f ms   = %.2f x plain read (goal <= 5)\n", firstPaintMs,
                    firstPaintMs / plainMs);
    if (background) {
        std::printf("  fully loaded          %8.1f ms   = %.2f x plain read (CPU %.1f ms)\n", loaded.wall,
                    loaded.wall / plainMs, loaded.cpu);
        std::printf("  longest stall         %8.1f ms   (window without events while loading and 0.5 s after; "
                    "its window-thread CPU %.1f ms, most CPU in one stall %.1f ms)\n",
                    longestStallMs, longestStallCpuMs, mostCpuMs);
    }
    std::printf("  peak resident         %8.1f MB   (process, during load)\n", peakKb / 1024.0);
    std::printf("  resident after load   %8.1f MB   added = %.2f x decoded text (goal <= %s)\n", rssKb / 1024.0,
                residentFactor, se->IsLargeFile() ? "1.5" : "2.5");
    std::printf("  keystroke start/middle/end, first after the jump: %.2f / %.2f / %.2f ms (CPU %.2f / %.2f / %.2f)\n",
                startMs.first.wall, middleMs.first.wall, endMs.first.wall, startMs.first.cpu, middleMs.first.cpu,
                endMs.first.cpu);
    std::printf("  memmove of the text, whole / half (what moving the gap there costs at least): "
                "%.2f / %.2f ms (CPU %.2f / %.2f)\n",
                moveWhole.wall, moveHalf.wall, moveWhole.cpu, moveHalf.cpu);
    std::printf("  keystroke start/middle/end, worst of the next %d: %.2f / %.2f / %.2f ms (goal < %s)\n",
                keyCount() - 1, startMs.worstAfter.wall, middleMs.worstAfter.wall, endMs.worstAfter.wall,
                oneLine ? "250" : "16");
    std::printf("    CPU                                     %.2f / %.2f / %.2f ms\n", startMs.worstAfter.cpu,
                middleMs.worstAfter.cpu, endMs.worstAfter.cpu);
    std::printf("  save                  %8.1f ms   (CPU %.1f ms%s)\n", save.wall, save.cpu,
                oneLine ? "; goal < 3000" : "");
    std::fflush(stdout);

    Korvex::TPromptService::SetAnswerer(
        [](const QString &, QMessageBox::StandardButtons, QMessageBox::Icon) { return QMessageBox::No; });
    EditorManager->CloseAll();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TTestHost host; // the documents' frame of the tests: a real document area
    InitializeEditorManager();
    QList<QByteArray> sizeArgs;
    for (int i = 1; i < argc; ++i)
        sizeArgs << QByteArray(argv[i]);
    if (sizeArgs.isEmpty())
        sizeArgs = {"100", "15", "30L", "30C", "1024", "1024W"};
    for (const QByteArray &sizeArg : std::as_const(sizeArgs))
        run(sizeArg);
    for (const QString &text : std::as_const(host.Notifications))
        std::fprintf(stderr, "notification: %s\n", qPrintable(text));
    ReleaseGlobalReferences();
    return 0;
}
