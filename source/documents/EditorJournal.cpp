// What the recovery journal keeps of a document, and bringing it back.
#include "documents/Editor.h"

#include "documents/EditorControl.h"
#include "documents/EditorForm.h"
#include "documents/FileWatch.h"
#include "recovery/JournalWriter.h"

Korvex::TJournalState TEditor::JournalState(bool withText) const
{
    Korvex::TJournalState state;
    state.FileName = FFileName;
    state.Title = GetTitle();
    state.Codepage = int(FCodepage);
    state.Bom = FBom;
    state.LineBreak = int(FLineBreak);
    state.Modified = IsModified();
    if (FOnDisk)
        state.Disk = Korvex::TJournalDiskState{*FOnDisk, {}};
    if (TEditorControl *se = control()) {
        state.Caret = se->CaretPosition();
        state.Anchor = se->AnchorPosition();
        state.FirstLine = se->FirstVisibleLine();
        state.FirstColumn = se->FirstVisibleColumn();
        if (withText)
            state.Text = se->Utf8View().toByteArray();
    }
    return state;
}

void TEditor::RestoreJournal(const Korvex::TJournalState &state)
{
    TEditorControl *se = control();
    if (!se)
        return;
    se->LoadUtf8(state.Text, state.Text.size() > LargeFileThreshold);
    FBom = state.Bom;
    setLineBreakStyle(static_cast<TLineBreak>(qBound(0, state.LineBreak, 2)));
    SetCodepage(TCodepage(state.Codepage));
    refreshMixedLineBreaks();
    if (!state.FileName.isEmpty()) {
        SetFileName(state.FileName);
        if (state.Disk) {
            const Korvex::TFileIdentity &recorded = state.Disk->Identity;
            const Korvex::TFileIdentity now = Korvex::TFileIdentity::Of(state.FileName);
            // Only touched (same bytes under a new time) counts as unchanged; any
            // other change makes the first save ask before replacing the file.
            const bool sameBytes = now != recorded && !state.Disk->Hash.isEmpty()
                                   && Korvex::TJournalWriter::HashIfUnchanged(state.FileName, now)
                                          == state.Disk->Hash;
            FOnDisk = sameBytes ? now : recorded;
            // The save asks about the change; the watch does not report it again.
            if (Form && Form->FileWatch)
                Form->FileWatch->AcceptState(now);
        } else {
            FOnDisk = Korvex::TFileIdentity();
        }
    }
    // Whatever undo does in this fresh document, it differs from its file.
    setDiffersFromFile(state.Modified);
    const qsizetype length = se->TextLength();
    se->SetSelectionPositions(qBound<qsizetype>(0, state.Anchor, length), qBound<qsizetype>(0, state.Caret, length));
    se->SetFirstVisibleLine(qMax(1, state.FirstLine));
    se->SetFirstVisibleColumn(qMax(1, state.FirstColumn));
    RefreshCaption();
    UpdateStatus();
}
