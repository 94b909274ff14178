#pragma once

#include <QIcon>

// An icon of the desktop's icon theme, or the one shipped with the program when the
// theme has none of that name.
QIcon KorvexIcon(const QString &name);
// Lets theme lookups fall back to a full icon theme when the desktop sets none.
void SetUpIconTheme();
