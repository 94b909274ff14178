#pragma once

#include <QString>

// Text of a search field after inserting a pattern piece at the caret. A single "|"
// in the piece marks where the caret goes and is removed ("[|]" -> "[]", caret inside).
struct TComboInsertResult {
    QString text;
    int caret = 0;
};

TComboInsertResult InsertPatternAtCaret(const QString &boxText, int caret, const QString &piece);
