/*
 * Prepares a hidden editor control for printing. CopyFrom loads a document's bytes and look, and
 * SetPrintOptions sets magnification, colour, wrap and the number margin. FormatRange lays out or
 * draws one page per call, and LineNumberWidth measures the number margin at its printed size.
 */
#include "documents/PrintControl.h"

#include "filetypes/QNEditorHighlighting.h"

#include <QFontMetricsF>
#include <QPainter>

TPrintControl::TPrintControl(QWidget *parent) : TEditorControl(parent)
{
    // Shown nowhere: the widget exists only for layout.
    setAttribute(Qt::WA_DontShowOnScreen);
    SendScintilla(SCI_SETPRINTWRAPMODE, long(SC_WRAP_WORD));
}

void TPrintControl::CopyFrom(QsciScintilla *source, bool highlight)
{
    // Reads the source's bytes in place through its character pointer and length, then copies them
    // once into this control as UTF-8.
    const QByteArrayView text(reinterpret_cast<const char *>(source->SendScintilla(SCI_GETCHARACTERPOINTER)),
                              source->SendScintilla(SCI_GETLENGTH));
    LoadUtf8(text.toByteArray(), false);
    SendScintilla(SCI_SETTABWIDTH, source->SendScintilla(SCI_GETTABWIDTH));
    CopyEditorLook(source, this, highlight);
    EditorThemeLook(source, &FTextFont, nullptr, nullptr);
}

void TPrintControl::SetPrintOptions(int magnification, bool colors, bool wrap, bool lineNumbers)
{
    SendScintilla(SCI_SETPRINTMAGNIFICATION, long(magnification));
    SendScintilla(SCI_SETPRINTCOLOURMODE, long(colors ? SC_PRINT_COLOURONWHITE : SC_PRINT_BLACKONWHITE));
    SendScintilla(SCI_SETPRINTWRAPMODE, long(wrap ? SC_WRAP_WORD : SC_WRAP_NONE));
    // Only a number margin with a width is printed; its width on paper is the control's own.
    SendScintilla(SCI_SETMARGINTYPEN, 0UL, long(SC_MARGIN_NUMBER));
    SendScintilla(SCI_SETMARGINWIDTHN, 0UL, long(lineNumbers ? 1 : 0));
}

qsizetype TPrintControl::FormatRange(QPainter &painter, bool draw, const QRect &rect, qsizetype from, qsizetype to)
{
    return SendScintilla(SCI_FORMATRANGE, draw, &painter, rect, long(from), long(to));
}

int TPrintControl::LineNumberWidth(QPainter &painter, int magnification) const
{
    // The number margin's font size as the control prints it.
    QFont font = FTextFont;
    font.setPointSize(int(const_cast<TPrintControl *>(this)->SendScintilla(SCI_STYLEGETSIZE, STYLE_LINENUMBER)));
    // E.g. a 9-point number style with magnification -3 prints at 6 points; with -10 it is held at
    // 1 point.
    font.setPointSizeF(std::max(1.0, font.pointSizeF() + magnification));
    // Measured on the painter's device, with room for five digits and a space.
    return int(QFontMetricsF(font, painter.device()).horizontalAdvance(QStringLiteral("99999 ")));
}
