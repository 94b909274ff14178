#include "documents/DocumentOptions.h"

namespace Korvex::DocumentOptions {

bool WordWrap() { return false; }
bool ViewAllChars() { return false; }
bool SingleDocumentInterface() { return false; }
bool AutoCodepage() { return false; }
bool FirstWindowMaximized() { return true; }
QString DateTimeFormat() { return {}; }

} // namespace Korvex::DocumentOptions
