// Time the link colouring adds to a paint: after a scroll or a keystroke the
// visible rows are split into words and the links among them marked, and only
// that run is timed. Three texts: a page of ordinary text full of links, one
// line holding a hexadecimal word of 1 MB (viewed in its middle), and the same
// hex word typed into.
//
//   bench_links [rounds]   (default 200; goal: at most 2 ms per run)
// Run it offscreen: QT_QPA_PLATFORM=offscreen ./bench_links
#include "documents/EditorControl.h"
#include "documents/LinkPainter.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

QByteArray linkPage(int lines)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += "See http://www.example.com/docs/page" + QByteArray::number(i)
                + ".html (or www.mirror.example.org), write to support@example.com; \"quoted\" words stay plain "
                  "and news:comp.lang.c too\n";
    return text;
}

QByteArray hexLine()
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray text(1 << 20, '0');
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = digits[(i * 7 + i / 16) % 16];
    return "data: " + text + " see http://after.example.com\nnext line\n";
}

struct TResult {
    double average = 0, worst = 0;
};

template<class Step>
TResult measure(TLinkPainter &painter, int rounds, Step step)
{
    painter.Refresh(); // the first look lays the lines out
    TResult r;
    qint64 total = 0;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        step(i);
        QCoreApplication::processEvents(); // the control's own paint and scroll
        timer.start();
        painter.Refresh();
        const qint64 took = timer.nsecsElapsed();
        total += took;
        r.worst = std::max(r.worst, took / 1e6);
    }
    r.average = double(total) / rounds / 1e6;
    return r;
}

void report(const char *name, const TResult &r)
{
    std::printf("%-44s %8.3f ms average, %8.3f ms worst (goal 2 ms)\n", name, r.average, r.worst);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    const auto look = [] { return TLinkPainter::TLook{true, QColor(Qt::blue), true}; };

    {
        TEditorControl se;
        se.resize(1000, 700);
        se.show();
        se.LoadUtf8(linkPage(20000), false);
        TLinkPainter painter(&se, look, &se);
        // Every run sees new lines: one page further down each time.
        report("page of links, scrolled a page each run", measure(painter, rounds, [&](int i) {
                   se.SetFirstVisibleLine(1 + (i * 40) % 19000);
               }));
        report("page of links, nothing changed", measure(painter, rounds, [](int) {}));
    }
    {
        const QByteArray text = hexLine();
        TEditorControl se;
        se.resize(1000, 700);
        se.show();
        se.LoadUtf8(text, true);
        TLinkPainter painter(&se, look, &se);
        se.SetCaretPosition(text.size() / 2);
        se.ensureCursorVisible();
        report("1 MB hex word, middle in view", measure(painter, rounds, [](int) {}));
        if (qEnvironmentVariableIsSet("BENCH_DIAG")) {
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < 20; ++i)
                (void)se.VisibleRanges();
            std::printf("  of which the visible ranges: %.3f ms\n", t.nsecsElapsed() / 20 / 1e6);
        }
        report("1 MB hex word, typed into", measure(painter, rounds, [&](int i) {
                   se.insert(QString(QChar(u'A' + i % 6)));
                   se.SetCaretPosition(se.CaretPosition() + 1);
               }));
    }
    return 0;
}
