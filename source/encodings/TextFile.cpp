/*
 * Loads files into the editor's UTF-8 byte buffer and builds file bytes back from it. LoadTextFile
 * reads the whole file into one preallocated buffer, noting CR, LF and UTF-8 validity piece by
 * piece as facts, then hands the bytes to decode. decode settles the code page through
 * ReadingCodepage and dispatches to the UTF-8, UTF-16 or 8-bit reader; each reader fills
 * TLoadedText and sets the line-break style through noteBreaks. DecodeTextFile and LoadPreviewText
 * enter the same decode step without facts, the preview after cutting its head at a whole
 * character. Saving runs the other way: ConvertLineBreaks, then EncodeTextForSave adds a mark or
 * encodes into the page.
 */
#include "encodings/TextFile.h"

#include "encodings/Codepage.h"
#include "encodings/LargeBuffer.h"
#include "encodings/SingleByteTable.h"
#include "encodings/Utf8.h"
#include "encodings/Utf8Scan.h"
#include "platform/ReadableFile.h"
#include "platform/SystemCodepage.h"

#include <QFile>

#include <cstring>

namespace Korvex {

namespace {

// The style and the mixed flag from what the reader saw of CR and LF; the breaks
// are counted only when both occur.
void noteBreaks(TLoadedText &r, bool hasCr, bool hasLf)
{
    // Counting is needed only when both bytes occur, since only then can pairs, lone CRs and lone
    // LFs mix; e.g. "a\r\nb\n" gives crlf 1 and lf 1, so Style picks LF and the text is marked
    // mixed.
    if (hasCr && hasLf) {
        const TLineBreakCount n = CountLineBreaks(r.text);
        r.lineBreak = n.Style();
        r.mixedBreaks = n.Mixed();
        return;
    }
    // With one kind of byte alone every break is of that kind: only CRs means CR style, only LFs
    // LF, neither the default.
    r.lineBreak = hasCr ? lbCR : hasLf ? lbLF : lbDefault;
    r.mixedBreaks = false;
}

void noteBreaks(TLoadedText &r)
{
    // Slow path for readers that learnt nothing while reading: two searches over the finished
    // text.
    const QByteArrayView text(r.text);
    noteBreaks(r, text.contains('\r'), text.contains('\n'));
}

// What the reading loop learnt of the bytes while they were in the cache.
struct TReadFacts {
    // Set only when the facts below cover every byte handed to decode; bytes appended later by
    // readAll clear it.
    bool known = false;
    // UTF-8 validity and multi-byte findings accumulated piece by piece; decode consults them only
    // in its autoselect branch.
    TUtf8Scan scan;
    bool hasCr = false;
    bool hasLf = false;
};

void readUtf8(TLoadedText &r, QByteArray &&bytes, bool markAlreadyRemoved, const TReadFacts *facts = nullptr)
{
    // The mark counts as present when LoadTextFile already dropped it from the head or when the
    // bytes still begin with it.
    r.hadUtf8Bom = markAlreadyRemoved || HasUtf8Mark(bytes);
    r.codepage = cpUtf8;
    // The reading facts are reused only when they describe exactly the bytes kept: the mark was
    // dropped before reading (both flags true) or there was none (both false); a mark still in the
    // bytes sends the text to the slow path below.
    if (facts && facts->known && markAlreadyRemoved == r.hadUtf8Bom) {
        r.text = std::move(bytes);
        noteBreaks(r, facts->hasCr, facts->hasLf);
        return;
    }
    // The three mark bytes are not part of the editor text; hadUtf8Bom remembers them for saving.
    if (r.hadUtf8Bom && !markAlreadyRemoved)
        bytes.remove(0, 3);
    // NUL characters stay: cutting the text there would lose the rest of the file on saving.
    r.text = std::move(bytes);
    noteBreaks(r);
}

template<bool BigEndian>
quint32 unitAt(const uchar *p)
{
    quint16 u;
    // memcpy lets p sit at any byte offset; the value is then swapped for big-endian input.
    std::memcpy(&u, p, 2);
    if constexpr (BigEndian)
        u = quint16(u << 8 | u >> 8);
    return u;
}

// UTF-16 units to UTF-8 in one pass (NUL units included). The buffer is sized for
// the worst case; the pages never written are never touched, so they cost no memory.
template<bool BigEndian>
QByteArray utf16ToUtf8(const uchar *p, qsizetype units, bool &hasCr, bool &hasLf)
{
    // Three bytes per unit is the most any unit needs: a unit up to 0xFFFF takes at most 3, and a
    // surrogate pair takes 4 bytes for 2 units.
    QByteArray out = AllocateTextBuffer(units * 3);
    char *o = out.data();
    qsizetype i = 0;
    while (i < units) {
        // Four ASCII units at a time.
        if (units - i >= 4) {
            quint64 w;
            std::memcpy(&w, p + 2 * i, 8);
            // The mask covers every bit of each unit except the low seven of its value, in the
            // byte layout of that order, so a zero result means all four units are below 0x80.
            const quint64 highBits = BigEndian ? 0x80FF80FF80FF80FFULL : 0xFF80FF80FF80FF80ULL;
            if (!(w & highBits)) {
                // For big-endian input the character byte is the second of each unit, hence the
                // extra 8-bit shift.
                const int shift = BigEndian ? 8 : 0;
                const char c0 = char(w >> shift), c1 = char(w >> (16 + shift)), c2 = char(w >> (32 + shift)),
                           c3 = char(w >> (48 + shift));
                // A NUL among the four sends the group to the one-unit path, which writes it as a
                // 0 byte just the same.
                if (c0 && c1 && c2 && c3) {
                    o[0] = c0;
                    o[1] = c1;
                    o[2] = c2;
                    o[3] = c3;
                    o += 4;
                    i += 4;
                    continue;
                }
            }
        }
        quint32 u = unitAt<BigEndian>(p + 2 * i);
        ++i;
        if (u < 0x80) {
            *o++ = char(u);
            continue;
        }
        if (u < 0x800) {
            o[0] = char(0xC0 | (u >> 6));
            o[1] = char(0x80 | (u & 0x3F));
            o += 2;
            continue;
        }
        // A high surrogate combines only with a following low one; e.g. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, written as 4 bytes. The i < units check keeps a high
        // surrogate in the last unit from reading past the input.
        if (u >= 0xD800 && u <= 0xDBFF && i < units) {
            const quint32 low = unitAt<BigEndian>(p + 2 * i);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // Lone surrogates keep their 3-byte form and so come back on saving.
        o += Utf8::encode(u, o);
    }
    out.truncate(o - out.data());
    const QByteArrayView text(out);
    // Units 0x0D and 0x0A become the single bytes CR and LF, so searching the output yields the
    // flags noteBreaks needs.
    hasCr = text.contains('\r');
    hasLf = text.contains('\n');
    return out;
}

void readUtf16(TLoadedText &r, const QByteArray &bytes)
{
    // ReadUtf16Mark gives the mark's code page, or 0 without a mark; a two-byte mark is skipped.
    const int mark = ReadUtf16Mark(bytes);
    const qsizetype skip = mark ? 2 : 0;
    const uchar *p = reinterpret_cast<const uchar *>(bytes.constData()) + skip;
    // An odd trailing byte is left out by the division: 7 bytes starting FF FE skip 2 and give 2
    // units.
    const qsizetype units = (bytes.size() - skip) / 2;
    bool cr = false, lf = false;
    r.text = mark == cpUtf16BE ? utf16ToUtf8<true>(p, units, cr, lf) : utf16ToUtf8<false>(p, units, cr, lf);
    r.codepage = mark == cpUtf16BE ? cpUtf16BE : cpUtf16LE;
    noteBreaks(r, cr, lf);
}

// Learns whether the decoded text holds CR or LF from the byte counts alone: each byte value that
// occurs is decoded through the table, so no pass over the text is needed. Always returns true.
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
        noteBreaks(r);
        return;
    }
    // Autoselect passes the histogram it already built for detection; a direct request builds its
    // own here, so the bytes are counted once either way.
    quint64 own[256];
    if (!histogram) {
        ByteHistogram(bytes, own);
        histogram = &own;
    }
    bool cr, lf;
    histogramStyle(*histogram, *t, cr, lf);
    r.text = t->DecodeToUtf8(bytes, *histogram);
    noteBreaks(r, cr, lf);
}

} // namespace

// Looks back at most three bytes, never before begin, for a lead byte whose sequence needs more
// bytes than remain. E.g. a range ending E2 82 returns end - 2 (E2 needs 3, has 2); ending E2 82
// AC it returns end. An ASCII byte or only continuation bytes leave end as it is.
qsizetype CompleteUtf8End(const char *buf, qsizetype begin, qsizetype end)
{
    for (qsizetype i = end - 1; i >= begin && i >= end - 3; --i) {
        const uchar c = uchar(buf[i]);
        if (c >= 0xC0) {
            const qsizetype need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            return end - i < need ? i : end;
        }
        if (c < 0x80)
            break;
    }
    return end;
}

QByteArray Utf16ToUtf8(const uchar *units, qsizetype count, bool bigEndian, bool &hasCr, bool &hasLf)
{
    return bigEndian ? utf16ToUtf8<true>(units, count, hasCr, hasLf) : utf16ToUtf8<false>(units, count, hasCr, hasLf);
}

namespace {

// A code page the platform cannot convert reads as the system's (or Latin-1).
int usableCodepage(int requested)
{
    // Autoselect passes through untouched; decode makes its own choice for it.
    if (requested == cpAutoselect || IsCodepageSupported(requested))
        return requested;
    const int sys = SystemAnsiCodepage();
    return IsCodepageSupported(sys) ? sys : 28591;
}

} // namespace

int ReadingCodepage(int requested, QByteArrayView head)
{
    // The flag is stripped so the page returned is plain; a chosen page skips the mark check
    // below.
    const bool chosen = requested & cpChosenFlag;
    requested &= ~cpChosenFlag;
    // Marks are looked for here only for explicit requests: a plain 1251 request on bytes starting
    // FF FE returns the mark's page. Autoselect's marks are checked later by decode's own branch.
    if (!chosen && requested != cpAutoselect) {
        if (const int mark = ReadUtf16Mark(head))
            return mark;
        if (HasUtf8Mark(head))
            return cpUtf8;
    }
    return usableCodepage(requested);
}

namespace {

// requested: as asked for, or (with the chosen flag) as already decided from the
// first bytes, which may have been cut off since.
TLoadedText decode(QByteArray &&bytes, int requested, bool utf8MarkRemoved, const TReadFacts *facts = nullptr)
{
    // A chosen page from LoadTextFile skips the mark check here, which matters because a UTF-8
    // mark may already be gone from bytes.
    requested = ReadingCodepage(requested, bytes);
    TLoadedText r;
    // Read errors are handled by the callers, so decode itself always succeeds.
    r.ok = true;
    if (requested == cpUtf16LE || requested == cpUtf16BE) {
        readUtf16(r, bytes);
    } else if (requested == cpUtf8 || (requested == cpAutoselect && utf8MarkRemoved)) {
        readUtf8(r, std::move(bytes), utf8MarkRemoved, facts);
    } else if (requested == cpAutoselect) {
        if (ReadUtf16Mark(bytes)) {
            readUtf16(r, bytes);
        } else if (HasUtf8Mark(bytes)) {
            readUtf8(r, std::move(bytes), false);
        } else {
            // The scan gathered while reading is reused when it covers all the bytes; otherwise
            // the bytes are scanned here.
            const TUtf8Scan scan = facts && facts->known ? facts->scan : ScanUtf8(bytes);
            // Plain ASCII (valid, no multi-byte sequence) and invalid UTF-8 both go to Cyrillic
            // detection.
            if (scan.valid && scan.multiByte) {
                readUtf8(r, std::move(bytes), false, facts);
            } else {
                quint64 h[256];
                ByteHistogram(bytes, h);
                // The histogram built for detection is handed on so readEightBit does not count
                // the bytes twice.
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
    int resolved = requestedCodepage;
    bool markRemoved = false;
    bool scanWhileReading = false;
    TReadFacts facts;
    qsizetype scanned = 0;
    // Looks for the line breaks in a piece just read (for the UTF-8 reader).
    auto notePiece = [&facts](const char *begin, qsizetype from, qsizetype to) {
        const char *p = begin + from;
        const size_t n = size_t(to - from);
        facts.hasCr = facts.hasCr || std::memchr(p, '\r', n);
        facts.hasLf = facts.hasLf || std::memchr(p, '\n', n);
    };
    // A sequential device, or a file reporting size 0, skips the preallocated path and is read
    // whole by readAll below.
    const qint64 size = file.isSequential() ? 0 : file.size();
    if (size > 0) {
        // The first bytes are read apart so that a UTF-8 mark never has to be cut
        // out of a large buffer.
        char head[3];
        // Three bytes cover the longest mark, EF BB BF; a shorter file gives got below 3.
        const qint64 got = file.read(head, 3);
        if (got < 0) {
            TLoadedText r;
            r.error = file.errorString();
            return r;
        }
        const QByteArrayView headView(head, got);
        const int cp = ReadingCodepage(requestedCodepage, headView);
        // The decision is stored as chosen so decode does not look for a mark again in bytes whose
        // mark may be gone.
        resolved = ChosenCodepage(cp);
        // The mark is dropped only when the head resolved to UTF-8 or autoselect; a chosen 8-bit
        // page keeps the three bytes as text.
        markRemoved = got == 3 && HasUtf8Mark(QByteArrayView(head, 3)) && (cp == cpUtf8 || cp == cpAutoselect);
        const qint64 keep = markRemoved ? 0 : got;
        // E.g. a 1000-byte file with a UTF-8 mark gets a 997-byte buffer and nothing of the head
        // is copied; without a mark the buffer is 1000 bytes and the three head bytes go first.
        bytes = AllocateTextBuffer(size - got + keep);
        std::memcpy(bytes.data(), head, size_t(keep));
        // Autoselect needs to know whether the file is UTF-8: each piece is checked
        // right after it is read, while it is still in the cache.
        scanWhileReading = cp == cpAutoselect && !markRemoved && !ReadUtf16Mark(headView);
        // Facts are gathered for the readers that can use them: UTF-8, and autoselect unless a
        // UTF-16 mark leads.
        facts.known = cp == cpUtf8 || (cp == cpAutoselect && !ReadUtf16Mark(headView));
        if (facts.known)
            notePiece(bytes.constData(), 0, keep);
        qint64 done = keep;
        while (done < bytes.size()) {
            const qint64 n = file.read(bytes.data() + done, std::min<qint64>(bytes.size() - done, 512 * 1024));
            if (n < 0) {
                TLoadedText r;
                r.error = file.errorString();
                return r;
            }
            if (n == 0)
                break; // the file shrank meanwhile
            if (facts.known)
                notePiece(bytes.constData(), done, done + n);
            done += n;
            // Once a piece is invalid the scan stops, since the file cannot be UTF-8 any more.
            if (scanWhileReading && facts.scan.valid) {
                // Only bytes up to the last whole sequence are scanned; a sequence split between
                // two reads waits for the next piece instead of counting as invalid.
                const qsizetype cut = CompleteUtf8End(bytes.constData(), scanned, done);
                const TUtf8Scan piece = ScanUtf8(QByteArrayView(bytes.constData() + scanned, cut - scanned));
                facts.scan.valid = piece.valid;
                facts.scan.multiByte |= piece.multiByte;
                scanned = cut;
            }
        }
        // A file that shrank leaves the unread end of the buffer off.
        bytes.truncate(done);
    }
    // Growth while reading, or a file whose size is not known beforehand.
    const QByteArray rest = file.readAll();
    if (!rest.isEmpty()) {
        bytes += rest;
        // Sizes not known beforehand: the readers look at the bytes themselves.
        facts.known = false;
        scanWhileReading = false;
    }
    if (file.error() != QFileDevice::NoError) {
        TLoadedText r;
        r.error = file.errorString();
        return r;
    }
    // The at most three bytes held back by the last cut are scanned now, with no later piece to
    // complete them.
    if (scanWhileReading && facts.scan.valid && scanned < bytes.size()) {
        const TUtf8Scan tail = ScanUtf8(QByteArrayView(bytes).sliced(scanned));
        facts.scan.valid = tail.valid;
        facts.scan.multiByte |= tail.multiByte;
    }
    // Facts go on only while they still cover every byte.
    return decode(std::move(bytes), resolved, markRemoved, facts.known ? &facts : nullptr);
}

int DetectFileCodepage(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return 0;
    }
    constexpr qsizetype chunk = 256 * 1024;
    // Room for a chunk plus the at most three bytes carried over from the previous cut.
    QByteArray buffer(chunk + 4, Qt::Uninitialized);
    char *const buf = buffer.data();
    qsizetype carried = 0;
    bool first = true;
    bool multiByte = false;
    for (;;) {
        const qint64 n = file.read(buf + carried, chunk);
        if (n < 0) {
            if (error)
                *error = file.errorString();
            return 0;
        }
        const qsizetype have = carried + qsizetype(n);
        // Marks are looked for in the first read only, and they decide at once.
        if (first) {
            first = false;
            if (const int mark = ReadUtf16Mark(QByteArrayView(buf, have)))
                return mark;
            if (HasUtf8Mark(QByteArrayView(buf, have)))
                return cpUtf8;
        }
        // Nothing can follow the last piece, so it is scanned whole.
        const bool last = n == 0 || file.atEnd();
        const qsizetype cut = last ? have : CompleteUtf8End(buf, 0, have);
        const TUtf8Scan scan = ScanUtf8(QByteArrayView(buf, cut));
        // One invalid piece ends the UTF-8 pass; the file is read again from the start because
        // DetectCyrillicCodepage weighs counts of all its bytes.
        if (!scan.valid) {
            // Not UTF-8: the Cyrillic counts over the whole file decide.
            quint64 total[256] = {};
            if (!file.seek(0)) {
                if (error)
                    *error = file.errorString();
                return 0;
            }
            for (;;) {
                const qint64 m = file.read(buf, chunk);
                if (m <= 0)
                    break;
                quint64 h[256];
                ByteHistogram(QByteArrayView(buf, m), h);
                for (int b = 0; b < 256; ++b)
                    total[b] += h[b];
            }
            return DetectCyrillicCodepage(total);
        }
        multiByte |= scan.multiByte;
        if (last)
            break;
        // The bytes after the cut move to the buffer's front and are scanned again with the next
        // chunk.
        carried = have - cut;
        std::memmove(buf, buf + cut, size_t(carried));
    }
    // Valid UTF-8 throughout: with a multi-byte sequence it is UTF-8, without one
    // it is plain ASCII, which gets the system code page.
    return multiByte ? cpUtf8 : SystemAnsiCodepage();
}

int TLineBreakCount::Style() const
{
    if (!crlf && !lf && !cr)
        return lbDefault;
    // E.g. crlf 3, lf 3 gives LF; crlf 2, cr 2, lf 0 gives CR LF.
    if (lf >= crlf && lf >= cr)
        return lbLF;
    return crlf >= cr ? lbCRLF : lbCR;
}

namespace {

qsizetype countByte(QByteArrayView text, char c)
{
    qsizetype n = 0;
    const char *p = text.data();
    const char *const end = p + text.size();
    // Each memchr jumps to the next match, and the step past it resumes the search.
    while (p < end && (p = static_cast<const char *>(std::memchr(p, c, size_t(end - p))))) {
        ++n;
        ++p;
    }
    return n;
}

TLineBreakCount countBreaks(QByteArrayView text)
{
    TLineBreakCount n;
    const qsizetype crs = countByte(text, '\r');
    // Without any CR every LF is a lone LF, so one count suffices.
    if (!crs) {
        n.lf = countByte(text, '\n');
        return n;
    }
    qsizetype lfs = 0;
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    // Each LF is counted, and one preceded by a CR inside this view forms a pair; a CR at the end
    // of an earlier piece is not seen here.
    for (const char *p = begin; p < end && (p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p))));
         ++p) {
        ++lfs;
        if (p > begin && p[-1] == '\r')
            ++n.crlf;
    }
    // Pairs come out of both totals: "a\r\nb\rc\n" has 2 CRs, 2 LFs and 1 pair, so cr 1 and lf 1.
    n.cr = crs - n.crlf;
    n.lf = lfs - n.crlf;
    return n;
}

} // namespace

TLineBreakCount CountLineBreaks(QByteArrayView first, QByteArrayView second)
{
    TLineBreakCount n = countBreaks(first);
    if (second.isEmpty())
        return n;
    const TLineBreakCount m = countBreaks(second);
    n.crlf += m.crlf;
    n.lf += m.lf;
    n.cr += m.cr;
    // E.g. "x\r" and "\ny" first count cr 1 and lf 1, then become crlf 1.
    if (!first.isEmpty() && first.back() == '\r' && second.front() == '\n') {
        // One pair cut in two: counted as a lone CR and a lone LF.
        --n.cr;
        --n.lf;
        ++n.crlf;
    }
    return n;
}

void TLineBreakCounter::Add(QByteArrayView text)
{
    // Empty pieces return before LastWasCr is touched, so a CR before an empty piece still pairs
    // with an LF after it.
    if (text.isEmpty())
        return;
    const TLineBreakCount n = CountLineBreaks(text);
    Count.crlf += n.crlf;
    Count.lf += n.lf;
    Count.cr += n.cr;
    if (LastWasCr && text.front() == '\n') {
        --Count.cr;
        --Count.lf;
        ++Count.crlf;
    }
    LastWasCr = text.back() == '\r';
}

QByteArray ConvertLineBreaks(QByteArrayView text, int lineBreak)
{
    // Any value outside the three styles, lbAsIs among them, copies the text.
    if (lineBreak != lbCRLF && lineBreak != lbLF && lineBreak != lbCR)
        return text.toByteArray();
    const char *brk = lineBreak == lbCRLF ? "\r\n" : lineBreak == lbLF ? "\n" : "\r";
    const qsizetype brkLen = lineBreak == lbCRLF ? 2 : 1;
    QByteArray out;
    // The extra sixteenth leaves room for LF or CR growing into CR LF.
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
        // A CR followed by LF is one break, any other CR or LF is one too; e.g. "a\r\nb\rc\n" with
        // lbLF becomes "a\nb\nc\n". A text ending in a break gets nothing after it.
        p = q + ((*q == '\r' && q + 1 < end && q[1] == '\n') ? 2 : 1);
    }
    return out;
}

TSavedText EncodeTextForSave(QByteArrayView utf8, int codepage, int lineBreak, bool writeUtf8Bom)
{
    // converted owns the bytes the view utf8 then points to, so it must live to the end of the
    // function.
    QByteArray converted;
    if (lineBreak != lbAsIs) {
        converted = ConvertLineBreaks(utf8, lineBreak);
        utf8 = converted;
    }
    TSavedText r;
    // UTF-8 output is the text itself, so unrepresentable stays false; writeUtf8Bom matters only
    // here.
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
    // targetCodepage is used only for this test.
    if (sourceCodepage == targetCodepage) {
        r.text = utf8.toByteArray();
        return r;
    }
    const TEncodedBytes bytes = EncodeFromUtf8(utf8, documentCodepage);
    r.unrepresentable = bytes.unrepresentable;
    r.text = DecodeToUtf8(bytes.bytes, sourceCodepage);
    // A reinterpretation that gives back the same text reports no change.
    r.changed = r.text != utf8;
    return r;
}

bool LoadLines(QStringList &lines, const QString &path, int &codepage, QString *error)
{
    // codepage goes in as the request and comes back as the page actually used.
    TLoadedText r = LoadTextFile(path, codepage);
    if (!r.ok) {
        if (error)
            *error = r.error;
        return false;
    }
    codepage = r.codepage;
    const bool unicode = r.codepage == cpUtf8 || r.codepage == cpUtf16LE || r.codepage == cpUtf16BE;
    lines.clear();
    // All breaks become LF first, so one split handles CR LF, LF and CR.
    const QString text = QString::fromUtf8(ConvertLineBreaks(r.text, lbLF));
    if (text.isEmpty())
        return true;
    lines = text.split(u'\n');
    // E.g. "a\nb\n" splits into "a", "b" and ""; a UTF-8 or UTF-16 file drops that last empty
    // element, an 8-bit one keeps it.
    if (unicode && text.endsWith(u'\n'))
        lines.removeLast();
    return true;
}

namespace {

// Where a head of a file cut at its end stops being whole characters.
qsizetype completeCharactersEnd(const QByteArray &bytes, int requested)
{
    // Autoselect comes back from ReadingCodepage without a mark check, so the UTF-16 mark is
    // looked for here.
    int cp = ReadingCodepage(requested, bytes);
    if (cp == cpAutoselect)
        if (const int mark = ReadUtf16Mark(bytes))
            cp = mark;
    qsizetype end = bytes.size();
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    if (cp == cpUtf16LE || cp == cpUtf16BE) {
        // An odd last byte is half a unit and is dropped: 9 bytes keep 8.
        end &= ~qsizetype(1);
        if (end >= 2) {
            // The last unit is assembled in the file's byte order; a high surrogate there lost its
            // low half to the cut.
            const uint unit = cp == cpUtf16LE ? uint(b[end - 1]) << 8 | b[end - 2] : uint(b[end - 2]) << 8 | b[end - 1];
            if (unit >= 0xD800 && unit < 0xDC00) // the first half of a pair
                end -= 2;
        }
        return end;
    }
    // Autoselect without a UTF-16 mark is cut as UTF-8; a single-byte page has no partial
    // characters.
    if (cp == cpUtf8 || cp == cpAutoselect)
        return CompleteUtf8End(bytes.constData(), 0, end);
    if (IsSingleByteCodepage(cp))
        return end;
    // Other multi-byte pages: a line break is always between characters.
    const qsizetype lf = bytes.lastIndexOf('\n');
    // With no LF the head is kept whole.
    return lf >= 0 ? lf + 1 : end;
}

} // namespace

TLoadedText LoadPreviewText(const QString &path, int requestedCodepage, qsizetype maxBytes)
{
    TLoadedText r;
    if (const TReadableCheck check = CheckReadableFile(path); !check) {
        r.error = check.error;
        return r;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.error = file.errorString();
        return r;
    }
    const qint64 size = file.size();
    QByteArray bytes = file.read(qMin<qint64>(size, maxBytes));
    if (file.error() != QFileDevice::NoError) {
        r.error = file.errorString();
        return r;
    }
    // Only a head shorter than the file is cut; a whole file may end with any bytes.
    if (bytes.size() < size)
        bytes.truncate(completeCharactersEnd(bytes, requestedCodepage));
    return DecodeTextFile(std::move(bytes), requestedCodepage);
}

} // namespace Korvex
