/*
 * Implements ICE encryption of 8-byte blocks with a subkey schedule built from the key. Four
 * substitution tables are built once, on first construction, and only read after that. SetKey
 * fills the schedule, which EncryptBlock walks forward and DecryptBlock walks backward, so SetKey
 * must come before either block call. The destructor zeroes the schedule.
 */
#include "services/Ice.h"

#include <cstring>

namespace {

// The S-boxes are exponentiation by 7 in GF(2^8) under four moduli each,
// with the byte input xored by a constant first; the result is spread over
// 32 bits by the permutation below.
constexpr int SMod[4][4] = {{333, 313, 505, 369}, {379, 375, 319, 391}, {361, 445, 451, 397}, {397, 425, 395, 505}};
constexpr int SXor[4][4] = {{0x83, 0x85, 0x9b, 0xcd}, {0xcc, 0xa7, 0xad, 0x41}, {0x4b, 0x2e, 0xd4, 0x33}, {0xea, 0xcb, 0x2e, 0x04}};
constexpr uint32_t PBox[32] = {
    0x00000001, 0x00000080, 0x00000400, 0x00002000, 0x00080000, 0x00200000, 0x01000000, 0x40000000,
    0x00000008, 0x00000020, 0x00000100, 0x00004000, 0x00010000, 0x00800000, 0x04000000, 0x20000000,
    0x00000004, 0x00000010, 0x00000200, 0x00008000, 0x00020000, 0x00400000, 0x08000000, 0x10000000,
    0x00000002, 0x00000040, 0x00000800, 0x00001000, 0x00040000, 0x00100000, 0x02000000, 0x80000000};
constexpr int KeyRotation[16] = {0, 1, 2, 3, 2, 1, 3, 0, 1, 3, 2, 0, 3, 1, 0, 2};

// Shift-and-add multiplication: a is doubled each step and xored with the modulus once it passes 8
// bits, which clears bit 8 again.
constexpr unsigned gfMultiply(unsigned a, unsigned b, unsigned modulus)
{
    unsigned result = 0;
    while (b) {
        if (b & 1)
            result ^= a;
        a <<= 1;
        b >>= 1;
        if (a >= 256)
            a ^= modulus;
    }
    return result;
}

constexpr unsigned gfPower7(unsigned b, unsigned modulus)
{
    if (b == 0)
        return 0;
    // b·b = b², times b = b³, squared = b⁶, times b = b⁷.
    unsigned x = gfMultiply(b, b, modulus);
    x = gfMultiply(b, x, modulus);
    x = gfMultiply(x, x, modulus);
    return gfMultiply(b, x, modulus);
}

constexpr uint32_t permute32(uint32_t x)
{
    uint32_t result = 0;
    // Bit i of x sets the bit PBox[i] names; the loop stops once no set bits remain.
    for (int i = 0; x; ++i, x >>= 1)
        if (x & 1)
            result |= PBox[i];
    return result;
}

struct TSBoxes {
    uint32_t Box[4][1024];
    TSBoxes()
    {
        for (unsigned i = 0; i < 1024; ++i) {
            // Of the 10-bit index, bits 1–8 pick the column and bits 0 and 9 the row: index 0x201
            // is column 0, row 3. The shift puts box n's byte in its own lane before the
            // permutation.
            const unsigned column = (i >> 1) & 0xff;
            const unsigned row = (i & 1) | ((i & 0x200) >> 8);
            for (int box = 0; box < 4; ++box)
                Box[box][i] = permute32(gfPower7(column ^ unsigned(SXor[box][row]), unsigned(SMod[box][row]))
                                        << (24 - 8 * box));
        }
    }
};

const TSBoxes &sboxes()
{
    static const TSBoxes boxes;
    return boxes;
}

uint32_t readBigEndian(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void writeBigEndian(uint32_t v, uint8_t *p)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

} // namespace

// A level below 1 gives Thin-ICE: size 1, 8 rounds. Level n gives size n and 16·n rounds, always
// an even count, with one subkey per round.
TIceCipher::TIceCipher(int level)
    : FSize(level < 1 ? 1 : level)
    , FRounds(level < 1 ? 8 : level * 16)
    , FSchedule(size_t(FRounds))
{
    // Builds the shared tables here, so the first round does not pay for it.
    sboxes();
}

TIceCipher::~TIceCipher()
{
    // Key material does not outlive the cipher.
    volatile uint32_t *p = FSchedule.empty() ? nullptr : FSchedule.front().data();
    // The writes go through a volatile pointer over all three words of every subkey, so they are
    // not dropped as dead stores.
    for (size_t i = 0; p && i < FSchedule.size() * 3; ++i)
        p[i] = 0;
}

void TIceCipher::buildSchedule(uint16_t kb[4], int first, const int *rotations)
{
    for (int i = 0; i < 8; ++i) {
        TSubkey &subkey = FSchedule[size_t(first + i)];
        subkey = {0, 0, 0};
        // Fifteen passes of four bits give each subkey 60 bits, dealt round-robin to its three
        // words, 20 each. Each bit taken from a key word is put back complemented at the top, so
        // the words keep turning.
        for (int j = 0; j < 15; ++j) {
            uint32_t &word = subkey[size_t(j % 3)];
            for (int k = 0; k < 4; ++k) {
                uint16_t &source = kb[(rotations[i] + k) & 3];
                const unsigned bit = source & 1;
                word = (word << 1) | bit;
                source = uint16_t((source >> 1) | ((bit ^ 1) << 15));
            }
        }
    }
}

void TIceCipher::SetKey(const uint8_t *key)
{
    uint16_t kb[4];
    // Thin-ICE uses 8 bytes, read as big-endian 16-bit words into kb in reverse order.
    if (FRounds == 8) {
        for (int i = 0; i < 4; ++i)
            kb[3 - i] = uint16_t(key[i * 2] << 8 | key[i * 2 + 1]);
        buildSchedule(kb, 0, KeyRotation);
        return;
    }
    // Each 8-byte key part fills eight slots from the front and eight from the back, the second
    // set with the later rotations. At level 2 (32 rounds), part 0 fills 0–7 and 24–31, and part 1
    // fills 8–15 and 16–23.
    for (int i = 0; i < FSize; ++i) {
        for (int j = 0; j < 4; ++j)
            kb[3 - j] = uint16_t(key[i * 8 + j * 2] << 8 | key[i * 8 + j * 2 + 1]);
        buildSchedule(kb, i * 8, KeyRotation);
        buildSchedule(kb, FRounds - 8 - i * 8, KeyRotation + 8);
    }
    std::memset(kb, 0, sizeof kb);
}

uint32_t TIceCipher::round(uint32_t p, const TSubkey &subkey) const
{
    // Expand the 32-bit half to two 20-bit halves, swap the bits the salt
    // selects, mix in the key, then substitute.
    const uint32_t tl = ((p >> 16) & 0x3ff) | (((p >> 14) | (p << 18)) & 0xffc00);
    const uint32_t tr = (p & 0x3ff) | ((p << 2) & 0xffc00);
    // Where a bit of subkey[2] is set, the matching bits of tl and tr change places; where it is
    // clear, they stay.
    uint32_t al = subkey[2] & (tl ^ tr);
    uint32_t ar = al ^ tr;
    al ^= tl;
    al ^= subkey[0];
    ar ^= subkey[1];
    const auto &box = sboxes().Box;
    // al and ar are 20 bits each; their upper and lower 10 bits index the four tables.
    return box[0][al >> 10] | box[1][al & 0x3ff] | box[2][ar >> 10] | box[3][ar & 0x3ff];
}

void TIceCipher::EncryptBlock(const uint8_t in[8], uint8_t out[8]) const
{
    uint32_t l = readBigEndian(in);
    uint32_t r = readBigEndian(in + 4);
    // Two Feistel rounds per pass, each half xored with the round function of the other.
    for (int i = 0; i < FRounds; i += 2) {
        l ^= round(r, FSchedule[size_t(i)]);
        r ^= round(l, FSchedule[size_t(i + 1)]);
    }
    // The halves are written swapped, which lets DecryptBlock read them in the same order and run
    // the subkeys backwards.
    writeBigEndian(r, out);
    writeBigEndian(l, out + 4);
}

void TIceCipher::DecryptBlock(const uint8_t in[8], uint8_t out[8]) const
{
    uint32_t l = readBigEndian(in);
    uint32_t r = readBigEndian(in + 4);
    for (int i = FRounds - 1; i > 0; i -= 2) {
        l ^= round(r, FSchedule[size_t(i)]);
        r ^= round(l, FSchedule[size_t(i - 1)]);
    }
    writeBigEndian(r, out);
    writeBigEndian(l, out + 4);
}
