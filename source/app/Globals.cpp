/*
 * Returns the program version from the KORVEX_VERSION build macro.
 */
#include "app/Globals.h"

namespace Korvex {

QString ProgramVersion()
{
    return QStringLiteral(KORVEX_VERSION);
}

} // namespace Korvex
