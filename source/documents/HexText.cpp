/*
 * Converts bytes to hexadecimal text and back. FromBytes writes the digit pairs. ToBytes reads
 * them in one pass that counts lines and columns. The first bad character, or a digit left without
 * a pair at the end, makes it stop and report where.
 */
#include "documents/HexText.h"

#include "platform/Tr.h"

namespace Korvex {

QByteArray THexText::FromBytes(QByteArrayView bytes)
{
    // toHex writes lower-case digits; toUpper turns them into upper case.
    return bytes.toByteArray().toHex().toUpper();
}

namespace {

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

THexText::TDecoded THexText::ToBytes(QByteArrayView utf8)
{
    TDecoded result;
    result.bytes.reserve(utf8.size() / 2);
    int line = 1, column = 0;
    // Where the digit still waiting for its pair stands.
    int pendingLine = 0, pendingColumn = 0, high = -1;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= utf8.size() || utf8[i + 1] != '\n'))) {
            ++line;
            column = 0;
            continue;
        }
        // The "\r" of a "\r\n" pair takes no column.
        if (c == '\r')
            continue;
        // Columns count characters: UTF-8 continuation bytes belong to the one before.
        if ((uchar(c) & 0xC0) != 0x80)
            ++column;
        if (c == ' ' || c == '\t')
            continue;
        const int digit = digitValue(c);
        if (digit < 0) {
            result.line = line;
            result.column = column;
            result.error = Tr("Line %1, column %2 holds a character that is not a hexadecimal digit.")
                               .arg(line)
                               .arg(column);
            return result;
        }
        if (high < 0) {
            high = digit;
            pendingLine = line;
            pendingColumn = column;
        } else {
            // The first digit is the high half: "4F" gives 0x4F.
            result.bytes += char(high << 4 | digit);
            high = -1;
        }
    }
    // Reports where the unpaired digit stands, not the end of the text.
    if (high >= 0) {
        result.line = pendingLine;
        result.column = pendingColumn;
        result.error = Tr("The hexadecimal digit at line %1, column %2 has no pair: the number of digits is odd.")
                           .arg(pendingLine)
                           .arg(pendingColumn);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace Korvex
