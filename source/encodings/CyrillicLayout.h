#pragma once

// Repairs for text typed in the wrong keyboard layout (Russian JCUKEN against
// Latin QWERTY) and Russian transliteration.

#include <QString>

namespace Korvex {

// Latin characters of the layout table become the Cyrillic letters on the same keys.
QString LatinToCyrillicLayout(const QString &text);
// The reverse; ё and Ё, which have no partner in the table, become "`" and "~",
// the characters of the key they sit on.
QString CyrillicToLatinLayout(const QString &text);
// The character on the same key in the other layout (ё and Ё pair with "`" and
// "~"); a null QChar for a character on no key of the tables.
QChar LayoutPartner(QChar c);
// True when the text holds a Russian letter (the 64 of the layout table, ё or Ё).
bool HasCyrillic(const QString &text);
// Russian letters become their Latin sequences (щ -> "sch", ъ -> "''").
QString CyrillicToTranslit(const QString &text);
// The Latin sequences become Russian letters, longest sequences first.
QString TranslitToCyrillic(const QString &text);

// The text half of FixLastWordLayout: the range from the nearest blank before the
// caret (or the line start) to the caret, and that range converted to the other
// layout (to Latin when it holds Cyrillic, else to Cyrillic).
struct TLastWordFix {
    int start = 0;      // column where the range begins (the blank, when there is one)
    int end = 0;        // the caret column
    QString replacement;
    bool IsEmpty() const { return start >= end; }
};
TLastWordFix FixLastWordLayout(const QString &line, int caretColumn);

} // namespace Korvex
