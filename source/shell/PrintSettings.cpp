/*
 * Stores the print engine's settings in an object text file and converts them to and from the
 * forms the print window edits. Each settings struct has a Describe method that binds its fields
 * by name to an ObjectBinder, which both reads and writes, so one list of names serves loading and
 * saving. Header and footer items have no named fields: ItemsText flattens each area into one
 * escaped string and SetItemsText parses it back, both stored together under "Lines". Loading
 * works on a copy and replaces the settings only when the whole file was read. Helpers also expand
 * page macros, write Roman numerals and convert margin units.
 */
#include "shell/PrintSettings.h"

#include "settings/ObjectBinder.h"
#include "settings/ObjectTextFile.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace Korvex {

namespace {

// Listed in the order of TUnitSystem's values, so a name's position is the stored enum value.
const QStringList kUnitNames{"usMM", "usCM", "usInch", "muThousandthsOfInches"};
const QStringList kStyleNames{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
const QStringList kFrameNames{"ftLine", "ftBox", "ftShaded"};

// Bound on any stored length, in whatever unit the margins use; Real checks it before a value is
// accepted.
constexpr double kMaxLength = 1e6;

// Binds a margin length as a float. Writing gives the field's value; reading accepts a float or an
// integer (12 becomes 12.0) and leaves the field untouched when the value is of another kind, not
// finite, or beyond kMaxLength.
void Real(ObjectBinder &b, const QString &name, double *field)
{
    b.Custom(name, [field] { return ObjectValue::Float(*field); },
             [field](const ObjectValue &v) {
                 double value = 0;
                 if (v.kind == ObjectValue::Kind::Float)
                     value = v.number;
                 else if (v.kind == ObjectValue::Kind::Integer)
                     value = double(v.integer);
                 else
                     return false;
                 // Lengths become device pixels in int: a damaged file must not
                 // overflow them (a metre in any unit is far beyond a page).
                 if (!std::isfinite(value) || std::abs(value) > kMaxLength)
                     return false;
                 *field = value;
                 return true;
             });
}

// Splits at every "/" (the encoded parts hold none).
QStringList splitItems(const QString &text) { return text.split(QLatin1Char('/')); }

} // namespace

// Converts the pixel height, whatever its sign, to points: at 96 pixels per inch, Height -13 gives
// 13 * 72 / 96 = 9.75, rounded to 10. A zero or negative PixelsPerInch falls back to 96.
int TPrintFont::Size() const
{
    const int ppi = PixelsPerInch > 0 ? PixelsPerInch : 96;
    // In double: the height of a damaged file may be INT_MIN, and a size past
    // what any font dialog offers would have glyphs rendered at absurd sizes.
    return int(std::lround(std::min(std::abs(double(Height)) * 72.0 / ppi, double(MaxPoints))));
}

// The inverse of Size, stored as a negative height: 10 points at 96 pixels per inch is 10 * 96 /
// 72 = 13.33, stored as -13, so Size gives 10 back.
void TPrintFont::SetSize(int points)
{
    const int ppi = PixelsPerInch > 0 ? PixelsPerInch : 96;
    Height = -int(std::lround(points * ppi / 72.0));
}

void TPrintFont::Describe(ObjectBinder &b)
{
    b.Integer(QStringLiteral("Charset"), &Charset);
    b.Integer(QStringLiteral("Color"), &Color);
    b.Integer(QStringLiteral("Height"), &Height);
    b.String(QStringLiteral("Name"), &Name);
    b.Integer(QStringLiteral("Pitch"), &Pitch);
    b.SetBits(QStringLiteral("Style"), &Style, kStyleNames, 0);
}

// Doubles each backslash and turns "/" into "\.", so "a/b\c" becomes "a\.b\\c". The result never
// holds a "/", which lets "/" separate fields and items.
QString EncodeItemString(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('/'))
            out += QLatin1String("\\.");
        else
            out += c;
    }
    return out;
}

// Reverses EncodeItemString: "\." gives "/", a backslash before any other character gives that
// character, and a lone backslash at the end is kept as it is.
QString DecodeItemString(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size()) {
            ++i;
            out += text.at(i) == QLatin1Char('.') ? QLatin1Char('/') : text.at(i);
        } else {
            out += text.at(i);
        }
    }
    return out;
}

// Each item's eleven fields are joined with "/" and the joined text is encoded once more, so the
// "/" between items is the only raw separator; text and font name end up encoded twice. The size
// is written although reading recomputes it from height and resolution.
QString THeaderFooter::ItemsText() const
{
    QStringList items;
    for (const THeaderFooterItem &item : Items) {
        const TPrintFont &f = item.Font;
        const QStringList fields{EncodeItemString(item.Text),
                                 QString::number(f.Charset),
                                 QString::number(f.Color),
                                 QString::number(f.Height),
                                 EncodeItemString(f.Name),
                                 QString::number(f.Pitch),
                                 QString::number(f.PixelsPerInch),
                                 QString::number(f.Size()),
                                 QString::number(f.Style),
                                 QString::number(item.LineNumber),
                                 QString::number(item.Alignment)};
        items += EncodeItemString(fields.join(QLatin1Char('/')));
    }
    // With no items the result is an empty string, which SetItemsText reads back as no items.
    return items.join(QLatin1Char('/'));
}

// Parses into a local list and assigns Items only at the end, so any malformed item leaves the
// existing items as they were.
bool THeaderFooter::SetItemsText(const QString &text)
{
    QList<THeaderFooterItem> items;
    if (!text.isEmpty()) {
        for (const QString &encoded : splitItems(text)) {
            // Decoding the item restores its inner "/" separators; the text and name fields it
            // yields are still encoded and are decoded on their own below.
            const QStringList fields = splitItems(DecodeItemString(encoded));
            // Exactly eleven fields, in the order ItemsText writes them.
            if (fields.size() != 11)
                return false;
            bool ok = true;
            // Reads one integer field; a single failure clears ok for the whole item, which is
            // checked once all fields are read.
            auto number = [&ok, &fields](int i) {
                bool good = false;
                const int v = fields.at(i).toInt(&good);
                ok = ok && good;
                return v;
            };
            THeaderFooterItem item;
            item.Text = DecodeItemString(fields.at(0));
            item.Font.Charset = number(1);
            item.Font.Color = number(2);
            item.Font.Height = number(3);
            item.Font.Name = DecodeItemString(fields.at(4));
            item.Font.Pitch = number(5);
            item.Font.PixelsPerInch = number(6);
            number(7); // the size follows from height and resolution
            // Only the four style bits are kept, line numbers below 1 become 1, and alignments are
            // clamped into 0..2, the range the print window's three-box tables are indexed by.
            item.Font.Style = number(8) & 15;
            item.LineNumber = std::max(1, number(9));
            item.Alignment = std::clamp(number(10), 0, 2);
            if (!ok)
                return false;
            items += item;
        }
    }
    Items = items;
    return true;
}

// stable_sort keeps items that share a line in their list order, such as the left, centre and
// right order in which the print window appends them.
QList<THeaderFooterItem> THeaderFooter::ItemsByLine() const
{
    QList<THeaderFooterItem> sorted = Items;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const THeaderFooterItem &a, const THeaderFooterItem &b) { return a.LineNumber < b.LineNumber; });
    return sorted;
}

// The highest line number among the items, or 0 when there are none.
int THeaderFooter::LineCount() const
{
    int lines = 0;
    for (const THeaderFooterItem &item : Items)
        lines = std::max(lines, item.LineNumber);
    return lines;
}

void THeaderFooter::Describe(ObjectBinder &b)
{
    b.Nested(QStringLiteral("DefaultFont"), [this](ObjectBinder &f) { DefaultFont.Describe(f); });
    b.SetBits(QStringLiteral("FrameTypes"), &FrameTypes, kFrameNames, int(ftLine));
    b.Integer(QStringLiteral("LineColor"), &LineColor, 0);
    b.Boolean(QStringLiteral("MirrorPosition"), &MirrorPosition, false);
    b.Boolean(QStringLiteral("RomanNumbers"), &RomanNumbers, false);
    b.Integer(QStringLiteral("ShadedColor"), &ShadedColor, 0xC0C0C0);
}

// Greedy subtraction over the table from the largest value: 1994 takes M (994 left), CM (94 left),
// XC (4 left) and IV, giving "MCMXCIV".
QString RomanNumber(int n)
{
    if (n < 1 || n > 3999)
        return QString::number(n);
    static const struct {
        int value;
        const char *digits;
    } table[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                 {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    QString out;
    for (const auto &entry : table)
        for (; n >= entry.value; n -= entry.value)
            out += QLatin1String(entry.digits);
    return out;
}

// Returns the text unchanged when it holds no "$". Date and time use the current locale's short
// format, page numbers follow the context's Roman flag, and matching ignores case, so "$pagenum$"
// is replaced too.
QString ExpandHeaderFooterMacros(const QString &text, const THeaderFooterContext &c)
{
    if (!text.contains(QLatin1Char('$')))
        return text;
    const QLocale locale;
    const QString date = locale.toString(c.Now.date(), QLocale::ShortFormat);
    const QString time = locale.toString(c.Now.time(), QLocale::ShortFormat);
    auto number = [&c](int n) { return c.Roman ? RomanNumber(n) : QString::number(n); };
    QString out = text;
    out.replace(QLatin1String("$PAGENUM$"), number(c.Page), Qt::CaseInsensitive);
    out.replace(QLatin1String("$PAGECOUNT$"), number(c.PageCount), Qt::CaseInsensitive);
    out.replace(QLatin1String("$TITLE$"), c.Title, Qt::CaseInsensitive);
    out.replace(QLatin1String("$DATETIME$"), date + QLatin1Char(' ') + time, Qt::CaseInsensitive);
    out.replace(QLatin1String("$TIMEDATE$"), time + QLatin1Char(' ') + date, Qt::CaseInsensitive);
    out.replace(QLatin1String("$DATE$"), date, Qt::CaseInsensitive);
    out.replace(QLatin1String("$TIME$"), time, Qt::CaseInsensitive);
    return out;
}

// Millimetres per unit; a value outside the enum counts as millimetres.
double TPrintMargins::MillimetresPerUnit(TUnitSystem units)
{
    switch (units) {
    case TUnitSystem::usMM: return 1.0;
    case TUnitSystem::usCM: return 10.0;
    case TUnitSystem::usInch: return 25.4;
    case TUnitSystem::usMuThousandthsOfInches: return 0.0254;
    }
    return 1.0;
}

// Scales every length by old unit over new unit, so the lengths stay the same on paper: 25 in
// millimetres becomes 2.5 in centimetres, and 25.4 becomes 1 in inches.
void TPrintMargins::SetUnitSystem(TUnitSystem units)
{
    const double factor = MillimetresPerUnit(UnitSystem) / MillimetresPerUnit(units);
    for (double *v : {&Left, &Right, &Top, &Bottom, &Header, &Footer, &Gutter, &LeftHFTextIndent, &RightHFTextIndent,
                      &HFInternalMargin})
        *v *= factor;
    UnitSystem = units;
}

void TPrintMargins::Describe(ObjectBinder &b)
{
    b.Enum(QStringLiteral("UnitSystem"), &UnitSystem, kUnitNames);
    Real(b, QStringLiteral("Left"), &Left);
    Real(b, QStringLiteral("Right"), &Right);
    Real(b, QStringLiteral("Top"), &Top);
    Real(b, QStringLiteral("Bottom"), &Bottom);
    Real(b, QStringLiteral("Header"), &Header);
    Real(b, QStringLiteral("Footer"), &Footer);
    Real(b, QStringLiteral("LeftHFTextIndent"), &LeftHFTextIndent);
    Real(b, QStringLiteral("RightHFTextIndent"), &RightHFTextIndent);
    Real(b, QStringLiteral("HFInternalMargin"), &HFInternalMargin);
    Real(b, QStringLiteral("Gutter"), &Gutter);
    b.Boolean(QStringLiteral("MirrorMargins"), &MirrorMargins, false);
}

void TPrintSettings::DefaultPrintSettings()
{
    Highlight = true;
    Colors = false;
    LineNumbers = false;
    LineNumbersInMargin = false;
    Wrap = true;
    Margins = TPrintMargins();
    for (THeaderFooter *hf : {&Header, &Footer}) {
        hf->Items.clear();
        hf->DefaultFont = TPrintFont();
    }
}

void TPrintSettings::Describe(ObjectBinder &b)
{
    b.Integer(QStringLiteral("Copies"), &Copies, 1);
    b.Nested(QStringLiteral("Header"), [this](ObjectBinder &h) { Header.Describe(h); });
    b.Nested(QStringLiteral("Footer"), [this](ObjectBinder &f) { Footer.Describe(f); });
    b.Nested(QStringLiteral("Margins"), [this](ObjectBinder &m) { Margins.Describe(m); });
    // The header's and the footer's items, as two strings.
    b.Custom(
        QStringLiteral("Lines"),
        [this] {
            ObjectValue v;
            v.kind = ObjectValue::Kind::List;
            v.list = {ObjectValue::Str(Header.ItemsText()), ObjectValue::Str(Footer.ItemsText())};
            return v;
        },
        [this](const ObjectValue &v) {
            if (v.kind != ObjectValue::Kind::List)
                return false;
            QStringList lines;
            for (const ObjectValue &line : v.list) {
                if (line.kind != ObjectValue::Kind::String)
                    return false;
                lines += line.text;
            }
            // Both areas are parsed into copies and assigned only when both succeed. A missing
            // entry reads as an empty string through value(), which clears that area's items.
            THeaderFooter header = Header, footer = Footer;
            if (!header.SetItemsText(lines.value(0)) || !footer.SetItemsText(lines.value(1)))
                return false;
            Header.Items = header.Items;
            Footer.Items = footer.Items;
            return true;
        });
    b.Nested(QStringLiteral("Font"), [this](ObjectBinder &f) { Font.Describe(f); });
    b.String(QStringLiteral("Title"), &Title);
    b.Boolean(QStringLiteral("Wrap"), &Wrap, true);
    b.Boolean(QStringLiteral("Highlight"), &Highlight, true);
    b.Boolean(QStringLiteral("Colors"), &Colors, false);
    b.Boolean(QStringLiteral("LineNumbers"), &LineNumbers, false);
    b.Boolean(QStringLiteral("LineNumbersInMargin"), &LineNumbersInMargin, false);
    b.Integer(QStringLiteral("TabWidth"), &TabWidth, 8);
    b.Integer(QStringLiteral("Color"), &Color, 0xFFFFFF);
}

// The file must hold exactly one object and the binder must return an empty result for it. Fields
// are read into a copy, so a half-read file never mixes with the current settings. On failure
// DefaultPrintSettings resets only the part its declaration lists.
bool TPrintSettings::LoadPrintSettings(const QString &path)
{
    const ObjectTextReadResult read = ReadObjectFile(path);
    TPrintSettings loaded = *this;
    bool ok = read.ok && read.objects.size() == 1;
    if (ok) {
        ObjectBinder b;
        loaded.Describe(b);
        ok = b.ReadObject(read.objects.front()).isEmpty();
    }
    if (!ok) {
        DefaultPrintSettings();
        return false;
    }
    *this = loaded;
    return true;
}

// Describe is not const, so it binds a copy; the settings are written as a single object.
WriteResult TPrintSettings::SavePrintSettings(const QString &path) const
{
    TPrintSettings copy = *this;
    ObjectBinder b;
    copy.Describe(b);
    return WriteObjectFile(path, {b.WriteObject(QStringLiteral("TSynEditPrint"))});
}

} // namespace Korvex
