#pragma once

#include <QString>

// Search values held once for the whole program while it runs (not stored).
// The text the last search looked for; the fast-search box and the search
// dialogs write it, a document's QuickFind and find-next read it.
inline QString LastSearchText;
// The replacement last confirmed in the replace dialog.
inline QString LastReplaceText;
// "Selected text only" of the last dialog; Find Next and Find Prev clear it.
inline bool SearchSelectedOnly = false;
// The last dialog search was Find All.
inline bool FindAllMode = false;
// The replacements of the running pass are made without asking.
inline bool ReplaceAllMode = false;
