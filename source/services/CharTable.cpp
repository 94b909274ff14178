/*
 * Picks the code page the character table shows and maps its 256 codes to characters, with the
 * caption and tooltip texts built from a code.
 */
#include "services/CharTable.h"

#include "encodings/Codepage.h"
#include "encodings/SingleByteTable.h"
#include "platform/Tr.h"

namespace Korvex {

int CharTableCodepage(int documentCodepage, int legacyCodepage)
{
    // A document page is used only when it is single-byte and has a table; otherwise the legacy
    // page, and 1252 when that has none.
    if (IsSingleByteCodepage(documentCodepage) && TSingleByteTable::Get(documentCodepage))
        return documentCodepage;
    return TSingleByteTable::Get(legacyCodepage) ? legacyCodepage : 1252;
}

QChar CharTableChar(int codepage, int code)
{
    const TSingleByteTable *table = TSingleByteTable::Get(codepage);
    // With no table, codes 0..127 map to themselves and any other code to "?": code 200 gives "?".
    if (!table || code < 0 || code > 255)
        return QChar(code < 128 && code >= 0 ? char16_t(code) : u'?');
    return QChar(table->Decode(uchar(code)));
}

QString CharTableCaption(int code)
{
    return QString::asprintf("%s - Dec: %.3d     Hex: %.2X", qUtf8Printable(Tr("Char Table")), code, code);
}

QString CharTableHint(QChar c) { return QString::asprintf("U+%04X", unsigned(c.unicode())); }

} // namespace Korvex
