#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace Korvex {

// Formats a date and time with the program's date/time format language: codes
// are runs of one letter, in either case ("c", "d".."dddddd", "m".."mmmm",
// "yy"/"yyyy", "e", "g", "h", "n", "s", "z", "t", "am/pm", "a/p", "ampm",
// "aaa", "aaaa"), "/" and ":" are the locale's separators, text in single or
// double quotes is copied without them, any other character is copied.
// Names, separators and the short/long date and time formats come from the
// locale. An empty format acts as "c". Shared by the date insertion command,
// the options page preview and the tool macros.
QString FormatDateTime(const QString &format, const QDateTime &when, const QLocale &locale);

} // namespace Korvex
