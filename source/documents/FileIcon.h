#pragma once

#include <QIcon>
#include <QString>

// The icon that stands for a document in its window frame and its tab: the icon
// theme's icon of the file's type, the platform's generic file icon when the
// theme has none, and the program's own icon for an untitled document.
QIcon DocumentIcon(const QString &fileName, const QIcon &programIcon);
