// The text-file dialogs' preview and the encoding dialog on large files.
//
//   bench_dialogs [size-in-MB]      (default 100)
//
// Preview: the open dialog shows the start of 100 MB files (cp1251 detected,
// UTF-8, UTF-16 LE, one line without a break) and a named pipe; the time runs
// from selecting the file to the preview showing it. Target: 30 ms each.
// Encoding dialog: on a document of that size, the time of each click in the
// From and To lists (target 100 ms) and of OK, which recodes the whole text once.
// Run it offscreen: QT_QPA_PLATFORM=offscreen ./bench_dialogs

#include "TestHost.h"
#include "app/EncodingDialog.h"
#include "app/QNTextFileDialog.h"
#include "documents/EditorControl.h"
#include "documents/EditorFactory.h"
#include "encodings/Codepage.h"
#include "encodings/CodepageList.h"
#include "encodings/TextFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QListView>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/stat.h>

namespace {

QByteArray russianLines(qint64 bytes, bool oneLine)
{
    const QByteArray line = QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю. ").toUtf8();
    QByteArray text;
    text.reserve(bytes + line.size() + 1);
    while (text.size() < bytes) {
        text += line;
        if (!oneLine)
            text += '\n';
    }
    return text;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// As a click in the dialog's file list selects a file.
void clickFile(QFileDialog &dialog, const QString &path)
{
    auto *model = dialog.findChild<QFileSystemModel *>();
    auto *view = dialog.findChild<QListView *>(QStringLiteral("listView"));
    if (!model || !view)
        qFatal("the file dialog has no list");
    view->setCurrentIndex(model->index(path));
}

double ms(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

void previews(const QTemporaryDir &dir, qint64 size)
{
    const QByteArray text = russianLines(size, false);
    struct TFile {
        const char *label;
        QString path;
    };
    QList<TFile> files;
    const auto add = [&](const char *label, const char *name, const QByteArray &bytes) {
        files.append({label, dir.filePath(QString::fromLatin1(name))});
        writeFile(files.constLast().path, bytes);
    };
    add("cp1251 (detected)", "cp1251.txt", Korvex::EncodeFromUtf8(text, 1251).bytes);
    add("UTF-8", "utf8.txt", text);
    add("UTF-16 LE", "utf16.txt", QByteArray("\xFF\xFE", 2) + Korvex::EncodeFromUtf8(text, 1200).bytes);
    add("one line, UTF-8", "line.txt", russianLines(size, true));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
    files.append({"named pipe", fifo});

    TQNOpenTextFileDialog dialog;
    dialog.SetEncodings({{QStringLiteral("Autoselect"), 65535}});
    dialog.setDirectory(dir.path());
    dialog.show();
    // The folder is read in the background; files are selected once it is listed.
    QElapsedTimer listing;
    listing.start();
    while (listing.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    std::printf("Preview of a %lld MB file (target 30 ms)\n", size >> 20);
    for (int round = 0; round < 2; ++round)
        for (const TFile &file : std::as_const(files)) {
            bool shown = false;
            const auto connection =
                QObject::connect(&dialog, &TQNTextFileDialog::PreviewLoaded, [&] { shown = true; });
            QElapsedTimer t;
            t.start();
            clickFile(dialog, file.path);
            while (!shown && dialog.PreviewPending())
                QApplication::processEvents(QEventLoop::AllEvents, 1);
            const double took = ms(t);
            QObject::disconnect(connection);
            if (round == 1)
                std::printf("  %-20s %7.1f ms  %s  (%lld bytes shown)\n", file.label, took,
                            took <= 30 ? "ok" : "SLOW", qlonglong(dialog.Preview()->TextLength()));
        }
    QFile::remove(fifo);
}

void encodingDialog(const QTemporaryDir &dir, qint64 size)
{
    const QString path = dir.filePath(QStringLiteral("document.txt"));
    writeFile(path, Korvex::EncodeFromUtf8(russianLines(size, false), 20866).bytes);
    if (!EditorManager->OpenFile(path, Korvex::ChosenCodepage(1251), false))
        qFatal("open failed");
    WaitForActiveDocumentLoaded();
    auto *host = static_cast<TTestHost *>(DocumentHost);
    QList<double> clicks;
    double opening = 0;
    QElapsedTimer total;
    host->EncodingDialog = [&](const QByteArray &sample, TCodepage codepage, TCodepage &source, TCodepage &target) {
        QElapsedTimer t;
        t.start();
        TdlgEncoding dialog(nullptr, sample, codepage, true);
        dialog.show();
        QApplication::processEvents();
        opening = ms(t);
        for (int cp : {866, 20866, 28595, 1251, 20866}) {
            t.restart();
            dialog.SetSourceCodepage(cp);
            QApplication::processEvents();
            clicks << ms(t);
        }
        source = dialog.SourceCodepage();
        target = dialog.TargetCodepage();
        total.start(); // OK from here
        return true;
    };
    ActiveEditCommands->ChooseEncoding();
    const double ok = ms(total);
    std::printf("Encoding dialog on a %lld MB document (target 100 ms a click)\n", size >> 20);
    std::printf("  opening with preview %7.1f ms\n", opening);
    for (double click : std::as_const(clicks))
        std::printf("  click                %7.1f ms  %s\n", click, click <= 100 ? "ok" : "SLOW");
    std::printf("  OK (whole text)      %7.1f ms\n", ok);
    EditorManager->CloseAll();
}

} // namespace

int main(int argc, char *argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    TTestHost host;
    InitializeEditorManager();
    Korvex::BuildCodepageList();
    const qint64 size = qint64(argc > 1 ? QByteArray(argv[1]).toInt() : 100) << 20;
    QTemporaryDir dir;
    previews(dir, size);
    encodingDialog(dir, size);
    ReleaseGlobalReferences();
    return 0;
}
