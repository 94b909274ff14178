/*
 * Connects one document's editor to the spelling service for three jobs: a full check run through
 * RunSpellCheck, background underlining by TAutoSpellCheck, and a context menu for the misspelled
 * word at the caret. TDocumentSpellTarget gives the check loop the control's UTF-8 text, selection
 * and replacement, and IsSpellCheckedAt decides, by highlighter attribute name, which positions
 * count as words. RefreshSpelling must run before ShowSpellMenu can do anything, since the menu
 * needs an enabled TAutoSpellCheck. FSpellChecked is set by a completed check and cleared through
 * SetSpellChecked, which also drops the skip sessions.
 */
#include "documents/AutoSpellCheck.h"
#include "documents/DocumentHost.h"
#include "documents/Editor.h"
#include "documents/EditorControl.h"
#include "documents/EditorForm.h"
#include "documents/PromptService.h"
#include "filetypes/QNHighlighter.h"
#include "platform/Tr.h"
#include "services/SpellCheckLoop.h"
#include "services/SpellService.h"
#include "services/SpellWords.h"
#include "settings/uOptions.h"

#include <QAction>
#include <QMenu>

// Spelling of one document: the F7 check, the underlining and the spelling menu.

namespace {

// The document as the check loop sees it.
class TDocumentSpellTarget : public Korvex::ISpellCheckTarget
{
public:
    // Holds both pointers without owning them; SpellCheck builds it on the stack, so it lives for
    // a single run.
    TDocumentSpellTarget(TEditor *editor, TEditorControl *control) : FEditor(editor), FControl(control) {}

    // Positions the loop reports are offsets into this UTF-8 view, so they are passed to the
    // control unchanged.
    QByteArrayView Text() override { return FControl->Utf8View(); }
    bool IsChecked(qsizetype pos) override { return FEditor->IsSpellCheckedAt(pos); }
    void ShowWord(qsizetype start, qsizetype end) override { FControl->SetSelectionPositions(start, end); }
    void ReplaceWord(qsizetype start, qsizetype end, const QString &text) override
    {
        // The replacement goes back as UTF-8 so it matches the byte offsets of the range.
        FControl->ReplaceRange(start, end, text.toUtf8());
    }

private:
    TEditor *FEditor;
    TEditorControl *FControl;
};

// Background underlining needs options and a service, is off while word wrap is on, and is off for
// the Word checker.
bool autoSpellWanted()
{
    using namespace Korvex;
    return Options && Options->Spell.Auto() && !Options->Editor.WordWrap()
        && Options->Spell.SpellChecker != TSpellChecker::scWord && SpellService;
}

} // namespace

void TEditor::SetSpellChecked(bool checked)
{
    // The first change after a full check forgets the words skipped in it.
    if (FSpellChecked && !checked && Korvex::SpellService)
        Korvex::SpellService->ClearSessions();
    FSpellChecked = checked;
}

bool TEditor::IsWordCorrect(const QString &word)
{
    using namespace Korvex;
    // With the Word checker, or without a service, every word counts as correct; otherwise the
    // service is prepared before it is asked.
    if (!SpellService || (Options && Options->Spell.SpellChecker == TSpellChecker::scWord))
        return true;
    SpellService->Prepare();
    return SpellService->IsWordCorrect(word);
}

int TEditor::GetSuggestions(const QString &word, QStringList &suggestions)
{
    // With no service, the list is emptied and 0 is returned.
    suggestions = Korvex::SpellService ? Korvex::SpellService->Suggest(word) : QStringList();
    return int(suggestions.size());
}

bool TEditor::IsSpellCheckedAt(qsizetype pos)
{
    TEditorControl *se = control();
    TQNHighlighter *highlighter = GetHighlighter();
    // Plain text (and a huge text, which stays unstyled) is all words.
    if (!se || !highlighter || highlighter->Lexer == TLexerKind::None || se->IsLargeFile())
        return true;
    const int attribute = highlighter->AttributeOfStyle(se->StyleAt(pos));
    // A style with no attribute is never checked.
    if (attribute < 0)
        return false;
    const QString &name = highlighter->Attributes.at(attribute).Name;
    // Without options these four names are used; the match ignores case, so an attribute named
    // "comment" is checked.
    const QStringList checked = Korvex::Options ? Korvex::Options->Spell.CheckAttributes
                                                : QStringList{QStringLiteral("Comment"), QStringLiteral("Text"),
                                                              QStringLiteral("String"),
                                                              QStringLiteral("Documentation")};
    return checked.contains(name, Qt::CaseInsensitive);
}

void TEditor::RefreshSpelling()
{
    TEditorControl *se = control();
    if (!se || !Form)
        return;
    // Prepare is called only when every earlier condition holds, and a failed Prepare leaves
    // underlining off.
    const bool on = FActive && FViewMode == TViewMode::vmEditor && autoSpellWanted()
        && Korvex::SpellService->Prepare();
    // The checker is made on first need and then only toggled, so the Changed connection is made
    // once.
    if (!FAutoSpell) {
        if (!on)
            return;
        FAutoSpell = new TAutoSpellCheck(
            se, [this](qsizetype pos) { return IsSpellCheckedAt(pos); },
            [](const QString &word) { return !Korvex::SpellService || Korvex::SpellService->IsWordCorrect(word); },
            Form);
        // A change in the service, such as a word added to the dictionary, reschedules the
        // underlining.
        QObject::connect(Korvex::SpellService, &Korvex::TSpellService::Changed, FAutoSpell,
                         &TAutoSpellCheck::ScheduleRefresh);
    }
    FAutoSpell->SetEnabled(on);
}

void TEditor::SpellCheck()
{
    using namespace Korvex;
    TEditorControl *se = control();
    if (!se || !SpellService || !CanEdit())
        return;
    // The caret is read before the loop moves the selection word by word.
    const qsizetype caret = se->SelectionStartPosition();
    const bool fromCursor = Options && Options->Spell.FromCursor;
    const bool word = Options && Options->Spell.SpellChecker == TSpellChecker::scWord;
    TDocumentSpellTarget target(this, se);
    // Without an asker, every question is answered with saCancel.
    const TSpellAsk ask = SpellService->Asker
        ? SpellService->Asker
        : TSpellAsk([](const QString &, const QStringList &, QString &) { return TSpellAnswer::saCancel; });
    // The Word checker is never run here and reports as not ready.
    const TSpellCheckResult result = word ? TSpellCheckResult::scrNotReady
                                          : RunSpellCheck(*SpellService, target, fromCursor ? caret : 0, ask);
    // Replacements can shorten the text, so the caret is clamped: a caret at 100 in text now 95
    // bytes long goes to 95.
    se->SetCaretPosition(std::min(caret, se->TextLength()));
    // Aspell is released after a manual check unless background underlining still uses it.
    if (Options && Options->Spell.SpellChecker == TSpellChecker::scAspell && !Options->Spell.Auto())
        SpellService->Release();
    switch (result) {
    case TSpellCheckResult::scrComplete:
        // Set directly, not through SetSpellChecked, so the skip sessions stay.
        FSpellChecked = true;
        if (DocumentHost)
            DocumentHost->ShowNotification(Tr("SpellCheck was complete"));
        break;
    case TSpellCheckResult::scrNotReady:
        TPromptService::Ask(Form, SpellService->NotReadyReason(), QMessageBox::Ok, QMessageBox::Warning);
        break;
    case TSpellCheckResult::scrCancelled:
        break;
    }
}

bool TEditor::ShowSpellMenu(const QPoint &globalPos)
{
    using namespace Korvex;
    TEditorControl *se = control();
    // The menu is offered only while underlining is enabled.
    if (!se || !Form || !FAutoSpell || !FAutoSpell->Enabled())
        return false;
    // A window around the caret holds any word a scan can report.
    const qsizetype caret = se->CaretPosition();
    // Near the start the window is clamped: with caret 10, base is 0 and the word is searched at
    // offset 10.
    const qsizetype base = std::max<qsizetype>(0, caret - SpellWordReachBytes);
    const QByteArrayView text = se->Utf8Range(base, caret + SpellWordReachBytes);
    const TSpellWord found = SpellWordAt(text, caret - base);
    // Words too long to check, or in styles that are not checked, get no menu.
    if (!found.Found() || found.TooLong || !IsSpellCheckedAt(base + found.Start))
        return false;
    const QString word = found.Text(text);
    if (SpellService->IsWordCorrect(word))
        return false;

    auto *popSpell = new QMenu(Form);
    popSpell->setObjectName(QStringLiteral("popSpell"));
    popSpell->setAttribute(Qt::WA_DeleteOnClose);
    // The menu can outlive the editor, so actions reach it only through a weak pointer.
    const std::weak_ptr<TEditor> weak = weak_from_this();
    const qsizetype start = base + found.Start, end = base + found.End;
    // The word is replaced only while the text around it is as it was.
    auto replaceWord = [weak, start, end, word](const QString &by) {
        const std::shared_ptr<TEditor> self = weak.lock();
        TEditorControl *control = self ? self->control() : nullptr;
        if (!control || !self->CanEdit() || control->RangeView(start, end) != QByteArrayView(word.toUtf8()))
            return;
        control->ReplaceRange(start, end, by.toUtf8());
    };
    // At most six suggestions are shown.
    const QStringList suggestions = SpellService->Suggest(word).mid(0, 6);
    for (const QString &suggestion : suggestions)
        popSpell->addAction(suggestion, popSpell, [replaceWord, suggestion] { replaceWord(suggestion); });
    if (!suggestions.isEmpty())
        popSpell->addSeparator();
    QAction *add = popSpell->addAction(Tr("&Add to Dictionary"), popSpell, [word] {
        if (SpellService)
            SpellService->AddToDictionary(word);
    });
    add->setObjectName(QStringLiteral("acSpellAddToDic"));
    // Adding needs a ready service; Skip All stays enabled regardless.
    add->setEnabled(SpellService->Ready());
    QAction *skip = popSpell->addAction(Tr("Skip &All"), popSpell, [word] {
        if (SpellService)
            SpellService->SkipAll(word);
    });
    skip->setObjectName(QStringLiteral("acSpellSkipAll"));
    QWidget *main = Form->window();
    // Shared main-window actions are added as they are, and any that are missing are left out.
    if (QAction *check = main->findChild<QAction *>(QStringLiteral("acServiceSpellCheck"))) {
        popSpell->addSeparator();
        popSpell->addAction(check);
    }
    QList<QAction *> clipboard;
    for (const char *name : {"acEditCut", "acEditCopy", "acEditPaste"})
        if (QAction *action = main->findChild<QAction *>(QLatin1String(name)))
            clipboard << action;
    if (!clipboard.isEmpty()) {
        popSpell->addSeparator();
        popSpell->addActions(clipboard);
    }
    // The menu opens without blocking; true reports it was shown, and every early exit returns
    // false.
    popSpell->popup(globalPos);
    return true;
}
