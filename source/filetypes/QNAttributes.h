#pragma once

#include "filetypes/QNColors.h"

#include <QList>
#include <QString>

namespace Korvex {
class ObjectBinder;
}

// Font style bits of an attribute.
enum TQNStyleBits { fsBoldBit = 1, fsItalicBit = 2, fsUnderlineBit = 4, fsStrikeOutBit = 8 };

// One named colour-and-style entry of an attribute table; names match the
// highlighters' attribute names exactly (case-sensitive).
struct TQNAttributeItem {
    QString Name;
    TColor Background = clNone;
    TColor Foreground = clNone;
    int IntegerStyle = 0;

    void Describe(Korvex::ObjectBinder &b);
    bool operator==(const TQNAttributeItem &) const = default;
};

using TQNAttributeItems = QList<TQNAttributeItem>;

// The attribute table of the built-in "Default" theme, 53 items in their order.
TQNAttributeItems DefaultAttributeTable();
