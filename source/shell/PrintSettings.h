#pragma once

#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace Korvex {
class ObjectBinder;

enum class TUnitSystem { usMM, usCM, usInch, usMuThousandthsOfInches };

// A font as the print settings store it: height in pixels (negative: character
// height), colour as a stored colour value (red in the lowest byte).
struct TPrintFont {
    QString Name = QStringLiteral("Arial");
    int Charset = 1; // the default character set
    int Color = 0;
    int Height = -13;
    int Pitch = 0;
    int PixelsPerInch = 96;
    int Style = 0; // bits: 1 bold, 2 italic, 4 underline, 8 strike-out
    // Points, from the height at PixelsPerInch; at most MaxPoints.
    static constexpr int MaxPoints = 1638;
    int Size() const;
    void SetSize(int points);
    void Describe(ObjectBinder &b);
    bool operator==(const TPrintFont &) const = default;
};

enum THFAlignment { hfaLeft = 0, hfaRight = 1, hfaCenter = 2 };

// One text of a header or footer, on a line (from 1) of the area, aligned.
struct THeaderFooterItem {
    QString Text;
    TPrintFont Font;
    int LineNumber = 1;
    int Alignment = hfaLeft;
    bool operator==(const THeaderFooterItem &) const = default;
};

enum TFrameType { ftLine = 1, ftBox = 2, ftShaded = 4 };

// A header or a footer: its items and its frame.
struct THeaderFooter {
    QList<THeaderFooterItem> Items;
    int FrameTypes = ftLine;
    int LineColor = 0;
    int ShadedColor = 0xC0C0C0;
    bool MirrorPosition = false;
    bool RomanNumbers = false;
    TPrintFont DefaultFont;

    // The items as one string: each item's fields joined with "/", every item
    // encoded and the items joined with "/".
    QString ItemsText() const;
    // False (items unchanged) when the text is not a list of items.
    bool SetItemsText(const QString &text);
    // The items ordered by their line (stable within a line).
    QList<THeaderFooterItem> ItemsByLine() const;
    int LineCount() const;
    void Describe(ObjectBinder &b);
};

// "\" doubled, "/" as "\."; and back.
QString EncodeItemString(const QString &text);
QString DecodeItemString(const QString &text);
// Upper-case Roman digits of 1..3999; other numbers in decimal.
QString RomanNumber(int n);

// What the macros of header and footer texts stand for on one page.
struct THeaderFooterContext {
    int Page = 1;
    int PageCount = 1;
    QString Title;
    QDateTime Now;
    bool Roman = false;
};
QString ExpandHeaderFooterMacros(const QString &text, const THeaderFooterContext &context);

// Page margins in a unit system; conversions keep the lengths.
struct TPrintMargins {
    TUnitSystem UnitSystem = TUnitSystem::usMM;
    double Left = 25, Right = 15, Top = 25, Bottom = 25;
    double Header = 15, Footer = 15, Gutter = 0;
    double LeftHFTextIndent = 2, RightHFTextIndent = 2, HFInternalMargin = 0.5;
    bool MirrorMargins = false;

    static double MillimetresPerUnit(TUnitSystem units);
    double ToMillimetres(double value) const { return value * MillimetresPerUnit(UnitSystem); }
    // Changes the unit system; the values are converted.
    void SetUnitSystem(TUnitSystem units);
    void Describe(ObjectBinder &b);
};

// The settings of the print engine, stored in print.cfg: options, margins,
// header, footer, font and title.
struct TPrintSettings {
    bool Highlight = true;
    bool Colors = false;
    bool LineNumbers = false;
    bool LineNumbersInMargin = false;
    bool Wrap = true;
    TPrintMargins Margins;
    THeaderFooter Header;
    THeaderFooter Footer;
    int Copies = 1;
    int TabWidth = 8;
    int Color = 0xFFFFFF;
    TPrintFont Font;
    QString Title;

    // Options and margins to their defaults, no header or footer items, their
    // default fonts Arial -13 black; frames, colours, copies, tab width and font stay.
    void DefaultPrintSettings();
    void Describe(ObjectBinder &b);
    // Missing or unreadable: the defaults, and false.
    bool LoadPrintSettings(const QString &path);
    WriteResult SavePrintSettings(const QString &path) const;
};

} // namespace Korvex
