// Code templates in a document: Ctrl+J, the named templates of the HTML
// commands, and loading the file type's library.
#include "documents/Editor.h"

#include "documents/DocumentHost.h"
#include "documents/DocumentOptions.h"
#include "documents/EditorControl.h"
#include "documents/EditorForm.h"
#include "filetypes/FileTypeModule.h"
#include "services/DataFiles.h"
#include "services/QNAutoComplete.h"
#include "services/TemplatePopup.h"
#include "tools/ParameterMacros.h"

#include <QPointer>

#include <cstring>

namespace {

// The bytes of a template name end at a blank, a control character or one of
// "()[]{}."; none of these occurs inside a UTF-8 sequence, so scanning bytes
// finds the same start as scanning characters, also next to invalid bytes.
qsizetype nameStart(QByteArrayView lineBefore)
{
    qsizetype start = lineBefore.size();
    while (start > 0) {
        const uchar c = uchar(lineBefore[start - 1]);
        if (c <= 32 || std::strchr("()[]{}.", c))
            break;
        --start;
    }
    return start;
}

} // namespace

void TEditor::loadTemplateLibrary()
{
    if (!Form)
        return;
    const TFileTypeItem *type = FileTypeModule ? FileTypeModule->FT.Current() : nullptr;
    const QString path = type && !type->Autocomplete.isEmpty()
                             ? Korvex::FindDataFile(QStringLiteral("Autocomplete/") + type->Autocomplete)
                             : QString();
    if (path.isEmpty()) {
        Form->AC.Clear();
        return;
    }
    // A damaged library leaves the list empty; Ctrl+J then shows an empty list.
    Form->AC.LoadFromFile(path, Korvex::DocumentOptions::LegacyCodepage());
}

void TEditor::insertTemplate(const Korvex::TCodeTemplate &tpl, qsizetype start, qsizetype end)
{
    TEditorControl *se = control();
    const qsizetype selStart = qMin(se->CaretPosition(), se->AnchorPosition());
    // The selection goes in as its bytes, so nothing in it is re-encoded or expanded.
    const QByteArray selection = se->RangeView(selStart, end).toByteArray();
    const qsizetype lineStart = se->LineStartPosition(start);
    const QString indent = Korvex::TQNAutoComplete::IndentFor(QString::fromUtf8(se->RangeView(lineStart, start)));

    TMacroContext context;
    context.HasDocument = true;
    context.FileName = GetFileName();
    context.Line = se->LineFromPosition(start);
    context.Column = se->ColumnFromPosition(start);
    const Korvex::TTemplateInsertion insertion = Korvex::TQNAutoComplete::Expand(
        tpl, indent, QString(), QString::fromLatin1(LineBreakBytes()),
        [&context](const QString &text) { return ExpandMacros(text, context); });
    const QByteArray before = insertion.Text.left(insertion.Caret).toUtf8();
    const QByteArray text = before + selection + insertion.Text.mid(insertion.Caret).toUtf8();
    se->ReplaceRange(start, end, text);
    se->SetCaretPosition(start + before.size() + selection.size());
}

void TEditor::ExpandNamed(const Korvex::TQNAutoComplete &expander, const QString &name)
{
    TEditorControl *se = control();
    const Korvex::TCodeTemplate *tpl = expander.Find(name);
    if (!se || !tpl || !CanEdit())
        return;
    const qsizetype caret = se->CaretPosition(), anchor = se->AnchorPosition();
    insertTemplate(*tpl, qMin(caret, anchor), qMax(caret, anchor));
}

void TEditor::ExpandTemplateAtCaret()
{
    TEditorControl *se = control();
    if (!se || !Form || !CanEdit())
        return;
    const qsizetype caret = se->CaretPosition(), anchor = se->AnchorPosition();
    const qsizetype selStart = qMin(caret, anchor), selEnd = qMax(caret, anchor);
    const qsizetype lineStart = se->LineStartPosition(selStart);
    const QByteArrayView lineBefore = se->RangeView(lineStart, selStart);
    const qsizetype start = lineStart + nameStart(lineBefore);
    const QString name = QString::fromUtf8(se->RangeView(start, selStart));

    if (const Korvex::TCodeTemplate *tpl = Form->AC.Find(name); tpl && !name.isEmpty()) {
        insertTemplate(*tpl, start, selEnd);
        return;
    }
    // No such template: the list of all of them, the selection let go.
    se->SetCaretPosition(selStart);
    auto *popup = new TTemplatePopup(Form);
    popup->SetTemplates(Form->AC.Title(), Form->AC.Templates(), name);
    QPointer<TfrmEditor> form = Form;
    popup->OnChoose = [this, form, start, selStart](const QString &chosen) {
        TEditorControl *control = form ? form->SE : nullptr;
        if (!control || !form || form->Editor != this)
            return;
        const Korvex::TCodeTemplate *tpl = form->AC.Find(chosen);
        // The popup held the keyboard, so the text around the name is as it was.
        if (tpl && control->CaretPosition() == selStart)
            insertTemplate(*tpl, start, selStart);
        control->setFocus();
    };
    const QRect at = se->PositionRect(start);
    popup->ShowAt(se->mapToGlobal(at.bottomLeft()));
}
