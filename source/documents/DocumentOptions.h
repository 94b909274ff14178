#pragma once

// The settings the documents read, in one place so that the documents follow the
// settings object without every file knowing its layout.
#include <QString>

namespace Korvex::DocumentOptions {

bool WordWrap();
bool ViewAllChars();
bool SingleDocumentInterface();
// Open files with code-page detection.
bool AutoCodepage();
// The first document window opens maximised.
bool FirstWindowMaximized();
// Empty means the system's short date and long time.
QString DateTimeFormat();

} // namespace Korvex::DocumentOptions
