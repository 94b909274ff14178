#pragma once

#include <QByteArray>

// Our own lexers for the two languages the editor control has none for. Each
// styles one line at a time from the state the previous line ended in, so the
// editor can restyle only what it shows.

// Styles of form files ("object Form1: TForm1 ... end").
enum TDfmStyle { dfmSpace = 0, dfmKey = 1, dfmIdentifier = 2, dfmNumber = 3, dfmString = 4, dfmSymbol = 5, dfmComment = 6 };
// Styles of highlighter-generator grammar files (keyword lists, "|><|" terminators).
enum TMsgStyle { msgSpace = 0, msgKey = 1, msgIdentifier = 2, msgComment = 3, msgString = 4, msgSymbol = 5, msgTerminator = 6 };

// Line states: 0 normal, 1 inside a "{ }" comment.
// Writes one style byte per byte of line into styles; returns the state at the line's end.
int LexDfmLine(const QByteArray &line, int state, QByteArray &styles);
int LexMsgLine(const QByteArray &line, int state, QByteArray &styles);
