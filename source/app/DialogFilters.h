#pragma once

#include <QString>

// A file-type filter "Description (shown masks)|mask;mask;..." as the name filter
// of a Qt file dialog, "Description (mask mask ...)": Qt reads the masks from the
// parentheses and separates them by blanks. The masks are those after the "|" up
// to the first empty one (the whole text when there is no "|"); "*.*" means every
// file, also one without a dot. A filter without masks shows every file.
QString DialogNameFilter(const QString &typeFilter);

// The suffix a save dialog appends to a name typed without one: the default
// extension unless it is itself a pattern ("*" or "c*"), which names no file.
QString DialogDefaultSuffix(const QString &defaultExtension);
