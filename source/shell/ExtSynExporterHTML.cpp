/*
 * Turns styled UTF-8 pieces into a full HTML page, a source fragment or a clipboard fragment.
 * Begin copies the look, builds one opening span per attribute, maps each lexer style to a run,
 * sizes a raw output buffer and writes the head. AddText walks each piece, switching spans when
 * the attribute changes and escaping each character for the chosen code page, and End closes
 * everything. Output collects in FOut through FBuf and FLen and reaches the sink when it passes a
 * megabyte, or when makeRoom needs the space for a long write. SetCodepage decides whether
 * non-ASCII goes out as UTF-8 bytes, single-byte table bytes, Latin-1 entity names or numeric
 * references.
 */
#include "shell/ExtSynExporterHTML.h"

#include "encodings/SingleByteTable.h"

#include <cstdio>

namespace Korvex {

namespace {

constexpr qsizetype kPieceSize = 1 << 20;

// HTML 4 names of the Latin-1 characters 161..255.
const char *const kLatin1Names[] = {
    "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",
    "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34",
    "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave",
    "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve",
    "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",
    "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",
    "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave", "uacute",
    "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};
// The table must hold exactly one name per code from 161 to 255, since writeChar indexes it by cp
// - 161.
static_assert(sizeof(kLatin1Names) / sizeof(*kLatin1Names) == 255 - 161 + 1);

// Text for an attribute value: the HTML specials as entities.
QByteArray escapeAttribute(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

// A font name as a quoted CSS string inside a double-quoted attribute.
QByteArray cssFontName(const QString &name)
{
    QString quoted;
    for (const QChar c : name) {
        // A backslash or single quote gets a backslash for the CSS string, and characters below
        // 0x20 are dropped. The result is then HTML-escaped for the surrounding double-quoted
        // attribute.
        if (c == QLatin1Char('\\') || c == QLatin1Char('\''))
            quoted += QLatin1Char('\\');
        if (c.unicode() >= 0x20)
            quoted += c;
    }
    return "'" + escapeAttribute(quoted) + "'";
}

} // namespace

TExtSynExporterHTML::TExtSynExporterHTML(TExportSink sink) : FSink(std::move(sink)) {}

TExtSynExporterHTML::~TExtSynExporterHTML() = default;

const QList<TExportCodepage> &TExtSynExporterHTML::Codepages()
{
    static const QList<TExportCodepage> pages{
        {"Cyrillic (Windows)", 1251, "windows-1251"},  {"Cyrillic (DOS)", 866, "ibm866"},
        {"Cyrillic (KOI8-R)", 20866, "koi8-r"},        {"Cyrillic (Mac)", 10007, "x-mac-cyrillic"},
        {"Cyrillic (ISO)", 28595, "iso-8859-5"},       {"Western European (ISO)", 28591, "iso-8859-1"},
        {"Unicode (UTF-8)", 65001, "utf-8"},
    };
    return pages;
}

bool TExtSynExporterHTML::SetCodepage(int codepage)
{
    // UTF-8 is set first, so a refused page leaves the exporter in UTF-8 rather than in the
    // previous setting.
    FCodepage = 65001;
    FTable = nullptr;
    FLatin1Entities = false;
    if (codepage == 65001)
        return true;
    bool listed = false;
    for (const TExportCodepage &page : Codepages())
        listed = listed || page.Codepage == codepage;
    // A page must be in the export list and also have a single-byte table; 65001 needs no table
    // and has already returned above.
    const TSingleByteTable *table = listed ? TSingleByteTable::Get(codepage) : nullptr;
    if (!table)
        return false;
    FCodepage = codepage;
    FTable = table;
    // Only ISO 8859-1 writes named entities for the characters 161 to 255.
    FLatin1Entities = codepage == 28591;
    return true;
}

QString TExtSynExporterHTML::Charset() const
{
    for (const TExportCodepage &page : Codepages())
        if (page.Codepage == FCodepage)
            return QString::fromLatin1(page.Charset);
    return QStringLiteral("utf-8");
}

void TExtSynExporterHTML::flush()
{
    // Only the written prefix of the buffer is sent; FOut keeps its size and is reused.
    if (FLen > 0)
        FSink(QByteArrayView(FBuf, FLen));
    FLen = 0;
}

void TExtSynExporterHTML::makeRoom(qsizetype n)
{
    flush();
    // After the flush the whole buffer is free. It grows only for a single write longer than the
    // buffer itself, and FBuf is taken again because resizing may move the data.
    if (n > FOut.size()) {
        FOut.resize(n);
        FBuf = FOut.data();
    }
}

void TExtSynExporterHTML::writeHeader()
{
    const QByteArray crlf = "\r\n";
    put("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>\r\n<head>\r\n");
    put("<title>" + escapeAttribute(Title) + "</title>\r\n");
    put("<meta name=\"generator\" content=\"ExtSynEdit HTML exporter\">\r\n");
    put("<meta http-equiv=\"content-type\" content=\"text/html; charset=" + Charset().toLatin1() + "\">\r\n");
    put("<style type=\"text/css\">\r\n<!--\r\n");
    put("body { color: " + HtmlColor(FLook.Color) + "; background-color: " + HtmlColor(FLook.Background) + "; }\r\n");
    // Several attributes may share a class name: only the first one's rule is written, and
    // attributes without a class are skipped.
    QList<QString> written;
    for (const TExportAttribute &a : std::as_const(FLook.Attributes)) {
        if (a.ClassName.isEmpty() || written.contains(a.ClassName))
            continue;
        written.append(a.ClassName);
        QByteArray rule = "." + a.ClassName.toLatin1() + " { ";
        if (a.Foreground >= 0)
            rule += "color: " + HtmlColor(a.Foreground) + "; ";
        if (a.FontStyle & 1)
            rule += "font-weight: bold; ";
        if (a.FontStyle & 2)
            rule += "font-style: italic; ";
        if (a.FontStyle & 4)
            rule += "text-decoration: underline; ";
        if (a.FontStyle & 8)
            rule += "text-decoration: line-through; ";
        put(rule + "}" + crlf);
    }
    put("-->\r\n</style>\r\n</head>\r\n<body>\r\n");
}

void TExtSynExporterHTML::Begin(const TExportLook &look)
{
    FLook = look;
    FOpenTags.clear();
    qsizetype longestTag = 0;
    for (const TExportAttribute &a : std::as_const(FLook.Attributes)) {
        // An attribute without a class gets an empty tag, which keeps FOpenTags indexed like
        // FLook.Attributes.
        FOpenTags.append(a.ClassName.isEmpty() ? QByteArray()
                                               : "<span class=\"" + a.ClassName.toLatin1() + "\">");
        longestTag = std::max(longestTag, FOpenTags.last().size());
    }
    for (int style = 0; style < 256; ++style) {
        const int attribute = FLook.StyleAttribute[style];
        // A style whose attribute is missing, out of range or without a class maps to -1, so
        // setRun never indexes past FOpenTags and never opens an empty span.
        FStyleRun[style] = attribute >= 0 && attribute < FOpenTags.size() && !FOpenTags.at(attribute).isEmpty()
            ? attribute
            : -1;
    }
    // A character closes a run, opens one and writes at most a numeric reference.
    const qsizetype slack = 7 + longestTag + 16;
    // The buffer holds a megabyte plus the slack. flushIfFull runs before each character, so even
    // when FLen is just under FFlushAt, the closing tag, the opening tag and the escape of one
    // character fit without makeRoom. With a longest tag of 30 bytes, the slack is 7 + 30 + 16 =
    // 53.
    FOut.resize(kPieceSize + slack);
    FBuf = FOut.data();
    FLen = 0;
    FFlushAt = kPieceSize;
    FOpenRun = -1;
    FWalker = {};
    // Clipboard output always has the full header and puts the fragment markers right around pre
    // and code, with no font span; CreateFragment is not consulted here.
    if (ExportToClipboard) {
        writeHeader();
        put("<!--StartFragment--><pre><code>");
        return;
    }
    if (!CreateFragment)
        writeHeader();
    // The font span wraps the whole text and is closed in End; attribute spans open and close
    // inside it.
    put("<pre>\r\n<code><span style=\"font: " + QByteArray::number(FLook.FontSize) + "pt "
        + cssFontName(FLook.FontName) + ";\">");
}

void TExtSynExporterHTML::setRun(int attribute)
{
    if (attribute == FOpenRun)
        return;
    // Closing a run needs no class name, because every attribute tag is a span, and "</span>" is 7
    // bytes.
    if (FOpenRun >= 0)
        put("</span>", 7);
    FOpenRun = attribute;
    if (attribute >= 0)
        put(FOpenTags.at(attribute));
}

void TExtSynExporterHTML::lineBreak()
{
    // Runs never cross a line break: the span closes before CR LF and opens again with the next
    // character of that attribute.
    setRun(-1);
    put("\r\n", 2);
}

void TExtSynExporterHTML::writeChar(quint32 cp)
{
    // The four HTML specials are replaced first; every other character below 0x80 goes out as one
    // byte.
    switch (cp) {
    case '&': put("&amp;", 5); return;
    case '<': put("&lt;", 4); return;
    case '>': put("&gt;", 4); return;
    case '"': put("&quot;", 6); return;
    default: break;
    }
    if (cp < 0x80) {
        putChar(char(cp));
        return;
    }
    if (FLatin1Entities) {
        // In this mode the euro sign and the trade mark get names even though they lie outside
        // Latin-1. The codes 172 and 182 are left out of the named range and fall through to the
        // table or to a numeric reference.
        if (cp == 0x20AC)
            return put("&euro;", 6);
        if (cp == 0x2122)
            return put("&trade;", 7);
        if (cp >= 161 && cp <= 255 && cp != 172 && cp != 182) {
            putChar('&');
            put(kLatin1Names[cp - 161], qsizetype(std::strlen(kLatin1Names[cp - 161])));
            putChar(';');
            return;
        }
    }
    // Without a table the output is UTF-8, so the character is written as its UTF-8 bytes, at most
    // four.
    if (!FTable) {
        char bytes[4];
        put(bytes, Utf8::encode(cp, bytes));
        return;
    }
    // A character the page can hold becomes its single byte; any other becomes a decimal
    // reference. For example, U+4E2D in windows-1251 is written as "&#20013;".
    if (const int b = FTable->Encode(cp); b >= 0) {
        putChar(char(b));
        return;
    }
    char reference[16];
    put(reference, std::snprintf(reference, sizeof reference, "&#%u;", unsigned(cp)));
}

void TExtSynExporterHTML::AddText(QByteArrayView utf8, QByteArrayView styles)
{
    Q_ASSERT(utf8.size() == styles.size());
    FWalker.Walk(
        utf8, styles,
        [this](quint32 cp, uchar style) {
            // The flush check comes before each character, never in the middle of one, so the
            // slack reserved in Begin covers whatever that character writes.
            flushIfFull();
            setRun(FStyleRun[style]);
            writeChar(cp);
        },
        [this] { lineBreak(); });
}

void TExtSynExporterHTML::End()
{
    // The leftover bytes of a cut character each come out as U+FFFD, in the run that is still
    // open.
    FWalker.Finish([this](quint32 cp, uchar) {
        flushIfFull();
        writeChar(cp);
    });
    setRun(-1);
    // The clipboard layout opened no font span, so only the source layout closes one here.
    if (ExportToClipboard) {
        put("</code></pre><!--EndFragment--></body>\r\n</html>");
    } else {
        put("</span>\r\n</code></pre>\r\n");
        if (!CreateFragment)
            put("</body>\r\n</html>");
    }
    flush();
    // The buffer is freed after the last flush; a new export must call Begin again, which
    // allocates it anew.
    FOut = QByteArray();
    FBuf = nullptr;
}

} // namespace Korvex
