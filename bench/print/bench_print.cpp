// Printing about 1,000 pages of a highlighted C++ text to PDF while a window is
// shown: how long the user-interface thread is held at a time (a 5 ms timer
// probe; goal: no stall over 100 ms) and the total time, with the progress box.
// Usage: QT_QPA_PLATFORM=offscreen bench_print [pages=1000]

#include "filetypes/QNEditorHighlighting.h"
#include "filetypes/QNHighlighter.h"
#include "filetypes/QNHighlighters.h"
#include "filetypes/QNSynEditTheme.h"
#include "shell/EditPrint.h"
#include "shell/PrintJob.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMainWindow>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

// Prints a generated C++ text of pages × 60 lines, highlighted and with line numbers and a page
// footer, to a PDF in a temporary folder while a window is shown, and times it. A 5 ms timer
// records the gap between its ticks, so any gap well over 5 ms is time the user-interface thread
// spent away from its event loop. A local event loop runs until the job emits Finished, which also
// records whether it completed. The exit code is 0 only if the job completed and no gap exceeded
// 100 ms.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A non-numeric argument gives 0 pages, so the text is empty.
    const int pages = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    QTextStream out(stdout);

    QObject owner;
    TQNHighlighters hl;
    hl.RegisterAll(CreateHighlighters(&owner));
    TQNSynEditTheme theme;
    QMainWindow window;
    auto *editor = new QsciScintilla(&window);
    window.setCentralWidget(editor);
    window.resize(1000, 700);
    window.show();
    ApplyTo(theme, editor);
    SetEditorHighlighter(editor, hl.FindByName(QStringLiteral("C/C++")));
    QByteArray text;
    // About 60 lines fit on an A4 page at 10 points with the default margins.
    for (int line = 0; line < pages * 60; ++line)
        text += "    if (value_" + QByteArray::number(line) + " < limit) { total += compute(value, \"text\"); } // note\n";
    editor->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, text.constData());

    TQNEditPrint engine;
    engine.Settings.LineNumbers = true;
    Korvex::THeaderFooterItem item;
    item.Text = QStringLiteral("Page $PAGENUM$ of $PAGECOUNT$");
    item.Alignment = Korvex::hfaCenter;
    engine.Settings.Footer.Items = {item};
    QElapsedTimer total;
    total.start();
    engine.SetDocument(editor);
    // Only the engine's SetDocument is timed here; total keeps running and so also covers the
    // printing in the final report.
    const qint64 copied = total.elapsed();

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
    TPrintJob job(&engine, &printer);

    QElapsedTimer probe;
    qint64 worst = 0;
    QList<qint64> gaps;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // restart() returns the milliseconds since the previous start, so the first gap is counted
        // from probe.start() just before the job begins.
        const qint64 gap = probe.restart();
        gaps.append(gap);
        worst = std::max(worst, gap);
    });
    QEventLoop loop;
    bool completed = false;
    QObject::connect(&job, &TPrintJob::Finished, [&](bool ok) {
        completed = ok;
        loop.quit();
    });
    probe.start();
    tick.start();
    job.Start(&window);
    loop.exec();
    tick.stop();
    std::sort(gaps.begin(), gaps.end());
    out << "document copied for printing: " << copied << " ms" << Qt::endl;
    out << "printed " << job.PagesPrinted() << " pages to PDF in " << total.elapsed() << " ms ("
        << QFile(printer.outputFileName()).size() / 1024 << " KB)" << (completed ? "" : " NOT COMPLETED") << Qt::endl;
    // The percentiles index the sorted gaps: with 1000 gaps, p50 is gaps[500] and p99 is
    // gaps[990].
    out << "timer probe gaps: p50 " << (gaps.isEmpty() ? 0 : gaps.at(gaps.size() / 2)) << " ms, p99 "
        << (gaps.isEmpty() ? 0 : gaps.at(gaps.size() * 99 / 100)) << " ms, worst " << worst << " ms (goal <= 100): "
        << (worst <= 100 ? "ok" : "MISSED") << Qt::endl;
    return completed && worst <= 100 ? 0 : 1;
}
