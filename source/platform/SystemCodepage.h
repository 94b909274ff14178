#pragma once

#include <QByteArray>

namespace Korvex {

// The code page that stands for "the system's 8-bit text": the number of the
// locale's character set (UTF-8 gives 65001, KOI8-R 20866, CP1251 1251, ...).
// The environment variable KORVEX_ANSI_CODEPAGE, when it holds a positive number,
// takes precedence, so tests and users can get a fixed Windows-like behaviour.
int SystemAnsiCodepage();

// Code page number of a character-set name as the C library spells it
// ("UTF-8", "KOI8-R", "ISO-8859-5", "CP1251", "ANSI_X3.4-1968"); 0 when unknown.
int CodepageOfCharsetName(const QByteArray &charset);

} // namespace Korvex
