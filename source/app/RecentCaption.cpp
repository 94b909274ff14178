/*
 * Makes menu captions for recent-list entries from an index and a path.
 */
#include "app/RecentCaption.h"

#include <QFileInfo>

QString RecentAccessKey(int index)
{
    if (index < 9)
        return QString::number(index + 1);
    const int letter = index - 9;
    // Index 9 gives A and 34 gives Z; from 35 on there is no key and the caption is the bare
    // title.
    return letter < 26 ? QString(QChar(u'A' + letter)) : QString();
}

QString RecentCaption(int index, const QString &path)
{
    QString title = QFileInfo(path).fileName();
    if (title.isEmpty())
        title = path;
    title.replace(QLatin1Char('&'), QLatin1String("&&"));
    const QString key = RecentAccessKey(index);
    return key.isEmpty() ? title : QStringLiteral("&%1 %2").arg(key, title);
}
