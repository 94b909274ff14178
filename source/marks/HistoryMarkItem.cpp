#include "marks/HistoryMarkItem.h"

#include "settings/ObjectBinder.h"


const QStringList THistoryMarkItem::MarkTypeNames{"mtBookmark", "mtComment", "mtToDo", "mtWarning", "mtInformation",
                                                  "mtConfirmation", "mtError", "mtBug", "mtCommand"};
const QStringList THistoryMarkItem::PriorityNames{"mpDone", "mpLow", "mpNormal", "mpHigh", "mpHighest"};

void THistoryMarkItem::Describe(Korvex::ObjectBinder &b)
{
    b.String(QStringLiteral("Filename"), &Filename);
    b.Integer(QStringLiteral("Line"), &Line);
    b.Integer(QStringLiteral("Col"), &Col);
    b.Integer(QStringLiteral("BlockBeginLine"), &BlockBeginLine);
    b.Integer(QStringLiteral("BlockBeginCol"), &BlockBeginCol);
    b.Integer(QStringLiteral("BlockEndLine"), &BlockEndLine);
    b.Integer(QStringLiteral("BlockEndCol"), &BlockEndCol);
    b.Integer(QStringLiteral("TopLine"), &TopLine);
    b.Integer(QStringLiteral("LeftChar"), &LeftChar);
    b.String(QStringLiteral("DateTime"), &DateTime);
    b.String(QStringLiteral("Text"), &Text);
    b.String(QStringLiteral("Owner"), &Owner);
    b.String(QStringLiteral("Category"), &Category);
    b.Enum(QStringLiteral("MarkType"), &MarkType, MarkTypeNames);
    b.Enum(QStringLiteral("Priority"), &Priority, PriorityNames);
    b.Boolean(QStringLiteral("ReadMode"), &ReadMode);
}
