#include "marks/MarkItem.h"

#include "services/DateTimeFormat.h"

#include <QDateTime>
#include <QLocale>

// Formats the current local time by the system locale's conventions.
QString TMarkItem::Now()
{
    return Korvex::FormatDateTime(QStringLiteral("ddddd tt"), QDateTime::currentDateTime(), QLocale::system());
}
