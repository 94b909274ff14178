/*
 * Decides whether a byte buffer is strict UTF-8 and whether it holds any multi-byte sequence. On
 * x86-64 GCC or Clang builds, ScanUtf8 checks at run time whether the CPU has AVX2 and, if so,
 * scans in 32-byte blocks; otherwise it uses the byte-by-byte loop over Utf8::decode. The vector
 * scan carries the previous block from one step to the next, so sequences that cross a block
 * boundary are still checked.
 */
#include "encodings/Utf8Scan.h"

#include "encodings/Utf8.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KX_HAVE_AVX2_PATH 1
#endif

namespace Korvex {

// Stops at the first sequence whose decoded code point is negative; n is the number of bytes that
// sequence took. An empty view keeps the defaults: valid, not multi-byte.
TUtf8Scan ScanUtf8Reference(QByteArrayView bytes)
{
    TUtf8Scan r;
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = p + bytes.size();
    while (p < end) {
        qint32 cp;
        const int n = Utf8::decode(p, end, cp);
        if (cp < 0) {
            r.valid = false;
            return r;
        }
        r.multiByte |= n > 1;
        p += n;
    }
    return r;
}

#ifdef KX_HAVE_AVX2_PATH
namespace {

// Vectorised check after Keiser and Lemire, "Validating UTF-8 in less than one
// instruction per byte": three nibble lookups classify each pair of adjacent
// bytes, and the positions that must be the second or third continuation of a
// 3- or 4-byte sequence are checked from the bytes two and three back.
constexpr uchar TOO_SHORT = 1 << 0;
// Each error class is one bit, so the three lookups in blockErrors can be ANDed, and a class
// survives only if all three report it for the same byte pair.
constexpr uchar TOO_LONG = 1 << 1;
constexpr uchar OVERLONG_3 = 1 << 2;
constexpr uchar TOO_LARGE = 1 << 3;
constexpr uchar SURROGATE = 1 << 4;
constexpr uchar OVERLONG_2 = 1 << 5;
constexpr uchar TOO_LARGE_1000 = 1 << 6;
constexpr uchar OVERLONG_4 = 1 << 6;
constexpr uchar TWO_CONTS = 1 << 7;
constexpr uchar CARRY = TOO_SHORT | TOO_LONG | TWO_CONTS;

#define KX_AVX2 __attribute__((target("avx2")))

KX_AVX2 inline __m256i table16(const uchar (&t)[16])
{
    const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t));
    return _mm256_broadcastsi128_si256(half);
}

// Gives each byte of input the byte n places before it in the stream. The permute joins prev's
// upper lane with input's lower lane, and the per-lane alignr shifts across that seam: with n = 1,
// result byte 0 is prev byte 31 and result byte 16 is input byte 15.
KX_AVX2 inline __m256i prevBytes(__m256i input, __m256i prev, int n)
{
    const __m256i joined = _mm256_permute2x128_si256(prev, input, 0x21);
    switch (n) {
    case 1:
        return _mm256_alignr_epi8(input, joined, 15);
    case 2:
        return _mm256_alignr_epi8(input, joined, 14);
    default:
        return _mm256_alignr_epi8(input, joined, 13);
    }
}

struct Avx2Tables {
    __m256i byte1High, byte1Low, byte2High, lowNibble, incompleteMax;
};

// The saturating subtractions leave the high bit set only where the byte two back is at least 0xE0
// or the byte three back is at least 0xF0, which are the places that need a continuation byte.
// That bit equals TWO_CONTS, so the XOR cancels it where the lookups also found two continuations
// in a row, and keeps a bit wherever only one side has it.
KX_AVX2 inline __m256i blockErrors(__m256i input, __m256i prev, const Avx2Tables &t)
{
    const __m256i prev1 = prevBytes(input, prev, 1);
    const __m256i b1h = _mm256_shuffle_epi8(t.byte1High, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), t.lowNibble));
    const __m256i b1l = _mm256_shuffle_epi8(t.byte1Low, _mm256_and_si256(prev1, t.lowNibble));
    const __m256i b2h = _mm256_shuffle_epi8(t.byte2High, _mm256_and_si256(_mm256_srli_epi16(input, 4), t.lowNibble));
    const __m256i special = _mm256_and_si256(_mm256_and_si256(b1h, b1l), b2h);
    const __m256i third = _mm256_subs_epu8(prevBytes(input, prev, 2), _mm256_set1_epi8(char(0xE0 - 0x80)));
    const __m256i fourth = _mm256_subs_epu8(prevBytes(input, prev, 3), _mm256_set1_epi8(char(0xF0 - 0x80)));
    const __m256i must23 = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(char(0x80)));
    return _mm256_xor_si256(must23, special);
}

KX_AVX2 TUtf8Scan scanAvx2(const uchar *p, qsizetype n)
{
    static const uchar b1h[16] = {TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG,
        TWO_CONTS, TWO_CONTS, TWO_CONTS, TWO_CONTS, TOO_SHORT | OVERLONG_2, TOO_SHORT,
        TOO_SHORT | OVERLONG_3 | SURROGATE, TOO_SHORT | TOO_LARGE | TOO_LARGE_1000 | OVERLONG_4};
    constexpr uchar big = CARRY | TOO_LARGE | TOO_LARGE_1000;
    static const uchar b1l[16] = {CARRY | OVERLONG_3 | OVERLONG_2 | OVERLONG_4, CARRY | OVERLONG_2, CARRY, CARRY,
        CARRY | TOO_LARGE, big, big, big, big, big, big, big, big, big | SURROGATE, big, big};
    static const uchar b2h[16] = {TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT,
        TOO_SHORT, TOO_LONG | OVERLONG_2 | TWO_CONTS | OVERLONG_3 | TOO_LARGE_1000 | OVERLONG_4,
        TOO_LONG | OVERLONG_2 | TWO_CONTS | OVERLONG_3 | TOO_LARGE, TOO_LONG | OVERLONG_2 | TWO_CONTS | SURROGATE | TOO_LARGE,
        TOO_LONG | OVERLONG_2 | TWO_CONTS | SURROGATE | TOO_LARGE, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT};
    // incompleteMax is 0xFF except in its last three bytes. Subtracting it from a block therefore
    // leaves a non-zero byte only for a byte of at least 0xC0 in the last place, 0xE0 in the
    // second last or 0xF0 in the third last, that is, a sequence that runs past the block.
    const Avx2Tables t{table16(b1h), table16(b1l), table16(b2h), _mm256_set1_epi8(0x0F),
        _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
            -1, -1, -1, -1, -1, -1, char(0xF0 - 1), char(0xE0 - 1), char(0xC0 - 1))};

    TUtf8Scan r;
    __m256i error = _mm256_setzero_si256();
    __m256i prev = _mm256_setzero_si256();
    __m256i prevIncomplete = _mm256_setzero_si256();
    bool anyMulti = false;
    qsizetype i = 0;
    auto step = [&](__m256i input) __attribute__((target("avx2"))) {
        // An all-ASCII block cannot continue a sequence, so the only possible error is the
        // previous block's unfinished lead; prev still advances.
        if (_mm256_movemask_epi8(input) == 0) {
            error = _mm256_or_si256(error, prevIncomplete);
        } else {
            anyMulti = true;
            error = _mm256_or_si256(error, blockErrors(input, prev, t));
            prevIncomplete = _mm256_subs_epu8(input, t.incompleteMax);
        }
        prev = input;
    };
    while (i + 32 <= n) {
        // Checked every 2 KB so that an 8-bit file stops the scan early.
        const qsizetype stop = std::min(n - 31, i + 2048);
        for (; i < stop; i += 32)
            step(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i)));
        if (!_mm256_testz_si256(error, error)) {
            r.valid = false;
            return r;
        }
    }
    if (i < n) {
        // The zero padding counts as ASCII, so a lead byte cut off by the end of the buffer meets
        // a zero and is flagged.
        alignas(32) uchar tail[32] = {};
        std::memcpy(tail, p + i, size_t(n - i));
        step(_mm256_load_si256(reinterpret_cast<const __m256i *>(tail)));
    }
    // Catches a lead byte left open at the end of the last full block when no tail block follows
    // it.
    error = _mm256_or_si256(error, prevIncomplete);
    r.valid = _mm256_testz_si256(error, error);
    // Once the bytes are valid, any non-ASCII byte belongs to a multi-byte sequence, so seeing one
    // is enough.
    r.multiByte = r.valid && anyMulti;
    return r;
}

bool haveAvx2()
{
    // The CPU query runs once; the static keeps its answer for later calls.
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

} // namespace
#endif

TUtf8Scan ScanUtf8(QByteArrayView bytes)
{
#ifdef KX_HAVE_AVX2_PATH
    if (haveAvx2())
        return scanAvx2(reinterpret_cast<const uchar *>(bytes.data()), bytes.size());
#endif
    return ScanUtf8Reference(bytes);
}

} // namespace Korvex
