// Document aids beside loading and saving: comment commands, go to, the small
// file commands (insert a file, binary as hexadecimal text and back, mail, the
// file named at the caret) and links under the mouse.
#include "documents/Editor.h"

#include "documents/CommentMarker.h"
#include "documents/DocumentHost.h"
#include "documents/EditorControl.h"
#include "documents/EditorForm.h"
#include "documents/HexText.h"
#include "documents/LinkPainter.h"
#include "documents/MailLink.h"
#include "documents/PromptService.h"
#include "encodings/TextFile.h"
#include "filetypes/FileTypeModule.h"
#include "filetypes/QNAttributes.h"
#include "filetypes/QNEditorHighlighting.h"
#include "platform/AtomicFile.h"
#include "platform/ReadableFile.h"
#include "platform/Tr.h"
#include "services/LinkKind.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <climits>

namespace {

// Only turns the separators into the platform's own; the quotation marks around the path come from
// the message text.
QString quotedPath(const QString &path) { return QDir::toNativeSeparators(path); }

} // namespace

// ---- comments

void TEditor::ToggleComment() { applyComment(Korvex::TCommentMode::cmToggle); }

void TEditor::CommentLines() { applyComment(Korvex::TCommentMode::cmComment); }

void TEditor::UncommentLines() { applyComment(Korvex::TCommentMode::cmUncomment); }

// Without a control, nothing is selected and the result is empty. Otherwise the control's
// whole-lines range around the selection becomes the selection, and its bytes are returned decoded
// as UTF-8.
QString TEditor::SelectWholeLines()
{
    TEditorControl *se = control();
    if (!se)
        return {};
    qsizetype start = 0, end = 0;
    se->WholeLinesRange(start, end);
    se->SetSelectionPositions(start, end);
    return QString::fromUtf8(se->RangeView(start, end));
}

// Does nothing unless there is a control, the document can be edited, and the current file type
// has a non-empty comment marker. A block marker wraps exactly the selected bytes. A line marker,
// or a block marker with no selection, works on whole lines.
void TEditor::applyComment(Korvex::TCommentMode mode)
{
    TEditorControl *se = control();
    if (!se || !CanEdit() || !FileTypeModule || !FileTypeModule->FT.Current())
        return;
    const Korvex::TCommentMarker marker(FileTypeModule->FT.Current()->Comment);
    if (marker.IsEmpty())
        return;
    // The selection start is kept apart so that the caret can be put back relative to it once the
    // text is replaced.
    const qsizetype selStart = se->SelectionStartPosition();
    qsizetype start = selStart, end = se->SelectionEndPosition();
    if (marker.IsBlock() && start != end) {
        // A selection that ends with a line break keeps it outside the block.
        const QByteArrayView selected = se->RangeView(start, end);
        // For example, a selection "a\r\n" from 0 to 3 becomes 0 to 1, so the block wraps only
        // "a".
        if (selected.endsWith("\r\n"))
            end -= 2;
        else if (selected.endsWith('\n') || selected.endsWith('\r'))
            end -= 1;
    } else {
        se->WholeLinesRange(start, end);
    }
    const Korvex::TCommentMarker::TResult result = marker.Apply(se->RangeView(start, end), mode);
    // When the control refuses the replacement, the caret is left where it was.
    if (!se->ReplaceRange(start, end, result.text))
        return;
    // The caret stays by the text it stood at; a marker taken away before it
    // never moves it onto the line above.
    se->SetCaretPosition(qMax(start, selStart + result.shift));
}

// ---- go to

TGotoRequest TEditor::GotoRequest() const
{
    // Without a control the dialog gets a default request.
    TGotoRequest request;
    TEditorControl *se = control();
    if (!se)
        return request;
    const qsizetype caret = se->CaretPosition();
    request.LineCount = se->LineCount();
    request.CaretLine = se->LineFromPosition(caret);
    request.CaretColumn = se->ColumnFromPosition(caret);
    // The column limit is never below the caret's own column, so the dialog can always show where
    // the caret stands.
    request.ColumnMax = qMax(se->VisibleColumns(), request.CaretColumn);
    // Length and selection start are given as character offsets, converted from the control's
    // positions, because the dialog counts characters.
    request.TextLength = se->CharOffsetFromPosition(se->TextLength());
    request.SelectionStart = se->CharOffsetFromPosition(se->SelectionStartPosition());
    return request;
}

void TEditor::ApplyGoto(TGotoKind kind, qsizetype value)
{
    TEditorControl *se = control();
    if (!se)
        return;
    const qsizetype caret = se->CaretPosition();
    // Lines and columns are clamped to 1..INT_MAX, so 0 becomes 1 and 5,000,000,000 becomes
    // INT_MAX. A character offset uses the unclamped value, only kept from going below 0.
    const int number = int(qBound(qsizetype(1), value, qsizetype(INT_MAX)));
    qsizetype target = caret;
    switch (kind) {
    case TGotoKind::gkLine:
        // A line jump keeps the caret's column; a column jump stays on the caret's line.
        target = se->PositionFromLineColumn(number, se->ColumnFromPosition(caret));
        break;
    case TGotoKind::gkColumn:
        target = se->PositionFromLineColumn(se->LineFromPosition(caret), number);
        break;
    case TGotoKind::gkChar:
        target = se->PositionFromCharOffset(qMax<qsizetype>(0, value));
        break;
    }
    se->SetCaretPosition(target);
}

void TEditor::GotoLine()
{
    if (!control() || !DocumentHost)
        return;
    TGotoKind kind = TGotoKind::gkLine;
    qsizetype value = 0;
    // The dialog starts on a line jump; only a confirmed dialog moves the caret.
    if (DocumentHost->ExecuteGotoDialog(GotoRequest(), kind, value))
        ApplyGoto(kind, value);
}

// ---- files

void TEditor::OpenFileAtCaret()
{
    TEditorControl *se = control();
    if (!se || !EditorManager)
        return;
    qsizetype start = se->SelectionStartPosition(), end = se->SelectionEndPosition();
    // With no selection, the caret's whole line is taken as the name.
    if (start == end)
        se->WholeLinesRange(start, end);
    QString name = QString::fromUtf8(se->RangeView(start, end)).trimmed();
    // "C:\a b.txt" loses its quotes; a lone quote character (size 1) is left as it is and goes on
    // as the name.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    if (name.isEmpty())
        return;
    // A relative name is read from the document's folder, not the program's.
    if (QFileInfo(name).isRelative() && !FFileName.isEmpty())
        name = QFileInfo(FFileName).absoluteDir().filePath(name);
    // cleanPath folds "." and ".." parts and duplicate separators before the name is handed on.
    EditorManager->OpenFileAuto(QDir::cleanPath(name));
}

void TEditor::InsertFromFile()
{
    TEditorControl *se = control();
    if (!se || !CanEdit() || !DocumentHost)
        return;
    QStringList files;
    TCodepage codepage = 0;
    if (!DocumentHost->ExecuteOpenDialog(files, codepage) || files.isEmpty())
        return;
    // Only the first of several chosen files is inserted.
    const QString file = files.first();
    if (const Korvex::TReadableCheck readable = Korvex::CheckReadableFile(file); !readable) {
        DocumentHost->ShowNotification(readable.error);
        return;
    }
    const Korvex::TLoadedText loaded = Korvex::LoadTextFile(file, Korvex::ChosenCodepage(codepage));
    if (!loaded.ok) {
        DocumentHost->ShowNotification(loaded.error);
        return;
    }
    // The inserted lines take this document's line break.
    const QByteArray text = Korvex::ConvertLineBreaks(loaded.text, int(FLineBreak));
    // The caret goes to the end of the inserted text: start plus its byte count.
    const qsizetype start = se->SelectionStartPosition();
    se->ReplaceRange(start, se->SelectionEndPosition(), text);
    se->SetCaretPosition(start + text.size());
}

void TEditor::InsertBinaryAsHex()
{
    TEditorControl *se = control();
    if (!se || !CanEdit() || !DocumentHost)
        return;
    QString file;
    // False asks the dialog to choose a file to open; SaveHexAsBinary passes true to choose where
    // to save.
    if (!DocumentHost->ExecuteAnyFileDialog(false, file))
        return;
    if (const Korvex::TReadableCheck readable = Korvex::CheckReadableFile(file); !readable) {
        DocumentHost->ShowNotification(readable.error);
        return;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        DocumentHost->ShowNotification(
            Korvex::Tr("Cannot open file \"%1\": %2").arg(quotedPath(file), in.errorString()));
        return;
    }
    // The whole file is read into memory before it is turned into hexadecimal text.
    const QByteArray hex = Korvex::THexText::FromBytes(in.readAll());
    const qsizetype start = se->SelectionStartPosition();
    se->ReplaceRange(start, se->SelectionEndPosition(), hex);
    se->SetCaretPosition(start + hex.size());
}

void TEditor::SaveHexAsBinary()
{
    TEditorControl *se = control();
    if (!se || !DocumentHost)
        return;
    qsizetype start = se->SelectionStartPosition(), end = se->SelectionEndPosition();
    // With no selection the whole text is decoded. No edit check is made, because the document is
    // only read.
    if (start == end) {
        start = 0;
        end = se->TextLength();
    }
    // The text is read before a file is chosen: a wrong character costs no dialog.
    const Korvex::THexText::TDecoded decoded = Korvex::THexText::ToBytes(se->RangeView(start, end));
    if (!decoded.ok) {
        DocumentHost->ShowNotification(decoded.error + QLatin1Char(' ') + Korvex::Tr("Nothing was written."));
        return;
    }
    QString file;
    if (!DocumentHost->ExecuteAnyFileDialog(true, file))
        return;
    // The bytes go through the atomic writer; a failed write reports its error and nothing more.
    if (const Korvex::WriteResult written = Korvex::WriteFileAtomic(file, decoded.bytes); !written)
        DocumentHost->ShowNotification(written.error);
}

void TEditor::SendByMail()
{
    TEditorControl *se = control();
    if (!se)
        return;
    // With no selection the whole text becomes the mail body.
    qsizetype start = se->SelectionStartPosition(), end = se->SelectionEndPosition();
    if (start == end) {
        start = 0;
        end = se->TextLength();
    }
    const QByteArray link = Korvex::TMailLink::ForBody(QString::fromUtf8(se->RangeView(start, end)));
    // The sizes in the message are whole kilobytes by integer division: 5000 bytes shows as 4 KB.
    if (link.size() > Korvex::TMailLink::MaxLength) {
        if (DocumentHost)
            DocumentHost->ShowNotification(
                Korvex::Tr("The text is too long to hand to the mail program (%1 KB of at most %2 KB). "
                           "Select a part of it and send that.")
                    .arg(link.size() / 1024)
                    .arg(Korvex::TMailLink::MaxLength / 1024));
        return;
    }
    // The link is parsed strictly. A failure to hand it to the desktop gives a notification, if
    // there is a host to show one.
    if (!QDesktopServices::openUrl(QUrl::fromEncoded(link, QUrl::StrictMode)) && DocumentHost)
        DocumentHost->ShowNotification(Korvex::Tr("No mail program could be started."));
}

// ---- links

namespace {

// Links show only when the theme gives them a colour, and then either always or while hot tracking
// is on.
bool linksShown(bool hotTracking)
{
    return FileTypeModule && FileTypeModule->TH.URLColor != clNone
           && (hotTracking || FileTypeModule->TH.AlwaysShowURL);
}

} // namespace

QString TEditor::linkWordAt(const QPoint &pos) const
{
    TEditorControl *se = control();
    if (!se)
        return {};
    // A negative position means the point is not over text.
    const qsizetype at = se->PositionAtPoint(pos);
    if (at < 0)
        return {};
    // A window around the point is enough for any link; a line of megabytes is not read whole.
    constexpr qsizetype reach = 4096;
    const qsizetype lineStart = se->LineStartPosition(at);
    // The line's end is taken as the position of column INT_MAX on the point's line.
    const qsizetype lineEnd = se->PositionFromLineColumn(se->LineFromPosition(at), INT_MAX);
    // For example, at 10000 on a line starting at 0, reading runs from 5904 to at most 14096.
    qsizetype from = qMax(lineStart, at - reach);
    const qsizetype to = qMin(lineEnd, at + reach);
    // Start at a character, not inside one.
    while (from > lineStart && (uchar(se->RangeView(from, from + 1).at(0)) & 0xC0) == 0x80)
        --from;
    const QString before = QString::fromUtf8(se->RangeView(from, at));
    const QString line = before + QString::fromUtf8(se->RangeView(at, to));
    // The length of before, in UTF-16 units, is the point's index within the decoded line.
    const Korvex::TLinkWord word = Korvex::LinkWordAt(line, before.size());
    const QString text = line.mid(word.start, word.length);
    // A word is returned only when it is recognised as some kind of link.
    return Korvex::LinkKind(text) != Korvex::lkNone ? text : QString();
}

void TEditor::setUpLinkPainter()
{
    TEditorControl *se = control();
    if (!se)
        return;
    // The look is worked out again on each refresh from the current theme and hot-tracking state.
    // A painter that goes away leaves the guarded pointer null, which RefreshLinks checks.
    FLinkPainter = new TLinkPainter(
        se,
        [this] {
            TLinkPainter::TLook look;
            look.Shown = linksShown(FUrlHotTracking);
            if (look.Shown) {
                look.Color = ToQColor(FileTypeModule->TH.URLColor);
                look.Underline = FileTypeModule->TH.URLStyle & fsUnderlineBit;
            }
            return look;
        },
        Form);
    // A theme change schedules a repaint, so link colours follow the new theme.
    if (FileTypeModule)
        QObject::connect(FileTypeModule, &TFileTypeModule::ThemeApplied, FLinkPainter,
                         &TLinkPainter::ScheduleRefresh);
    FLinkPainter->ScheduleRefresh();
}

void TEditor::RefreshLinks()
{
    if (FLinkPainter)
        FLinkPainter->Refresh();
}

void TEditor::LinkKeysChanged(bool held)
{
    TEditorControl *se = control();
    // The modifier key only matters when links appear on demand. With no link colour, or links
    // always shown, holding or releasing it changes nothing.
    if (!se || !FileTypeModule || FileTypeModule->TH.URLColor == clNone || FileTypeModule->TH.AlwaysShowURL)
        return;
    // A repeated report of the same key state is ignored.
    if (FUrlHotTracking == held)
        return;
    FUrlHotTracking = held;
    // Releasing the key puts the text cursor back, since no link is tracked any more.
    if (!held)
        se->viewport()->setCursor(Qt::IBeamCursor);
    RefreshLinks();
}

void TEditor::MouseOverText(const QPoint &pos)
{
    TEditorControl *se = control();
    if (!se || !linksShown(FUrlHotTracking))
        return;
    // The pointing hand shows only over a recognised link word.
    se->viewport()->setCursor(linkWordAt(pos).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

bool TEditor::ClickOnText(const QPoint &pos, Qt::KeyboardModifiers modifiers)
{
    // False means the click was not taken as a link click.
    if (!FileTypeModule || FileTypeModule->TH.URLColor == clNone)
        return false;
    // Without always-shown links, only a Ctrl+click opens one.
    if (!FileTypeModule->TH.AlwaysShowURL && !(modifiers & Qt::ControlModifier))
        return false;
    const QString word = linkWordAt(pos);
    if (word.isEmpty())
        return false;
    const Korvex::TLinkTarget target = Korvex::LinkTarget(word);
    if (!target.url.isValid())
        return false;
    // When the user declines, the click still counts as handled.
    if (target.ask
        && Korvex::TPromptService::Ask(GetForm(),
                                       Korvex::Tr("Open \"%1\"?").arg(target.url.toDisplayString()),
                                       QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return true;
    // A URL the desktop cannot open is reported, if a host exists to show it.
    if (!QDesktopServices::openUrl(target.url) && DocumentHost)
        DocumentHost->ShowNotification(Korvex::Tr("Cannot open \"%1\".").arg(target.url.toDisplayString()));
    return true;
}
