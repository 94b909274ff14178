#include "encodings/SingleByteTable.h"

#include "encodings/Codepage.h"
#include "encodings/LargeBuffer.h"
#include "encodings/Utf8.h"

#include <QHash>
#include <QMutex>

#include <bitset>
#include <cstring>
#include <iconv.h>
#include <memory>

namespace Korvex {

namespace {

// The character of one byte as the C library sees it, or -1 when the byte is
// undefined in the page.
qint32 iconvByte(iconv_t cd, uchar b)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[1] = {char(b)};
    char out[16];
    char *inp = in, *outp = out;
    size_t inLeft = 1, outLeft = sizeof out;
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1) || inLeft != 0)
        return -1;
    // Some converters hold a base letter back waiting for a combining mark.
    if (iconv(cd, nullptr, nullptr, &outp, &outLeft) == size_t(-1))
        return -1;
    if (outp - out != 4)
        return -1;
    quint32 ch;
    std::memcpy(&ch, out, 4);
    return ch <= 0xFFFF ? qint32(ch) : -1;
}

} // namespace

bool TSingleByteTable::Build(const char *iconvName)
{
    iconv_t cd = iconv_open("UTF-32LE", iconvName);
    if (cd == iconv_t(-1))
        return false;
    std::bitset<0x10000> used;
    std::array<qint32, 256> ch{};
    for (int b = 0; b < 256; ++b) {
        ch[b] = iconvByte(cd, uchar(b));
        if (ch[b] >= 0 && used[ch[b]])
            ch[b] = -1; // a second byte for the same character could not come back
        else if (ch[b] >= 0)
            used[ch[b]] = true;
    }
    iconv_close(cd);

    // Stand-ins for undefined bytes: the Latin-1 code point of the byte when the
    // page does not use it, else a private-use character.
    for (int b = 0; b < 256; ++b) {
        if (ch[b] >= 0)
            continue;
        qint32 c = used[b] ? 0xF700 + b : b;
        while (used[c])
            ++c;
        ch[b] = c;
        used[c] = true;
    }

    FAsciiIdentity = true;
    for (int b = 0; b < 256; ++b) {
        FDecode[b] = char16_t(ch[b]);
        char buf[4] = {};
        FUtf8Len[b] = quint8(Utf8::encode(quint32(ch[b]), buf));
        std::memcpy(&FUtf8[b], buf, 4);
        AddEncoding(char16_t(ch[b]), uchar(b));
        if (b < 0x80 && ch[b] != b)
            FAsciiIdentity = false;
    }
    return true;
}

void TSingleByteTable::AddEncoding(char16_t ch, uchar b)
{
    quint8 &page = FPageOf[ch >> 8];
    if (!page) {
        FPages.emplace_back();
        FPages.back().fill(-1);
        page = quint8(FPages.size());
    }
    FPages[page - 1][ch & 0xFF] = b;
}

QByteArray TSingleByteTable::DecodeToUtf8(QByteArrayView bytes, const quint64 *histogram) const
{
    qint64 size = 0;
    if (histogram) {
        for (int b = 0; b < 256; ++b)
            size += qint64(histogram[b]) * FUtf8Len[b];
    } else {
        for (char c : bytes)
            size += FUtf8Len[uchar(c)];
    }
    // Every character is stored as a 4-byte word; the slack keeps the last one in bounds.
    QByteArray out = AllocateTextBuffer(size + 4);
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = p + bytes.size();
    char *o = out.data();
    if (FAsciiIdentity) {
        while (p < end) {
            // Runs of ASCII are copied eight at a time.
            while (end - p >= 8) {
                quint64 w;
                std::memcpy(&w, p, 8);
                if (w & 0x8080808080808080ULL)
                    break;
                std::memcpy(o, &w, 8);
                p += 8;
                o += 8;
            }
            if (p == end)
                break;
            const uchar b = *p++;
            std::memcpy(o, &FUtf8[b], 4);
            o += FUtf8Len[b];
        }
    } else {
        while (p < end) {
            const uchar b = *p++;
            std::memcpy(o, &FUtf8[b], 4);
            o += FUtf8Len[b];
        }
    }
    Q_ASSERT(o - out.data() == size);
    out.resize(size);
    return out;
}

const TSingleByteTable *TSingleByteTable::Get(int codepage)
{
    static QMutex mutex;
    static QHash<int, std::shared_ptr<TSingleByteTable>> tables;
    QMutexLocker lock(&mutex);
    if (auto it = tables.constFind(codepage); it != tables.constEnd())
        return it->get();
    std::shared_ptr<TSingleByteTable> table;
    const TCodepageInfo *info = FindCodepage(codepage);
    if (info && info->singleByte) {
        table.reset(new TSingleByteTable);
        if (!table->Build(info->iconvName.constData()))
            table.reset();
    }
    tables.insert(codepage, table);
    return table.get();
}

void ByteHistogram(QByteArrayView bytes, quint64 (&histogram)[256])
{
    quint32 c[4][256] = {};
    std::memset(histogram, 0, sizeof histogram);
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = p + bytes.size();
    // 32-bit counters are flushed before they could overflow.
    while (p < end) {
        const uchar *const stop = p + std::min<qptrdiff>(end - p, qptrdiff(1) << 30);
        while (stop - p >= 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            ++c[0][w & 0xFF];
            ++c[1][(w >> 8) & 0xFF];
            ++c[2][(w >> 16) & 0xFF];
            ++c[3][(w >> 24) & 0xFF];
            ++c[0][(w >> 32) & 0xFF];
            ++c[1][(w >> 40) & 0xFF];
            ++c[2][(w >> 48) & 0xFF];
            ++c[3][w >> 56];
            p += 8;
        }
        while (p < stop)
            ++c[0][*p++];
        for (int b = 0; b < 256; ++b) {
            histogram[b] += quint64(c[0][b]) + c[1][b] + c[2][b] + c[3][b];
            c[0][b] = c[1][b] = c[2][b] = c[3][b] = 0;
        }
    }
}

} // namespace Korvex
