#pragma once

#include <QString>

// One line of an output or search-result page. Text lines and group lines carry
// -1 in Line, Column and Length; a group line's File is the full path of the file
// it groups and its Text what the line shows.
//
// A match keeps an excerpt of its line, not always the whole line: TextColumn is
// the column (1-based, in characters) at which Text starts in the real line, so
// Column and Length stay true to the file while the page keeps little text.
struct TOutputNodeData {
    QString File;
    int Line = -1;
    int Column = -1;
    int Length = -1;
    QString Text;
    int TextColumn = 1;
    bool Group = false;

    bool IsLocation() const { return !Group && Line >= 0; }
};
