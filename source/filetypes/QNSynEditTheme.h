#pragma once

#include "filetypes/QNColors.h"
#include "filetypes/QNHighlighters.h"
#include "platform/AtomicFile.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace Korvex {
class ObjectBinder;
}

enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TCaretType { ctVerticalLine, ctHorizontalLine, ctHalfBlock, ctBlock };
enum TGutterBorderStyle { gbsNone, gbsMiddle, gbsRight };

// A font as themes store it. Height is in pixels at 96 dpi: negative, the
// character height (-13 = 10 points); positive, the cell height, which includes
// the font's internal leading; 0, the default size.
struct TQNFont {
    int Charset = 1; // DEFAULT_CHARSET
    TColor Color = clWindowText;
    int Height = -13;
    QString Name = QStringLiteral("Courier New");
    TFontPitch Pitch = fpDefault;
    int Style = 0; // bits: 1 bold, 2 italic, 4 underline, 8 strike-out

    // Point size, at least 1. A cell height goes through CharacterHeight.
    int Size() const;
    // The character height of this font for a cell height, both in pixels. The
    // windowing layer installs one that measures the font; without it a typical
    // leading is assumed.
    static inline std::function<double(const TQNFont &font, int cellHeight)> CharacterHeight;
    void SetSize(int points);
    void Describe(Korvex::ObjectBinder &b);
    bool operator==(const TQNFont &) const = default;
};

struct TSavedGutter {
    bool AutoSize = false;
    TGutterBorderStyle BorderStyle = gbsMiddle;
    TColor Color = clBtnFace;
    TColor BorderColor = clWindow;
    QString Cursor = QStringLiteral("crDefault");
    int DigitCount = 4;
    TQNFont Font;
    bool LeadingZeros = false;
    int LeftOffset = 16;
    int RightOffset = 2;
    bool ShowLineNumbers = false;
    bool UseFontStyle = true;
    bool Visible = false;
    int Width = 30;
    bool ZeroStart = false;
    int LineNumberStart = 1;
    bool Gradient = false;
    TColor GradientStartColor = clBtnFace;
    TColor GradientEndColor = clWindow;
    int GradientSteps = 48;

    void Describe(Korvex::ObjectBinder &b);
    bool operator==(const TSavedGutter &) const = default;
};

// The look of all editors and tool windows: fonts, colours, gutter, carets, and
// an attribute table for syntax colours in its own highlighter registry.
class TQNSynEditTheme
{
public:
    TQNSynEditTheme();

    TQNFont Font;
    int ReadFontSize = 15;
    TColor Color = SystemColor(5);
    TColor ActiveLineColor = clNone;
    TColor SelectedBackground = SystemColor(13);
    TColor SelectedForeground = SystemColor(14);
    int RightEdgeAt = 0;
    TColor RightEdgeColor = clSilver;
    TSavedGutter Gutter;
    TColor HighlightBracketsColor = clNone;
    TColor URLColor = clBlue;
    int URLStyle = 4; // fsUnderline
    bool AlwaysShowURL = true;
    TCaretType InsertCaret = ctVerticalLine;
    TCaretType OverwriteCaret = ctBlock;
    TQNFont ToolFont;
    TColor ToolColor = clWhite;
    TColor ToolActiveLineColor = SystemColor(13);
    TQNHighlighters Highlighters;

    QString Name = QStringLiteral("Default");
    QString FileName = QStringLiteral("Default.cfg");
    // Fired after the theme was applied to an editor.
    std::function<void()> OnThemeChange;

    void SetDefault();
    // Reads FileName: the theme object, then the attribute table. Properties the
    // file leaves out keep their values. Returns the error, empty on success.
    QString LoadFromFile();
    Korvex::WriteResult SaveToFile();
    QByteArray SaveToBytes();
    void SetHighlighters(const TQNHighlighters &registry) { Highlighters.SetHighlighters(registry); }

    // Font size commands: 8 to 30 points.
    bool CanIncreaseFont() const { return Font.Size() < 30; }
    bool CanDecreaseFont() const { return Font.Size() > 8; }
    // Changes the font size by delta points within 8..30; true when it changed.
    bool StepFontSize(int delta);

    // The line-number margin: the gutter shown with line numbers in it.
    bool LineNumbersShown() const { return Gutter.Visible && Gutter.ShowLineNumbers; }
    void SetLineNumbersShown(bool on);

    // Writes the theme as "<Name>.cfg" into the user's themes folder (its
    // subfolders made as needed) and makes that its FileName: a shipped theme,
    // or the built-in one, is never written where it was installed; the user's
    // copy shadows it from then on. Name stays as it was.
    Korvex::WriteResult SaveUserCopy(const QString &userThemesFolder);

    bool IsDefaultName() const { return Name == QLatin1String("Default"); }

private:
    void describe(Korvex::ObjectBinder &b);
    void updateName();
};

// Steps 1-2 of selecting a theme by name: the file "<name>.cfg" of the user's
// themes folder, which shadows the shipped one, else of themesFolder; the
// built-in theme when the name is empty or names no file. "Default" is the
// built-in theme unless the user's folder holds a "Default.cfg" (written when
// the built-in theme was changed). A name may name a theme in a subfolder
// ("Sub/Dark"); the theme's Name is then that relative name. A file that cannot
// be read also gives the built-in theme, and *damagedFile gets its path.
// Returns true when a file was loaded.
bool LoadThemeByName(TQNSynEditTheme &theme, const QString &themesFolder, const QString &name,
                     const QString &userThemesFolder = QString(), QString *damagedFile = nullptr);

// The themes of one folder by the name LoadThemeByName takes: "Dark" for
// "Dark.cfg" at the top, "Sub/Dark" inside a subfolder (any depth). "Default" at
// the top is left out: that name always means the built-in theme. Unsorted.
QStringList ThemeNamesIn(const QString &folder);
