/*
 * Expands a replacement text in one left-to-right pass. It reads each backslash with the character
 * after it and writes the result to a new string, so output is never scanned again.
 */
#include "search/ExpandEscapes.h"

namespace Korvex {

QString ExpandEscapes(const QString &text, const QString &lineBreak)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // A lone character, or a backslash at the very end, is copied as it is.
        if (c != u'\\' || i + 1 >= n) {
            out += c;
            continue;
        }
        const QChar next = text[++i];
        switch (next.unicode()) {
        case 'a': out += QChar(7); break;
        case 'b': out += QChar(8); break;
        case 'f': out += QChar(10); break;
        case 'n': out += lineBreak; break;
        case 'r': out += QChar(13); break;
        case 's': out += QChar(u' '); break;
        case 't': out += QChar(9); break;
        case 'v': out += QChar(11); break;
        default:
            // Up to three ASCII digits are read. "\065" gives code 65. "\300" is above 255, so
            // "300" is kept without the backslash. "\1234" uses 123 and leaves "4" to be copied.
            if (next.isDigit() && next.unicode() < 0x80) {
                qsizetype j = i;
                int code = 0;
                while (j < n && j < i + 3 && text[j].unicode() >= '0' && text[j].unicode() <= '9')
                    code = code * 10 + (text[j++].unicode() - '0');
                if (code < 256) {
                    out += QChar(code);
                } else {
                    out += text.mid(i, j - i);
                }
                // Back one, because the loop's ++i moves to the first character after the digits.
                i = j - 1;
            } else {
                out += next;
            }
        }
    }
    return out;
}

} // namespace Korvex
