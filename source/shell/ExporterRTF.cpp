/*
 * Turns styled UTF-8 pieces into an RTF stream. Begin writes the font and colour tables from the
 * look, and AddText feeds each piece through the shared walker. Every character or line break goes
 * into a buffer that is handed to the sink once it reaches a megabyte. Attribute runs are RTF
 * groups that setRun opens and closes, and a run is always closed before a paragraph mark. End
 * writes any character still waiting, closes the run and the document, and sends the rest.
 */
#include "shell/ExporterRTF.h"


namespace Korvex {

namespace {

constexpr qsizetype kPieceSize = 1 << 20;

void appendUnicode(QByteArray &out, quint32 cp)
{
    auto unit = [&out](quint32 u) {
        // RTF reads the number as a signed 16-bit value.
        out += "\\u" + QByteArray::number(qint16(quint16(u))) + "?";
    };
    if (cp >= 0x10000) {
        cp -= 0x10000;
        unit(0xD800 + (cp >> 10));
        unit(0xDC00 + (cp & 0x3FF));
    } else {
        unit(cp);
    }
}

void appendChar(QByteArray &out, quint32 cp)
{
    switch (cp) {
    case '\\': out += "\\\\"; return;
    case '{': out += "\\{"; return;
    case '}': out += "\\}"; return;
    case '\t': out += "\\tab "; return;
    default: break;
    }
    // Printable ASCII goes out as is; other control characters (tab is handled above) become \'hh
    // hex escapes.
    if (cp >= 0x20 && cp < 0x80)
        out += char(cp);
    else if (cp >= 0x80)
        appendUnicode(out, cp);
    else
        out += "\\'" + QByteArray::number(cp, 16).rightJustified(2, '0');
}

QByteArray colorEntry(int rgb)
{
    return "\\red" + QByteArray::number((rgb >> 16) & 0xFF) + "\\green" + QByteArray::number((rgb >> 8) & 0xFF)
           + "\\blue" + QByteArray::number(rgb & 0xFF) + ";";
}

} // namespace

QByteArray RtfEscape(const QString &text)
{
    QByteArray out;
    for (const char32_t cp : text.toUcs4())
        appendChar(out, cp);
    return out;
}

TExporterRTF::TExporterRTF(TExportSink sink) : FSink(std::move(sink)) {}

// Table entry 0 is the empty default before the first ";", so a colour's index is its list
// position plus one; a colour that is not listed gives 0.
int TExporterRTF::colorIndex(int rgb) const { return int(FColors.indexOf(rgb)) + 1; }

void TExporterRTF::Begin(const TExportLook &look)
{
    FLook = look;
    FOpenRun = -1;
    FWalker = {};
    // Entry 1 is the text colour, which \cf1 below relies on; each distinct attribute foreground
    // follows it once.
    FColors = {FLook.Color};
    for (const TExportAttribute &a : std::as_const(FLook.Attributes))
        if (a.Foreground >= 0 && !FColors.contains(a.Foreground))
            FColors.append(a.Foreground);
    FOut.reserve(kPieceSize + 4096);
    put("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\deftab720");
    put("{\\fonttbl{\\f0\\fmodern\\fcharset0 " + RtfEscape(FLook.FontName) + ";}}\r\n");
    QByteArray colors = "{\\colortbl;";
    for (int rgb : std::as_const(FColors))
        colors += colorEntry(rgb);
    put(colors + "}\r\n");
    // \fs counts half points, hence the doubling: 10 pt is written as \fs20.
    put("\\pard\\plain\\f0\\fs" + QByteArray::number(FLook.FontSize * 2) + "\\cf1 ");
}

void TExporterRTF::setRun(int attribute)
{
    // Consecutive characters of one attribute share a group; only a change of attribute closes the
    // open group and opens another.
    if (attribute == FOpenRun)
        return;
    if (FOpenRun >= 0)
        put("}");
    FOpenRun = attribute;
    if (attribute < 0)
        return;
    const TExportAttribute &a = FLook.Attributes.at(attribute);
    QByteArray group = "{";
    if (a.Foreground >= 0)
        group += "\\cf" + QByteArray::number(colorIndex(a.Foreground));
    if (a.FontStyle & 1)
        group += "\\b";
    if (a.FontStyle & 2)
        group += "\\i";
    if (a.FontStyle & 4)
        group += "\\ul";
    if (a.FontStyle & 8)
        group += "\\strike";
    put(group + " ");
}

void TExporterRTF::writeChar(quint32 cp) { appendChar(FOut, cp); }

void TExporterRTF::AddText(QByteArrayView utf8, QByteArrayView styles)
{
    Q_ASSERT(utf8.size() == styles.size());
    FWalker.Walk(
        utf8, styles,
        [this](quint32 cp, uchar style) {
            setRun(FLook.StyleAttribute[style]);
            writeChar(cp);
            // The size is checked after every character, so a piece passes the megabyte by at most
            // one character's escape.
            if (FOut.size() >= kPieceSize) {
                FSink(FOut);
                FOut.resize(0);
            }
        },
        [this] {
            // The open group is closed first so that \par stands outside any attribute's group.
            setRun(-1);
            put("\\par\r\n");
        });
}

void TExporterRTF::End()
{
    // The bytes of a character cut off at the end become U+FFFD, one per byte, written in whatever
    // run is still open.
    FWalker.Finish([this](quint32 cp, uchar) { writeChar(cp); });
    setRun(-1);
    put("\\par\r\n}");
    FSink(FOut);
    FOut.clear();
}

} // namespace Korvex
