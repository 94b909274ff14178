/*
 * Both link indicators are set up together, restyled only when the look changes, and filled or
 * cleared over the same ranges. Only the recolouring indicator is read back, as runs, so the
 * underline indicator simply follows it. LineRangeAt gives the line bounds that callers scan for
 * link words.
 */
#include "documents/EditorControl.h"

// The link marks of the editor control: one indicator recolours the text of a
// link word, a second one underlines it.

namespace {
// These are separate from the spelling indicator (12), so link and spelling fills never clear each
// other.
constexpr int IndicLinkText = 13;
constexpr int IndicLinkLine = 14;
} // namespace

void TEditorControl::setupLinkIndicators()
{
    SendScintilla(SCI_INDICSETSTYLE, IndicLinkText, long(INDIC_TEXTFORE));
    // Hidden, but still filled by SetLinkMark. Turning underlining on later then only needs a
    // style change, with no marking again.
    SendScintilla(SCI_INDICSETSTYLE, IndicLinkLine, long(INDIC_HIDDEN));
    // Under the selection and the caret line as well, like the text colour itself.
    SendScintilla(SCI_INDICSETUNDER, IndicLinkText, 0L);
    // Must match what is sent, because SetLinkLook compares against it to skip sends that would
    // repaint the whole view.
    FLinkColor = QColor(Qt::blue);
    SendScintilla(SCI_INDICSETFORE, IndicLinkText, FLinkColor);
    SendScintilla(SCI_INDICSETFORE, IndicLinkLine, FLinkColor);
}

void TEditorControl::SetLinkLook(const QColor &color, bool underline)
{
    if (color != FLinkColor) {
        FLinkColor = color;
        SendScintilla(SCI_INDICSETFORE, IndicLinkText, color);
        SendScintilla(SCI_INDICSETFORE, IndicLinkLine, color);
    }
    if (underline != FLinkUnderline) {
        FLinkUnderline = underline;
        SendScintilla(SCI_INDICSETSTYLE, IndicLinkLine, long(underline ? INDIC_PLAIN : INDIC_HIDDEN));
    }
}

// Both indicators get the same range, so the underline always spans exactly the recoloured text;
// setIndicatorRange clips to the text and ignores empty ranges.
void TEditorControl::SetLinkMark(qsizetype start, qsizetype end)
{
    for (const int indicator : {IndicLinkText, IndicLinkLine})
        setIndicatorRange(indicator, start, end, true);
}

void TEditorControl::ClearLinkMarks(qsizetype start, qsizetype end)
{
    for (const int indicator : {IndicLinkText, IndicLinkLine})
        setIndicatorRange(indicator, start, end, false);
}

// For example, with [5,9) marked and a query over [0,12), the runs are [0,5) unmarked, then [5,9)
// marked and kept, then [9,12).
QList<QPair<qsizetype, qsizetype>> TEditorControl::LinkMarks(qsizetype start, qsizetype end) const
{
    auto *self = const_cast<TEditorControl *>(this);
    end = std::min(end, TextLength());
    QList<QPair<qsizetype, qsizetype>> runs;
    qsizetype pos = start;
    while (pos < end) {
        // Each call jumps over a whole run, marked or not.
        const qsizetype runEnd = std::min<qsizetype>(
            end, self->SendScintilla(SCI_INDICATOREND, IndicLinkText, static_cast<unsigned long>(pos)));
        // Stops the loop if the indicator end does not move past pos, so it cannot spin at the
        // text's end.
        if (runEnd <= pos)
            break;
        if (self->SendScintilla(SCI_INDICATORVALUEAT, IndicLinkText, static_cast<unsigned long>(pos)) != 0)
            runs.append({pos, runEnd});
        pos = runEnd;
    }
    return runs;
}

QPair<qsizetype, qsizetype> TEditorControl::LineRangeAt(qsizetype pos) const
{
    auto *self = const_cast<TEditorControl *>(this);
    const long line = self->SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    // Line end from GETLINEENDPOSITION lies before the line break.
    return {self->SendScintilla(SCI_POSITIONFROMLINE, line), self->SendScintilla(SCI_GETLINEENDPOSITION, line)};
}
