#pragma once

#include <QByteArrayView>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace Korvex {

// Blanks per tab for the conversions: the file type's tab width, kept to 1..64
// (a width of millions would make every tab a memory hog, zero is no width).
int TabBlanks(int tabWidth);

QString TabsToSpaces(const QString &text, int blanks);
// Tabs become blanks first; then each run of `blanks` blanks from the left becomes a tab.
QString SpacesToTabs(const QString &text, int blanks);
// Only the blanks and tabs a line starts with change; line breaks stay.
QString LeadingTabsToSpaces(const QString &text, int blanks);
QString LeadingSpacesToTabs(const QString &text, int blanks);

// Number bases as the conversion commands number them.
enum TNumberBase { nbHex = 0, nbDecimal = 1, nbOctal = 2, nbBinary = 3 };

// True when the text is not empty and holds only digits of the base and separators.
// The UTF-8 form is read byte by byte (digits and separators are ASCII), so the
// commands' state can be asked on every update without decoding a selection.
bool CanConvertNumbers(QByteArrayView utf8, int base);
inline bool CanConvertNumbers(const QString &text, int base) { return CanConvertNumbers(QByteArrayView(text.toUtf8()), base); }
// Every number of the text, read as an unsigned 32-bit value in `from`, written
// in `to`; separators stay. A token that is no such number becomes "#Error".
QString ConvertNumbers(const QString &text, int from, int to);

struct TSortSettings {
    bool Descending = false;
    bool CaseSensitive = false;
    bool RemoveDuplicates = false;
};

// Sorts lines by the locale's collation, stable; duplicates (equal by the same
// comparison) keep the first of each run.
QStringList SortLines(QStringList lines, const TSortSettings &settings, const QLocale &locale = QLocale());

} // namespace Korvex
