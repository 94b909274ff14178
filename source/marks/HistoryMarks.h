#pragma once

#include "marks/HistoryMarkItem.h"
#include "platform/AtomicFile.h"

#include <QList>
#include <QString>

// A position list, newest entry first, at most MaxItems entries. Entries are
// keyed by the exact file name (letter case counts: two such files are two).
class THistoryMarks {
public:
    QList<THistoryMarkItem> Items;

    int MaxItems() const { return FMaxItems; }
    // Fewer than before drops entries from the end; below 1 counts as 1.
    void SetMaxItems(int n);

    // The entry to fill for a file: a fresh one at the top. An older entry of the
    // file goes; a new file pushes the oldest entry out when the list is full.
    THistoryMarkItem &FindOrInsert(const QString &fileName);
    // Position of the file's entry (exact name), or -1.
    int IndexOf(const QString &fileName) const;
    int Count() const { return int(Items.size()); }
    QStringList FileNames() const;

    enum class TLoadResult { Loaded, Missing, Damaged };
    // Replaces the entries with the file's; a file without entries leaves them.
    // A damaged file contributes the entries read before the damage, if any.
    TLoadResult LoadFromFile(const QString &path);
    Korvex::WriteResult SaveToFile(const QString &path) const;

    QByteArray ToText() const;

private:
    int FMaxItems = 20;
};
