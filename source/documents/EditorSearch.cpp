// Search and replace inside a document: the dialogs, the one search pass behind
// them, the repeat and word searches, the fast-search box and matching tokens.
#include "documents/Editor.h"

#include "documents/DocumentHost.h"
#include "documents/EditorControl.h"
#include "documents/EditorForm.h"
#include "documents/SearchResults.h"
#include "documents/SearchText.h"
#include "platform/Tr.h"
#include "search/ConfirmReplaceDialog.h"
#include "search/ExpandEscapes.h"
#include "search/FindAllScan.h"
#include "search/MatchingToken.h"
#include "search/QNCombosMRU.h"
#include "search/ReplaceDialog.h"
#include "search/SearchMatcher.h"
#include "search/SearchPattern.h"
#include "settings/uOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QRadioButton>

#include <cstring>
#include <limits>

using Korvex::TSearchHit;
using Korvex::TSearchMatch;
using Korvex::TSearchMatcher;
using Korvex::TSearchPattern;
using Korvex::TSearchResult;
using Korvex::Tr;

namespace {

// Without global options a function-local set is used, so the dialogs and searches still work; its
// values last only for the process.
Korvex::TSearchOptions &searchOptions()
{
    static Korvex::TSearchOptions standalone;
    return Korvex::Options ? Korvex::Options->Search : standalone;
}

// Notices are dropped when there is no document host.
void notify(const QString &text)
{
    if (DocumentHost)
        DocumentHost->ShowNotification(text);
}

// Skips UTF-8 continuation bytes (10xxxxxx) to reach the next character start. Example: at the
// start of "é" (bytes C3 A9) it returns 2. At or past the end it returns pos + 1.
qsizetype nextCharPosition(QByteArrayView text, qsizetype pos)
{
    if (pos >= text.size())
        return pos + 1;
    ++pos;
    while (pos < text.size() && (uchar(text[pos]) & 0xC0) == 0x80)
        ++pos;
    return pos;
}

// Steps back over continuation bytes to a character start; position 0 stays 0.
qsizetype previousCharPosition(QByteArrayView text, qsizetype pos)
{
    if (pos <= 0)
        return 0;
    --pos;
    while (pos > 0 && (uchar(text[pos]) & 0xC0) == 0x80)
        --pos;
    return pos;
}

// The character at a byte position and its length.
char32_t charAt(QByteArrayView text, qsizetype pos, qsizetype *length)
{
    // The slice is clipped to the text's end. At the end itself the slice is empty, the result is
    // 0 and length is 1.
    const qsizetype end = nextCharPosition(text, pos);
    *length = end - pos;
    const QString s = QString::fromUtf8(text.sliced(pos, std::min(end, text.size()) - pos));
    return s.isEmpty() ? 0 : s.toUcs4().value(0);
}

// The 0 that charAt returns at the end is never a word character.
bool isWordChar(char32_t c)
{
    return c && QChar::isLetterOrNumber(c);
}

// The alphanumeric word holding the character at pos, or the next one after
// it ("_" is no part of a word). Empty when there is none.
QString wordAtPosition(QByteArrayView text, qsizetype pos)
{
    // First skips forward to a word character. If the end is reached first, there is no word.
    qsizetype length = 0;
    while (pos < text.size() && !isWordChar(charAt(text, pos, &length)))
        pos += length;
    if (pos >= text.size())
        return {};
    // Then grows the word backwards one character at a time, then forwards to its end.
    qsizetype start = pos;
    while (start > 0) {
        const qsizetype before = previousCharPosition(text, start);
        if (!isWordChar(charAt(text, before, &length)))
            break;
        start = before;
    }
    qsizetype end = pos;
    while (end < text.size() && isWordChar(charAt(text, end, &length)))
        end += length;
    return QString::fromUtf8(text.sliced(start, end - start));
}

// On a bad pattern it beeps and reports the error offset counted from 1; callers only test for
// null.
std::shared_ptr<const TSearchPattern> compileOrTell(const QString &text, const Korvex::TSearchPatternOptions &options)
{
    TSearchPattern::TError error;
    auto pattern = TSearchPattern::Compile(text, options, &error);
    if (!pattern) {
        QApplication::beep();
        notify(Tr("Invalid search pattern \"%1\" at character %2: %3")
                   .arg(text)
                   .arg(error.Offset + 1)
                   .arg(error.Message));
    }
    return pattern;
}

// Repainting is held while a pass runs and comes back however it ends.
class TPaintHold {
public:
    // Updates are switched off on construction and back on in the destructor, even if the pass
    // returns early.
    explicit TPaintHold(QWidget *w) : FWidget(w) { FWidget->setUpdatesEnabled(false); }
    ~TPaintHold() { FWidget->setUpdatesEnabled(true); }

private:
    QWidget *FWidget;
};

} // namespace

// ---- the search pass

void TEditor::reportSearchError(const TSearchMatcher &matcher)
{
    TEditorControl *se = control();
    const int line = se ? se->LineFromPosition(matcher.ErrorPosition()) : 0;
    QApplication::beep();
    notify(Tr("The search stopped on line %1: %2").arg(line).arg(matcher.ErrorMessage()));
}

// The confirmation dialog is made on the first match of a pass and reused for the rest. It is
// placed near the match using global screen coordinates.
int TEditor::askReplace(std::unique_ptr<TdlgConfReplace> &dialog, qsizetype matchStart)
{
    TEditorControl *se = control();
    if (!dialog)
        dialog = std::make_unique<TdlgConfReplace>(Form);
    const QRect rect = se->PositionRect(matchStart);
    const QPoint topLeft = se->mapToGlobal(rect.topLeft());
    const QRect client(se->mapToGlobal(QPoint(0, 0)), se->size());
    dialog->PlaceNearMatch(LastSearchText, client, topLeft.x(), topLeft.y(), topLeft.y() + rect.height());
    return dialog->Ask();
}

// Returns whether anything was found or replaced. Find All returns true as soon as its worker
// starts.
bool TEditor::DoSearchReplace(bool replace, bool prompt, bool backwards, bool fromCaret)
{
    TEditorControl *se = control();
    if (!se || LastSearchText.isEmpty())
        return false;
    const Korvex::TSearchOptions &o = searchOptions();
    const bool findAll = !replace && FindAllMode;

    // 1. Where the user was.
    const qsizetype caret = se->CaretPosition();
    const qsizetype anchor = se->AnchorPosition();
    const int topLine = se->firstVisibleLine();
    const qsizetype selStart = se->SelectionStartPosition();
    const qsizetype selEnd = se->SelectionEndPosition();

    // 2. The request.
    if (!replace && !findAll)
        ReplaceAllMode = false;
    // Whole words and any-layout matching are switched off when the pattern is a regular
    // expression.
    Korvex::TSearchPatternOptions options;
    options.CaseSensitive = o.CaseSensitive;
    options.WholeWords = o.WholeWords && !o.RegExp;
    options.RegExp = o.RegExp;
    options.AnyLayout = o.AnyLayout && !o.RegExp;
    const auto pattern = compileOrTell(LastSearchText, options);
    if (!pattern)
        return false;
    // Escapes in the replacement are expanded with the document's own line break.
    const QString replacementText = !replace ? QString()
        : o.EscapeSequ                       ? Korvex::ExpandEscapes(LastReplaceText, QString::fromLatin1(LineBreakBytes()))
                                             : LastReplaceText;
    // Limiting the search to the selection needs a non-empty selection; otherwise the whole text
    // is searched.
    const bool selectedOnly = SearchSelectedOnly && selStart != selEnd;
    TSearchScope scope;
    scope.Start = selectedOnly ? selStart : 0;
    scope.End = selectedOnly ? selEnd : se->TextLength();
    // Example: a backward search in a selection from 10 to 40 starts at 40. A forward search from
    // the caret without a selection starts at the caret and may wrap.
    scope.From = selectedOnly ? (backwards ? selEnd : selStart)
        : fromCaret           ? caret
                              : (backwards ? scope.End : scope.Start);
    scope.Backwards = backwards;
    // Wrapping only makes sense when starting mid-text, so it is off for selections and for
    // searches from an end.
    scope.Wrap = fromCaret && !selectedOnly;

    // 3.-4. Find All lists on a worker and returns at once; the other passes run
    // here, without repainting on the way.
    if (findAll) {
        startFindAll(pattern, scope);
        return true;
    }
    TSearchMatcher matcher(pattern);
    int count = 0;
    bool failed = false;
    {
        TPaintHold hold(se);
        if (replace)
            count = replacePass(matcher, scope, replacementText.toUtf8(), &failed);
        else
            count = findPass(matcher, scope, &failed);
    }
    // Failed passes report only matcher errors and return false without moving the view.
    if (failed) {
        // A replacement the text could not hold has told the user already.
        if (!matcher.ErrorMessage().isEmpty())
            reportSearchError(matcher);
        return false;
    }

    // 5. Nothing reached.
    if (count == 0) {
        QApplication::beep();
        if (prompt)
            notify(Tr("Text \"%1\" not found.").arg(LastSearchText));
        // Nothing found collapses the selection at its start going backwards, or at its end going
        // forwards, after a beep.
        const qsizetype at = backwards ? selStart : selEnd;
        se->SetSelectionPositions(at, at);
    }

    // 6. Passes over every occurrence leave the view as it was.
    if (replace && ReplaceAllMode) {
        // Replace All puts back the selection and the top line, since the edits moved through the
        // whole text.
        se->SetSelectionPositions(anchor, caret);
        se->setFirstVisibleLine(topLine);
    }
    if (replace && ReplaceAllMode && o.ReplaceShowCount)
        notify(Tr("Replaced %1 occurences of \"%2\" with \"%3\".").arg(count).arg(LastSearchText, replacementText));
    return count > 0;
}

int TEditor::findPass(TSearchMatcher &matcher, const TSearchScope &scope, bool *failed)
{
    TEditorControl *se = control();
    const QByteArrayView text = se->Utf8View();
    TSearchMatch m;
    // The empty-match guard applies forwards only. An empty match at the start point is found
    // again one character further, so the search moves on.
    const auto find = [&](qsizetype from) {
        if (scope.Backwards)
            return matcher.FindBackward(text, from, m, scope.Start);
        TSearchResult r = matcher.FindForward(text, from, m, scope.End);
        // An empty match where the search starts would be found forever.
        if (r == TSearchResult::Found && m.Length == 0 && m.Start == from && from < scope.End)
            r = matcher.FindForward(text, nextCharPosition(text, from), m, scope.End);
        return r;
    };
    TSearchResult r = find(scope.From);
    // One wrap: the second search starts from the scope's opposite end.
    if (r == TSearchResult::NotFound && scope.Wrap)
        r = find(scope.Backwards ? scope.End : scope.Start);
    if (r == TSearchResult::Error) {
        *failed = true;
        return 0;
    }
    if (r == TSearchResult::NotFound)
        return 0;
    // Backwards the anchor is the match end, so the caret rests at the match start for the next
    // backward search.
    if (scope.Backwards)
        se->SetSelectionPositions(m.End(), m.Start);
    else
        se->SetSelectionPositions(m.Start, m.End());
    se->ensureCursorVisible();
    return 1;
}

namespace {

// One listing at a time: a new Find All ends the one still running.
QPointer<Korvex::TFindAllScan> RunningFindAll;

} // namespace

// Deleting the previous scan ends any listing still running. QPointer makes this a no-op when none
// exists.
void TEditor::startFindAll(const std::shared_ptr<const TSearchPattern> &pattern, const TSearchScope &scope)
{
    delete RunningFindAll.data();
    ISearchResults *results = DocumentHost ? DocumentHost->SearchResults() : nullptr;
    // The worker reads a copy of the text, so the user may go on editing (or
    // close the document) while it runs; the selection and view stay as they are.
    TEditorControl *se = control();
    // Tells later copies whether to follow the text's full length after edits.
    const bool wholeText = scope.Start == 0 && scope.End == se->TextLength();
    auto *scan = new Korvex::TFindAllScan(pattern, se->TextLength(), scope.Start, scope.End,
                                          DocumentHost ? DocumentHost->DocumentArea() : nullptr);
    RunningFindAll = scan;
    const QString path = GetDisplayPath();
    const QString searchText = LastSearchText;
    // Shared by the batch callback and the stop action, so stopping can report how many lines were
    // listed.
    auto listed = std::make_shared<int>(0);
    const auto end = [results, searchText](int count) {
        if (count == 0)
            QApplication::beep();
        if (results) {
            results->AddText(Tr("Finded %1 occurences of \"%2\".").arg(count).arg(searchText));
            results->EndOutput();
        }
    };
    // A failed pattern tells where it stopped instead of a count.
    const auto fail = [results](const Korvex::TFindAllScan::TEnd &result) {
        QApplication::beep();
        notify(Tr("The search stopped on line %1: %2").arg(result.ErrorLine).arg(result.Error));
        if (results)
            results->EndOutput();
    };
    if (results)
        results->StartActivity([scan = QPointer<Korvex::TFindAllScan>(scan), end, listed] {
            if (!scan || !scan->IsRunning())
                return;
            scan->Stop();
            scan->deleteLater();
            end(*listed);
        });
    // Copies the current text into the worker's buffer. It returns false once the control is
    // destroyed, and clamps the range to the new length.
    const auto copyText = [control = QPointer<TEditorControl>(se), wholeText](QByteArray &text, qsizetype &from,
                                                                              qsizetype &to) {
        if (!control)
            return false;
        const QByteArrayView now = control->Utf8View();
        if (text.size() != now.size())
            text.resize(now.size());
        std::memcpy(text.data(), now.data(), size_t(now.size()));
        // An edit made meanwhile: the whole text is still the whole text, a range stays in it.
        to = wholeText ? now.size() : std::min(to, now.size());
        from = std::min(from, to);
        return true;
    };
    // Three callbacks: the text copy, each batch of found lines, and the end, which deletes the
    // scan and reports according to its outcome.
    scan->Start(
        copyText,
        [results, path, listed](std::vector<Korvex::TFoundLine> &&lines) {
            *listed += int(lines.size());
            if (!results)
                return;
            for (const Korvex::TFoundLine &found : lines)
                results->AddMatchUtf8(path, found.Line, found.Column, found.Length, found.Text, found.TextColumn);
        },
        [scan, results, end, fail](const Korvex::TFindAllScan::TEnd &result) {
            scan->deleteLater();
            if (result.TextGone) {
                if (results)
                    results->EndOutput();
            } else if (result.Failed)
                fail(result);
            else
                end(result.Count);
        });
}

// The whole pass is one undo step. It returns the replacements made in Replace All mode and the
// matches reached otherwise.
int TEditor::replacePass(TSearchMatcher &matcher, const TSearchScope &scope, const QByteArray &replacement,
                         bool *failed)
{
    TEditorControl *se = control();
    std::unique_ptr<TdlgConfReplace> confirm;
    qsizetype pos = scope.From;
    qsizetype rangeEnd = scope.End;
    int reached = 0, replaced = 0;
    bool wrapped = false;
    se->beginUndoAction();
    for (;;) {
        // Replace All handles what is left of the range in one call, from pos onward or up to pos
        // going backwards. A reply of Yes to All enters this branch on the next turn.
        if (ReplaceAllMode) {
            // Every occurrence left in one go, front to back.
            const qsizetype lo = scope.Backwards ? scope.Start : pos;
            const qsizetype hi = scope.Backwards ? pos : rangeEnd;
            const int n = replaceAllIn(matcher, lo, hi, replacement, failed);
            reached += n;
            replaced += n;
            // Wraps only when the first part held no match at all and no error occurred.
            if (n == 0 && reached == 0 && scope.Wrap && !wrapped && !*failed) {
                wrapped = true;
                pos = scope.Backwards ? rangeEnd : scope.Start;
                continue;
            }
            break;
        }
        // The view is taken again on each turn, because each replacement changes the text.
        const QByteArrayView text = se->Utf8View();
        TSearchMatch m;
        TSearchResult r = scope.Backwards ? matcher.FindBackward(text, pos, m, scope.Start)
                                          : matcher.FindForward(text, pos, m, rangeEnd);
        if (r == TSearchResult::Error) {
            *failed = true;
            break;
        }
        if (r == TSearchResult::NotFound) {
            if (reached == 0 && scope.Wrap && !wrapped) {
                wrapped = true;
                pos = scope.Backwards ? rangeEnd : scope.Start;
                continue;
            }
            break;
        }
        ++reached;
        if (scope.Backwards)
            se->SetSelectionPositions(m.End(), m.Start);
        else
            se->SetSelectionPositions(m.Start, m.End());
        se->ensureCursorVisible();
        // Repainting is allowed while the question is shown, so the selected match is visible.
        se->setUpdatesEnabled(true);
        const int answer = askReplace(confirm, m.Start);
        se->setUpdatesEnabled(false);
        if (answer == TdlgConfReplace::ResultCancel)
            break;
        qsizetype after = m.End();
        if (answer == TdlgConfReplace::ResultYes || answer == TdlgConfReplace::ResultYesToAll) {
            // The substitution expands the replacement against the match just found, using this
            // text view.
            const QByteArray with = matcher.Substitute(text, replacement);
            ++replaced;
            // Text already as wanted is counted but left alone.
            if (text.sliced(m.Start, m.Length) != with) {
                if (!se->ReplaceSpans({{m.Start, m.End(), with}})) {
                    *failed = true;
                    break;
                }
                // The range end moves with the length change. Example: "ab" replaced by "xyz"
                // moves it one byte further.
                rangeEnd += with.size() - m.Length;
            }
            after = m.Start + with.size();
            se->SetSelectionPositions(after, after);
            if (answer == TdlgConfReplace::ResultYesToAll)
                ReplaceAllMode = true;
        }
        if (scope.Backwards)
            pos = m.Start;
        else
            pos = m.Length == 0 && after == m.Start ? nextCharPosition(se->Utf8View(), after) : after;
        if (!scope.Backwards && pos > rangeEnd)
            break;
    }
    se->endUndoAction();
    return ReplaceAllMode ? replaced : reached;
}

// All hits are collected first and applied in one ReplaceSpans call, so hit offsets stay valid.
// Hits already equal to their substitute are counted but not edited.
int TEditor::replaceAllIn(TSearchMatcher &matcher, qsizetype from, qsizetype to, const QByteArray &replacement,
                          bool *failed)
{
    TEditorControl *se = control();
    const QByteArrayView text = se->Utf8View();
    QList<TEditorControl::TSpanEdit> edits;
    int count = 0;
    const TSearchResult r = matcher.ScanAll(
        text,
        [&](const TSearchHit &hit) {
            ++count;
            QByteArray with = matcher.Substitute(text, replacement);
            if (text.sliced(hit.Start, hit.Length) != with)
                edits.append({hit.Start, hit.Start + hit.Length, std::move(with)});
            return true;
        },
        from, to);
    if (r == TSearchResult::Error) {
        *failed = true;
        return 0;
    }
    // A refused edit counts as failure, and no count is returned.
    if (!se->ReplaceSpans(edits)) {
        *failed = true;
        return 0;
    }
    return count;
}

// ---- the dialogs

void TEditor::Find() { runSearchDialog(false); }

// The replace dialog opens only for an editable document; Find has no such check.
void TEditor::Replace()
{
    if (CanEdit())
        runSearchDialog(true);
}

void TEditor::runSearchDialog(bool replace)
{
    TEditorControl *se = control();
    // The preview shows a page, not the text: nothing to search there.
    if (!se || FViewMode != TViewMode::vmEditor)
        return;
    Korvex::TSearchOptions &o = searchOptions();
    QMenu *patterns = DocumentHost ? DocumentHost->PatternMenu() : nullptr;
    QMenu *escapes = DocumentHost ? DocumentHost->EscapeMenu() : nullptr;
    Korvex::TAppXmlStorage *history = DocumentHost ? DocumentHost->HistoryStorage() : nullptr;
    std::unique_ptr<TdlgSearch> dialog;
    TdlgReplace *replaceDialog = nullptr;
    if (replace) {
        auto d = std::make_unique<TdlgReplace>(Form, patterns, escapes, history);
        replaceDialog = d.get();
        dialog = std::move(d);
    } else {
        dialog = std::make_unique<TdlgSearch>(Form, patterns, history);
    }

    // 2. Options as stored.
    (o.Backwards ? dialog->rbBackward : dialog->rbForward)->setChecked(true);
    dialog->chkCase->setChecked(o.CaseSensitive);
    dialog->chkFromCaret->setChecked(o.FromCaret);
    dialog->chkRegExp->setChecked(o.RegExp);
    dialog->chkAnyLayout->setChecked(o.AnyLayout);
    // Any-layout matching cannot combine with regular expressions, so its box is disabled for
    // them.
    dialog->chkAnyLayout->setEnabled(!o.RegExp);
    dialog->chkNewTab->setChecked(o.OutputNewTab);
    dialog->chkWholeWords->setChecked(o.WholeWords);
    if (replaceDialog) {
        replaceDialog->cbReplaceText->setEditText(LastReplaceText);
        replaceDialog->chkEscape->setChecked(o.EscapeSequ);
        replaceDialog->chkReportCount->setChecked(o.ReplaceShowCount);
    }

    // 3. The text to look for.
    const qsizetype selStart = se->SelectionStartPosition();
    const qsizetype selEnd = se->SelectionEndPosition();
    QString text;
    // A selection within one line becomes the search text. Otherwise the word at the caret is
    // used, and a selection over several lines checks the selected-only box.
    if (selStart != selEnd && se->LineFromPosition(selStart) == se->LineFromPosition(selEnd)) {
        text = QString::fromUtf8(se->RangeView(selStart, selEnd));
    } else {
        int line = 0, index = 0;
        se->getCursorPosition(&line, &index);
        text = se->wordAtLineIndex(line, index);
        dialog->chkSelectedOnly->setChecked(selStart != selEnd);
    }
    // With neither a selection nor a word, the previous search text is offered.
    if (text.isEmpty())
        text = LastSearchText;
    dialog->cbSearchText->setEditText(text);

    // 4.
    const int result = dialog->Execute();
    // Cancel keeps all stored options and texts as they were.
    if (result == TdlgSearch::ResultCancel)
        return;

    // 5.
    o.Backwards = dialog->rbBackward->isChecked();
    o.CaseSensitive = dialog->chkCase->isChecked();
    o.FromCaret = dialog->chkFromCaret->isChecked();
    o.WholeWords = dialog->chkWholeWords->isChecked();
    o.RegExp = dialog->chkRegExp->isChecked();
    o.AnyLayout = dialog->chkAnyLayout->isChecked();
    o.OutputNewTab = dialog->chkNewTab->isChecked();
    SearchSelectedOnly = dialog->chkSelectedOnly->isChecked();
    LastSearchText = dialog->cbSearchText->currentText();
    FindAllMode = !replace && result == TdlgSearch::ResultAll;

    // 6.-7. The result panel's page.
    const QString caption = Tr("Find text \"%1\"").arg(LastSearchText);
    if (ISearchResults *results = DocumentHost ? DocumentHost->SearchResults() : nullptr) {
        // A new result page is opened only when the current one already holds lines.
        if (o.OutputNewTab && results->PageHasLines())
            results->NewPage(caption);
        if (FindAllMode) {
            results->ShowPanel();
            results->ClearPage();
            results->SetPageCaption(caption);
            results->AddText(caption);
        }
    }

    // 8.
    if (replaceDialog) {
        o.EscapeSequ = replaceDialog->chkEscape->isChecked();
        o.ReplaceShowCount = replaceDialog->chkReportCount->isChecked();
        LastReplaceText = replaceDialog->cbReplaceText->currentText();
        ReplaceAllMode = result == TdlgSearch::ResultAll;
    }
    // The dialog is destroyed before the search runs, so it does not cover the match.
    dialog.reset();

    // 9.
    if (!LastSearchText.isEmpty())
        DoSearchReplace(replace, true, o.Backwards, o.FromCaret);
}

// ---- repeat, fast and word searches

bool TEditor::CanFindNext() const { return !LastSearchText.isEmpty(); }

bool TEditor::CanFindPrev() const { return !LastSearchText.isEmpty(); }

void TEditor::FindNext() { findAgain(false); }

void TEditor::FindPrev() { findAgain(true); }

// The selection collapses at its far side in the search direction, so the current match is
// skipped. The search always runs from the caret, may wrap and gives no not-found notice.
void TEditor::findAgain(bool backwards)
{
    TEditorControl *se = control();
    if (!se || LastSearchText.isEmpty())
        return;
    // The selected match is not found again: the search starts past it.
    const qsizetype selStart = se->SelectionStartPosition(), selEnd = se->SelectionEndPosition();
    if (selStart != selEnd) {
        const qsizetype at = backwards ? selStart : selEnd;
        se->SetSelectionPositions(at, at);
    }
    SearchSelectedOnly = false;
    if (FindAllMode && DocumentHost && DocumentHost->SearchResults())
        DocumentHost->SearchResults()->ShowPanel();
    DoSearchReplace(false, false, backwards, true);
}

// Starts at the selection start, so a match already selected is found again as the text grows. It
// does not wrap and does not notify.
bool TEditor::QuickFind()
{
    TEditorControl *se = control();
    if (!se || LastSearchText.isEmpty())
        return false;
    const qsizetype start = se->SelectionStartPosition();
    se->SetSelectionPositions(start, start);
    // Only any-layout matching follows the stored options; case sensitivity, whole words and
    // regular expressions are off.
    Korvex::TSearchPatternOptions options; // plain, any case, no whole words
    options.AnyLayout = searchOptions().AnyLayout;
    const auto pattern = TSearchPattern::Compile(LastSearchText, options);
    if (!pattern)
        return false;
    TSearchMatcher matcher(pattern);
    TSearchMatch m;
    if (matcher.FindForward(se->Utf8View(), start, m) != TSearchResult::Found)
        return false;
    se->SetSelectionPositions(m.Start, m.End());
    se->ensureCursorVisible();
    return true;
}

void TEditor::FindWordNext() { findWord(false); }

void TEditor::FindWordPrev() { findWord(true); }

void TEditor::findWord(bool backwards)
{
    TEditorControl *se = control();
    if (!se)
        return;
    const qsizetype caret = se->SelectionStartPosition();
    se->SetSelectionPositions(caret, caret);
    const QByteArrayView text = se->Utf8View();
    // Forwards the word under the caret itself is not found again.
    const qsizetype from = backwards ? caret : std::min(nextCharPosition(text, caret), text.size());
    const QString word = wordAtPosition(text, from);
    ReplaceAllMode = false;
    TSearchMatch m;
    TSearchResult r = TSearchResult::NotFound;
    if (!word.isEmpty()) {
        Korvex::TSearchPatternOptions options;
        options.WholeWords = true;
        if (const auto pattern = TSearchPattern::Compile(word, options)) {
            TSearchMatcher matcher(pattern);
            // Neither direction wraps; a miss beeps and leaves the caret at the old selection
            // start.
            r = backwards ? matcher.FindBackward(text, from, m) : matcher.FindForward(text, from, m);
        }
    }
    if (r != TSearchResult::Found) {
        QApplication::beep();
        se->SetSelectionPositions(caret, caret);
        return;
    }
    se->SetSelectionPositions(m.Start, m.End());
    se->ensureCursorVisible();
}

// ---- matching tokens

QList<Korvex::TMatchToken> TEditor::lineTokens(int line)
{
    TEditorControl *se = control();
    QList<Korvex::TMatchToken> tokens;
    // line counts from 0 here, while the control counts lines and columns from 1.
    const qsizetype start = se->PositionFromLineColumn(line + 1, 1);
    const qsizetype lineEnd = se->PositionFromLineColumn(line + 1, std::numeric_limits<int>::max());
    const QByteArray bytes = se->RangeView(start, lineEnd).toByteArray();
    // Every byte from 0x80 up counts as a word byte, so multibyte UTF-8 letters stay inside words.
    const auto isWordByte = [](char c) {
        return uchar(c) >= 0x80 || c == '_' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    };
    for (qsizetype i = 0; i < bytes.size();) {
        const char c = bytes[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        const int style = se->StyleAt(start + i);
        qsizetype j = i + 1;
        if (isWordByte(c)) {
            // A word ends where its style does: a keyword glued to a number stays apart.
            while (j < bytes.size() && isWordByte(bytes[j]) && se->StyleAt(start + j) == style)
                ++j;
        } else if (j < bytes.size()) {
            const QByteArray pair = bytes.mid(i, 2);
            if (pair == "/*" || pair == "*/" || pair == "</")
                ++j;
        }
        // Each token keeps its absolute position, byte length, text and whether its style is a
        // keyword style.
        tokens.append({start + i, j - i, QString::fromUtf8(bytes.mid(i, j - i)), se->IsKeywordStyle(style)});
        i = j;
    }
    return tokens;
}

void TEditor::GotoMatchingToken()
{
    TEditorControl *se = control();
    if (!se)
        return;
    // Plain text has no tokens, but its brackets still pair up.
    if (!se->lexer()) {
        se->moveToMatchingBrace();
        return;
    }
    const qsizetype caret = se->CaretPosition();
    // The token search counts lines from 0.
    const int line = se->LineFromPosition(caret) - 1;
    Korvex::TMatchingTokenSearch search(se->LineCount(), [this](int l) { return lineTokens(l); });
    qsizetype found = search.Find(line, caret);
    // If nothing matches at the caret, it tries one character back, for a caret just after a
    // token; column 1 has nothing before it.
    if (found < 0 && se->ColumnFromPosition(caret) >= 2)
        found = search.Find(line, previousCharPosition(se->Utf8View(), caret));
    if (found < 0)
        return;
    se->SetSelectionPositions(found, found);
    se->ensureCursorVisible();
}
