/*
 * Keeps a most-recently-used list of strings with an optional case-blind duplicate match and a
 * size limit.
 */
#include "search/HistoryList.h"

namespace Korvex {

int THistoryList::Add(QStringList &items, const QString &text, bool caseSensitive, int maxCount)
{
    if (text.isEmpty())
        return -1;
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype found = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // With caseSensitive false, "Foo" matches "foo", and the stored spelling is kept.
        if (items[i].compare(text, cs) == 0) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        // Moving an existing item keeps the count unchanged, so only a new item needs Trim.
        items.move(found, 0);
    } else {
        items.prepend(text);
        Trim(items, maxCount);
    }
    return 0;
}

void THistoryList::Trim(QStringList &items, int maxCount)
{
    // A negative maxCount is taken as 0 and empties the list.
    while (items.size() > std::max(0, maxCount))
        items.removeLast();
}

} // namespace Korvex
