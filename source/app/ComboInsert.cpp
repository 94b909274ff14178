/*
 * Splices a pattern piece into a search box's text at the caret, which is first clamped into the
 * text, and reports where the caret lands afterwards.
 */
#include "app/ComboInsert.h"

TComboInsertResult InsertPatternAtCaret(const QString &boxText, int caret, const QString &piece)
{
    caret = qBound(0, caret, int(boxText.size()));
    QString insert = piece;
    int marker = insert.indexOf(QLatin1Char('|'));
    // "||" is a literal bar (alternation), not a caret marker.
    if (marker >= 0 && marker + 1 < insert.size() && insert.at(marker + 1) == QLatin1Char('|'))
        marker = -1;
    if (marker >= 0)
        insert.remove(marker, 1);
    TComboInsertResult result;
    result.text = boxText.left(caret) + insert + boxText.mid(caret);
    // Box "ab", caret 1, piece "[|]": the marker at 1 is removed, so the text becomes "a[]b" and
    // the caret 1 + 1 = 2, between the brackets.
    result.caret = caret + (marker >= 0 ? marker : int(insert.size()));
    return result;
}
