#pragma once

#include <QByteArray>
#include <QString>

namespace Korvex::AnsiText {

// Conversion between the program's Unicode text and the system ANSI code page
// in which the object text files keep characters from 128 up.
QByteArray Encode(const QString &text);
QString Decode(const QByteArray &bytes);
// Whether the code point survives a round trip through the ANSI code page.
bool CanEncode(char32_t codePoint);
// The number of the system ANSI code page (65001 for UTF-8).
int SystemCodepage();

} // namespace Korvex::AnsiText
