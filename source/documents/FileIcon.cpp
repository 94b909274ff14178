#include "documents/FileIcon.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

QIcon DocumentIcon(const QString &fileName, const QIcon &programIcon)
{
    if (fileName.isEmpty())
        return programIcon;
    // By name only: reading the file to sniff its type would cost a disk access
    // per caption refresh, and the name is what the user sees.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    for (const QString &name : {type.iconName(), type.genericIconName()})
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    const QIcon platform = QFileIconProvider().icon(QFileInfo(fileName));
    return platform.isNull() ? programIcon : platform;
}
