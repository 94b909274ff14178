#pragma once

// The settings the documents read, in one place so that the documents follow the
// settings object without every file knowing its layout.
#include "services/TextTools.h"

#include <QString>
#include <Qt>

namespace Korvex::DocumentOptions {

bool WordWrap();
bool ViewAllChars();
bool SingleDocumentInterface();
// Open files with code-page detection.
bool AutoCodepage();
// The state the first document window opens in (normal, minimised or maximised).
Qt::WindowState FirstWindowState();
// Empty means the system's short date and long time.
QString DateTimeFormat();
// The single-byte page for text that leaves the program in the legacy page.
int LegacyCodepage();
// The character set of encrypted text, and storing the user's choice.
int EncryptCharset();
// The sort dialog's settings (direction, case, duplicates) and storing them.
TSortSettings SortChoice();
void SetSortChoice(const TSortSettings &choice);
void SetEncryptCharset(int codepage);

} // namespace Korvex::DocumentOptions
