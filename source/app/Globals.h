#pragma once

// Process-wide state that exists before the main window and lives until the end.

#include <QString>

namespace Korvex {

// The version shown in the error log header and the About box.
QString ProgramVersion();

// Last text typed in the main window's Fast Search box.
inline QString FastSearchText;

} // namespace Korvex
