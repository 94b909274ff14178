#pragma once

#include "encodings/CodepageList.h"

#include <QList>
#include <QStringList>

namespace Korvex {

// The two lists of the code-page selection: the installed code pages not chosen,
// and the user's short list in its order. Rows are positions in the lists.
class TEncodingSelection {
public:
    // The user's names are matched by their code page; names the list lacks drop out.
    TEncodingSelection(const TCodepageList &list, const QStringList &userList);

    const QList<TCodepageEntry> &Available() const { return FAvailable; }
    const QList<TCodepageEntry> &Chosen() const { return FChosen; }

    // Moves available entries to the end of the chosen list, in list order.
    void Choose(const QList<int> &availableRows);
    // Moves chosen entries back to the end of the available list.
    void Unchoose(const QList<int> &chosenRows);
    // Moves chosen entries, in their order, to the place of the entry at target
    // (before it); a target past the last entry moves them to the end.
    void MoveChosen(const QList<int> &rows, int target);

    // The chosen names, in order: the new Codepage.UserList.
    QStringList UserList() const;

private:
    QList<TCodepageEntry> FAvailable;
    QList<TCodepageEntry> FChosen;
};

} // namespace Korvex
