#pragma once

#include "marks/MarkItem.h"

#include <QString>
#include <QStringList>

namespace Korvex {
class ObjectBinder;
}

// Where the user was in one file: caret, selection, scroll position and read
// mode; the mark's fields, as the lists store them.
struct THistoryMarkItem : TMarkItem {
    bool ReadMode = false;

    static const QStringList MarkTypeNames;
    static const QStringList PriorityNames;

    // The stored properties in file order.
    void Describe(Korvex::ObjectBinder &b);
    // Caret, selection and scroll position: the lines and columns of a place.
    static void DescribePlace(TMarkItem &place, Korvex::ObjectBinder &b);
    bool operator==(const THistoryMarkItem &other) const = default;
};
