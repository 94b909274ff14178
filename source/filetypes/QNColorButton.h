#pragma once

#include "filetypes/QNColors.h"

#include <QPushButton>
#include <QStringList>

#include <functional>

// A flat button that shows a colour swatch and, when clicked (mouse or Space),
// lets the user pick another colour. clNone shows an empty, crossed swatch.
class TQNColorButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TQNColorButton(QWidget *parent = nullptr);

    TColor Selected() const { return FSelected; }
    void SetSelected(TColor color);
    // The colour dialog's custom colours, as "$00BBGGRR"-style idents.
    QStringList CustomColors;

    // Asks for a colour starting at the given one; false when cancelled. Tests
    // replace it; by default the platform's colour dialog.
    using TPicker = std::function<bool(QWidget *parent, TColor &color, QStringList &customColors)>;
    static TPicker Picker;

    // What a click does: pick, then set Selected and emit SelectColor.
    void Pick();

    QSize sizeHint() const override { return {60, 21}; }

signals:
    void SelectColor(TColor color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TColor FSelected = clNone;
};
