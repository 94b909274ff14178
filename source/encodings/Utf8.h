#pragma once

// Small UTF-8 helpers shared by the converters of this folder.

#include <QtGlobal>

namespace Korvex::Utf8 {

inline bool isCont(uchar c) { return (c & 0xC0) == 0x80; }

// Decodes one sequence at p (p < end). Returns the bytes taken (at least 1) and
// the code point, or -1 in cp for a byte that starts no valid sequence. With
// allowSurrogates, ED A0..BF xx (a lone UTF-16 surrogate kept from a UTF-16 file)
// is accepted and yields the surrogate's value.
inline int decode(const uchar *p, const uchar *end, qint32 &cp, bool allowSurrogates = false)
{
    const uchar c = p[0];
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    const qptrdiff left = end - p;
    if (c >= 0xC2 && c <= 0xDF) {
        if (left >= 2 && isCont(p[1])) {
            cp = ((c & 0x1F) << 6) | (p[1] & 0x3F);
            return 2;
        }
    } else if (c >= 0xE0 && c <= 0xEF) {
        if (left >= 3 && isCont(p[1]) && isCont(p[2])) {
            const bool ok = c == 0xE0 ? p[1] >= 0xA0
                : c == 0xED ? (allowSurrogates || p[1] <= 0x9F)
                            : true;
            if (ok) {
                cp = ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
                return 3;
            }
        }
    } else if (c >= 0xF0 && c <= 0xF4) {
        if (left >= 4 && isCont(p[1]) && isCont(p[2]) && isCont(p[3])) {
            const bool ok = c == 0xF0 ? p[1] >= 0x90 : c == 0xF4 ? p[1] <= 0x8F : true;
            if (ok) {
                cp = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
                return 4;
            }
        }
    }
    cp = -1;
    return 1;
}

// Writes a code point (surrogate values included, in their 3-byte form); returns
// the number of bytes written (1..4).
inline int encode(quint32 cp, char *out)
{
    if (cp < 0x80) {
        out[0] = char(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = char(0xC0 | (cp >> 6));
        out[1] = char(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = char(0xE0 | (cp >> 12));
        out[1] = char(0x80 | ((cp >> 6) & 0x3F));
        out[2] = char(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (cp >> 18));
    out[1] = char(0x80 | ((cp >> 12) & 0x3F));
    out[2] = char(0x80 | ((cp >> 6) & 0x3F));
    out[3] = char(0x80 | (cp & 0x3F));
    return 4;
}

inline int encodedLength(quint32 cp)
{
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

} // namespace Korvex::Utf8
