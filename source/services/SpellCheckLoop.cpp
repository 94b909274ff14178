/*
 * Runs a full, interactive spelling check over a target. After Prepare succeeds, each pass
 * re-reads the target's text, finds the next word from pos and skips it when it is too long, in a
 * position that is not checked, or judged correct. Otherwise the word is selected and the asker
 * decides. Each answer updates the service or the text. Change rescans from the word's start, so
 * the new text is checked as well. Word lists are saved whether the walk reaches the end or is
 * cancelled.
 */
#include "services/SpellCheckLoop.h"

#include "services/SpellService.h"
#include "services/SpellWords.h"

namespace Korvex {

TSpellCheckResult RunSpellCheck(TSpellService &service, ISpellCheckTarget &target, qsizetype from,
                                const TSpellAsk &ask)
{
    if (!service.Prepare())
        return TSpellCheckResult::scrNotReady;
    qsizetype pos = from;
    TSpellCheckResult result = TSpellCheckResult::scrComplete;
    for (;;) {
        // The text is fetched again on every pass, because ReplaceWord makes the previous view
        // invalid.
        QByteArrayView text = target.Text();
        const TSpellWord word = NextSpellWord(text, pos, text.size());
        if (!word.Found())
            break;
        // pos moves past the word before any skip test, so each continue still makes progress.
        pos = word.End;
        if (word.TooLong || !target.IsChecked(word.Start))
            continue;
        const QString spelling = word.Text(text);
        if (service.IsWordCorrect(spelling))
            continue;
        target.ShowWord(word.Start, word.End);
        QString replacement;
        const TSpellAnswer answer = ask(spelling, service.Suggest(spelling), replacement);
        if (answer == TSpellAnswer::saCancel) {
            result = TSpellCheckResult::scrCancelled;
            break;
        }
        switch (answer) {
        case TSpellAnswer::saIgnoreAll:
            service.SkipAll(spelling);
            break;
        case TSpellAnswer::saAdd:
            service.AddToDictionary(spelling);
            break;
        case TSpellAnswer::saChange:
            // An empty or unchanged replacement does nothing, so the word passes as if it were
            // ignored. For example, "teh" at bytes 10..13 changed to "the" sets pos to 10, and
            // "the" is checked next.
            if (!replacement.isEmpty() && replacement != spelling) {
                target.ReplaceWord(word.Start, word.End, replacement);
                // The replacement is checked like any other word.
                pos = word.Start;
            }
            break;
        // saIgnore ends up here: nothing is recorded, and the walk simply goes on after the word.
        default:
            break;
        }
    }
    // Reached on Cancel too, so additions and skips made before cancelling are saved.
    service.SaveWordLists();
    return result;
}

} // namespace Korvex
