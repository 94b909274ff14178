#pragma once

#include <QString>

namespace Korvex {

// Turns the escape sequences of a replacement text into characters: "\\", "\a",
// "\b", "\f" (LF), "\n" (the document's own line break), "\r", "\s", "\t",
// "\v", a backslash with up to three decimal digits (that code when below 256,
// else the digits stay), and a backslash before anything else drops out. A
// trailing backslash stays; produced characters are not read again.
QString ExpandEscapes(const QString &text, const QString &lineBreak = QStringLiteral("\r\n"));

} // namespace Korvex
