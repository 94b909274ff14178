/*
 * Splits the installed code-page entries into an available list and a chosen list, and moves
 * entries between them by row. The constructor seeds the chosen list from the user's names in
 * their order, taking each match out of the available list. Choose, Unchoose and MoveChosen all
 * remove rows through takeRows and append or insert what it returns. UserList reads the chosen
 * names back in order.
 */
#include "encodings/EncodingSelection.h"

#include <algorithm>

namespace Korvex {

namespace {

// Takes the entries at rows (each once, in list order) out of a list.
QList<TCodepageEntry> takeRows(QList<TCodepageEntry> &from, QList<int> rows)
{
    // Sorting and dropping duplicates means a row given twice is taken once. Walking from the back
    // removes high indices first, so the lower ones still point at the same entries, and prepend
    // keeps the result in list order. Rows out of range are skipped.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<TCodepageEntry> taken;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        if (*it >= 0 && *it < from.size())
            taken.prepend(from.takeAt(*it));
    return taken;
}

} // namespace

TEncodingSelection::TEncodingSelection(const TCodepageList &list, const QStringList &userList)
    : FAvailable(list.Entries())
{
    for (const QString &name : userList) {
        const int cp = list.CodepageOf(name);
        // A code page of 0 matches nothing, so an unknown name drops out; a name repeated in the
        // user's list finds nothing the second time, because its entry has already been erased.
        const auto it = std::find_if(FAvailable.begin(), FAvailable.end(),
                                     [cp](const TCodepageEntry &e) { return cp != 0 && e.codepage == cp; });
        if (it != FAvailable.end()) {
            FChosen << *it;
            FAvailable.erase(it);
        }
    }
}

void TEncodingSelection::Choose(const QList<int> &availableRows)
{
    FChosen << takeRows(FAvailable, availableRows);
}

void TEncodingSelection::Unchoose(const QList<int> &chosenRows)
{
    FAvailable << takeRows(FChosen, chosenRows);
}

void TEncodingSelection::MoveChosen(const QList<int> &rows, int target)
{
    if (target < 0)
        target = int(FChosen.size());
    // The place is counted among the entries that stay.
    int place = 0;
    // Example: chosen A B C D E, rows {1,3}, target 4 (E). Rows 0 and 2 lie before the target and
    // stay, so place is 2; after B and D are taken the list is A C E, and inserting at 2 gives A C
    // B D E.
    for (int row = 0; row < qMin(target, int(FChosen.size())); ++row)
        if (!rows.contains(row))
            ++place;
    const QList<TCodepageEntry> moved = takeRows(FChosen, rows);
    for (int i = 0; i < moved.size(); ++i)
        FChosen.insert(place + i, moved.at(i));
}

QStringList TEncodingSelection::UserList() const
{
    QStringList names;
    for (const TCodepageEntry &entry : FChosen)
        names << entry.name;
    return names;
}

} // namespace Korvex
