/*
 * Implements the colour button. A click runs the static Picker, by default the platform colour
 * dialog, and a chosen colour is stored, repainted and announced through SelectColor. paintEvent
 * draws the swatch and arrow over a text-free push-button frame. Custom colours travel in each
 * button's CustomColors list as identifiers, so they carry over from one dialog to the next.
 */
#include "filetypes/QNColorButton.h"

#include "filetypes/QNEditorHighlighting.h"
#include "platform/Tr.h"

#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr int kMargin = 5;

bool pickWithDialog(QWidget *parent, TColor &color, QStringList &customColors)
{
    // Custom colours fill the dialog's slots in order; entries past the slot count, or that fail
    // to parse, are skipped.
    for (int i = 0; i < customColors.size() && i < QColorDialog::customCount(); ++i) {
        TColor c;
        if (IdentToColor(customColors.at(i), c))
            QColorDialog::setCustomColor(i, ToQColor(c));
    }
    const QColor start = ToQColor(color);
    // A colour with no QColor form, such as clNone, starts the dialog at white.
    const QColor chosen = QColorDialog::getColor(start.isValid() ? start : QColor(Qt::white), parent,
                                                 Korvex::Tr("Color"));
    // The custom slots are read back even when the dialog is cancelled, so changes to them are
    // kept.
    customColors.clear();
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
        const QColor c = QColorDialog::customColor(i);
        customColors << ColorToIdent(RGBColor(c.red(), c.green(), c.blue()));
    }
    if (!chosen.isValid())
        return false;
    color = RGBColor(chosen.red(), chosen.green(), chosen.blue());
    return true;
}

} // namespace

TQNColorButton::TPicker TQNColorButton::Picker = pickWithDialog;

TQNColorButton::TQNColorButton(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(60, 21);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QPushButton::clicked, this, &TQNColorButton::Pick);
}

void TQNColorButton::SetSelected(TColor color)
{
    // Repaints only on a real change.
    if (FSelected == color)
        return;
    FSelected = color;
    update();
}

void TQNColorButton::Pick()
{
    TColor color = FSelected;
    // No picker, or a cancel, leaves the colour and emits nothing; picking the same colour again
    // still emits SelectColor.
    if (!Picker || !Picker(this, color, CustomColors))
        return;
    SetSelected(color);
    emit SelectColor(color);
}

void TQNColorButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);

    // At the 60 by 21 minimum size the swatch runs from (5,5) to (45,16), leaving the right 15
    // pixels for the arrow centred near (50,10).
    const QRect swatch(QPoint(kMargin, kMargin), QPoint(width() - 15, height() - kMargin));
    p.setPen(isEnabled() ? Qt::black : palette().color(QPalette::Disabled, QPalette::WindowText));
    const QColor fill = ToQColor(FSelected);
    // A disabled button shows only the outline; a colour with no QColor form draws a crossed empty
    // box.
    if (fill.isValid() && isEnabled())
        p.fillRect(swatch, fill);
    p.drawRect(swatch);
    if (!fill.isValid())
        p.drawLine(swatch.topLeft(), swatch.bottomRight());

    const int cx = width() - 10;
    const int cy = height() / 2;
    const QPoint arrow[3] = {{cx - 2, cy - 1}, {cx + 2, cy - 1}, {cx, cy + 1}};
    p.setBrush(p.pen().color());
    p.drawPolygon(arrow, 3);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(2, 2, -2, -2);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
