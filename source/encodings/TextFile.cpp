#include "encodings/TextFile.h"

#include "encodings/Codepage.h"
#include "encodings/SingleByteTable.h"
#include "encodings/Utf8.h"
#include "encodings/Utf8Scan.h"
#include "platform/SystemCodepage.h"

#include <QFile>

#include <cstring>

namespace Korvex {

namespace {

int styleOf(bool hasCr, bool hasLf)
{
    if (hasCr && !hasLf)
        return lbCR;
    if (hasLf && !hasCr)
        return lbLF;
    return lbCRLF;
}

int styleOfUtf8(QByteArrayView text)
{
    const bool cr = std::memchr(text.data(), '\r', size_t(text.size())) != nullptr;
    const bool lf = std::memchr(text.data(), '\n', size_t(text.size())) != nullptr;
    return styleOf(cr, lf);
}

void cutAtNul(QByteArray &text)
{
    if (const void *nul = std::memchr(text.constData(), 0, size_t(text.size())))
        text.truncate(static_cast<const char *>(nul) - text.constData());
}

void readUtf8(TLoadedText &r, QByteArray &&bytes, bool markAlreadyRemoved)
{
    r.hadUtf8Bom = markAlreadyRemoved || HasUtf8Mark(bytes);
    if (r.hadUtf8Bom && !markAlreadyRemoved)
        bytes.remove(0, 3);
    r.text = std::move(bytes);
    cutAtNul(r.text);
    r.lineBreak = styleOfUtf8(r.text);
    r.codepage = cpUtf8;
}

template<bool BigEndian>
quint32 unitAt(const uchar *p)
{
    return BigEndian ? quint32(p[0]) << 8 | p[1] : quint32(p[1]) << 8 | p[0];
}

// UTF-16 units to UTF-8 up to the first NUL; a pass to size the buffer, a pass to fill it.
template<bool BigEndian>
QByteArray utf16ToUtf8(const uchar *p, qsizetype units, bool &hasCr, bool &hasLf)
{
    qsizetype size = 0;
    qsizetype n = 0;
    hasCr = hasLf = false;
    for (; n < units; ++n) {
        const quint32 u = unitAt<BigEndian>(p + 2 * n);
        if (u == 0)
            break;
        hasCr |= u == '\r';
        hasLf |= u == '\n';
        if (u >= 0xD800 && u <= 0xDBFF && n + 1 < units) {
            const quint32 low = unitAt<BigEndian>(p + 2 * n + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                size += 4;
                ++n;
                continue;
            }
        }
        size += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
    }
    QByteArray out(size, Qt::Uninitialized);
    char *o = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        quint32 u = unitAt<BigEndian>(p + 2 * i);
        if (u < 0x80) {
            *o++ = char(u);
            continue;
        }
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            const quint32 low = unitAt<BigEndian>(p + 2 * i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // Lone surrogates keep their 3-byte form and so come back on saving.
        o += Utf8::encode(u, o);
    }
    Q_ASSERT(o == out.data() + size);
    return out;
}

void readUtf16(TLoadedText &r, const QByteArray &bytes)
{
    const int mark = ReadUtf16Mark(bytes);
    const qsizetype skip = mark ? 2 : 0;
    const uchar *p = reinterpret_cast<const uchar *>(bytes.constData()) + skip;
    const qsizetype units = (bytes.size() - skip) / 2;
    bool cr = false, lf = false;
    r.text = mark == cpUtf16BE ? utf16ToUtf8<true>(p, units, cr, lf) : utf16ToUtf8<false>(p, units, cr, lf);
    r.codepage = mark == cpUtf16BE ? cpUtf16BE : cpUtf16LE;
    r.lineBreak = styleOf(cr, lf);
}

bool histogramStyle(const quint64 (&h)[256], const TSingleByteTable &t, bool &hasCr, bool &hasLf)
{
    hasCr = hasLf = false;
    for (int b = 0; b < 256; ++b) {
        if (!h[b])
            continue;
        hasCr |= t.Decode(uchar(b)) == u'\r';
        hasLf |= t.Decode(uchar(b)) == u'\n';
    }
    return true;
}

void readEightBit(TLoadedText &r, const QByteArray &bytes, int codepage, const quint64 (*histogram)[256])
{
    r.codepage = codepage;
    const TSingleByteTable *t = TSingleByteTable::Get(codepage);
    if (!t) {
        // Multi-byte pages (and unknown numbers, read as the system's) go through iconv.
        r.text = DecodeToUtf8(bytes, codepage);
        r.lineBreak = styleOfUtf8(r.text);
        return;
    }
    quint64 own[256];
    if (!histogram) {
        ByteHistogram(bytes, own);
        histogram = &own;
    }
    bool cr, lf;
    histogramStyle(*histogram, *t, cr, lf);
    r.lineBreak = styleOf(cr, lf);
    r.text = t->DecodeToUtf8(bytes, *histogram);
}

TLoadedText decode(QByteArray &&bytes, int requested, bool utf8MarkRemoved)
{
    TLoadedText r;
    r.ok = true;
    if (requested == cpUtf16LE || requested == cpUtf16BE) {
        readUtf16(r, bytes);
    } else if (requested == cpUtf8 || (requested == cpAutoselect && utf8MarkRemoved)) {
        readUtf8(r, std::move(bytes), utf8MarkRemoved);
    } else if (requested == cpAutoselect) {
        if (ReadUtf16Mark(bytes)) {
            readUtf16(r, bytes);
        } else if (HasUtf8Mark(bytes)) {
            readUtf8(r, std::move(bytes), false);
        } else {
            const TUtf8Scan scan = ScanUtf8(bytes);
            if (scan.valid && scan.multiByte) {
                readUtf8(r, std::move(bytes), false);
            } else {
                quint64 h[256];
                ByteHistogram(bytes, h);
                readEightBit(r, bytes, DetectCyrillicCodepage(h), &h);
            }
        }
    } else {
        readEightBit(r, bytes, requested, nullptr);
    }
    return r;
}

} // namespace

TLoadedText DecodeTextFile(QByteArray bytes, int requestedCodepage)
{
    return decode(std::move(bytes), requestedCodepage, false);
}

TLoadedText LoadTextFile(const QString &path, int requestedCodepage)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TLoadedText r;
        r.error = file.errorString();
        return r;
    }
    QByteArray bytes;
    bool markRemoved = false;
    const qint64 size = file.isSequential() ? 0 : file.size();
    if (size > 0) {
        // The first bytes are read apart so that a UTF-8 mark never has to be cut
        // out of a large buffer.
        char head[3];
        const qint64 got = file.read(head, 3);
        if (got < 0) {
            TLoadedText r;
            r.error = file.errorString();
            return r;
        }
        markRemoved = got == 3 && HasUtf8Mark(QByteArrayView(head, 3))
            && (requestedCodepage == cpUtf8 || requestedCodepage == cpAutoselect);
        const qint64 keep = markRemoved ? 0 : got;
        bytes = QByteArray(size - got + keep, Qt::Uninitialized);
        std::memcpy(bytes.data(), head, size_t(keep));
        qint64 done = keep;
        while (done < bytes.size()) {
            const qint64 n = file.read(bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                TLoadedText r;
                r.error = file.errorString();
                return r;
            }
            if (n == 0)
                break; // the file shrank meanwhile
            done += n;
        }
        bytes.truncate(done);
    }
    // Growth while reading, or a file whose size is not known beforehand.
    const QByteArray rest = file.readAll();
    if (!rest.isEmpty())
        bytes += rest;
    if (file.error() != QFileDevice::NoError) {
        TLoadedText r;
        r.error = file.errorString();
        return r;
    }
    return decode(std::move(bytes), requestedCodepage, markRemoved);
}

QByteArray ConvertLineBreaks(QByteArrayView text, int lineBreak)
{
    if (lineBreak != lbCRLF && lineBreak != lbLF && lineBreak != lbCR)
        return text.toByteArray();
    const char *brk = lineBreak == lbCRLF ? "\r\n" : lineBreak == lbLF ? "\n" : "\r";
    const qsizetype brkLen = lineBreak == lbCRLF ? 2 : 1;
    QByteArray out;
    out.reserve(text.size() + text.size() / 16 + 16);
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p < end) {
        const char *q = p;
        while (q < end && *q != '\r' && *q != '\n')
            ++q;
        out.append(p, q - p);
        if (q == end)
            break;
        out.append(brk, brkLen);
        p = q + ((*q == '\r' && q + 1 < end && q[1] == '\n') ? 2 : 1);
    }
    return out;
}

TSavedText EncodeTextForSave(QByteArrayView utf8, int codepage, int lineBreak, bool writeUtf8Bom)
{
    QByteArray converted;
    if (lineBreak != lbAsIs) {
        converted = ConvertLineBreaks(utf8, lineBreak);
        utf8 = converted;
    }
    TSavedText r;
    if (codepage == cpUtf8) {
        r.bytes.reserve(utf8.size() + 3);
        if (writeUtf8Bom)
            r.bytes.append("\xEF\xBB\xBF", 3);
        r.bytes.append(utf8.data(), utf8.size());
        return r;
    }
    TEncodedBytes e = EncodeFromUtf8(utf8, codepage);
    r.unrepresentable = e.unrepresentable;
    if (codepage == cpUtf16LE)
        r.bytes = QByteArray("\xFF\xFE", 2) + e.bytes;
    else if (codepage == cpUtf16BE)
        r.bytes = QByteArray("\xFE\xFF", 2) + e.bytes;
    else
        r.bytes = std::move(e.bytes);
    return r;
}

TReinterpreted ReinterpretText(QByteArrayView utf8, int documentCodepage, int sourceCodepage, int targetCodepage)
{
    TReinterpreted r;
    if (sourceCodepage == targetCodepage) {
        r.text = utf8.toByteArray();
        return r;
    }
    const TEncodedBytes bytes = EncodeFromUtf8(utf8, documentCodepage);
    r.unrepresentable = bytes.unrepresentable;
    r.text = DecodeToUtf8(bytes.bytes, sourceCodepage);
    r.changed = r.text != utf8;
    return r;
}

bool LoadLines(QStringList &lines, const QString &path, int &codepage, QString *error)
{
    TLoadedText r = LoadTextFile(path, codepage);
    if (!r.ok) {
        if (error)
            *error = r.error;
        return false;
    }
    codepage = r.codepage;
    const bool unicode = r.codepage == cpUtf8 || r.codepage == cpUtf16LE || r.codepage == cpUtf16BE;
    lines.clear();
    const QString text = QString::fromUtf8(ConvertLineBreaks(r.text, lbLF));
    if (text.isEmpty())
        return true;
    lines = text.split(u'\n');
    if (unicode && text.endsWith(u'\n'))
        lines.removeLast();
    return true;
}

} // namespace Korvex
