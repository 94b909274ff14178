/*
 * Finds line breaks in a UTF-8 byte buffer. LF, CR and CRLF all count as breaks, and a CRLF counts
 * once. NextLf and PrevLf remember the last stretch they searched, so repeated calls that walk
 * through the text do not scan the same bytes again. LineStart, LineEnd, AfterBreak, BeforeBreak
 * and CountBreaks build on them, and CharLength gives the UTF-8 length of the character at a
 * position.
 */
#include "search/LineBreaks.h"

#include <QtAlgorithms>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Korvex {

namespace {

qsizetype FindByte(const char *base, qsizetype from, qsizetype to, char c)
{
    if (from >= to)
        return -1;
    const void *p = std::memchr(base + from, c, size_t(to - from));
    return p ? static_cast<const char *>(p) - base : -1;
}

qsizetype FindByteBack(const char *base, qsizetype from, qsizetype to, char c)
{
    if (from >= to)
        return -1;
    const void *p = memrchr(base + from, c, size_t(to - from));
    return p ? static_cast<const char *>(p) - base : -1;
}

// Occurrences of a byte, sixteen bytes at a time: the scan of a whole file
// counts the lines between its matches, so this runs over most of the text.
qsizetype CountByte(const char *p, qsizetype n, char c)
{
    qsizetype count = 0, i = 0;
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi8(c);
    for (; i + 64 <= n; i += 64) {
        const auto block = [&](qsizetype at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at));
            return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, needle)));
        };
        // Each compare gives a 16-bit mask of matching bytes; four masks packed into 64 bits cover
        // 64 bytes with one population count, and the tail loop counts what is left byte by byte.
        const quint64 bits = quint64(block(i)) | quint64(block(i + 16)) << 16 | quint64(block(i + 32)) << 32
            | quint64(block(i + 48)) << 48;
        count += qPopulationCount(bits);
    }
#endif
    for (; i < n; ++i)
        count += p[i] == c;
    return count;
}

} // namespace

qsizetype TLineBreaks::NextLf(qsizetype pos, qsizetype hi)
{
    const char *d = FText.data();
    // The cache holds the first LF at or after FAheadFrom, or hi, below the same bound hi. Any pos
    // between FAheadFrom and that LF has the same answer: with "ab\ncd" and hi 5, NextLf(0) is 2
    // and NextLf(1) reuses it.
    if (FAheadHi == hi && pos >= FAheadFrom && pos <= FAheadAt)
        return FAheadAt;
    qsizetype at;
    if (FAheadHi == hi && pos < FAheadFrom) {
        // Walking back: only the stretch before the known one is new.
        at = FindByte(d, pos, FAheadFrom, '\n');
        if (at < 0)
            at = FAheadAt;
    } else {
        at = FindByte(d, pos, hi, '\n');
        // No LF before hi returns hi itself.
        if (at < 0)
            at = hi;
    }
    FAheadFrom = pos;
    FAheadAt = at;
    FAheadHi = hi;
    return at;
}

qsizetype TLineBreaks::PrevLf(qsizetype pos, qsizetype lo)
{
    const char *d = FText.data();
    // The mirror cache: FBackAt is the last LF before FBackTo, or lo-1. For any pos above FBackAt
    // up to FBackTo, no LF lies between them.
    if (FBackLo == lo && pos <= FBackTo && pos > FBackAt)
        return FBackAt;
    qsizetype at;
    if (FBackLo == lo && pos > FBackTo) {
        // Walking forward: only the stretch after the known one is new.
        at = FindByteBack(d, FBackTo, pos, '\n');
        if (at < 0)
            at = FBackAt;
    } else {
        at = FindByteBack(d, lo, pos, '\n');
        if (at < 0)
            at = lo - 1;
    }
    FBackTo = pos;
    FBackAt = at;
    FBackLo = lo;
    return at;
}

qsizetype TLineBreaks::LineStart(qsizetype pos, qsizetype lo)
{
    if (pos <= lo)
        return lo;
    const qsizetype lf = PrevLf(pos, lo);
    const qsizetype cr = FindByteBack(FText.data(), lf + 1, pos, '\r');
    // The start follows the later of the last LF and any lone CR after it. For "ab\r\ncd", pos 5
    // gives LF 3 and no CR, so the start is 4. For "ab\rcd", pos 4 gives LF -1 and CR 2, so the
    // start is 3.
    return std::max(lf, cr) + 1;
}

qsizetype TLineBreaks::LineEnd(qsizetype pos, qsizetype hi)
{
    if (pos >= hi)
        return hi;
    const qsizetype lf = NextLf(pos, hi);
    const qsizetype cr = FindByte(FText.data(), pos, lf, '\r');
    // A CR before the next LF ends the line there: "ab\r\ncd" from 0 ends at 2, the CR, not at 3.
    return cr >= 0 ? cr : lf;
}

qsizetype TLineBreaks::AfterBreak(qsizetype pos) const
{
    if (pos + 1 < FText.size() && FText[pos] == '\r' && FText[pos + 1] == '\n')
        return pos + 2;
    return pos + 1;
}

qsizetype TLineBreaks::BeforeBreak(qsizetype pos) const
{
    if (pos >= 2 && FText[pos - 1] == '\n' && FText[pos - 2] == '\r')
        return pos - 2;
    return pos - 1;
}

qsizetype TLineBreaks::CountBreaks(qsizetype lo, qsizetype hi) const
{
    if (lo >= hi)
        return 0;
    const char *d = FText.data();
    qsizetype n = CountByte(d + lo, hi - lo, '\n');
    for (qsizetype cr = FindByte(d, lo, hi, '\r'); cr >= 0; cr = FindByte(d, cr + 1, hi, '\r')) {
        // Each LF was already counted, so a CR counts only when no LF follows it; a CRLF therefore
        // counts once.
        if (cr + 1 >= FText.size() || d[cr + 1] != '\n')
            ++n;
    }
    return n;
}

qsizetype TLineBreaks::CharLength(qsizetype pos) const
{
    const qsizetype size = FText.size();
    if (pos >= size)
        return 1;
    const auto b = static_cast<unsigned char>(FText[pos]);
    // Lead-byte test: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3 and 11110xxx gives 4.
    // Any other byte, a sequence cut off by the end, or a missing continuation byte of the form
    // 10xxxxxx gives 1, so the caller always advances. Example: D0 BF gives 2.
    const int n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    if (pos + n > size)
        return 1;
    for (int i = 1; i < n; ++i) {
        if ((static_cast<unsigned char>(FText[pos + i]) & 0xC0) != 0x80)
            return 1;
    }
    return n;
}

} // namespace Korvex
