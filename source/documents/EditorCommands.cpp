// The command interfaces of a document: search, number, edit and file commands.
#include "documents/Editor.h"

#include "documents/DocumentHost.h"
#include "documents/DocumentOutput.h"
#include "documents/DocumentOptions.h"
#include "documents/EditorControl.h"
#include "documents/EditorForm.h"
#include "documents/PromptService.h"
#include "documents/SearchText.h"
#include "settings/uOptions.h"
#include "encodings/CyrillicLayout.h"
#include "encodings/TextFile.h"
#include "encodings/TextTransform.h"
#include "search/FindInFiles.h"
#include "services/CharTable.h"
#include "services/CharTableForm.h"
#include "services/DateTimeFormat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>

#include <climits>

// ---- search (the rest lives in EditorSearch.cpp)

void TEditor::SelectToMatchingToken()
{
    if (control())
        control()->selectToMatchingBrace();
}

// ---- edit

bool TEditor::CanRedo() const { return control() && control()->isRedoAvailable(); }

bool TEditor::CanUndo() const { return control() && control()->isUndoAvailable(); }

void TEditor::Redo()
{
    if (control() && CanEdit())
        control()->redo();
}

void TEditor::Undo()
{
    if (control() && CanEdit())
        control()->undo();
}

void TEditor::ExecuteOnLines(const std::function<void(int firstLine, int lastLine)> &command)
{
    TEditorControl *se = control();
    if (!se)
        return;
    qsizetype start = 0, end = 0;
    se->WholeLinesRange(start, end);
    const int first = se->LineFromPosition(start) - 1;
    const int last = se->LineFromPosition(end) - 1;
    se->beginUndoAction();
    command(first, last);
    se->endUndoAction();
    // The lines stay selected whole, so the command can be repeated on them.
    se->SetSelectionPositions(se->PositionFromLineColumn(first + 1, 1), se->PositionFromLineColumn(last + 1, INT_MAX));
}

void TEditor::IndentBlock()
{
    if (TEditorControl *se = control(); se && CanEdit())
        ExecuteOnLines([se](int first, int last) {
            for (int line = first; line <= last; ++line)
                se->indent(line);
        });
}

void TEditor::UnindentBlock()
{
    if (TEditorControl *se = control(); se && CanEdit())
        ExecuteOnLines([se](int first, int last) {
            for (int line = first; line <= last; ++line)
                se->unindent(line);
        });
}

void TEditor::ApplyTextTransform(const std::function<QString(const QString &)> &transform)
{
    TEditorControl *se = control();
    if (!se || !CanEdit())
        return;
    int line, index;
    se->getCursorPosition(&line, &index);
    qsizetype start = 0, end = 0;
    const bool whole = se->SelectionOrAll(start, end);
    // On the bytes: what the transform leaves alone (invalid bytes among them) stays as it is.
    const QByteArray after = Korvex::TransformUtf8(se->RangeView(start, end), transform);
    if (!se->ReplaceRange(start, end, after))
        return;
    if (whole)
        se->setCursorPosition(line, index);
    else
        se->SetCaretPosition(start + after.size());
}

void TEditor::UpperCase()
{
    ApplyTextTransform([](const QString &s) { return QLocale().toUpper(s); });
}

void TEditor::LowerCase()
{
    ApplyTextTransform([](const QString &s) { return QLocale().toLower(s); });
}

void TEditor::LatinToCyrillicLayout() { ApplyTextTransform(&Korvex::LatinToCyrillicLayout); }

void TEditor::CyrillicToLatinLayout() { ApplyTextTransform(&Korvex::CyrillicToLatinLayout); }

void TEditor::CyrillicToTranslit() { ApplyTextTransform(&Korvex::CyrillicToTranslit); }

void TEditor::TranslitToCyrillic() { ApplyTextTransform(&Korvex::TranslitToCyrillic); }

void TEditor::FixLastWordLayout()
{
    TEditorControl *se = control();
    if (!se || !CanEdit())
        return;
    // From the nearest blank before the caret (or the line start) to the caret.
    const qsizetype caret = se->CaretPosition();
    const qsizetype lineStart = se->LineStartPosition(caret);
    const QByteArrayView before = se->RangeView(lineStart, caret);
    qsizetype start = lineStart;
    for (qsizetype i = before.size() - 1; i >= 0; --i) {
        if (before[i] == ' ' || before[i] == '\t') {
            start = lineStart + i;
            break;
        }
    }
    if (start >= caret)
        return;
    const QByteArrayView word = se->RangeView(start, caret);
    const bool cyrillic = Korvex::HasCyrillic(QString::fromUtf8(word));
    const QByteArray fixed =
        Korvex::TransformUtf8(word, cyrillic ? &Korvex::CyrillicToLatinLayout : &Korvex::LatinToCyrillicLayout);
    if (se->ReplaceRange(start, caret, fixed))
        se->SetCaretPosition(start + fixed.size());
}

void TEditor::ConvertCodepage(int tag)
{
    TEditorControl *se = control();
    if (!se || !CanEdit())
        return;
    const int source = tag & 0xFFFF;
    const int target = (tag >> 16) & 0xFFFF;
    qsizetype start = se->SelectionStartPosition();
    qsizetype end = se->SelectionEndPosition();
    const qsizetype caret = end;
    if (start == end) {
        start = 0;
        end = se->TextLength();
    }
    // The document's bytes of the range are read as the source page; a UTF-8
    // document's bytes are the file's own, invalid ones included.
    const Korvex::TReinterpreted recoded =
        Korvex::ReinterpretText(se->RangeView(start, end), FCodepage, source, target);
    if (recoded.changed)
        se->ReplaceRange(start, end, recoded.text);
    SetCodepage(target);
    se->SetCaretPosition(qMin(caret, se->TextLength()));
}

// The encoding dialog previews from the first line in view (or the start of the
// selection), at most 64 KB ending at a line break: each click recodes only that,
// and OK the whole range once.
void TEditor::ChooseEncoding()
{
    TEditorControl *se = control();
    if (!se || !CanEdit() || !DocumentHost)
        return;
    qsizetype start = 0, end = 0;
    se->SelectionOrAll(start, end);
    const qsizetype inView = se->FirstVisiblePosition();
    const qsizetype from = inView > start && inView < end ? inView : start;
    QByteArrayView sample = se->RangeView(from, qMin(end, from + Korvex::PreviewLimit));
    if (from + sample.size() < end) {
        const qsizetype lf = sample.lastIndexOf('\n');
        if (lf >= 0)
            sample = sample.first(lf + 1);
        else // one long line: at least end between characters
            while (!sample.isEmpty() && (uchar(sample.back()) & 0xC0) == 0x80)
                sample.chop(1);
    }
    TCodepage source = 0, target = 0;
    if (!DocumentHost->ExecuteEncodingDialog(sample.toByteArray(), FCodepage, source, target) || source == target)
        return;
    ConvertCodepage(int(target) << 16 | int(source));
}

void TEditor::InsertDateTime()
{
    TEditorControl *se = control();
    if (!se || !CanEdit())
        return;
    const QString text = Korvex::FormatDateTime(Korvex::DocumentOptions::DateTimeFormat(), QDateTime::currentDateTime(),
                                                QLocale::system());
    se->replaceSelectedText(text);
}

void TEditor::InsertColor()
{
    TEditorControl *se = control();
    if (!se || !CanEdit())
        return;
    QColor color;
    if (!DocumentHost || !DocumentHost->ExecuteColorDialog(color))
        return;
    // The colour value form of the settings: red in the lowest byte.
    const uint value = uint(color.red()) | uint(color.green()) << 8 | uint(color.blue()) << 16;
    se->replaceSelectedText(QString::asprintf("$%.6X", value));
}

// ---- files

void TEditor::NewWindow() { QProcess::startDetached(QCoreApplication::applicationFilePath(), {}); }

void TEditor::OpenFiles()
{
    if (!DocumentHost || !EditorManager)
        return;
    QStringList files;
    TCodepage codepage = 0;
    if (!DocumentHost->ExecuteOpenDialog(files, codepage))
        return;
    // The page picked in the dialog holds even against a byte-order mark.
    for (const QString &file : files)
        EditorManager->OpenFile(file, Korvex::ChosenCodepage(codepage), false);
}

// A document bound to a file not written yet can be saved untouched: that creates it.
bool TEditor::CanSave() const
{
    return !IsLoading() && (IsModified() || FFileName.isEmpty() || !QFileInfo::exists(FFileName));
}

bool TEditor::CanPrint() const { return DocumentOutput && DocumentOutput->HasPrinter(); }

// The tool runs on the file as saved: unsaved changes are handled as Run.SaveAction
// says, and an untitled document is saved first (cancelling that runs nothing).
void TEditor::Run()
{
    if (Korvex::Options) {
        switch (Korvex::Options->Run.SaveAction) {
        case Korvex::TRunSaveAction::rsaNone:
            break;
        case Korvex::TRunSaveAction::rsaPrompt:
            if (!AskSaveChanges())
                return;
            break;
        case Korvex::TRunSaveAction::rsaNoPrompt:
            if (IsModified() && !Save())
                return;
            break;
        }
    }
    if (FFileName.isEmpty() && (!SaveAs() || FFileName.isEmpty()))
        return;
    TEditorControl *se = control();
    if (DocumentHost)
        DocumentHost->RunTool(this, se ? se->CaretLine() : 1, se ? se->CaretColumn() : 1);
}

// ---- commands whose subsystems are not part of the program yet: the main
// window offers no menu entry for them, so these are never reached.

void TEditor::FindInFiles()
{
    if (FindInFilesCommand)
        FindInFilesCommand->Execute(GetForm() ? GetForm()->window() : nullptr, control()->SearchTextAtCaret());
}
void TEditor::IncrementalSearch() {}
void TEditor::ShowCharTable()
{
    TEditorControl *se = control();
    if (!se)
        return;
    const int codepage = Korvex::CharTableCodepage(FCodepage, Korvex::DocumentOptions::LegacyCodepage());
    // The window outlives this document: a click goes to whichever document is active then.
    TfrmCharTable::Show(
        Form ? Form->window() : nullptr, se->font().family(), codepage,
        [](const QString &text) {
            if (auto *document = dynamic_cast<TEditor *>(ActiveEditor.get()))
                document->InsertText(text);
        },
        DocumentHost ? DocumentHost->SettingsStorage() : nullptr);
}

void TEditor::InsertText(const QString &text)
{
    TEditorControl *se = control();
    if (se && CanEdit())
        se->replaceSelectedText(text);
}

// ---- printing and export: the program's output windows do the work

void TEditor::exportDocument(IDocumentOutput::TExportFormat format, bool toClipboard)
{
    if (DocumentOutput && control())
        DocumentOutput->ExportDocument(this, format, toClipboard);
}

void TEditor::printDocument(IDocumentOutput::TPrintKind kind)
{
    if (DocumentOutput && control())
        DocumentOutput->Print(this, kind);
}

void TEditor::CopyAsHtml() { exportDocument(IDocumentOutput::TExportFormat::efHtml, true); }
void TEditor::CopyAsRtf() { exportDocument(IDocumentOutput::TExportFormat::efRtf, true); }
void TEditor::ExportHtml() { exportDocument(IDocumentOutput::TExportFormat::efHtml, false); }
void TEditor::ExportRtf() { exportDocument(IDocumentOutput::TExportFormat::efRtf, false); }
void TEditor::Print() { printDocument(IDocumentOutput::TPrintKind::pkPrint); }
void TEditor::PrintSetup() { printDocument(IDocumentOutput::TPrintKind::pkSetup); }
void TEditor::PrintPreview() { printDocument(IDocumentOutput::TPrintKind::pkPreview); }
void TEditor::ShowFolderInExplorer()
{
    // An untitled document has no folder to show.
    if (FFileName.isEmpty() || !DocumentHost)
        return;
    DocumentHost->ShowFolderInExplorer(QFileInfo(FFileName).absolutePath());
}
