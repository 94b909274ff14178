#pragma once

#include <QList>
#include <QStringList>

class TQNFileTypes;

// The order in which file types are tried, as "Filters Setup" edits it: the
// names of items 1..n-1 (the default type never moves).

// A drop of the selected entries: scanned from the top, each selected entry
// whose index is not target moves to target (to the end for -1) and is no longer
// selected; the scan goes on at the same index. names and selected change in place.
void DropSelectedEntries(QStringList &names, QList<bool> &selected, int target);

// Gives the items named by names the positions 1, 2, ... in that order; items
// not named keep their relative order after them. Current stays the same item.
void ApplyFilterOrder(TQNFileTypes &types, const QStringList &names);

// Tab width as typed on the File Types page: a whole number from 1 to 64.
// Returns the problem, empty when *width holds the value.
QString CheckTabWidth(const QString &text, int *width);
