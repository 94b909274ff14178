// Time the matching-bracket marks add to a caret move, in a large C-like text
// with a highlighter: at random places, at a bracket whose partner is missing
// (the scan runs its full reach), and inside a styled run of brackets only.
//
//   bench_brackets [size-in-MB]      (default 100; goal: at most 2 ms per move)
// Run it offscreen: QT_QPA_PLATFORM=offscreen ./bench_brackets
#include "documents/EditorControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <Qsci/qscilexercpp.h>

#include <cstdio>

namespace {

QByteArray cLikeText(qsizetype bytes)
{
    static const QByteArray lines[] = {
        "int f(int a, int b) {\n", "    if (a[b] > (b + 1)) {\n", "        call(a, \"(text)\", b);\n",
        "    }\n", "    return g(h(a), {1, 2, 3});\n", "}\n", "// comment with ( and [\n",
    };
    QByteArray text;
    text.reserve(bytes + 64);
    for (int i = 0; text.size() < bytes; ++i)
        text += lines[i % std::size(lines)];
    return text;
}

// Average milliseconds of one caret move plus its marks, over `moves` moves.
template <class Next>
double measure(TEditorControl &se, int moves, Next next)
{
    QElapsedTimer timer;
    qint64 total = 0;
    for (int i = 0; i < moves; ++i) {
        // The move itself (and the styling it brings) is not the marks' cost.
        se.SetCaretPosition(next(i));
        timer.start();
        se.HighlightBrackets(Qt::red);
        total += timer.nsecsElapsed();
    }
    return double(total) / moves / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const qsizetype mb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100;
    TEditorControl se;
    se.resize(800, 600);
    se.show();
    QByteArray text = cLikeText(mb << 20);
    // In the middle: a brace never closed, then 2 MB without braces; then a styled run of brackets.
    const qsizetype lone = text.size() / 2;
    text.insert(lone, "{" + QByteArray(2 << 20, 'x') + "\n");
    const qsizetype dense = text.size() / 4;
    text.insert(dense, QByteArray(2 << 20, '('));
    se.LoadUtf8(text, false);
    se.setLexer(new QsciLexerCPP(&se));
    // Style the dense run so that every bracket in it is compared by style too.
    se.SendScintilla(QsciScintillaBase::SCI_COLOURISE, long(dense - 16), long(dense + (2 << 20) + 16));
    const qsizetype lonePos = se.Utf8View().indexOf("{xxxx");
    const qsizetype densePos = dense + (1 << 20);

    QRandomGenerator random(42);
    const qsizetype length = se.TextLength();
    const double typical = measure(se, 2000, [&](int) { return qsizetype(random.bounded(quint64(length))); });
    const double missing = measure(se, 50, [&](int i) { return lonePos + (i % 2); });
    const double run = measure(se, 50, [&](int i) { return densePos + (i % 2); });
    if (qEnvironmentVariableIsSet("BENCH_DIAG")) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 50; ++i)
            se.MatchingBracket(lonePos);
        std::printf("  scan alone: %.4f ms\n", t.nsecsElapsed() / 50 / 1e6);
        t.start();
        for (int i = 0; i < 50; ++i) {
            se.HighlightBrackets(Qt::red);
            se.ClearBracketHighlight();
        }
        std::printf("  mark and clear: %.4f ms\n", t.nsecsElapsed() / 50 / 1e6);
    }
    std::printf("text %lld MB\n", static_cast<long long>(length >> 20));
    std::printf("random places:          %.4f ms per move\n", typical);
    std::printf("partner missing:        %.4f ms per move\n", missing);
    std::printf("styled run of brackets: %.4f ms per move\n", run);
    const double worst = std::max({typical, missing, run});
    std::printf("%s: worst %.4f ms (goal 2 ms)\n", worst <= 2.0 ? "PASS" : "FAIL", worst);
    return worst <= 2.0 ? 0 : 1;
}
