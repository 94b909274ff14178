/*
 * Applies a text transform to UTF-8 bytes that may hold invalid sequences: the bytes are split at
 * each invalid byte, every valid run is decoded, transformed and re-encoded, and the invalid bytes
 * are copied between runs unchanged.
 */
#include "encodings/TextTransform.h"

#include "encodings/Utf8.h"
#include "encodings/Utf8Scan.h"

#include <QStringDecoder>

namespace Korvex {

namespace {

// Valid UTF-8 to UTF-16 with a leading U+FEFF kept: it is text here, no mark.
QString decodeRun(QByteArrayView utf8)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

} // namespace

QByteArray TransformUtf8(QByteArrayView utf8, const TTextTransform &transform)
{
    if (ScanUtf8(utf8).valid)
        return transform(decodeRun(utf8)).toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    const auto *const begin = reinterpret_cast<const uchar *>(utf8.data());
    const auto *const end = begin + utf8.size();
    const uchar *run = begin;
    auto flushRun = [&](const uchar *to) {
        if (to > run)
            out += transform(decodeRun(QByteArrayView(run, to - run))).toUtf8();
    };
    for (const uchar *p = begin; p < end;) {
        qint32 cp;
        const int len = Utf8::decode(p, end, cp);
        if (cp >= 0) {
            p += len;
            continue;
        }
        // Each invalid byte closes the current run and is copied alone; a lone surrogate such as
        // ED A0 80 is rejected byte by byte, so all three stay, and the transform never sees text
        // across it.
        flushRun(p);
        out += char(*p);
        run = ++p;
    }
    flushRun(end);
    return out;
}

} // namespace Korvex
