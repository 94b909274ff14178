#pragma once

#include <QString>
#include <QtGlobal>

// A colour as stored in theme and settings files: $00BBGGRR for an RGB colour,
// $FF0000nn for system colour nn, clNone for "no colour of its own".
using TColor = qint32;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// System colours: the low byte is the system colour number.
constexpr TColor SystemColor(int index) { return TColor(0xFF000000u | quint32(index)); }
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowText = SystemColor(8);

inline bool IsSystemColor(TColor c) { return (quint32(c) & 0xFF000000u) == 0xFF000000u; }
inline int SystemColorIndex(TColor c) { return int(quint32(c) & 0xFF); }

// RGB parts of a plain colour (not meaningful for system colours or clNone).
inline int ColorRed(TColor c) { return int(quint32(c) & 0xFF); }
inline int ColorGreen(TColor c) { return int((quint32(c) >> 8) & 0xFF); }
inline int ColorBlue(TColor c) { return int((quint32(c) >> 16) & 0xFF); }
inline TColor RGBColor(int r, int g, int b) { return TColor(quint32(r & 0xFF) | quint32(g & 0xFF) << 8 | quint32(b & 0xFF) << 16); }

// Colour name ("clWindow") when the value has one, else the signed decimal value.
QString ColorToIdent(TColor c);
// Reads a colour name, a decimal value or a "$" hexadecimal value; false when it is neither.
bool IdentToColor(const QString &text, TColor &color);
