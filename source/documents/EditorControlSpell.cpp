#include "documents/EditorControl.h"

#include <QResizeEvent>

// The spelling marks of the editor control.

namespace {
constexpr int IndicSpelling = 12;
// Lines up to this many bytes are looked at whole (a few screens wide at most).
constexpr long ShortLine = 400;
} // namespace

void TEditorControl::setupSpellIndicator()
{
    SendScintilla(SCI_INDICSETSTYLE, IndicSpelling, long(INDIC_SQUIGGLE));
    SendScintilla(SCI_INDICSETFORE, IndicSpelling, QColor(Qt::red));
}

void TEditorControl::setIndicatorRange(int indicator, qsizetype start, qsizetype end, bool on)
{
    end = std::min(end, TextLength());
    if (end <= start)
        return;
    SendScintilla(SCI_SETINDICATORCURRENT, indicator);
    SendScintilla(on ? SCI_INDICATORFILLRANGE : SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(start),
                  long(end - start));
}

void TEditorControl::SetSpellMark(qsizetype start, qsizetype end)
{
    setIndicatorRange(IndicSpelling, start, end, true);
}

void TEditorControl::ClearSpellMarks(qsizetype start, qsizetype end)
{
    setIndicatorRange(IndicSpelling, start, end, false);
}

bool TEditorControl::HasSpellMark(qsizetype pos) const
{
    return const_cast<TEditorControl *>(this)->SendScintilla(SCI_INDICATORVALUEAT, IndicSpelling, long(pos)) != 0;
}

QList<QPair<qsizetype, qsizetype>> TEditorControl::VisibleRanges() const
{
    auto *self = const_cast<TEditorControl *>(this);
    QList<QPair<qsizetype, qsizetype>> ranges;
    const long first = self->SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const long rows = self->SendScintilla(SCI_LINESONSCREEN) + 1;
    const long lineCount = self->SendScintilla(SCI_GETLINECOUNT);
    const int height = std::max(1, int(self->SendScintilla(SCI_TEXTHEIGHT, 0L)));
    int left = int(self->SendScintilla(SCI_GETMARGINLEFT));
    for (int m = 0; m < 5; ++m)
        left += marginWidth(m);
    const int right = viewport()->width();
    long lastLine = -1;
    for (long row = 0; row < rows; ++row) {
        const long line = self->SendScintilla(SCI_DOCLINEFROMVISIBLE, first + row);
        if (line >= lineCount)
            break;
        const long lineStart = self->SendScintilla(SCI_POSITIONFROMLINE, line);
        const long lineEnd = self->SendScintilla(SCI_GETLINEENDPOSITION, line);
        const long y = row * height + height / 2;
        long from = lineStart, to = lineEnd;
        // A short line is taken whole, which costs less than asking where its
        // edges fall. A long one is measured from its kept layout (the control
        // keeps the layouts of the lines in view; see applyWrap).
        if (lineEnd - lineStart > ShortLine) {
            // The nearest characters to the edges: a short line ends before the right edge.
            from = self->SendScintilla(SCI_POSITIONFROMPOINT, long(left), y);
            to = self->SendScintilla(SCI_POSITIONFROMPOINT, long(right), y);
        }
        from = std::clamp(from, lineStart, lineEnd);
        to = std::clamp(to, from, lineEnd);
        // A wrapped line fills several rows: they add to one range, and only
        // the row where the line begins starts it at the line's start.
        const bool firstRow = self->SendScintilla(SCI_VISIBLEFROMDOCLINE, line) == first + row;
        if (firstRow && self->SendScintilla(SCI_GETXOFFSET) == 0)
            from = lineStart;
        if (line == lastLine && !ranges.isEmpty())
            ranges.last().second = std::max<qsizetype>(ranges.last().second, to);
        else
            ranges.append({from, to});
        lastLine = line;
    }
    return ranges;
}

void TEditorControl::resizeEvent(QResizeEvent *event)
{
    QsciScintilla::resizeEvent(event);
    emit viewScrolled();
}
