#include "encodings/Utf8Scan.h"

#include "encodings/Utf8.h"

#include <cstring>

namespace Korvex {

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

TUtf8Scan ScanUtf8(QByteArrayView bytes)
{
    TUtf8Scan r;
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = p + bytes.size();
    while (p < end) {
        while (end - p >= 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            if (w & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        qint32 cp;
        const int n = Utf8::decode(p, end, cp);
        if (cp < 0) {
            r.valid = false;
            return r;
        }
        r.multiByte = true;
        p += n;
    }
    return r;
}

} // namespace Korvex
