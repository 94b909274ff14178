/*
 * Maps the offered code pages to iconv converter names and decodes or encodes text between them
 * and UTF-8. UTF-8 and UTF-16 are handled in place, pages with a TSingleByteTable go through that
 * table, and all other pages go through iconv. Whether iconv supports a page is probed lazily,
 * once per row, with the results kept in shared atomic slots that KnownCodepages, FindCodepage and
 * PrefetchCodepages all read. TStreamDecoder decodes block by block, holding an incomplete
 * character until the next call. A page that is unknown or unsupported falls back to the system's
 * ANSI page, and failing that to 28591; byte-order-mark helpers and a Cyrillic guess from byte
 * counts complete the set.
 */
#include "encodings/Codepage.h"

#include "encodings/SingleByteTable.h"
#include "encodings/Utf8.h"
#include "platform/SystemCodepage.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <iterator>
#include <thread>
#include <cstring>
#include <iconv.h>

namespace Korvex {

namespace {

// An empty iconvName marks a page that is decoded here without iconv, and rowSupported counts such
// a page as supported without probing it.
struct CodepageRow {
    int codepage;
    const char *iconvName;
    const char *description; // registered description, or "" for a plain name
    bool singleByte;
};

// The code pages Korvex offers. Descriptions are the familiar ones of the
// Windows code-page database; the pages without one appear under the C
// library's name.
constexpr CodepageRow kRows[] = {
    {37, "IBM037", "IBM EBCDIC (US-Canada)", true},
    {437, "IBM437", "OEM United States", true},
    {500, "IBM500", "IBM EBCDIC (International)", true},
    {708, "ASMO-708", "Arabic (ASMO 708)", true},
    {737, "CP737", "Greek (DOS)", true},
    {775, "CP775", "Baltic (DOS)", true},
    {850, "CP850", "Western European (DOS)", true},
    {852, "CP852", "Central European (DOS)", true},
    {855, "CP855", "OEM Cyrillic", true},
    {857, "CP857", "Turkish (DOS)", true},
    {858, "CP858", "OEM Multilingual Latin I", true},
    {860, "CP860", "Portuguese (DOS)", true},
    {861, "CP861", "Icelandic (DOS)", true},
    {862, "CP862", "Hebrew (DOS)", true},
    {863, "CP863", "French Canadian (DOS)", true},
    {864, "CP864", "Arabic (864)", true},
    {865, "CP865", "Nordic (DOS)", true},
    {866, "CP866", "Cyrillic (DOS)", true},
    {869, "CP869", "Greek, Modern (DOS)", true},
    {870, "IBM870", "IBM EBCDIC (Multilingual Latin-2)", true},
    {874, "WINDOWS-874", "Thai (Windows)", true},
    {875, "IBM875", "IBM EBCDIC (Greek Modern)", true},
    {932, "CP932", "Japanese (Shift-JIS)", false},
    {936, "CP936", "Chinese Simplified (GB2312)", false},
    {949, "CP949", "Korean", false},
    {950, "BIG5", "Chinese Traditional (Big5)", false},
    {1026, "IBM1026", "IBM EBCDIC (Turkish Latin-5)", true},
    {1047, "IBM1047", "IBM Latin-1", true},
    {1124, "IBM1124", "", true},
    {1125, "CP1125", "", true},
    {1140, "IBM1140", "IBM EBCDIC (US-Canada-Euro)", true},
    {1141, "IBM1141", "IBM EBCDIC (Germany-Euro)", true},
    {1142, "IBM1142", "IBM EBCDIC (Denmark-Norway-Euro)", true},
    {1143, "IBM1143", "IBM EBCDIC (Finland-Sweden-Euro)", true},
    {1144, "IBM1144", "IBM EBCDIC (Italy-Euro)", true},
    {1145, "IBM1145", "IBM EBCDIC (Spain-Euro)", true},
    {1146, "IBM1146", "IBM EBCDIC (UK-Euro)", true},
    {1147, "IBM1147", "IBM EBCDIC (France-Euro)", true},
    {1148, "IBM1148", "IBM EBCDIC (International-Euro)", true},
    {1149, "IBM1149", "IBM EBCDIC (Icelandic-Euro)", true},
    {1200, "", "Unicode", false},
    {1201, "", "Unicode Big Endian", false},
    {1250, "CP1250", "Central European (Windows)", true},
    {1251, "CP1251", "Cyrillic (Windows)", true},
    {1252, "CP1252", "Western European (Windows)", true},
    {1253, "CP1253", "Greek (Windows)", true},
    {1254, "CP1254", "Turkish (Windows)", true},
    {1255, "CP1255", "Hebrew (Windows)", true},
    {1256, "CP1256", "Arabic (Windows)", true},
    {1257, "CP1257", "Baltic (Windows)", true},
    {1258, "CP1258", "Vietnamese (Windows)", true},
    {1361, "JOHAB", "Korean (Johab)", false},
    {10000, "MACINTOSH", "Western European (Mac)", true},
    {10007, "MAC-CYRILLIC", "Cyrillic (Mac)", true},
    {10017, "MACUKRAINIAN", "Ukrainian (Mac)", true},
    {10029, "MAC-CENTRALEUROPE", "Central European (Mac)", true},
    {10079, "MAC-IS", "Icelandic (Mac)", true},
    {12000, "UTF-32LE", "Unicode (UTF-32)", false},
    {12001, "UTF-32BE", "Unicode (UTF-32 Big-Endian)", false},
    {20127, "ANSI_X3.4-1968", "US-ASCII", true},
    {20273, "IBM273", "IBM EBCDIC (Germany)", true},
    {20277, "IBM277", "IBM EBCDIC (Denmark-Norway)", true},
    {20278, "IBM278", "IBM EBCDIC (Finland-Sweden)", true},
    {20280, "IBM280", "IBM EBCDIC (Italy)", true},
    {20284, "IBM284", "IBM EBCDIC (Spain)", true},
    {20285, "IBM285", "IBM EBCDIC (UK)", true},
    {20290, "IBM290", "IBM EBCDIC (Japanese katakana)", true},
    {20297, "IBM297", "IBM EBCDIC (France)", true},
    {20420, "IBM420", "IBM EBCDIC (Arabic)", true},
    {20423, "IBM423", "IBM EBCDIC (Greek)", true},
    {20424, "IBM424", "IBM EBCDIC (Hebrew)", true},
    {20866, "KOI8-R", "Cyrillic (KOI8-R)", true},
    {20871, "IBM871", "IBM EBCDIC (Icelandic)", true},
    {20880, "IBM880", "IBM EBCDIC (Cyrillic Russian)", true},
    {20905, "IBM905", "IBM EBCDIC (Turkish)", true},
    {20932, "EUC-JP", "Japanese (JIS 0208-1990 and 0212-1990)", false},
    {20936, "GB2312", "Chinese Simplified (GB2312-80)", false},
    {21025, "IBM1025", "IBM EBCDIC (Cyrillic Serbian-Bulgarian)", true},
    {21866, "KOI8-U", "Cyrillic (KOI8-U)", true},
    {28591, "ISO-8859-1", "Western European (ISO)", true},
    {28592, "ISO-8859-2", "Central European (ISO)", true},
    {28593, "ISO-8859-3", "Latin 3 (ISO)", true},
    {28594, "ISO-8859-4", "Baltic (ISO)", true},
    {28595, "ISO-8859-5", "Cyrillic (ISO)", true},
    {28596, "ISO-8859-6", "Arabic (ISO)", true},
    {28597, "ISO-8859-7", "Greek (ISO)", true},
    {28598, "ISO-8859-8", "Hebrew (ISO-Visual)", true},
    {28599, "ISO-8859-9", "Turkish (ISO)", true},
    {28600, "ISO-8859-10", "", true},
    {28601, "ISO-8859-11", "", true},
    {28603, "ISO-8859-13", "Estonian (ISO)", true},
    {28604, "ISO-8859-14", "", true},
    {28605, "ISO-8859-15", "Latin 9 (ISO)", true},
    {28606, "ISO-8859-16", "", true},
    {38598, "ISO-8859-8", "Hebrew (ISO-Logical)", true},
    {50220, "ISO-2022-JP", "Japanese (JIS)", false},
    {50225, "ISO-2022-KR", "Korean (ISO)", false},
    {51932, "EUC-JP", "Japanese (EUC)", false},
    {51936, "EUC-CN", "Chinese Simplified (EUC)", false},
    {51949, "EUC-KR", "Korean (EUC)", false},
    {54936, "GB18030", "Chinese Simplified (GB18030)", false},
    {65000, "UTF-7", "Unicode (UTF-7)", false},
    {65001, "", "Unicode (UTF-8)", false},
};

// A page counts as supported only if iconv opens converters in both directions, to UTF-8 and from
// UTF-8. Each converter is closed right after it opens.
bool iconvSupports(const char *name)
{
    iconv_t a = iconv_open("UTF-8", name);
    if (a == iconv_t(-1))
        return false;
    iconv_close(a);
    iconv_t b = iconv_open(name, "UTF-8");
    if (b == iconv_t(-1))
        return false;
    iconv_close(b);
    return true;
}

// Every row as it stands in the table, unprobed: cheap to make.
const QList<TCodepageInfo> &allRows()
{
    // Never destroyed: the prefetch thread may still read it while the process ends.
    static const QList<TCodepageInfo> *const rows = [] {
        // Allocated on the heap and never freed, so the list outlives every static destructor.
        auto *list = new QList<TCodepageInfo>;
        for (const CodepageRow &r : kRows)
            list->append({r.codepage, QByteArray(r.iconvName), QString::fromLatin1(r.description), r.singleByte});
        return list;
    }();
    return *rows;
}

// Opening a converter loads a C-library module, so each page is asked about once,
// when it is first needed, not all at start-up. 0 unknown, 1 supported, -1 not.
std::atomic<signed char> &supportState(qsizetype row)
{
    // Zero-initialised, so every row starts as unknown. The indices run parallel to kRows and
    // allRows.
    static std::atomic<signed char> states[std::size(kRows)] = {};
    return states[row];
}

bool rowSupported(qsizetype row)
{
    // UTF-8 and the two UTF-16 rows have an empty iconv name and are always reported as supported.
    const TCodepageInfo &info = allRows().at(row);
    if (info.iconvName.isEmpty())
        return true;
    std::atomic<signed char> &state = supportState(row);
    // Relaxed order is enough here. Two threads that race on the same row both probe it and both
    // store the same answer, so the only cost is one repeated probe.
    signed char known = state.load(std::memory_order_relaxed);
    if (known == 0) {
        known = iconvSupports(info.iconvName.constData()) ? 1 : -1;
        state.store(known, std::memory_order_relaxed);
    }
    return known > 0;
}

void appendUtf8(QByteArray &out, quint32 cp)
{
    // Four bytes hold the longest UTF-8 sequence, and out grows by exactly the count Utf8::encode
    // returns.
    char buf[4];
    out.append(buf, Utf8::encode(cp, buf));
}

// An odd last byte is ignored. A high surrogate that has no low surrogate after it, and a lone low
// surrogate, are each encoded on their own. Example: D83D followed by DE00 gives 0x10000 + (0x3D
// << 10) + 0x200 = U+1F600.
QByteArray decodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype units = bytes.size() / 2;
    QByteArray out;
    out.reserve(units * 3 / 2 + 16);
    auto unit = [&](qsizetype i) {
        return bigEndian ? quint16(p[2 * i] << 8 | p[2 * i + 1]) : quint16(p[2 * i + 1] << 8 | p[2 * i]);
    };
    for (qsizetype i = 0; i < units; ++i) {
        quint32 u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const quint32 low = unit(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        appendUtf8(out, u);
    }
    return out;
}

// Runs bytes through an open iconv descriptor, appending UTF-8 to out. With last,
// the stream is flushed and an incomplete character at the end becomes U+FFFD;
// without, it is left unread. Returns how many bytes were left unread.
qsizetype runIconv(iconv_t cd, QByteArrayView bytes, bool last, QByteArray &out)
{
    // done starts at the existing size, so the new text is appended after anything already in out.
    qsizetype done = out.size();
    out.resize(done + bytes.size() * 2 + 16);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    for (bool flushed = false; !flushed;) {
        // With no input left and no last flag, the loop stops without flushing, so the state of a
        // stateful page carries over to the next piece.
        if (!inLeft && !last)
            break;
        char *o = out.data() + done;
        size_t oLeft = size_t(out.size() - done);
        size_t r;
        if (inLeft) {
            r = iconv(cd, &in, &inLeft, &o, &oLeft);
        } else {
            // A null input asks iconv to write any sequence that closes the shift state. Only a
            // successful flush ends the loop.
            r = iconv(cd, nullptr, nullptr, &o, &oLeft);
            flushed = r != size_t(-1);
        }
        // errno is saved at once, before any later call can overwrite it.
        const int err = errno;
        done = o - out.data();
        if (r != size_t(-1))
            continue;
        // The buffer also grows when fewer than 3 bytes are free, because a U+FFFD replacement
        // needs 3 bytes. The failed step is then retried with room to spare.
        if (err == E2BIG || out.size() - done < 3) {
            out.resize(out.size() * 2 + 64);
            continue;
        }
        // The rest of the character is in the next piece.
        if (err == EINVAL && !last)
            break;
        // A byte that starts no character of the page: U+FFFD, go on after it.
        std::memcpy(out.data() + done, "\xEF\xBF\xBD", 3);
        done += 3;
        // A flush that fails leaves no input to skip, so the replacement is the last thing
        // written.
        if (!inLeft)
            break;
        ++in;
        --inLeft;
        // The skipped byte may have left the converter mid-sequence, so its state is reset before
        // conversion goes on.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(done);
    // Only a character that is incomplete at the end of a piece without last leaves bytes unread;
    // in every other case this returns 0.
    return qsizetype(inLeft);
}

// A one-shot decode with a fresh converter. A page that iconv cannot open gives an empty result.
QByteArray decodeIconv(QByteArrayView bytes, const char *name)
{
    iconv_t cd = iconv_open("UTF-8", name);
    if (cd == iconv_t(-1))
        return QByteArray();
    QByteArray out;
    runIconv(cd, bytes, true, out);
    iconv_close(cd);
    return out;
}

TEncodedBytes encodeSingle(QByteArrayView utf8, const TSingleByteTable &t)
{
    TEncodedBytes r;
    // Each UTF-8 sequence becomes exactly one byte, so the input length is always enough space.
    r.bytes.resize(utf8.size());
    char *o = r.bytes.data();
    const uchar *p = reinterpret_cast<const uchar *>(utf8.data());
    const uchar *const end = p + utf8.size();
    // The page's own byte for '?' is used, for example in EBCDIC pages, and plain 0x3F only when
    // the page has no '?'.
    const int question = t.Encode('?') >= 0 ? t.Encode('?') : '?';
    const bool ascii = t.AsciiIdentity();
    while (p < end) {
        // Plain ASCII bytes are copied without decoding, but only when the table maps ASCII to
        // itself.
        if (ascii && *p < 0x80) {
            *o++ = char(*p++);
            continue;
        }
        qint32 cp;
        p += Utf8::decode(p, end, cp);
        // A negative cp is invalid UTF-8, and it is counted as unrepresentable just like a
        // character the page lacks.
        const int b = cp >= 0 ? t.Encode(quint32(cp)) : -1;
        if (b < 0)
            r.unrepresentable = true;
        *o++ = char(b >= 0 ? b : question);
    }
    r.bytes.resize(o - r.bytes.data());
    return r;
}

TEncodedBytes encodeUtf16(QByteArrayView utf8, bool bigEndian)
{
    TEncodedBytes r;
    // At most two output bytes per input byte: a 1-byte sequence gives 2 and a 4-byte sequence
    // gives a 4-byte surrogate pair. Example: U+1F600 gives D83D followed by DE00.
    r.bytes.resize(utf8.size() * 2);
    char *o = r.bytes.data();
    auto put = [&](quint16 u) {
        // Big-endian puts the high byte first, little-endian puts it second.
        o[bigEndian ? 0 : 1] = char(u >> 8);
        o[bigEndian ? 1 : 0] = char(u & 0xFF);
        o += 2;
    };
    const uchar *p = reinterpret_cast<const uchar *>(utf8.data());
    const uchar *const end = p + utf8.size();
    while (p < end) {
        qint32 cp;
        p += Utf8::decode(p, end, cp, true);
        if (cp < 0) {
            r.unrepresentable = true;
            put('?');
        } else if (cp >= 0x10000) {
            put(quint16(0xD800 + ((cp - 0x10000) >> 10)));
            put(quint16(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            put(quint16(cp));
        }
    }
    r.bytes.resize(o - r.bytes.data());
    return r;
}

// A page that iconv cannot open gives empty bytes with unrepresentable left false.
TEncodedBytes encodeIconv(QByteArrayView utf8, const char *name)
{
    TEncodedBytes r;
    iconv_t cd = iconv_open(name, "UTF-8");
    if (cd == iconv_t(-1))
        return r;
    QByteArray &out = r.bytes;
    out.resize(utf8.size() * 2 + 16);
    char *in = const_cast<char *>(utf8.data());
    size_t inLeft = size_t(utf8.size());
    qsizetype done = 0;
    // A writable array, because iconv takes a non-const char ** for its input.
    char question[] = "?";
    for (bool flushed = false; !flushed;) {
        char *o = out.data() + done;
        size_t oLeft = size_t(out.size() - done);
        size_t res;
        if (inLeft) {
            res = iconv(cd, &in, &inLeft, &o, &oLeft);
        } else {
            res = iconv(cd, nullptr, nullptr, &o, &oLeft);
            flushed = res != size_t(-1);
        }
        const int err = errno;
        done = o - out.data();
        if (res != size_t(-1))
            continue;
        if (err == E2BIG) {
            out.resize(out.size() * 2 + 64);
            continue;
        }
        // Unrepresentable character or invalid byte: "?" through the same
        // converter, so shift states of stateful pages stay right.
        qint32 cp;
        // Exactly one UTF-8 sequence, as Utf8::decode measures it, is skipped, and one '?' stands
        // for it.
        const int len = Utf8::decode(reinterpret_cast<const uchar *>(in),
            reinterpret_cast<const uchar *>(in) + inLeft, cp);
        in += len;
        inLeft -= size_t(len);
        r.unrepresentable = true;
        for (;;) {
            char *q = question;
            size_t qLeft = 1;
            o = out.data() + done;
            oLeft = size_t(out.size() - done);
            // This loop retries only when iconv reports E2BIG. On success or on any other error it
            // keeps whatever was written and moves on.
            if (iconv(cd, &q, &qLeft, &o, &oLeft) != size_t(-1) || errno != E2BIG) {
                done = o - out.data();
                break;
            }
            out.resize(out.size() * 2 + 64);
        }
    }
    iconv_close(cd);
    out.resize(done);
    return r;
}

} // namespace

// The first call probes every row, which may open many converters. Later calls return the cached
// list of supported rows in table order.
const QList<TCodepageInfo> &KnownCodepages()
{
    // Never destroyed, like the rows it lists.
    static const QList<TCodepageInfo> *const known = [] {
        auto *list = new QList<TCodepageInfo>;
        for (qsizetype i = 0; i < allRows().size(); ++i) {
            if (rowSupported(i))
                list->append(allRows().at(i));
        }
        return list;
    }();
    return *known;
}

// The first row with the number wins. A row that iconv does not support yields nullptr, just as an
// unknown number does.
const TCodepageInfo *FindCodepage(int codepage)
{
    const QList<TCodepageInfo> &rows = allRows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).codepage == codepage)
            return rowSupported(i) ? &rows.at(i) : nullptr;
    }
    return nullptr;
}

// Starts at most one background thread, which warms the support states and the KnownCodepages
// list. The thread stays joinable until exit, so later calls start nothing new.
void PrefetchCodepages()
{
    // Joined at exit: the probe must not outlive the C library's converter state.
    struct TPrefetch {
        std::thread worker;
        ~TPrefetch()
        {
            if (worker.joinable())
                worker.join();
        }
    };
    // A function-local static, so its destructor joins the worker during static destruction.
    static TPrefetch prefetch;
    if (!prefetch.worker.joinable())
        prefetch.worker = std::thread([] { KnownCodepages(); });
}

bool IsCodepageSupported(int codepage)
{
    return FindCodepage(codepage) != nullptr;
}

// False for unknown and unsupported pages, and also for the UTF-8, UTF-16 and other multibyte
// rows.
bool IsSingleByteCodepage(int codepage)
{
    const TCodepageInfo *info = FindCodepage(codepage);
    return info && info->singleByte;
}

// A single-byte default is kept as it is. Otherwise a Windows page is chosen by language; for
// example, Serbian in Latin script gives 1250, Serbian in other scripts gives 1251, and any
// language not listed gives 1252.
int LegacyCodepage(int defaultCodepage, QLocale::Language language, QLocale::Script script)
{
    if (IsSingleByteCodepage(defaultCodepage))
        return defaultCodepage;
    switch (language) {
    case QLocale::Russian: case QLocale::Ukrainian: case QLocale::Belarusian: case QLocale::Bulgarian:
    case QLocale::Macedonian: case QLocale::Kazakh: case QLocale::Kyrgyz: case QLocale::Tatar:
        return 1251;
    case QLocale::Serbian:
        return script == QLocale::LatinScript ? 1250 : 1251;
    case QLocale::Polish: case QLocale::Czech: case QLocale::Slovak: case QLocale::Hungarian:
    case QLocale::Slovenian: case QLocale::Croatian: case QLocale::Romanian: case QLocale::Albanian:
    case QLocale::Bosnian:
        return 1250;
    case QLocale::Greek: return 1253;
    case QLocale::Turkish: case QLocale::Azerbaijani: return 1254;
    case QLocale::Hebrew: return 1255;
    case QLocale::Arabic: case QLocale::Persian: case QLocale::Urdu: return 1256;
    case QLocale::Estonian: case QLocale::Latvian: case QLocale::Lithuanian: return 1257;
    case QLocale::Vietnamese: return 1258;
    case QLocale::Thai: return 874;
    default: return 1252;
    }
}

// The page DecodeToUtf8 reads a request with: an unknown page reads as the
// system's, failing that as Latin-1.
static int decodingCodepage(int codepage)
{
    // Example: page 99999 is not in the table, so it becomes the system ANSI page if that page
    // differs from 99999 and is supported, and 28591 otherwise.
    if (codepage == cpUtf8 || codepage == cpUtf16LE || codepage == cpUtf16BE || TSingleByteTable::Get(codepage)
        || FindCodepage(codepage))
        return codepage;
    const int sys = SystemAnsiCodepage();
    return sys != codepage && IsCodepageSupported(sys) ? sys : 28591;
}

QByteArray DecodeToUtf8(QByteArrayView bytes, int codepage)
{
    // UTF-8 bytes are copied unchanged, including any invalid sequences.
    switch (codepage) {
    case cpUtf8:
        return bytes.toByteArray();
    case cpUtf16LE:
    case cpUtf16BE:
        return decodeUtf16(bytes, codepage == cpUtf16BE);
    default:
        break;
    }
    if (const TSingleByteTable *t = TSingleByteTable::Get(codepage))
        return t->DecodeToUtf8(bytes);
    const TCodepageInfo *info = FindCodepage(codepage);
    if (!info)
        return DecodeToUtf8(bytes, decodingCodepage(codepage));
    return decodeIconv(bytes, info->iconvName.constData());
}

// Resolves the page the same way DecodeToUtf8 does. An iconv converter is opened only for pages
// that are neither built in nor table-based, so FIconv stays null for those pages and when the
// open fails.
TStreamDecoder::TStreamDecoder(int codepage)
    : FCodepage(decodingCodepage(codepage)), FIconv(nullptr)
{
    if (FCodepage == cpUtf8 || FCodepage == cpUtf16LE || FCodepage == cpUtf16BE || TSingleByteTable::Get(FCodepage))
        return;
    if (const TCodepageInfo *info = FindCodepage(FCodepage)) {
        iconv_t cd = iconv_open("UTF-8", info->iconvName.constData());
        if (cd != iconv_t(-1))
            FIconv = cd;
    }
}

TStreamDecoder::~TStreamDecoder()
{
    if (FIconv)
        iconv_close(iconv_t(FIconv));
}

void TStreamDecoder::Decode(QByteArrayView bytes, bool last, QByteArray &out)
{
    if (!FIconv) {
        // UTF-8 and single-byte pages decode byte by byte; a page iconv cannot
        // open decodes to nothing, as the whole-text decoder does.
        if (FCodepage == cpUtf16LE || FCodepage == cpUtf16BE) {
            // An odd byte and the first half of a surrogate pair wait for the rest.
            const QByteArray joined = FCarry + bytes.toByteArray();
            // cut is the number of bytes decoded now. Example with no last flag: 5 joined bytes
            // round down to 4, and if the unit in bytes 2–3 is a high surrogate, cut drops to 2
            // and bytes 2–4 are carried.
            qsizetype cut = joined.size();
            if (!last) {
                cut &= ~qsizetype(1);
                if (cut >= 2) {
                    const auto *p = reinterpret_cast<const uchar *>(joined.constData()) + cut - 2;
                    const uint unit = FCodepage == cpUtf16BE ? uint(p[0]) << 8 | p[1] : uint(p[1]) << 8 | p[0];
                    if (unit >= 0xD800 && unit < 0xDC00)
                        cut -= 2;
                }
            }
            // With last, cut covers everything, so FCarry becomes empty and decodeUtf16 drops any
            // odd final byte.
            FCarry = joined.sliced(cut);
            out.append(DecodeToUtf8(QByteArrayView(joined).first(cut), FCodepage));
        } else if (FCodepage == cpUtf8 || TSingleByteTable::Get(FCodepage)) {
            out.append(DecodeToUtf8(bytes, FCodepage));
        }
        return;
    }
    // With nothing carried, the block goes to iconv directly and is not copied.
    if (FCarry.isEmpty()) {
        const qsizetype left = runIconv(iconv_t(FIconv), bytes, last, out);
        // The unread tail is the start of a character that the next block completes.
        FCarry = bytes.last(left).toByteArray();
        return;
    }
    const QByteArray joined = FCarry + bytes.toByteArray();
    const qsizetype left = runIconv(iconv_t(FIconv), joined, last, out);
    // joined holds the carried bytes first, so its last left bytes are the unread tail.
    FCarry = joined.last(left);
}

// Falls back the same way decoding does: system ANSI page if it differs and is supported, else
// 28591.
TEncodedBytes EncodeFromUtf8(QByteArrayView utf8, int codepage)
{
    switch (codepage) {
    case cpUtf8:
        return {utf8.toByteArray(), false};
    case cpUtf16LE:
    case cpUtf16BE:
        return encodeUtf16(utf8, codepage == cpUtf16BE);
    default:
        break;
    }
    if (const TSingleByteTable *t = TSingleByteTable::Get(codepage))
        return encodeSingle(utf8, *t);
    const TCodepageInfo *info = FindCodepage(codepage);
    if (!info) {
        const int sys = SystemAnsiCodepage();
        return EncodeFromUtf8(utf8, sys != codepage && IsCodepageSupported(sys) ? sys : 28591);
    }
    return encodeIconv(utf8, info->iconvName.constData());
}

QByteArray ConvertText(const QByteArray &text, int sourceCodepage, int targetCodepage)
{
    // The same page returns the input unchanged, even if it holds bytes that the page cannot
    // represent.
    if (sourceCodepage == targetCodepage)
        return text;
    const TSingleByteTable *from = TSingleByteTable::Get(sourceCodepage);
    const TSingleByteTable *to = TSingleByteTable::Get(targetCodepage);
    if (from && to) {
        // Byte for byte through a 256-entry map: same length, no UTF-8 in between.
        char map[256];
        const int question = to->Encode('?') >= 0 ? to->Encode('?') : '?';
        for (int b = 0; b < 256; ++b) {
            const int t = to->Encode(from->Decode(uchar(b)));
            map[b] = char(t >= 0 ? t : question);
        }
        QByteArray out(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            out[i] = map[uchar(text[i])];
        return out;
    }
    // This path throws away the unrepresentable flag and returns only the bytes.
    return EncodeFromUtf8(DecodeToUtf8(text, sourceCodepage), targetCodepage).bytes;
}

void ConvertLines(QList<QByteArray> &lines, int sourceCodepage, int targetCodepage)
{
    if (sourceCodepage == targetCodepage)
        return;
    // Each line is converted on its own, so a stateful iconv page starts every line in its initial
    // shift state.
    for (QByteArray &line : lines)
        line = ConvertText(line, sourceCodepage, targetCodepage);
}

int DetectCyrillicCodepage(const quint64 (&h)[256])
{
    // w counts the CP1251 lowercase letters and ё, d counts the CP866 letter ranges, and k counts
    // the KOI8-R lowercase range. Bytes E0–EF count toward both w and d.
    quint64 w = h[0xB8], d = 0, k = 0;
    for (int b = 0xE0; b <= 0xFF; ++b)
        w += h[b];
    for (int b = 0x80; b <= 0xAF; ++b)
        d += h[b];
    for (int b = 0xE0; b <= 0xEF; ++b)
        d += h[b];
    for (int b = 0xC0; b <= 0xDF; ++b)
        k += h[b];
    // A page needs a strict lead over both others to win. Example: 10 bytes at E0 and 5 at C0 give
    // w = 10, d = 10, k = 5; no page leads, but w > 0, so the result is 1251.
    if (w > d && w > k)
        return 1251;
    if (d > w && d > k)
        return 866;
    if (k > w && k > d)
        return 20866;
    if (w > 0)
        return 1251;
    // Reached only when no byte in the three ranges occurs at all.
    return SystemAnsiCodepage();
}

int DetectCyrillicCodepage(QByteArrayView text)
{
    quint64 h[256];
    ByteHistogram(text, h);
    return DetectCyrillicCodepage(h);
}

int ReadUtf16Mark(QByteArrayView head)
{
    if (head.size() < 2)
        return 0;
    // The first two bytes are read as a little-endian number. FF FE gives 0xFEFF, which means
    // UTF-16LE; FE FF gives 0xFFFE, which means UTF-16BE. Fewer than two bytes give 0.
    const quint16 v = quint16(uchar(head[0]) | uchar(head[1]) << 8);
    return v == 0xFEFF ? cpUtf16LE : v == 0xFFFE ? cpUtf16BE : 0;
}

static QByteArray fileHead(const QString &path, int n)
{
    QFile f(path);
    // A file that cannot be opened gives an empty head, which the callers read as having no mark.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.read(n);
}

int ReadUtf16Mark(const QString &path)
{
    return ReadUtf16Mark(fileHead(path, 2));
}

bool HasUtf8Mark(QByteArrayView head)
{
    return head.size() >= 3 && head.first(3) == QByteArrayView("\xEF\xBB\xBF");
}

bool HasUtf8Mark(const QString &path)
{
    return HasUtf8Mark(fileHead(path, 3));
}

void SwapUtf16Bytes(QByteArray &text)
{
    char *p = text.data();
    // An odd last byte stays where it is.
    for (qsizetype i = 0; i + 1 < text.size(); i += 2)
        std::swap(p[i], p[i + 1]);
}

} // namespace Korvex
