// Encrypting and decrypting the document's text with a password.
#include "documents/Editor.h"

#include "documents/DocumentHost.h"
#include "documents/DocumentOptions.h"
#include "documents/EditorControl.h"
#include "documents/EditorForm.h"
#include "documents/RecoveryKeeper.h"
#include "platform/Tr.h"
#include "services/EncryptDialog.h"
#include "services/TextCrypt.h"

#include <climits>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

void TEditor::Encrypt()
{
    if (!control() || !CanEdit())
        return;
    TdlgEncrypt dialog(Form, Korvex::DocumentOptions::EncryptCharset(), Korvex::DocumentOptions::LegacyCodepage(),
                       [this](const Korvex::TCryptRequest &request, bool encrypt, bool asBlock) {
                           return RunCrypt(request, encrypt, asBlock);
                       });
    dialog.exec();
    Korvex::DocumentOptions::SetEncryptCharset(dialog.Charset());
}

bool TEditor::RunCrypt(Korvex::TCryptRequest request, bool encrypt, bool asBlock)
{
    TEditorControl *se = control();
    if (!se || !CanEdit())
        return false;
    request.LineBreak = LineBreakBytes();
    qsizetype start = se->SelectionStartPosition();
    qsizetype end = se->SelectionEndPosition();
    const bool block = asBlock || start != end;
    Korvex::TCryptResult result;
    int firstLine = 0; // 0-based line of the first message
    QList<std::pair<qsizetype, qsizetype>> ranges;
    if (block) {
        if (start == end) {
            start = 0;
            end = se->TextLength();
        }
        if (!encrypt) {
            // The Base64 text alone: blanks and breaks around it stay.
            const QByteArrayView text = se->RangeView(start, end);
            qsizetype from = 0, to = text.size();
            while (from < to && isBlank(text[from]))
                ++from;
            while (to > from && isBlank(text[to - 1]))
                --to;
            end = start + to;
            start += from;
        }
        firstLine = se->LineFromPosition(start) - 1;
        ranges.append({start, end});
        const QByteArrayView text = se->RangeView(start, end);
        result = encrypt ? Korvex::EncryptBlock(request, text) : Korvex::DecryptBlock(request, text);
    } else {
        // Every line of the text; after a final break there is no further line.
        int lines = se->LineCount();
        if (lines > 1 && se->PositionFromLineColumn(lines, 1) == se->TextLength())
            --lines;
        QList<QByteArrayView> messages;
        messages.reserve(lines);
        for (int line = 1; line <= lines; ++line) {
            const qsizetype lineStart = se->PositionFromLineColumn(line, 1);
            const qsizetype lineEnd = se->PositionFromLineColumn(line, INT_MAX);
            ranges.append({lineStart, lineEnd});
            messages.append(se->RangeView(lineStart, lineEnd));
        }
        result = encrypt ? Korvex::EncryptLines(request, messages) : Korvex::DecryptLines(request, messages);
    }
    if (!result.Ok) {
        if (DocumentHost)
            DocumentHost->ShowNotification(
                Korvex::Tr("%1 (line %2)").arg(result.Error).arg(firstLine + result.FailedLine + 1));
        return false;
    }
    if (result.UsedCharset != request.Charset && DocumentHost)
        DocumentHost->ShowNotification(
            Korvex::Tr("The text was decrypted with the other character set."));
    const bool wholeText = !block || (ranges[0].first == 0 && ranges[0].second == se->TextLength());
    // One undo step; from the last range back so earlier positions stay true.
    se->beginUndoAction();
    for (qsizetype i = ranges.size() - 1; i >= 0; --i)
        se->ReplaceRange(ranges[i].first, ranges[i].second, result.Messages[i]);
    se->endUndoAction();
    if (block)
        se->SetSelectionPositions(ranges[0].first, ranges[0].first + result.Messages[0].size());
    for (QByteArray &message : result.Messages)
        Korvex::WipeBytes(message);
    // Plain text that was secret stays off the disk until the user saves it;
    // encrypting the whole text again makes it safe to keep.
    if (!encrypt)
        FDecrypted = true;
    else if (wholeText)
        FDecrypted = false;
    if (RecoveryKeeper)
        RecoveryKeeper->NoteChanged(this);
    return true;
}
