#pragma once

#include <QStringList>

namespace Korvex {

// The item list of a history combo box: most recently used first.
struct THistoryList {
    // Adds text at the front (an item already there moves up); an empty text is
    // not added, and the list keeps at most maxCount items. Returns the new
    // position of the text (0), or -1 when nothing was added.
    static int Add(QStringList &items, const QString &text, bool caseSensitive, int maxCount);
    // Drops items from the end down to maxCount.
    static void Trim(QStringList &items, int maxCount);
};

} // namespace Korvex
