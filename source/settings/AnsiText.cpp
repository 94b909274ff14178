/*
 * Converts between Unicode strings and the system ANSI code page by going through UTF-8, and
 * answers for one code point whether it survives that round trip, caching each answer by code page
 * and code point.
 */
#include "settings/AnsiText.h"

#include "encodings/Codepage.h"
#include "platform/SystemCodepage.h"

#include <QHash>

namespace Korvex::AnsiText {

QByteArray Encode(const QString &text)
{
    return EncodeFromUtf8(text.toUtf8(), SystemCodepage()).bytes;
}

QString Decode(const QByteArray &bytes)
{
    return QString::fromUtf8(DecodeToUtf8(bytes, SystemCodepage()));
}

bool CanEncode(char32_t codePoint)
{
    if (codePoint < 128)
        return true;
    // Values above the Unicode range and lone surrogate values cannot form text at all, so they
    // fail before any encoding is tried.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return false;
    const int codepage = SystemCodepage();
    if (codepage == cpUtf8)
        return true;
    // Asked once per character of every string written: remember the answers.
    static QHash<quint64, bool> known;
    // The code page fills the high 32 bits and the code point the low ones, so a change of system
    // code page never reuses an old answer.
    const quint64 key = (quint64(quint32(codepage)) << 32) | codePoint;
    const auto it = known.constFind(key);
    if (it != known.cend())
        return *it;
    const QString text = QString::fromUcs4(&codePoint, 1);
    const TEncodedBytes encoded = EncodeFromUtf8(text.toUtf8(), codepage);
    // A character passes only if the encoder flags nothing as unrepresentable and decoding its
    // bytes gives back exactly the same character.
    const bool ok = !encoded.unrepresentable && Decode(encoded.bytes) == text;
    known.insert(key, ok);
    return ok;
}

int SystemCodepage()
{
    return SystemAnsiCodepage();
}

} // namespace Korvex::AnsiText
