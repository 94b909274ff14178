#pragma once

#include <QChar>
#include <QString>

namespace Korvex {

// What the character table shows: the 256 codes of one single-byte page, the
// document's own when it has one, else the legacy page.
int CharTableCodepage(int documentCodepage, int legacyCodepage);
// The character of a code of that page.
QChar CharTableChar(int codepage, int code);
// "Char Table - Dec: 065     Hex: 41" for code 65.
QString CharTableCaption(int code);
// The character's code point, "U+0410".
QString CharTableHint(QChar c);

} // namespace Korvex
