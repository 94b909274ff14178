// Opens large files in a real document window and reports: time to first paint
// against a plain read of the same file, peak and resident memory, and the
// latency of a keystroke at the start, middle and end of the text.
//
//   bench_largefile [size-in-MB ...]      (default: 100 and 15)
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

#include <algorithm>
#include <cstdio>
#include <malloc.h>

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

double keystrokeMs(TEditorControl *se, qsizetype position)
{
    se->SetCaretPosition(position);
    QApplication::processEvents();
    se->viewport()->repaint();
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(se, &press);
    QApplication::sendEvent(se, &release);
    QApplication::processEvents();
    se->viewport()->repaint();
    return timer.nsecsElapsed() / 1e6;
}

double worstKeystrokeMs(TEditorControl *se, qsizetype position)
{
    double worst = 0;
    const int count = qEnvironmentVariableIntValue("BENCH_KEYS") > 0 ? qEnvironmentVariableIntValue("BENCH_KEYS") : 5;
    for (int i = 0; i < count; ++i) {
        const double ms = keystrokeMs(se, std::min(position + i, se->TextLength()));
        if (qEnvironmentVariableIsSet("BENCH_DIAG"))
            std::printf("    keystroke at %lld: %.2f ms\n", qlonglong(position + i), ms);
        worst = std::max(worst, ms);
    }
    return worst;
}

void run(qint64 megabytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.cpp"));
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

    QElapsedTimer timer;
    timer.start();
    if (!EditorManager->OpenFile(path, 65001, false))
        qFatal("open failed");
    auto *se = static_cast<TEditorControl *>(ActiveEditor->GetEditControl());
    TPaintProbe probe;
    se->viewport()->installEventFilter(&probe);
    const double openMs = timer.nsecsElapsed() / 1e6;
    while (probe.Paints == 0)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double firstPaintMs = timer.nsecsElapsed() / 1e6;
    se->viewport()->removeEventFilter(&probe);

    malloc_trim(0);
    const qint64 peakKb = procStatusKb("VmHWM:");
    const qint64 rssKb = procStatusKb("VmRSS:");
    const double residentFactor = double((rssKb - rssBeforeKb) * 1024) / fileBytes;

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
    const double startMs = worstKeystrokeMs(se, 0);
    const double middleMs = worstKeystrokeMs(se, se->TextLength() / 2);
    const double endMs = worstKeystrokeMs(se, se->TextLength());

    std::printf("file %.1f MB (%s mode)\n", fileBytes / 1048576.0, se->IsLargeFile() ? "large-file" : "normal");
    std::printf("  plain read            %8.1f ms\n", plainMs);
    std::printf("  open (load+decode)    %8.1f ms\n", openMs);
    std::printf("  first paint           %8.1f ms   = %.2f x plain read (goal <= 5)\n", firstPaintMs,
                firstPaintMs / plainMs);
    std::printf("  peak resident         %8.1f MB   (process, during load)\n", peakKb / 1024.0);
    std::printf("  resident after load   %8.1f MB   added = %.2f x file (goal <= %s)\n", rssKb / 1024.0,
                residentFactor, se->IsLargeFile() ? "1.5" : "2.5");
    std::printf("  keystroke start/middle/end (worst of 5): %.2f / %.2f / %.2f ms (goal < 16)\n", startMs,
                middleMs, endMs);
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
    QList<qint64> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toLongLong();
    if (sizes.isEmpty())
        sizes = {100, 15};
    for (qint64 mb : sizes)
        run(mb);
    for (const QString &text : std::as_const(host.Notifications))
        std::fprintf(stderr, "notification: %s\n", qPrintable(text));
    ReleaseGlobalReferences();
    return 0;
}
