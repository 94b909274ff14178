// The controls of the Themes page and their binding to the theme's properties.
#include "filetypes/OptionsThemesForm.h"

#include "filetypes/QNColorButton.h"
#include "filetypes/QNEditorHighlighting.h"
#include "platform/Tr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <tuple>

using namespace Korvex;

namespace {

// Builds a framed, centred label with fixed sample text that updateSamples later restyles.
// Auto-fill is on because a label paints its palette's Window colour only with auto-fill set, and
// updateSamples shows the background colour through that role.
QLabel *samplePanel(QWidget *parent, const char *name)
{
    auto *panel = new QLabel(QStringLiteral("AaBbАаБб"), parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    panel->setMinimumSize(150, 40);
    return panel;
}

// Gives the colour button an object name so it can be found by name like the other controls of the
// page.
TQNColorButton *colorButton(QWidget *parent, const char *name)
{
    auto *button = new TQNColorButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QSpinBox *spinBox(QWidget *parent, const char *name, int min, int max, const QString &caption)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(min, max);
    // The accessible name is the caption without its access-key marker and colon, so
    // "Digit&count:" becomes "Digitcount". The visible label beside the box is made separately by
    // addRow or by hand.
    box->setAccessibleName(QString(caption).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    return box;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A row "caption [control]" whose caption's access key focuses the control.
void addRow(QFormLayout *form, const QString &caption, QWidget *control)
{
    // The label gets the control's parent rather than the form's widget, because some forms (the
    // gutter colours, the read-mode size) are created without a widget and only nested into a
    // parent layout later.
    auto *label = new QLabel(caption, control->parentWidget());
    label->setBuddy(control);
    form->addRow(label, control);
}

QFormLayout *formIn(QWidget *parent)
{
    auto *form = new QFormLayout(parent);
    // Fields keep their size hint, so colour buttons and spin boxes do not stretch across the
    // group box.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    return form;
}

// Fills all three slots in bold, italic, underline order, which is the bit order bindStyle uses
// (bit 0, 1, 2). The object names are the prefix plus the index, e.g. "chkURLStyle0" to
// "chkURLStyle2".
void setStyleBoxes(QCheckBox *boxes[3], const char *prefix, QWidget *parent)
{
    const char *captions[3] = {"&Bold", "&Italic", "&Underline"};
    for (int i = 0; i < 3; ++i)
        boxes[i] = checkBox(parent, (QByteArray(prefix) + QByteArray::number(i)).constData(), Tr(captions[i]));
}

// A positive points value replaces the font's size; the read-mode sample uses it to show the theme
// font at the read-mode size.
QFont toFont(const TQNFont &font, int points = 0)
{
    QFont f = ToQFont(font);
    if (points > 0)
        f.setPointSize(points);
    return f;
}

} // namespace

// Common reaction of every bound control. While FShowing is set the controls are being filled from
// the theme, so their signals must neither mark the page modified nor write back. With atOnce the
// value goes into TH now and the preview is redrawn; otherwise it stays in the control until the
// take stored in FBindings runs. Enabling and the sample panels are refreshed in both cases.
void TfrmOptionsThemes::changed(const std::function<void()> &take, bool atOnce)
{
    if (FShowing)
        return;
    SetModified();
    if (atOnce) {
        take();
        refreshPreview();
    }
    updateEnabling();
    updateSamples();
}

// Binds a colour button to a TColor field, optionally with a check box that means "has a colour".
// The show half of the binding checks the box exactly when the field is not clNone and leaves the
// button alone for clNone. The take half writes clNone for an unchecked box and the button's
// colour otherwise. Example: field clNone gives an unchecked box, and take on it stores clNone
// again.
void TfrmOptionsThemes::bindColor(TQNColorButton *button, TColor *field, bool atOnce, QCheckBox *none, bool noneAtOnce,
                                  TColor fallback)
{
    // An unchecked box keeps the button's last colour, so checking it again restores it.
    const auto take = [button, field, none] { *field = none && !none->isChecked() ? clNone : button->Selected(); };
    // Each FBindings entry is a pair: first the function that moves the field into the control,
    // then the one that moves the control into the field.
    FBindings.push_back({[button, field, none] {
                             if (none)
                                 none->setChecked(*field != clNone);
                             if (!none || *field != clNone)
                                 button->SetSelected(*field);
                         },
                         take});
    // Only SelectColor (a colour picked by the user) is connected, so setting the colour from the
    // show function raises no change.
    connect(button, &TQNColorButton::SelectColor, this, [this, take, atOnce] { changed(take, atOnce); });
    if (none) {
        // The box may have its own atOnce flag (noneAtOnce), separate from the button's, so
        // switching the colour on or off can be deferred while the colour itself shows at once.
        connect(none, &QCheckBox::toggled, this, [this, button, take, noneAtOnce, fallback](bool on) {
            // Checking must give a colour, or the box would read unchecked next time.
            if (on && !FShowing && button->Selected() == clNone)
                button->SetSelected(fallback);
            changed(take, noneAtOnce);
        });
        // The button is usable only while its box is checked; the rule is applied by
        // updateEnabling.
        enableWhen({none}, {button});
    }
}

// The check box and field stay in step both ways; toggled also fires when the show function
// changes the box, which changed ignores through FShowing.
void TfrmOptionsThemes::bindCheck(QCheckBox *box, bool *field, bool atOnce)
{
    const auto take = [box, field] { *field = box->isChecked(); };
    FBindings.push_back({[box, field] { box->setChecked(*field); }, take});
    connect(box, &QCheckBox::toggled, this, [this, take, atOnce] { changed(take, atOnce); });
}

// The field is written with the spin box value, which the box keeps within the range given to
// spinBox.
void TfrmOptionsThemes::bindSpin(QSpinBox *box, int *field, bool atOnce)
{
    const auto take = [box, field] { *field = box->value(); };
    FBindings.push_back({[box, field] { box->setValue(*field); }, take});
    connect(box, &QSpinBox::valueChanged, this, [this, take, atOnce] { changed(take, atOnce); });
}

// Binds the three style boxes to the low three bits of a style field. boxes is a pointer into the
// caller's array and is captured by value, so that array must outlive the bindings; the callers
// pass member arrays.
void TfrmOptionsThemes::bindStyle(QCheckBox *boxes[3], int *field, bool atOnce)
{
    const auto take = [boxes, field] {
        // Bits above the third are kept, so other style bits survive. Example: field 9 (bits 0 and
        // 3) with only italic checked gives 8 | 2 = 10.
        int style = *field & ~7;
        for (int bit = 0; bit < 3; ++bit)
            if (boxes[bit]->isChecked())
                style |= 1 << bit;
        *field = style;
    };
    FBindings.push_back({[boxes, field] {
                             // The masked bit converts to bool, so bit 2 checks the underline box
                             // whether the value is 4 or 0b100 among other bits.
                             for (int bit = 0; bit < 3; ++bit)
                                 boxes[bit]->setChecked(*field & (1 << bit));
                         },
                         take});
    for (int bit = 0; bit < 3; ++bit)
        connect(boxes[bit], &QCheckBox::toggled, this, [this, take, atOnce] { changed(take, atOnce); });
}

void TfrmOptionsThemes::bindCaret(QComboBox *box, TCaretType *field)
{
    // The four items are added in order so that an item's index is the TCaretType value it stands
    // for.
    box->addItems({Tr("Vertical Line"), Tr("Horizontal Line"), Tr("HalfBlock"), Tr("Block")});
    // The clamp maps an empty selection (index -1) to 0 and keeps out-of-range values inside the
    // four items.
    const auto take = [box, field] { *field = TCaretType(std::clamp(box->currentIndex(), 0, 3)); };
    FBindings.push_back({[box, field] { box->setCurrentIndex(std::clamp(int(*field), 0, 3)); }, take});
    // activated fires only on a user's choice, not on setCurrentIndex from the show function. A
    // caret change is never applied at once, so it reaches TH only through the take in FBindings.
    connect(box, &QComboBox::activated, this, [this, take] { changed(take, false); });
}

// Rules only accumulate; each call adds one that updateEnabling evaluates together with all
// earlier ones.
void TfrmOptionsThemes::enableWhen(QList<QCheckBox *> needs, QList<QWidget *> widgets)
{
    FEnableRules.push_back({std::move(needs), std::move(widgets)});
}

// Every widget starts enabled and is ANDed with each rule that names it. Example: Show Gutter
// checked and Show Linenumbers unchecked leaves the colour buttons enabled but disables Auto Size,
// the zero options and the digit count.
void TfrmOptionsThemes::updateEnabling()
{
    // Widgets of several rules (the line-number controls) need all of them.
    QHash<QWidget *, bool> enabled;
    for (const TEnableRule &rule : FEnableRules) {
        const bool on = std::all_of(rule.needs.begin(), rule.needs.end(), [](QCheckBox *b) { return b->isChecked(); });
        for (QWidget *w : rule.widgets)
            enabled[w] = enabled.value(w, true) && on;
    }
    for (auto it = enabled.cbegin(); it != enabled.cend(); ++it)
        it.key()->setEnabled(it.value());
}

// The main and read-mode samples take their colours from the buttons rather than from TH, so they
// show what the buttons hold. The tool sample takes its text colour from FToolFont and its
// background from the tool background button, which is not applied at once, so the sample previews
// it before it is stored.
void TfrmOptionsThemes::updateSamples()
{
    const auto paint = [](QLabel *panel, const QFont &font, TColor text, TColor back) {
        panel->setFont(font);
        QPalette p = panel->palette();
        // A colour that converts to an invalid QColor leaves that palette role as it was, so the
        // panel keeps its previous or default colour.
        if (const QColor c = ToQColor(back); c.isValid())
            p.setColor(QPalette::Window, c);
        if (const QColor c = ToQColor(text); c.isValid())
            p.setColor(QPalette::WindowText, c);
        panel->setPalette(p);
    };
    const TColor back = cbBackColor->Selected();
    // Both editor samples use the theme font; the read-mode one swaps in the spin box's size.
    paint(pnFont, toFont(TH.Font), cbFontColor->Selected(), back);
    paint(pnReadFont, toFont(TH.Font, seReadFontSize->value()), cbFontColor->Selected(), back);
    paint(pnToolFont, toFont(FToolFont), FToolFont.Color, cbToolColor->Selected());
}

// Opens the font picker on the editor font or on the page's copy of the tool font. Nothing changes
// when no picker is set or the user cancels.
void TfrmOptionsThemes::changeFont(bool toolFont)
{
    TQNFont &target = toolFont ? FToolFont : TH.Font;
    QFont font = toFont(target);
    if (!FontPicker || !FontPicker(this, font, !toolFont))
        return;
    target.Name = font.family();
    // The editor's font commands work within 8 to 30 points; the picked size keeps to it.
    target.SetSize(toolFont ? std::max(1, font.pointSize()) : std::clamp(font.pointSize(), 8, 30));
    target.Style = (font.bold() ? fsBoldBit : 0) | (font.italic() ? fsItalicBit : 0)
        | (font.underline() ? fsUnderlineBit : 0) | (font.strikeOut() ? fsStrikeOutBit : 0);
    // The gutter font follows the editor font in name, charset, height and style; its colour stays
    // separate, with its own button on the Gutter tab.
    if (!toolFont) {
        TH.Gutter.Font.Name = target.Name;
        TH.Gutter.Font.Charset = target.Charset;
        TH.Gutter.Font.Height = target.Height;
        TH.Gutter.Font.Style = target.Style;
    }
    SetModified();
    // Only the editor font affects the preview; a tool-font change shows in its sample panel
    // alone.
    if (!toolFont)
        refreshPreview();
    updateSamples();
}

// Builds the font group for the editor or the tool font. The sample label is returned through
// sample, so the caller's member (pnFont or pnToolFont) is set before updateSamples can use it.
QGroupBox *TfrmOptionsThemes::fontGroup(QWidget *tab, bool toolFont, QLabel **sample)
{
    auto *gbFont = new QGroupBox(Tr("&Font"), tab);
    *sample = samplePanel(gbFont, toolFont ? "pnToolFont" : "pnFont");
    auto *bnFont = new QPushButton(Tr("Change Font..."), gbFont);
    bnFont->setObjectName(toolFont ? QStringLiteral("bnToolFont") : QStringLiteral("bnFont"));
    connect(bnFont, &QPushButton::clicked, this, [this, toolFont] { changeFont(toolFont); });
    auto *fontRow = new QHBoxLayout(gbFont);
    fontRow->addWidget(*sample, 1);
    fontRow->addWidget(bnFont);
    return gbFont;
}

// Group titles carry no access key: the controls inside have their own, and the
// page, its tab bar and the busiest tab (Gutter) need nearly every letter.
QWidget *TfrmOptionsThemes::buildMainTab()
{
    // The tab has no parent yet; the caller is expected to take ownership when it adds the tab.
    auto *tab = new QWidget;
    QGroupBox *gbFont = fontGroup(tab, false, &pnFont);

    auto *gbColor = new QGroupBox(Tr("Color:"), tab);
    cbFontColor = colorButton(gbColor, "cbFontColor");
    cbBackColor = colorButton(gbColor, "cbBackColor");
    auto *colorForm = formIn(gbColor);
    addRow(colorForm, Tr("Foregrou&nd:"), cbFontColor);
    addRow(colorForm, Tr("&Background:"), cbBackColor);
    // Foreground and background apply at once, so the preview follows each pick; the selection
    // colours below are deferred.
    bindColor(cbFontColor, &TH.Font.Color, true);
    bindColor(cbBackColor, &TH.Color, true);

    auto *gbSelected = new QGroupBox(Tr("Selected Color:"), tab);
    auto *cbSelFore = colorButton(gbSelected, "cbSelFore");
    auto *cbSelBack = colorButton(gbSelected, "cbSelBack");
    auto *selForm = formIn(gbSelected);
    addRow(selForm, Tr("Foregro&und:"), cbSelFore);
    addRow(selForm, Tr("Bac&kground:"), cbSelBack);
    bindColor(cbSelFore, &TH.SelectedForeground, false);
    bindColor(cbSelBack, &TH.SelectedBackground, false);

    auto *gbCarets = new QGroupBox(Tr("Carets:"), tab);
    auto *cbInsert = new QComboBox(gbCarets);
    cbInsert->setObjectName(QStringLiteral("cbInsertCaret"));
    auto *cbOverwrite = new QComboBox(gbCarets);
    cbOverwrite->setObjectName(QStringLiteral("cbOverwriteCaret"));
    auto *caretRow = new QHBoxLayout(gbCarets);
    // One loop builds a buddy label and a combo box for each caret so both access keys focus their
    // box.
    for (const auto &[caption, box] : {std::pair{Tr("&Insert:"), cbInsert}, std::pair{Tr("O&verwrite:"), cbOverwrite}}) {
        auto *label = new QLabel(caption, gbCarets);
        label->setBuddy(box);
        caretRow->addWidget(label);
        caretRow->addWidget(box);
    }
    caretRow->addStretch(1);
    bindCaret(cbInsert, &TH.InsertCaret);
    bindCaret(cbOverwrite, &TH.OverwriteCaret);

    auto *grid = new QGridLayout(tab);
    grid->addWidget(gbFont, 0, 0, 1, 2);
    grid->addWidget(gbColor, 1, 0);
    grid->addWidget(gbSelected, 1, 1);
    grid->addWidget(gbCarets, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    return tab;
}

QWidget *TfrmOptionsThemes::buildHighlightTab()
{
    auto *tab = new QWidget;
    cbHighlight = new QComboBox(tab);
    cbHighlight->setObjectName(QStringLiteral("cbHighlight"));
    // Sixteen visible items let a long highlighter list open without scrolling at once.
    cbHighlight->setMaxVisibleItems(16);
    lbAttributes = new QListWidget(tab);
    lbAttributes->setObjectName(QStringLiteral("lbAttributes"));
    auto *gbStyle = new QGroupBox(Tr("Style:"), tab);
    setStyleBoxes(chkAttrStyle, "chkAttrStyle", gbStyle);
    auto *styleColumn = new QVBoxLayout(gbStyle);
    for (QCheckBox *b : chkAttrStyle)
        styleColumn->addWidget(b);
    auto *gbColor = new QGroupBox(Tr("Color:"), tab);
    chkAttrFore = checkBox(gbColor, "chkAttrFore", Tr("Foregrou&nd:"));
    chkAttrBack = checkBox(gbColor, "chkAttrBack", Tr("Bac&kground:"));
    cbAttrFore = colorButton(gbColor, "cbAttrFore");
    cbAttrBack = colorButton(gbColor, "cbAttrBack");
    auto *colorForm = formIn(gbColor);
    colorForm->addRow(chkAttrFore, cbAttrFore);
    colorForm->addRow(chkAttrBack, cbAttrBack);
    enableWhen({chkAttrFore}, {cbAttrFore});
    enableWhen({chkAttrBack}, {cbAttrBack});

    // Attribute controls have no FBindings entry: takeAttribute writes them into the current
    // attribute, and the preview is redrawn on every change.
    const auto attributeChanged = [this] {
        if (FShowing)
            return;
        SetModified();
        takeAttribute();
        refreshPreview();
    };
    for (QCheckBox *b : chkAttrStyle)
        connect(b, &QCheckBox::toggled, this, attributeChanged);
    connect(cbAttrFore, &TQNColorButton::SelectColor, this, attributeChanged);
    connect(cbAttrBack, &TQNColorButton::SelectColor, this, attributeChanged);
    // A colour switched on starts from what the text shows without one.
    struct TColorSwitch {
        QCheckBox *box;
        TQNColorButton *button;
        const TColor *plain;
    };
    // The pointers refer to TH's fields, so the starting colour is read when the box is toggled,
    // not when the tab is built.
    for (const TColorSwitch &colour : {TColorSwitch{chkAttrFore, cbAttrFore, &TH.Font.Color},
                                       TColorSwitch{chkAttrBack, cbAttrBack, &TH.Color}})
        connect(colour.box, &QCheckBox::toggled, this,
                [this, button = colour.button, plain = colour.plain, attributeChanged](bool on) {
            if (FShowing)
                return;
            // A colour switched on with an empty button starts from the theme's plain text or
            // background colour, so the attribute never gets an enabled clNone colour.
            if (on && button->Selected() == clNone)
                button->SetSelected(*plain);
            // Enabling is refreshed here because attributeChanged does not call updateEnabling,
            // and the button must follow its box.
            updateEnabling();
            attributeChanged();
        });
    connect(cbHighlight, &QComboBox::activated, this, [this](int index) { chooseHighlighter(index); });
    // Filling the attribute list moves its current row; FShowing keeps that from reloading the
    // attribute controls mid-fill.
    connect(lbAttributes, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!FShowing)
            chooseAttribute(row);
    });

    auto *left = new QVBoxLayout;
    auto *lblHighlight = new QLabel(Tr("High&light:"), tab);
    lblHighlight->setBuddy(cbHighlight);
    auto *lblAttributes = new QLabel(Tr("Attribut&es:"), tab);
    lblAttributes->setBuddy(lbAttributes);
    left->addWidget(lblHighlight);
    left->addWidget(cbHighlight);
    left->addWidget(lblAttributes);
    left->addWidget(lbAttributes, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(gbStyle);
    right->addWidget(gbColor);
    right->addStretch(1);
    auto *row = new QHBoxLayout(tab);
    row->addLayout(left, 1);
    row->addLayout(right);
    return tab;
}

QWidget *TfrmOptionsThemes::buildGutterTab()
{
    auto *tab = new QWidget;
    chkShowGutter = checkBox(tab, "chkShowGutter", Tr("Show G&utter"));
    bindCheck(chkShowGutter, &TH.Gutter.Visible, true);
    auto *cbGutterFont = colorButton(tab, "cbGutterFont");
    auto *cbGutterColor = colorButton(tab, "cbGutterColor");
    auto *cbBorder = colorButton(tab, "cbGutterBorder");
    seGutterWidth = spinBox(tab, "seGutterWidth", 0, 500, Tr("Width:"));
    bindColor(cbGutterFont, &TH.Gutter.Font.Color, true);
    bindColor(cbGutterColor, &TH.Gutter.Color, true);
    bindColor(cbBorder, &TH.Gutter.BorderColor, true);
    bindSpin(seGutterWidth, &TH.Gutter.Width, true);
    auto *colors = new QFormLayout;
    addRow(colors, Tr("&Font:"), cbGutterFont);
    addRow(colors, Tr("Foregrou&nd:"), cbGutterColor);
    addRow(colors, Tr("&Border Color:"), cbBorder);
    addRow(colors, Tr("&Width:"), seGutterWidth);

    // The letters run out here: Auto Size and the gradient colours are reached with Tab.
    auto *gbNumbers = new QGroupBox(Tr("Linenumbers:"), tab);
    auto *chkNumbers = checkBox(gbNumbers, "chkShowLineNumbers", Tr("Show &Linenumbers"));
    auto *chkAuto = checkBox(gbNumbers, "chkAutoSize", Tr("Auto Size"));
    auto *chkZeros = checkBox(gbNumbers, "chkLeadingZeros", Tr("Leading &Zeros"));
    auto *chkZeroStart = checkBox(gbNumbers, "chkZeroStart", Tr("Z&ero Start"));
    // The spin box and its buddy label share one caption, giving the box an accessible name and
    // the label its access key.
    auto *seDigits = spinBox(gbNumbers, "seDigitCount", 2, 12, Tr("Digit&count:"));
    auto *lblDigits = new QLabel(Tr("Digit&count:"), gbNumbers);
    lblDigits->setBuddy(seDigits);
    bindCheck(chkNumbers, &TH.Gutter.ShowLineNumbers, true);
    bindCheck(chkAuto, &TH.Gutter.AutoSize, true);
    bindCheck(chkZeros, &TH.Gutter.LeadingZeros, true);
    bindCheck(chkZeroStart, &TH.Gutter.ZeroStart, true);
    bindSpin(seDigits, &TH.Gutter.DigitCount, true);
    auto *numbers = new QGridLayout(gbNumbers);
    numbers->addWidget(chkNumbers, 0, 0, 1, 2);
    numbers->addWidget(chkAuto, 1, 0);
    numbers->addWidget(chkZeros, 1, 1);
    numbers->addWidget(chkZeroStart, 2, 0);
    numbers->addWidget(lblDigits, 3, 0);
    numbers->addWidget(seDigits, 3, 1);

    auto *gbGradient = new QGroupBox(Tr("Gradient:"), tab);
    auto *chkGradient = checkBox(gbGradient, "chkGradient", Tr("Show Grad&ient"));
    auto *cbStart = colorButton(gbGradient, "cbGradientStart");
    auto *cbEnd = colorButton(gbGradient, "cbGradientEnd");
    seGradientSteps = spinBox(gbGradient, "seGradientSteps", 2, 256, Tr("Ste&ps:"));
    bindCheck(chkGradient, &TH.Gutter.Gradient, true);
    bindColor(cbStart, &TH.Gutter.GradientStartColor, true);
    bindColor(cbEnd, &TH.Gutter.GradientEndColor, true);
    bindSpin(seGradientSteps, &TH.Gutter.GradientSteps, true);
    auto *gradient = formIn(gbGradient);
    gradient->addRow(chkGradient);
    addRow(gradient, Tr("Start Color:"), cbStart);
    addRow(gradient, Tr("End Color:"), cbEnd);
    addRow(gradient, Tr("Ste&ps:"), seGradientSteps);

    // Disabling a group box also disables its children, so a hidden gutter turns off the
    // line-number and gradient controls as a whole.
    enableWhen({chkShowGutter}, {cbGutterFont, cbGutterColor, cbBorder, seGutterWidth, gbNumbers, gbGradient});
    // These controls need both boxes checked, so they are switched off with the gutter as well as
    // with line numbers.
    enableWhen({chkShowGutter, chkNumbers}, {chkAuto, chkZeros, chkZeroStart, seDigits, lblDigits});
    enableWhen({chkShowGutter, chkGradient}, {cbStart, cbEnd, seGradientSteps});

    auto *grid = new QGridLayout(tab);
    grid->addWidget(chkShowGutter, 0, 0, 1, 2);
    grid->addLayout(colors, 1, 0);
    grid->addWidget(gbNumbers, 1, 1);
    grid->addWidget(gbGradient, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    return tab;
}

QWidget *TfrmOptionsThemes::buildReadModeTab()
{
    auto *tab = new QWidget;
    auto *gbFont = new QGroupBox(Tr("&Font:"), tab);
    pnReadFont = samplePanel(gbFont, "pnReadFont");
    pnReadFont->setMinimumHeight(70);
    auto *fontRow = new QVBoxLayout(gbFont);
    fontRow->addWidget(pnReadFont);
    // The 8 to 30 range matches the limit changeFont keeps for the editor font.
    seReadFontSize = spinBox(tab, "seReadFontSize", 8, 30, Tr("Font Si&ze for ReadMode:"));
    bindSpin(seReadFontSize, &TH.ReadFontSize, true);
    auto *form = new QFormLayout;
    addRow(form, Tr("Font Si&ze for ReadMode:"), seReadFontSize);
    auto *column = new QVBoxLayout(tab);
    column->addWidget(gbFont);
    column->addLayout(form);
    column->addStretch(1);
    return tab;
}

QWidget *TfrmOptionsThemes::buildOthersTab()
{
    auto *tab = new QWidget;
    auto *chkLine = checkBox(tab, "chkActiveLine", Tr("Highlight &current line:"));
    auto *cbLine = colorButton(tab, "cbActiveLine");
    // The current-line colour and its box both apply at once; the extra colour is what the button
    // gets when the box is checked while it holds no colour.
    bindColor(cbLine, &TH.ActiveLineColor, true, chkLine, true, RGBColor(0xFF, 0xFB, 0xF0));
    auto *chkBrackets = checkBox(tab, "chkBrackets", Tr("Highlight matching brac&kets:"));
    auto *cbBrackets = colorButton(tab, "cbBrackets");
    // Bracket highlighting is fully deferred: neither the colour nor its box reaches TH until the
    // bindings' take runs.
    bindColor(cbBrackets, &TH.HighlightBracketsColor, false, chkBrackets, false, RGBColor(0xA6, 0xCA, 0xF0));

    auto *gbEdge = new QGroupBox(Tr("Right Edge:"), tab);
    seRightEdge = spinBox(gbEdge, "seRightEdge", 0, 1000, Tr("&Width:"));
    auto *cbEdge = colorButton(gbEdge, "cbRightEdge");
    bindSpin(seRightEdge, &TH.RightEdgeAt, true);
    bindColor(cbEdge, &TH.RightEdgeColor, true);
    auto *edge = formIn(gbEdge);
    addRow(edge, Tr("&Width:"), seRightEdge);
    addRow(edge, Tr("Co&lor:"), cbEdge);

    auto *gbLinks = new QGroupBox(Tr("Hyperlinks:"), tab);
    auto *chkLinks = checkBox(gbLinks, "chkHyperlinks", Tr("Highlight Hyperli&nks"));
    auto *cbLinks = colorButton(gbLinks, "cbHyperlinks");
    // The colour shows at once; switching the check box takes effect on store.
    bindColor(cbLinks, &TH.URLColor, true, chkLinks, false, clBlue);
    auto *gbLinkStyle = new QGroupBox(Tr("Style:"), gbLinks);
    setStyleBoxes(chkURLStyle, "chkURLStyle", gbLinkStyle);
    auto *styleRow = new QHBoxLayout(gbLinkStyle);
    for (QCheckBox *b : chkURLStyle)
        styleRow->addWidget(b);
    // chkURLStyle is a member array, as bindStyle's captured pointer requires.
    bindStyle(chkURLStyle, &TH.URLStyle, true);
    auto *chkAlways = checkBox(gbLinks, "chkAlwaysShowURL", Tr("&Permanently Highlight URL's"));
    bindCheck(chkAlways, &TH.AlwaysShowURL, false);
    // The style boxes and permanent highlighting are usable only while hyperlinks are highlighted;
    // the colour button gets its own rule from bindColor.
    enableWhen({chkLinks}, {gbLinkStyle, chkAlways});
    auto *links = new QGridLayout(gbLinks);
    links->addWidget(chkLinks, 0, 0);
    links->addWidget(cbLinks, 0, 1);
    links->addWidget(gbLinkStyle, 1, 0, 1, 2);
    links->addWidget(chkAlways, 2, 0, 1, 2);

    auto *grid = new QGridLayout(tab);
    grid->addWidget(chkLine, 0, 0);
    grid->addWidget(cbLine, 0, 1);
    grid->addWidget(chkBrackets, 1, 0);
    grid->addWidget(cbBrackets, 1, 1);
    grid->addWidget(gbEdge, 2, 0, 1, 2);
    // The hyperlink group fills the third column over all four rows, and that column takes the
    // spare width.
    grid->addWidget(gbLinks, 0, 2, 4, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
    return tab;
}

QWidget *TfrmOptionsThemes::buildToolTab()
{
    auto *tab = new QWidget;
    QGroupBox *gbFont = fontGroup(tab, true, &pnToolFont);
    // The tool font is edited in FToolFont: the show half copies it from the theme and the take
    // half copies it back, so changeFont never touches TH.ToolFont directly.
    FBindings.push_back({[this] { FToolFont = TH.ToolFont; }, [this] { TH.ToolFont = FToolFont; }});

    auto *gbColor = new QGroupBox(Tr("Color:"), tab);
    cbToolColor = colorButton(gbColor, "cbToolColor");
    auto *cbToolActive = colorButton(gbColor, "cbToolActiveLine");
    // Both tool colours are deferred, as the tool font is; only the sample panel shows the
    // background before it is stored.
    bindColor(cbToolColor, &TH.ToolColor, false);
    bindColor(cbToolActive, &TH.ToolActiveLineColor, false);
    auto *form = formIn(gbColor);
    addRow(form, Tr("&Background:"), cbToolColor);
    addRow(form, Tr("Active &Line:"), cbToolActive);
    auto *column = new QVBoxLayout(tab);
    column->addWidget(gbFont);
    column->addWidget(gbColor);
    column->addStretch(1);
    return tab;
}
