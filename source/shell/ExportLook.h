#pragma once

#include "encodings/Utf8.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace Korvex {

// One attribute of the highlighter as an exporter writes it: its class name and
// look. Colours are 0xRRGGBB, -1 for none.
struct TExportAttribute {
    QString ClassName;
    int Foreground = -1;
    int Background = -1;
    int FontStyle = 0; // bits: 1 bold, 2 italic, 4 underline, 8 strike-out
};

// What the exporters need to know about a document's look: its font, its
// colours and which attribute colours each lexer style.
struct TExportLook {
    QString FontName;
    int FontSize = 10; // points
    int Color = 0x000000;
    int Background = 0xFFFFFF;
    QList<TExportAttribute> Attributes;
    // For each lexer style the index of its attribute; -1: plain text.
    std::array<int, 256> StyleAttribute;

    TExportLook() { StyleAttribute.fill(-1); }
};

// Receives the output of an exporter piece by piece.
using TExportSink = std::function<void(QByteArrayView)>;

// Walks text that arrives in pieces (UTF-8 with the lexer style of each byte):
// every character with the style of its first byte, every line break (CR LF,
// LF or CR) once. A character split between two pieces waits for the rest;
// invalid bytes are U+FFFD.
class TStyledTextWalker {
public:
    template<class OnChar, class OnBreak>
    void Walk(QByteArrayView utf8, QByteArrayView styles, OnChar onChar, OnBreak onBreak)
    {
        QByteArray joined, joinedStyles;
        if (!FCarry.isEmpty()) {
            joined = FCarry + utf8.toByteArray();
            joinedStyles = FCarryStyles + styles.toByteArray();
            utf8 = joined;
            styles = joinedStyles;
            FCarry.clear();
            FCarryStyles.clear();
        }
        const uchar *const start = reinterpret_cast<const uchar *>(utf8.data());
        const uchar *const end = start + utf8.size();
        for (const uchar *p = start; p < end;) {
            const uchar c = *p;
            if (c == '\n' || c == '\r') {
                if (!(c == '\n' && FAfterCR))
                    onBreak();
                FAfterCR = c == '\r';
                ++p;
                continue;
            }
            FAfterCR = false;
            const uchar style = uchar(styles[p - start]);
            if (c < 0x80) {
                onChar(quint32(c), style);
                ++p;
                continue;
            }
            const qsizetype need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            if (c >= 0xC2 && c <= 0xF4 && end - p < need) {
                bool prefix = true;
                for (const uchar *q = p + 1; prefix && q < end; ++q)
                    prefix = Utf8::isCont(*q);
                if (prefix) {
                    FCarry = QByteArray(reinterpret_cast<const char *>(p), end - p);
                    FCarryStyles = styles.sliced(p - start).toByteArray();
                    return;
                }
            }
            qint32 cp = 0;
            p += Utf8::decode(p, end, cp);
            onChar(cp < 0 ? 0xFFFDu : quint32(cp), style);
        }
    }
    // The text ended: a character still waiting is invalid.
    template<class OnChar>
    void Finish(OnChar onChar)
    {
        for (qsizetype i = 0; i < FCarry.size(); ++i)
            onChar(0xFFFDu, uchar(FCarryStyles.at(i)));
        FCarry.clear();
        FCarryStyles.clear();
        FAfterCR = false;
    }

private:
    QByteArray FCarry;
    QByteArray FCarryStyles;
    bool FAfterCR = false;
};

// The class name of an attribute: its unique name (language and attribute) in
// lower case, "." and "_" as "-", every other character but a-z, 0-9 and "-" dropped.
QString ExportClassName(const QString &language, const QString &attribute);

// "#RRGGBB", upper-case digits.
QByteArray HtmlColor(int rgb);

} // namespace Korvex
