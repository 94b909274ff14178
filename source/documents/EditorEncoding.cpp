// Encoding commands of a document that look at what its bytes most likely are:
// reopening the file in another code page and repairing mojibake.
#include "documents/Editor.h"

#include "documents/DocumentHost.h"
#include "documents/EditorControl.h"
#include "documents/EditorForm.h"
#include "documents/PromptService.h"
#include "encodings/EncodingCandidates.h"
#include "encodings/EncodingRepair.h"
#include "encodings/TextFile.h"
#include "platform/Tr.h"

#include <QDir>

namespace {

// The start of a text for a question box: a few lines, not the whole document.
QString excerpt(QByteArrayView utf8)
{
    // At most 4 UTF-8 bytes per code point, so 960 bytes decode to at least 240 characters unless
    // the text is shorter.
    constexpr int kChars = 240;
    QString text = QString::fromUtf8(utf8.first(std::min<qsizetype>(utf8.size(), kChars * 4)));
    if (text.size() > kChars)
        text = text.left(kChars) + QStringLiteral("…");
    // Only the first four lines are kept, so a question box stays small even for one long excerpt.
    const QStringList lines = text.split(u'\n');
    return lines.mid(0, 4).join(u'\n');
}

} // namespace

// Each check ends the command with a notification or silently. It stops when there is no file name
// or the samples cannot be read. It also stops when the dialog is cancelled or no page was picked.
void TEditor::ReopenWith()
{
    if (!DocumentHost || !control())
        return;
    if (FFileName.isEmpty()) {
        DocumentHost->ShowNotification(Korvex::Tr("The document has no file to read again."));
        return;
    }
    const Korvex::TCandidateSamples samples = Korvex::ReadCandidateSamples(FFileName);
    if (!samples.ok) {
        DocumentHost->ShowNotification(samples.error);
        return;
    }
    const QList<Korvex::TEncodingCandidate> candidates = Korvex::RankEncodings(samples, FCodepage);
    // Zero means no page was picked: the dialog leaves it unset on cancel.
    TCodepage chosen = 0;
    if (!DocumentHost->ExecuteReopenDialog(FFileName, candidates, FCodepage, chosen) || chosen == 0)
        return;
    // Asked only after a page was chosen, so cancelling the dialog never brings up a second
    // question.
    if (IsModified()) {
        const QString question = Korvex::Tr("\"%1\" has unsaved changes. Reading it again in another code page "
                                            "discards them. Continue?")
                                     .arg(QDir::toNativeSeparators(FFileName));
        if (Korvex::TPromptService::Ask(Form, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    // The chosen page holds even against a byte-order mark.
    OpenFile(FFileName, Korvex::ChosenCodepage(chosen), false);
}

// Works on the selection, or on the whole text when nothing is selected.
void TEditor::RepairEncoding()
{
    TEditorControl *se = control();
    if (!se || !CanEdit() || !DocumentHost)
        return;
    qsizetype start = 0, end = 0;
    const bool whole = se->SelectionOrAll(start, end);
    // A view into the control's buffer, without a copy. It must be used by RepairTextEncoding and
    // excerpt before ReplaceRange edits the text, or it no longer points at valid bytes.
    const QByteArrayView before = se->RangeView(start, end);
    const Korvex::TEncodingRepair repair = Korvex::RepairTextEncoding(before);
    if (!repair.improved) {
        DocumentHost->ShowNotification(
            Korvex::Tr("No other decoding reads better: the text is left as it is."));
        return;
    }
    const QString question = Korvex::Tr("The text reads better as %1.\n\nNow:\n%2\n\nRepaired:\n%3\n\nRepair it?")
                                 .arg(Korvex::DescribeRedecode(repair.steps), excerpt(before), excerpt(repair.text));
    if (Korvex::TPromptService::Ask(Form, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // One undo step, and only the bytes that differ are touched.
    se->ReplaceRange(start, end, repair.text);
    // For the whole text, the caret goes to the start instead of selecting everything. Otherwise
    // the repaired bytes are selected, whose length may differ from the old range.
    if (whole)
        se->SetCaretPosition(0);
    else
        se->SetSelectionPositions(start, start + repair.text.size());
}
