// Sorting lines and converting numbers in the document.
#include "documents/Editor.h"

#include "documents/DocumentOptions.h"
#include "documents/EditorControl.h"
#include "documents/EditorForm.h"
#include "services/SortDialog.h"
#include "services/TextTools.h"

#include <QApplication>
#include <QGuiApplication>

#include <climits>

namespace {

// Byte view of the selection for the CanConvert checks, which read it without decoding.
QByteArrayView selectedBytes(TEditorControl *se)
{
    return se->RangeView(se->SelectionStartPosition(), se->SelectionEndPosition());
}

// The same range decoded from UTF-8, for ConvertNumbers, which works on a QString.
QString selectedText(TEditorControl *se)
{
    return QString::fromUtf8(se->RangeView(se->SelectionStartPosition(), se->SelectionEndPosition()));
}

} // namespace

bool TEditor::CanConvertBinary() const
{
    return control() && Korvex::CanConvertNumbers(selectedBytes(control()), Korvex::nbBinary);
}

bool TEditor::CanConvertDecimal() const
{
    return control() && Korvex::CanConvertNumbers(selectedBytes(control()), Korvex::nbDecimal);
}

bool TEditor::CanConvertOctal() const
{
    return control() && Korvex::CanConvertNumbers(selectedBytes(control()), Korvex::nbOctal);
}

bool TEditor::CanConvertHex() const
{
    return control() && Korvex::CanConvertNumbers(selectedBytes(control()), Korvex::nbHex);
}

void TEditor::ConvertNumbers(int tag)
{
    TEditorControl *se = control();
    if (!se || !CanEdit())
        return;
    const qsizetype start = se->SelectionStartPosition();
    const qsizetype end = se->SelectionEndPosition();
    // The tag packs two values: its low byte and the byte at bits 16 to 23. For tag 0x00100002
    // they are 2 and 16.
    const QByteArray result =
        Korvex::ConvertNumbers(selectedText(se), tag & 0xFF, (tag >> 16) & 0xFF).toUtf8();
    // An empty result leaves the text and the selection untouched.
    if (result.isEmpty())
        return;
    se->ReplaceRange(start, end, result);
    // Positions count bytes, so the new selection spans the UTF-8 length of the result, not its
    // character count.
    se->SetSelectionPositions(start, start + result.size());
}

// The four tab and space conversions: blanks per tab from the document's tab
// width, which the file type sets.
void TEditor::TabsToSpaces()
{
    if (TEditorControl *se = control())
        ApplyTextTransform([n = Korvex::TabBlanks(se->tabWidth())](const QString &s) { return Korvex::TabsToSpaces(s, n); });
}

void TEditor::SpacesToTabs()
{
    if (TEditorControl *se = control())
        ApplyTextTransform([n = Korvex::TabBlanks(se->tabWidth())](const QString &s) { return Korvex::SpacesToTabs(s, n); });
}

void TEditor::LeadingSpacesToTabs()
{
    if (TEditorControl *se = control())
        ApplyTextTransform(
            [n = Korvex::TabBlanks(se->tabWidth())](const QString &s) { return Korvex::LeadingSpacesToTabs(s, n); });
}

void TEditor::LeadingTabsToSpaces()
{
    if (TEditorControl *se = control())
        ApplyTextTransform(
            [n = Korvex::TabBlanks(se->tabWidth())](const QString &s) { return Korvex::LeadingTabsToSpaces(s, n); });
}

void TEditor::SortLines()
{
    TEditorControl *se = control();
    if (!se || !CanEdit())
        return;
    TdlgSort dialog(Form, Korvex::DocumentOptions::SortChoice());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The choice is stored only when the dialog is accepted, before sorting, and it becomes the
    // dialog's starting choice next time.
    Korvex::DocumentOptions::SetSortChoice(dialog.Settings());
    SortLines(dialog.Settings());
}

void TEditor::SortLines(const Korvex::TSortSettings &settings)
{
    TEditorControl *se = control();
    if (!se || !CanEdit())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    qsizetype start = se->SelectionStartPosition();
    qsizetype end = se->SelectionEndPosition();
    // With no selection, every line of the document is sorted.
    int firstLine = 1, lastLine = se->LineCount();
    if (start != end) {
        firstLine = se->LineFromPosition(start);
        // The line holding the selection's end counts, even when it ends at its start.
        lastLine = se->LineFromPosition(end);
    }
    // After a final break the text has no further line to sort.
    const qsizetype from = se->PositionFromLineColumn(firstLine, 1);
    qsizetype to = se->PositionFromLineColumn(lastLine, INT_MAX);
    if (lastLine > firstLine && se->PositionFromLineColumn(lastLine, 1) == se->TextLength()) {
        --lastLine;
        to = se->PositionFromLineColumn(lastLine, INT_MAX);
    }
    QStringList lines;
    lines.reserve(lastLine - firstLine + 1);
    // Each line is read from column 1 to column INT_MAX, that is, without its line break.
    for (int line = firstLine; line <= lastLine; ++line)
        lines.append(QString::fromUtf8(
            se->RangeView(se->PositionFromLineColumn(line, 1), se->PositionFromLineColumn(line, INT_MAX))));
    // The sorted lines are joined with the document's own line break, so the block keeps the
    // document's line break style.
    const QByteArray sorted = Korvex::SortLines(lines, settings)
                                  .join(QString::fromLatin1(LineBreakBytes()))
                                  .toUtf8();
    se->ReplaceRange(from, to, sorted);
    // The caret goes to the end of the sorted block, counted in bytes as the control's positions
    // are.
    se->SetCaretPosition(from + sorted.size());
    QGuiApplication::restoreOverrideCursor();
}
