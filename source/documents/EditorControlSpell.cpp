#include "documents/EditorControl.h"

#include <QResizeEvent>

// The spelling marks of the editor control.

namespace {
constexpr int IndicSpelling = 12;
} // namespace

void TEditorControl::setupSpellIndicator()
{
    SendScintilla(SCI_INDICSETSTYLE, IndicSpelling, long(INDIC_SQUIGGLE));
    SendScintilla(SCI_INDICSETFORE, IndicSpelling, QColor(Qt::red));
}

void TEditorControl::SetSpellMark(qsizetype start, qsizetype end)
{
    if (end <= start)
        return;
    SendScintilla(SCI_SETINDICATORCURRENT, IndicSpelling);
    SendScintilla(SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start), long(end - start));
}

void TEditorControl::ClearSpellMarks(qsizetype start, qsizetype end)
{
    end = std::min(end, TextLength());
    if (end <= start)
        return;
    SendScintilla(SCI_SETINDICATORCURRENT, IndicSpelling);
    SendScintilla(SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(start), long(end - start));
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
        // The nearest characters to the edges: a short line ends before the right edge.
        long from = self->SendScintilla(SCI_POSITIONFROMPOINT, long(left), y);
        long to = self->SendScintilla(SCI_POSITIONFROMPOINT, long(right), y);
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
