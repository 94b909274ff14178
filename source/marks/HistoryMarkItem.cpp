/*
 * Binds a history entry to named properties of the object text format. Describe registers the file
 * name, then the place, then the time stamp, note fields, type, priority and read mode; the stored
 * order follows the order of these calls. DescribePlace binds the eight line and column fields of
 * any TMarkItem, so entry types built on this one can reuse it within their own property order.
 */
#include "marks/HistoryMarkItem.h"

#include "settings/ObjectBinder.h"


// One name per enumerator, listed in the order TMarkType declares them, so a name's position in
// the list matches the enumerator's value.
const QStringList THistoryMarkItem::MarkTypeNames{"mtBookmark", "mtComment", "mtToDo", "mtWarning", "mtInformation",
                                                  "mtConfirmation", "mtError", "mtBug", "mtCommand"};
// Listed in the order TMarkPriority declares its enumerators.
const QStringList THistoryMarkItem::PriorityNames{"mpDone", "mpLow", "mpNormal", "mpHigh", "mpHighest"};

void THistoryMarkItem::Describe(Korvex::ObjectBinder &b)
{
    b.String(QStringLiteral("Filename"), &Filename);
    // The place sits between Filename and DateTime among the stored properties.
    DescribePlace(*this, b);
    b.String(QStringLiteral("DateTime"), &DateTime);
    b.String(QStringLiteral("Text"), &Text);
    b.String(QStringLiteral("Owner"), &Owner);
    b.String(QStringLiteral("Category"), &Category);
    b.Enum(QStringLiteral("MarkType"), &MarkType, MarkTypeNames);
    b.Enum(QStringLiteral("Priority"), &Priority, PriorityNames);
    b.Boolean(QStringLiteral("ReadMode"), &ReadMode);
}

void THistoryMarkItem::DescribePlace(TMarkItem &place, Korvex::ObjectBinder &b)
{
    b.Integer(QStringLiteral("Line"), &place.Line);
    b.Integer(QStringLiteral("Col"), &place.Col);
    b.Integer(QStringLiteral("BlockBeginLine"), &place.BlockBeginLine);
    b.Integer(QStringLiteral("BlockBeginCol"), &place.BlockBeginCol);
    b.Integer(QStringLiteral("BlockEndLine"), &place.BlockEndLine);
    b.Integer(QStringLiteral("BlockEndCol"), &place.BlockEndCol);
    b.Integer(QStringLiteral("TopLine"), &place.TopLine);
    b.Integer(QStringLiteral("LeftChar"), &place.LeftChar);
}
