#pragma once

#include <QString>

// The text the last search looked for; the fast-search box and the search dialogs
// write it, a document's QuickFind and find-next read it.
inline QString LastSearchText;
