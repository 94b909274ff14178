#pragma once

#include <QString>

// What the help command does with a file type's help file, by its extension.
enum class THelpKind { None, Chm, Hlp, Html };

THelpKind HelpKindOf(const QString &helpFile);

// The run of letters and digits containing position index of line, or the next
// run to its right when index is not on one; empty when there is none.
QString WordAt(const QString &line, int index);
