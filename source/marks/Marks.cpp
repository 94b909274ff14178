/*
 * Holds a document's marks in the order they were added, each with an optional editor marker
 * handle. Lookups scan the list linearly. Copying goes through Assign, which drops handles.
 * ShownMarks reduces the list to one mark per line, sorted by line, for the gutter.
 */
#include "marks/Marks.h"

#include <QMap>

qsizetype TMarks::Append(const TMarkItem &item, int handle)
{
    FItems.append(TEntry{item, handle});
    // The returned index stays valid only until an earlier entry is deleted.
    return FItems.size() - 1;
}

void TMarks::Delete(qsizetype index)
{
    // An index out of range is ignored.
    if (index >= 0 && index < FItems.size())
        FItems.removeAt(index);
}

void TMarks::Assign(const TMarks &other)
{
    // Without this guard, clear() would empty the source before its entries were copied.
    if (&other == this)
        return;
    FItems.clear();
    for (const TEntry &entry : other.FItems)
        FItems.append(TEntry{entry.Item, -1});
}

qsizetype TMarks::IndexOfFile(const QString &fileName) const
{
    for (qsizetype i = 0; i < FItems.size(); ++i)
        if (FItems.at(i).Item.Filename == fileName)
            return i;
    return -1;
}

void TMarks::MoveToMark(qsizetype index) const
{
    if (OnMoveToMark && index >= 0 && index < FItems.size())
        OnMoveToMark(FItems.at(index).Item);
}

qsizetype TMarks::MarkAtLine(int line) const
{
    // Scanning from the end makes the mark added last win.
    for (qsizetype i = FItems.size() - 1; i >= 0; --i)
        if (FItems.at(i).Item.Line == line)
            return i;
    return -1;
}

int TMarks::NextMarkLine(int line) const
{
    int best = 0;
    for (const TEntry &entry : FItems)
        if (entry.Item.Line > line && (best == 0 || entry.Item.Line < best))
            best = entry.Item.Line;
    return best;
}

int TMarks::PrevMarkLine(int line) const
{
    int best = 0;
    for (const TEntry &entry : FItems)
        if (entry.Item.Line < line && entry.Item.Line > best)
            best = entry.Item.Line;
    return best;
}

void TMarks::MoveToLine(qsizetype index, int newLine)
{
    // The index is not checked: the caller must pass a valid one.
    TMarkItem &item = FItems[index].Item;
    const int delta = newLine - item.Line;
    if (delta == 0)
        return;
    const auto shift = [delta](int &line) { line = qMax(1, line + delta); };
    item.Line = newLine;
    shift(item.BlockBeginLine);
    shift(item.BlockEndLine);
    shift(item.TopLine);
}

QList<TMarks::TShownMark> TMarks::ShownMarks() const
{
    // QMap keeps its keys sorted, so the result comes out in ascending line order.
    QMap<int, TMarkType> byLine; // later marks overwrite earlier ones of their line
    for (const TEntry &entry : FItems)
        byLine.insert(entry.Item.Line, entry.Item.MarkType);
    QList<TShownMark> shown;
    shown.reserve(byLine.size());
    for (auto it = byLine.cbegin(); it != byLine.cend(); ++it)
        shown.append(TShownMark{it.key(), it.value()});
    return shown;
}
