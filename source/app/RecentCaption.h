#pragma once

#include <QString>

// Menu caption of entry `index` (from 0) of a recent list: a numbered access key
// (1-9, then A, B, ...) followed by the file's title.
QString RecentAccessKey(int index);
QString RecentCaption(int index, const QString &path);
