#include "documents/Editor.h"

#include "documents/DocumentHost.h"
#include "documents/EditorControl.h"
#include "documents/EditorForm.h"
#include "marks/Marks.h"
#include "platform/Tr.h"

// Each mark keeps a tracking marker of its own in the control, so it follows its
// text; the gutter picture of a line is that of the line's mark added last.

void TEditor::SyncMarks()
{
    TEditorControl *se = control();
    if (!se || !Form || Form->Marks.IsEmpty())
        return;
    TMarks &marks = Form->Marks;
    bool changed = false;
    for (qsizetype i = 0; i < marks.Count(); ++i) {
        int line = se->MarkerLine(marks.Handle(i));
        if (line == 0) {
            // The control's text document was replaced (a reload): track the mark
            // again on its line, as far as the new text reaches.
            line = qBound(1, marks.Item(i).Line, se->LineCount());
            marks.SetHandle(i, se->AddTrackingMarker(line));
            changed = true;
        }
        if (line != marks.Item(i).Line) {
            marks.MoveToLine(i, line);
            changed = true;
        }
    }
    if (changed)
        showMarks();
}

void TEditor::showMarks()
{
    TEditorControl *se = control();
    if (!se || !Form)
        return;
    QList<QPair<int, int>> pictures;
    for (const TMarks::TShownMark &shown : Form->Marks.ShownMarks())
        pictures.append({shown.Line, int(shown.MarkType)});
    se->ShowMarkPictures(pictures);
}

void TEditor::SetMarks(const TMarks &marks)
{
    TEditorControl *se = control();
    if (!se || !Form)
        return;
    for (qsizetype i = 0; i < Form->Marks.Count(); ++i)
        se->DeleteMarker(Form->Marks.Handle(i));
    Form->Marks.Assign(marks);
    for (qsizetype i = 0; i < Form->Marks.Count(); ++i) {
        const int line = qBound(1, Form->Marks.Item(i).Line, se->LineCount());
        Form->Marks.MoveToLine(i, line);
        Form->Marks.SetHandle(i, se->AddTrackingMarker(line));
    }
    showMarks();
}

void TEditor::setMarkFromEditor(TMarkItem &item) const
{
    item.Filename = FFileName;
    item.DateTime = TMarkItem::Now();
    capturePlace(item);
}

bool TEditor::askMarkValues(const QString &caption, TMarkItem &values)
{
    return DocumentHost && DocumentHost->ExecuteMarkDialog(caption, values);
}

// A new bookmark of normal priority at the caret; the dialog may change it first.
void TEditor::addMark(bool ask)
{
    TEditorControl *se = control();
    if (!se || !Form)
        return;
    TMarkItem item;
    item.MarkType = TMarkType::mtBookmark;
    item.Priority = TMarkPriority::mpNormal;
    if (ask && !askMarkValues(Korvex::Tr("Add mark"), item))
        return;
    setMarkFromEditor(item);
    Form->Marks.Append(item, se->AddTrackingMarker(item.Line));
    showMarks();
}

void TEditor::AddMark() { addMark(true); }
void TEditor::QuickMark() { addMark(false); }

// The mark shown on the caret's line (the newest there), after the marks took
// their lines from the control; -1 when there is none.
qsizetype TEditor::markAtCaret()
{
    TEditorControl *se = control();
    if (!se || !Form)
        return -1;
    SyncMarks();
    return Form->Marks.MarkAtLine(se->CaretLine());
}

void TEditor::EditMark()
{
    const qsizetype index = markAtCaret();
    if (index < 0)
        return;
    TMarkItem values = Form->Marks.Item(index);
    if (!askMarkValues(Korvex::Tr("Edit mark"), values))
        return;
    // The mark also takes the caret, selection and time of now; its line stays the caret's.
    setMarkFromEditor(values);
    Form->Marks.Item(index) = values;
    showMarks();
}

void TEditor::DeleteMark()
{
    const qsizetype index = markAtCaret();
    if (index < 0)
        return;
    control()->DeleteMarker(Form->Marks.Handle(index));
    Form->Marks.Delete(index);
    showMarks();
}

void TEditor::ClearMarks()
{
    TEditorControl *se = control();
    if (!se || !Form)
        return;
    for (qsizetype i = 0; i < Form->Marks.Count(); ++i)
        se->DeleteMarker(Form->Marks.Handle(i));
    Form->Marks.Clear();
    showMarks();
}

void TEditor::NextMark()
{
    TEditorControl *se = control();
    if (!se || !Form)
        return;
    SyncMarks();
    if (const int line = Form->Marks.NextMarkLine(se->CaretLine()))
        Form->Marks.MoveToMark(Form->Marks.MarkAtLine(line));
}

void TEditor::PrevMark()
{
    TEditorControl *se = control();
    if (!se || !Form)
        return;
    SyncMarks();
    if (const int line = Form->Marks.PrevMarkLine(se->CaretLine()))
        Form->Marks.MoveToMark(Form->Marks.MarkAtLine(line));
}

void TEditor::MarkMarginClicked(int line)
{
    if (!Form)
        return;
    SyncMarks();
    Form->Marks.MoveToMark(Form->Marks.MarkAtLine(line));
}
