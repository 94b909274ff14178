#pragma once

#include "marks/MarkItem.h"

#include <QList>
#include <QString>

#include <functional>

// The typed marks of one document, in the order they were added. Each mark may
// carry the handle of the editor marker that tracks its line while the text is
// edited; handles belong to one editor control and are not copied.
class TMarks {
public:
    using TOnMoveMarkEvent = std::function<void(const TMarkItem &item)>;

    TMarks() = default;
    TMarks(const TMarks &other) { Assign(other); }
    TMarks &operator=(const TMarks &other)
    {
        Assign(other);
        return *this;
    }

    // Runs for MoveToMark; the document sets it to go to the mark's place.
    TOnMoveMarkEvent OnMoveToMark;

    qsizetype Count() const { return FItems.size(); }
    bool IsEmpty() const { return FItems.isEmpty(); }
    const TMarkItem &Item(qsizetype index) const { return FItems.at(index).Item; }
    TMarkItem &Item(qsizetype index) { return FItems[index].Item; }
    // The tracking marker's handle; -1 while the mark has none.
    int Handle(qsizetype index) const { return FItems.at(index).Handle; }
    void SetHandle(qsizetype index, int handle) { FItems[index].Handle = handle; }

    qsizetype Append(const TMarkItem &item, int handle = -1);
    void Delete(qsizetype index);
    void Clear() { FItems.clear(); }
    // Empties the marks and appends a copy of every item of the other, without handles.
    void Assign(const TMarks &other);

    // Position of the first mark set on exactly this file name; -1 if none.
    qsizetype IndexOfFile(const QString &fileName) const;
    void MoveToMark(qsizetype index) const;
    // The mark of a line: the one added last when several share it; -1 if none.
    qsizetype MarkAtLine(int line) const;
    // The nearest line below (above) the given one that carries a mark; 0 if none.
    int NextMarkLine(int line) const;
    int PrevMarkLine(int line) const;
    // The mark's line moved to newLine with its text: the stored caret,
    // selection and scroll position move along by the same number of lines.
    void MoveToLine(qsizetype index, int newLine);

    // What the gutter shows: one picture per line, the mark added last.
    struct TShownMark {
        int Line = 0;
        TMarkType MarkType = TMarkType::mtBookmark;
        bool operator==(const TShownMark &other) const = default;
    };
    QList<TShownMark> ShownMarks() const;

private:
    struct TEntry {
        TMarkItem Item;
        int Handle = -1;
    };
    QList<TEntry> FItems;
};
