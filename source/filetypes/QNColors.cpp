/*
 * Converts colours to and from text through one table of named colours. ColorToIdent writes the
 * first name whose value matches, or else the number. IdentToColor reads a name, a $-prefixed
 * hexadecimal number or a decimal number.
 */
#include "filetypes/QNColors.h"

#include <array>

namespace {

struct ColorName {
    TColor value;
    const char *name;
};

// Order matters only where two names share a value: the first is written.
constexpr std::array<ColorName, 52> kColorNames{{
    {0x000000, "clBlack"}, {0x000080, "clMaroon"}, {0x008000, "clGreen"}, {0x008080, "clOlive"},
    {0x800000, "clNavy"}, {0x800080, "clPurple"}, {0x808000, "clTeal"}, {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"}, {0x0000FF, "clRed"}, {0x00FF00, "clLime"}, {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"}, {0xFF00FF, "clFuchsia"}, {0xFFFF00, "clAqua"}, {0xFFFFFF, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"}, {0xF0CAA6, "clSkyBlue"}, {0xF0FBFF, "clCream"}, {0xA4A0A0, "clMedGray"},
    {SystemColor(0x0A), "clActiveBorder"}, {SystemColor(0x02), "clActiveCaption"},
    {SystemColor(0x0C), "clAppWorkSpace"}, {SystemColor(0x01), "clBackground"},
    {SystemColor(0x0F), "clBtnFace"}, {SystemColor(0x14), "clBtnHighlight"},
    {SystemColor(0x10), "clBtnShadow"}, {SystemColor(0x12), "clBtnText"},
    {SystemColor(0x09), "clCaptionText"}, {clDefault, "clDefault"},
    {SystemColor(0x1B), "clGradientActiveCaption"}, {SystemColor(0x1C), "clGradientInactiveCaption"},
    {SystemColor(0x11), "clGrayText"}, {SystemColor(0x0D), "clHighlight"},
    {SystemColor(0x0E), "clHighlightText"}, {SystemColor(0x1A), "clHotLight"},
    {SystemColor(0x0B), "clInactiveBorder"}, {SystemColor(0x03), "clInactiveCaption"},
    {SystemColor(0x13), "clInactiveCaptionText"}, {SystemColor(0x18), "clInfoBk"},
    {SystemColor(0x17), "clInfoText"}, {SystemColor(0x04), "clMenu"},
    {SystemColor(0x1E), "clMenuBar"}, {SystemColor(0x1D), "clMenuHighlight"},
    {SystemColor(0x07), "clMenuText"}, {clNone, "clNone"},
    {SystemColor(0x00), "clScrollBar"}, {SystemColor(0x15), "cl3DDkShadow"},
    {SystemColor(0x16), "cl3DLight"}, {SystemColor(0x05), "clWindow"},
    {SystemColor(0x06), "clWindowFrame"}, {SystemColor(0x08), "clWindowText"},
}};

} // namespace

QString ColorToIdent(TColor c)
{
    for (const ColorName &n : kColorNames)
        if (n.value == c)
            return QString::fromLatin1(n.name);
    // Unnamed values come out in decimal, which IdentToColor reads back.
    return QString::number(c);
}

bool IdentToColor(const QString &text, TColor &color)
{
    // Names match case-insensitively after trimming, so " clred " gives the value of clRed.
    const QString t = text.trimmed();
    for (const ColorName &n : kColorNames)
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            color = n.value;
            return true;
        }
    bool ok = false;
    qint64 v = 0;
    // A leading $ means hexadecimal: "$FF" gives 255.
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // Values from -0x80000000 to 0xFFFFFFFF are accepted, and the cast keeps the low 32 bits, so
    // "-1" gives 0xFFFFFFFF. Text that does not parse or is out of range leaves color unchanged
    // and returns false.
    if (!ok || v < -0x80000000LL || v > 0xFFFFFFFFLL)
        return false;
    color = TColor(quint32(v));
    return true;
}
