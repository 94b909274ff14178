#pragma once

#include <QByteArrayView>

#include <array>
#include <vector>

namespace Korvex {

// Decoder and encoder of one single-byte code page. Built once from the C
// library's converter; bytes the page leaves undefined (or that duplicate
// another byte's character) get fixed stand-in characters of their own, so
// decoding and encoding again gives every byte back.
class TSingleByteTable {
public:
    // Null for a code page that is not single-byte or not supported.
    static const TSingleByteTable *Get(int codepage);

    char16_t Decode(uchar b) const { return FDecode[b]; }
    // The byte of a character, or -1 when the page cannot represent it.
    int Encode(quint32 ch) const
    {
        if (ch > 0xFFFF)
            return -1;
        const quint8 page = FPageOf[ch >> 8];
        return page ? FPages[page - 1][ch & 0xFF] : -1;
    }
    // Bytes 0x00..0x7F stand for themselves (true for all but the EBCDIC pages).
    bool AsciiIdentity() const { return FAsciiIdentity; }

    // UTF-8 of the whole input. The histogram of the input, when the caller has
    // one, spares a counting pass.
    QByteArray DecodeToUtf8(QByteArrayView bytes, const quint64 *histogram = nullptr) const;
    // UTF-8 length of one byte's character, and its bytes packed low byte first.
    int Utf8Length(uchar b) const { return FUtf8Len[b]; }

private:
    TSingleByteTable() = default;
    bool Build(const char *iconvName);
    void AddEncoding(char16_t ch, uchar b);

    std::array<char16_t, 256> FDecode{};
    std::array<quint32, 256> FUtf8{};
    std::array<quint8, 256> FUtf8Len{};
    std::array<quint8, 256> FPageOf{};
    std::vector<std::array<qint16, 256>> FPages;
    bool FAsciiIdentity = false;
};

// Counts every byte value, four interleaved counters deep so repeated bytes do
// not stall on one counter.
void ByteHistogram(QByteArrayView bytes, quint64 (&histogram)[256]);

} // namespace Korvex
