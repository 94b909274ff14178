/*
 * Maps theme, font and gutter fields to named properties through ObjectBinder callbacks, so one
 * describe routine serves both reading and writing. A theme file holds two objects in a fixed
 * order, the theme itself and then the highlighter attribute table, and LoadFromFile and
 * SaveToBytes both rely on that order. FileName must be set before loading or saving to file, and
 * both of those refresh Name from it. LoadThemeByName resolves a theme name to a file, trying the
 * user folder before the built-in one. ThemeNamesIn lists names in the form that function takes,
 * subfolder paths included.
 */
#include "filetypes/QNSynEditTheme.h"

#include "settings/ObjectBinder.h"
#include "settings/ObjectTextFile.h"
#include "settings/ObjectTextWriter.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <cmath>

using namespace Korvex;

namespace {

struct Charset {
    int value;
    const char *name;
};

// Value-to-name pairs for the Charset property; see bindCharset.
constexpr std::array<Charset, 19> kCharsets{{
    {0, "ANSI_CHARSET"}, {1, "DEFAULT_CHARSET"}, {2, "SYMBOL_CHARSET"}, {77, "MAC_CHARSET"},
    {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"}, {130, "JOHAB_CHARSET"}, {134, "GB2312_CHARSET"},
    {136, "CHINESEBIG5_CHARSET"}, {161, "GREEK_CHARSET"}, {162, "TURKISH_CHARSET"}, {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"}, {178, "ARABIC_CHARSET"}, {186, "BALTIC_CHARSET"}, {204, "RUSSIAN_CHARSET"},
    {222, "THAI_CHARSET"}, {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"},
}};

// Shared by font Style and URLStyle, so both write the same style names.
const QStringList kFontStyles{QStringLiteral("fsBold"), QStringLiteral("fsItalic"), QStringLiteral("fsUnderline"),
                              QStringLiteral("fsStrikeOut")};

// Writes the colour as an identifier. Reads either an integer, taken as the raw 32-bit colour, or
// an identifier that IdentToColor resolves, and rejects any other kind. A default test is attached
// only when def is given.
void bindColor(ObjectBinder &b, const QString &name, TColor *field, std::optional<TColor> def = std::nullopt)
{
    b.Custom(
        name, [field] { return ObjectValue::Ident(ColorToIdent(*field)); },
        [field](const ObjectValue &v) {
            if (v.kind == ObjectValue::Kind::Integer) {
                *field = TColor(quint32(v.integer));
                return true;
            }
            return v.kind == ObjectValue::Kind::Identifier && IdentToColor(v.text, *field);
        },
        def ? ObjectBinder::IsDefault([field, d = *def] { return *field == d; }) : ObjectBinder::IsDefault());
}

// Values in kCharsets are written as names and any other value as a plain integer; reading takes
// any integer, or a listed name in any letter case.
void bindCharset(ObjectBinder &b, const QString &name, int *field)
{
    b.Custom(
        name,
        [field] {
            for (const Charset &c : kCharsets)
                if (c.value == *field)
                    return ObjectValue::Ident(QString::fromLatin1(c.name));
            return ObjectValue::Int(*field);
        },
        [field](const ObjectValue &v) {
            if (v.kind == ObjectValue::Kind::Integer) {
                *field = int(v.integer);
                return true;
            }
            if (v.kind != ObjectValue::Kind::Identifier)
                return false;
            for (const Charset &c : kCharsets)
                if (v.text.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
                    *field = c.value;
                    return true;
                }
            return false;
        });
}

const QStringList kCaretNames{QStringLiteral("ctVerticalLine"), QStringLiteral("ctHorizontalLine"),
                              QStringLiteral("ctHalfBlock"), QStringLiteral("ctBlock")};

} // namespace

int TQNFont::Size() const
{
    // Fonts commonly set a cell about 15% taller than their characters.
    constexpr double TypicalCellToCharacter = 1.15;
    // A negative Height is the character height in pixels.
    double pixels = -Height;
    // Zero falls back to the size of a default-constructed font.
    if (Height == 0)
        return TQNFont().Size();
    // A positive Height is the cell height; without a CharacterHeight callback it is divided by
    // 1.15, so 23 becomes 20 pixels.
    if (Height > 0)
        pixels = CharacterHeight ? CharacterHeight(*this, Height) : Height / TypicalCellToCharacter;
    // Pixels become points at 96 per inch: 16 pixels give 12 points and 20 give 15; the result is
    // never below 1.
    return std::max(1, int(std::lround(pixels * 72.0 / 96.0)));
}

void TQNFont::SetSize(int points)
{
    // Stores a negative pixel character height, the form Size reads directly: 12 points become
    // -16.
    Height = -int(std::lround(points * 96.0 / 72.0));
}

void TQNFont::Describe(ObjectBinder &b)
{
    bindCharset(b, QStringLiteral("Charset"), &Charset);
    bindColor(b, QStringLiteral("Color"), &Color);
    b.Integer(QStringLiteral("Height"), &Height);
    b.String(QStringLiteral("Name"), &Name);
    b.Enum<TFontPitch>(QStringLiteral("Pitch"), &Pitch,
                       {QStringLiteral("fpDefault"), QStringLiteral("fpVariable"), QStringLiteral("fpFixed")},
                       fpDefault);
    // An empty set is written ("[]"), so no default is declared.
    b.SetBits(QStringLiteral("Style"), &Style, kFontStyles);
}

void TSavedGutter::Describe(ObjectBinder &b)
{
    b.Boolean(QStringLiteral("AutoSize"), &AutoSize);
    b.Enum<TGutterBorderStyle>(QStringLiteral("BorderStyle"), &BorderStyle,
                               {QStringLiteral("gbsNone"), QStringLiteral("gbsMiddle"), QStringLiteral("gbsRight")});
    bindColor(b, QStringLiteral("Color"), &Color);
    bindColor(b, QStringLiteral("BorderColor"), &BorderColor);
    // The cursor is kept as text: an integer read becomes its decimal string, and it is always
    // written back as an identifier.
    b.Custom(
        QStringLiteral("Cursor"), [this] { return ObjectValue::Ident(Cursor); },
        [this](const ObjectValue &v) {
            if (v.kind != ObjectValue::Kind::Identifier && v.kind != ObjectValue::Kind::Integer)
                return false;
            Cursor = v.kind == ObjectValue::Kind::Integer ? QString::number(v.integer) : v.text;
            return true;
        });
    b.Integer(QStringLiteral("DigitCount"), &DigitCount);
    b.Nested(QStringLiteral("Font"), [this](ObjectBinder &fb) { Font.Describe(fb); });
    b.Boolean(QStringLiteral("LeadingZeros"), &LeadingZeros);
    b.Integer(QStringLiteral("LeftOffset"), &LeftOffset);
    b.Integer(QStringLiteral("RightOffset"), &RightOffset);
    b.Boolean(QStringLiteral("ShowLineNumbers"), &ShowLineNumbers);
    b.Boolean(QStringLiteral("UseFontStyle"), &UseFontStyle);
    b.Boolean(QStringLiteral("Visible"), &Visible);
    b.Integer(QStringLiteral("Width"), &Width);
    b.Boolean(QStringLiteral("ZeroStart"), &ZeroStart);
    b.Integer(QStringLiteral("LineNumberStart"), &LineNumberStart);
    b.Boolean(QStringLiteral("Gradient"), &Gradient);
    bindColor(b, QStringLiteral("GradientStartColor"), &GradientStartColor);
    bindColor(b, QStringLiteral("GradientEndColor"), &GradientEndColor);
    b.Integer(QStringLiteral("GradientSteps"), &GradientSteps);
}

TQNSynEditTheme::TQNSynEditTheme()
{
    SetDefault();
}

void TQNSynEditTheme::SetDefault()
{
    Font = TQNFont();
    // Five points above the default font's size.
    ReadFontSize = Font.Size() + 5;
    Color = clWindow;
    ActiveLineColor = clNone;
    SelectedBackground = clHighlight;
    SelectedForeground = clHighlightText;
    RightEdgeAt = 0;
    RightEdgeColor = clSilver;
    Gutter = TSavedGutter();
    HighlightBracketsColor = clNone;
    URLColor = clBlue;
    URLStyle = fsUnderlineBit;
    AlwaysShowURL = true;
    InsertCaret = ctVerticalLine;
    OverwriteCaret = ctBlock;
    ToolFont = TQNFont();
    ToolColor = clWhite;
    ToolActiveLineColor = clHighlight;
    // Only the attribute table is reset; the highlighter list and Default stay as they were.
    Highlighters.Attributes = DefaultAttributeTable();
    Name = QStringLiteral("Default");
    FileName = QStringLiteral("Default.cfg");
}

void TQNSynEditTheme::describe(ObjectBinder &b)
{
    b.Nested(QStringLiteral("Font"), [this](ObjectBinder &fb) { Font.Describe(fb); });
    b.Integer(QStringLiteral("ReadFontSize"), &ReadFontSize);
    bindColor(b, QStringLiteral("Color"), &Color);
    bindColor(b, QStringLiteral("ActiveLineColor"), &ActiveLineColor);
    // The selection colours carry the same defaults that SetDefault gives them.
    b.Nested(QStringLiteral("SelectedColor"), [this](ObjectBinder &sb) {
        bindColor(sb, QStringLiteral("Background"), &SelectedBackground, clHighlight);
        bindColor(sb, QStringLiteral("Foreground"), &SelectedForeground, clHighlightText);
    });
    b.Integer(QStringLiteral("RightEdgeAt"), &RightEdgeAt);
    bindColor(b, QStringLiteral("RightEdgeColor"), &RightEdgeColor);
    b.Nested(QStringLiteral("Gutter"), [this](ObjectBinder &gb) { Gutter.Describe(gb); });
    bindColor(b, QStringLiteral("HighlightBracketsColor"), &HighlightBracketsColor);
    bindColor(b, QStringLiteral("URLColor"), &URLColor);
    b.SetBits(QStringLiteral("URLStyle"), &URLStyle, kFontStyles);
    b.Boolean(QStringLiteral("AlwaysShowURL"), &AlwaysShowURL);
    b.Enum<TCaretType>(QStringLiteral("InsertCaret"), &InsertCaret, kCaretNames);
    b.Enum<TCaretType>(QStringLiteral("OverwriteCaret"), &OverwriteCaret, kCaretNames);
    b.Nested(QStringLiteral("ToolFont"), [this](ObjectBinder &fb) { ToolFont.Describe(fb); });
    bindColor(b, QStringLiteral("ToolColor"), &ToolColor);
    bindColor(b, QStringLiteral("ToolActiveLineColor"), &ToolActiveLineColor);
    // Left and Top are bound to no field.
    b.Ignore(QStringLiteral("Left"));
    b.Ignore(QStringLiteral("Top"));
}

namespace {

// Only the attribute table goes to the file; the highlighter list and Default are not stored.
void describeRegistry(TQNHighlighters &registry, ObjectBinder &b)
{
    b.Collection<TQNAttributeItem>(QStringLiteral("Attributes"), &registry.Attributes,
                                   [](TQNAttributeItem &item, ObjectBinder &ib) { item.Describe(ib); });
}

} // namespace

void TQNSynEditTheme::updateName()
{
    // Takes the file name up to its last dot, so ".../Dark.v2.cfg" gives "Dark.v2".
    Name = QFileInfo(FileName).completeBaseName();
}

QString TQNSynEditTheme::LoadFromFile()
{
    const ObjectTextReadResult read = ReadObjectFile(FileName);
    QString error = read.ok ? QString() : read.error;
    // Anything other than exactly two objects is an error before any field is read.
    if (error.isEmpty() && read.objects.size() != 2)
        error = QStringLiteral("%1: a theme and an attribute table expected").arg(FileName);
    if (error.isEmpty()) {
        ObjectBinder b;
        describe(b);
        // Each step runs only when the ones before it succeeded, so the first error is the one
        // returned.
        error = b.ReadObject(read.objects.at(0));
    }
    if (error.isEmpty()) {
        ObjectBinder b;
        describeRegistry(Highlighters, b);
        error = b.ReadObject(read.objects.at(1));
    }
    // Name is refreshed from FileName even when loading failed.
    updateName();
    return error;
}

QByteArray TQNSynEditTheme::SaveToBytes()
{
    ObjectBinder themeBinder;
    describe(themeBinder);
    ObjectBinder registryBinder;
    describeRegistry(Highlighters, registryBinder);
    // The theme node comes first and the table second, the order LoadFromFile expects.
    return WriteObjectText(std::vector<ObjectNode>{themeBinder.WriteObject(QStringLiteral("TQNSynEditTheme")),
                                                   registryBinder.WriteObject(QStringLiteral("TQNHighlighters"))});
}

WriteResult TQNSynEditTheme::SaveToFile()
{
    const WriteResult r = WriteFileAtomic(FileName, SaveToBytes());
    // Name follows FileName whether or not the write succeeded.
    updateName();
    return r;
}

bool TQNSynEditTheme::StepFontSize(int delta)
{
    // The size stays within 8 to 30 points; at 30 a step of +1 changes nothing and returns false.
    const int size = std::clamp(Font.Size() + delta, 8, 30);
    if (size == Font.Size())
        return false;
    Font.SetSize(size);
    return true;
}

void TQNSynEditTheme::SetLineNumbersShown(bool on)
{
    // The gutter holds nothing but the line numbers, so it goes with them.
    Gutter.Visible = on;
    Gutter.ShowLineNumbers = on;
}

WriteResult TQNSynEditTheme::SaveUserCopy(const QString &userThemesFolder)
{
    // Name may hold subfolders, such as "Dark/Blue" from ThemeNamesIn, so the file's own folder is
    // created first.
    const QString path = QDir(userThemesFolder).filePath(Name + QStringLiteral(".cfg"));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return {false, QStringLiteral("Cannot create folder \"%1\"")
                           .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()))};
    // SaveToFile would set Name to the bare base name, "Blue" in that example, so the full name is
    // restored; FileName stays on the user copy.
    const QString name = Name;
    FileName = path;
    const WriteResult r = SaveToFile();
    Name = name;
    return r;
}

bool LoadThemeByName(TQNSynEditTheme &theme, const QString &themesFolder, const QString &name,
                     const QString &userThemesFolder, QString *damagedFile)
{
    const QString file = name + QStringLiteral(".cfg");
    // An empty name reads no file at all; "Default" is looked for only in the user folder, where a
    // "Default.cfg" replaces the values SetDefault gives.
    const bool builtIn = name.isEmpty() || name == QLatin1String("Default");
    QString path;
    // For the same name, the user folder wins over the built-in one.
    if (!name.isEmpty() && !userThemesFolder.isEmpty() && QFileInfo(QDir(userThemesFolder).filePath(file)).isFile())
        path = QDir(userThemesFolder).filePath(file);
    else if (!builtIn && QFileInfo(themesFolder + QLatin1Char('/') + file).isFile())
        path = themesFolder + QLatin1Char('/') + file;
    if (path.isEmpty()) {
        // A missing file gives the defaults and leaves damagedFile untouched.
        theme.SetDefault();
        return false;
    }
    theme.FileName = path;
    if (const QString error = theme.LoadFromFile(); !error.isEmpty()) {
        // A file that fails to load also gives the defaults, and its path is written to
        // damagedFile when one is passed.
        theme.SetDefault();
        if (damagedFile)
            *damagedFile = path;
        return false;
    }
    // Restores the name as asked, keeping any subfolder prefix that the base name from
    // LoadFromFile dropped.
    theme.Name = name;
    return true;
}

namespace {

// Names carry their subfolder path joined with "/", the form to which LoadThemeByName appends
// ".cfg". Folders are searched down to eight levels below the starting one.
void collectThemeNames(const QDir &dir, const QString &prefix, int depth, QStringList &names)
{
    if (depth > 8) // a link cycle must not hang the listing
        return;
    for (const QFileInfo &file : dir.entryInfoList({QStringLiteral("*.cfg")}, QDir::Files)) {
        const QString name = prefix + file.completeBaseName();
        // Only a top-level "Default" is skipped, in any letter case; "sub/Default" is listed
        // because the prefix is part of the name.
        if (name.compare(QLatin1String("Default"), Qt::CaseInsensitive) != 0)
            names << name;
    }
    for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        collectThemeNames(QDir(dir.filePath(sub)), prefix + sub + QLatin1Char('/'), depth + 1, names);
}

} // namespace

QStringList ThemeNamesIn(const QString &folder)
{
    QStringList names;
    // An empty folder is skipped, since a QDir with an empty path would list the current
    // directory.
    if (!folder.isEmpty())
        collectThemeNames(QDir(folder), QString(), 0, names);
    return names;
}
