/*
 * Runs the print window: a toolbar for printing, page navigation and zoom, a three-tab settings
 * panel, and a TPrintPreview showing the engine's pages. Controls write straight into the engine's
 * Settings or Options->Print and call RefreshPreview, which hands the printer's layout and
 * resolution to engine and preview and lays the pages out again. FLoading is raised while controls
 * are filled, so their handlers do nothing, and nothing refreshes before the first show. Header
 * and footer are edited in three boxes, one per alignment with a block per line, which
 * CommitHeaderFooter turns back into items.
 */
#include "shell/PrinterForm.h"

#include "shell/PrintPreview.h"

#include "documents/DocumentHost.h"
#include "platform/Tr.h"
#include "settings/uOptions.h"
#include "shell/DocumentOutput.h"
#include "shell/EditPrint.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Korvex;

namespace {

// Zoom menu entries: -2 fits the page width, -3 the whole page, and any other tag is a percentage.
// A FZoomTag of 0 marks a zoom typed into the spin box.
const int kZoomTags[] = {-2, -3, 400, 300, 200, 150, 100, 75, 50, 25};
// Zoom steps a click on the preview moves through, in ascending order.
const int kPercentages[] = {25, 50, 75, 100, 150, 200, 300, 400};

// setPointSize needs a positive size, hence the floor of 1. The style bits map 1 to bold, 2 to
// italic, 4 to underline and 8 to strike-out.
QFont toQFont(const TPrintFont &f)
{
    QFont font(f.Name);
    font.setPointSize(std::max(1, f.Size()));
    font.setBold(f.Style & 1);
    font.setItalic(f.Style & 2);
    font.setUnderline(f.Style & 4);
    font.setStrikeOut(f.Style & 8);
    return font;
}

// Starts from base, so charset, pitch and resolution carry over. A font sized in pixels reports
// pointSize -1 and keeps base's size, and an invalid colour keeps base's colour. Colours are
// packed with red in the lowest byte: orange (255, 128, 0) becomes 0x0080FF.
TPrintFont fromQFont(const QFont &font, const QColor &color, const TPrintFont &base)
{
    TPrintFont f = base;
    f.Name = font.family();
    f.SetSize(font.pointSize() > 0 ? font.pointSize() : base.Size());
    f.Style = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0);
    f.Color = color.isValid() ? (color.red() | color.green() << 8 | color.blue() << 16) : base.Color;
    return f;
}

// Unpacks the stored form, red in the lowest byte, so 0x0080FF gives (255, 128, 0).
QColor storedColor(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

void showColor(QPushButton *button, int color)
{
    button->setStyleSheet(QStringLiteral("background-color: %1;").arg(storedColor(color).name()));
}

} // namespace

// HighResolution gives the printer's own resolution, which SetPage passes on so the preview lays
// pages out as the printout does.
TfrmPrinter::TfrmPrinter(TDocumentOutput *output, IEditor *editor, QWidget *parent)
    : QDialog(parent), FOutput(output), FEditor(editor), FEngine(PrintEngine()),
      FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("frmPrinter"));
    setWindowTitle(Tr("Print Preview"));
    setWindowState(Qt::WindowMaximized);
    // With no printer installed, printing goes to a PDF file.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        FPrinter->setOutputFormat(QPrinter::PdfFormat);
    // Full page with zero margins: the layout covers the whole paper, and the margins come only
    // from the engine's settings.
    FPrinter->setFullPage(true);
    FPrinter->setPageLayout(QPageLayout(FEngine->Layout.pageSize(), FEngine->Layout.orientation(), QMarginsF()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildToolbar();
    layout->addWidget(tbPrint);
    auto *body = new QHBoxLayout;
    sePreview = new TPrintPreview(this);
    sePreview->setObjectName(QStringLiteral("sePreview"));
    sePreview->SetEngine(FEngine);
    sePreview->SetPage(FPrinter->pageLayout(), FPrinter->resolution());
    connect(sePreview, &TPrintPreview::PreviewChanged, this, &TfrmPrinter::reportPage);
    sePreview->viewport()->installEventFilter(this);
    sePreview->setCursor(Qt::CrossCursor);
    pnSettings = buildSettings();
    body->addWidget(pnSettings);
    body->addWidget(sePreview, 1);
    layout->addLayout(body, 1);
    auto *sbPrint = new QStatusBar(this);
    sbPrint->setObjectName(QStringLiteral("sbPrint"));
    FPageLabel = new QLabel(this);
    FPageLabel->setAlignment(Qt::AlignCenter);
    FPageLabel->setMinimumWidth(150);
    FZoomLabel = new QLabel(this);
    FZoomLabel->setMinimumWidth(200);
    sbPrint->addWidget(FPageLabel);
    sbPrint->addWidget(FZoomLabel);
    layout->addWidget(sbPrint);
    // Remembers the last of the three header/footer boxes that had focus, or held it in a child.
    // It stays set when focus moves to the toolbar, so the macro and font commands still know
    // their target box.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        for (QTextEdit *box : {reLText, reCText, reRText})
            if (now == box || (now && box->isAncestorOf(now)))
                FCurrentBox = box;
        updateCommands();
    });
}

TfrmPrinter::~TfrmPrinter() = default;

bool TfrmPrinter::ShowSettings() const { return !pnSettings->isHidden(); }

void TfrmPrinter::SetShowSettings(bool show)
{
    pnSettings->setVisible(show);
    acPrintSettings->setChecked(show);
}

int TfrmPrinter::PageCount() const { return sePreview->PageCount(); }

int TfrmPrinter::CurrentPage() const { return sePreview->CurrentPage(); }

// Alignment 2 maps to the centre box, 1 to the right box, and any other value to the left box.
QTextEdit *TfrmPrinter::Box(int alignment) const
{
    return alignment == hfaCenter ? reCText : alignment == hfaRight ? reRText : reLText;
}

void TfrmPrinter::buildToolbar()
{
    tbPrint = new QToolBar(Tr("Print"), this);
    tbPrint->setObjectName(QStringLiteral("tbPrint"));
    auto action = [this](const char *name, const QString &caption, const QString &icon) {
        QAction *a = tbPrint->addAction(QIcon::fromTheme(icon), caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    acPrint = action("acPrint", Tr("Print"), QStringLiteral("document-print"));
    acPrintSettings = action("acPrintSettings", Tr("Settings"), QStringLiteral("configure"));
    acPrintSettings->setCheckable(true);
    acSetup = action("acSetup", Tr("Printer &Setup..."), QStringLiteral("document-page-setup"));
    tbPrint->addSeparator();
    acPrintFirst = action("acPrintFirst", Tr("First Page"), QStringLiteral("go-first"));
    acPrintPrev = action("acPrintPrev", Tr("Prev Page"), QStringLiteral("go-previous"));
    miSEPage = new QSpinBox(this);
    miSEPage->setObjectName(QStringLiteral("miSEPage"));
    miSEPage->setRange(1, 1);
    tbPrint->addWidget(miSEPage);
    acPrintNext = action("acPrintNext", Tr("Next Page"), QStringLiteral("go-next"));
    acPrintLast = action("acPrintLast", Tr("Last Page"), QStringLiteral("go-last"));
    tbPrint->addSeparator();
    mnZoom = new QMenu(this);
    mnZoom->setObjectName(QStringLiteral("mnZoom"));
    FZoomGroup = new QActionGroup(this);
    // The actions share an exclusive group, so one zoom choice is checked at a time. Each action
    // stores its tag, which ChooseZoom matches to check the right entry.
    for (const int tag : kZoomTags) {
        const QString caption = tag == -2 ? Tr("Page &Width") : tag == -3 ? Tr("W&hole Page") : QString::number(tag);
        QAction *a = mnZoom->addAction(caption);
        a->setCheckable(true);
        a->setData(tag);
        FZoomGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, tag] { ChooseZoom(tag); });
    }
    auto *zoomButton = new QToolButton(this);
    zoomButton->setObjectName(QStringLiteral("bnZoom"));
    zoomButton->setIcon(QIcon::fromTheme(QStringLiteral("zoom-in")));
    zoomButton->setMenu(mnZoom);
    zoomButton->setPopupMode(QToolButton::InstantPopup);
    tbPrint->addWidget(zoomButton);
    tbPrint->addWidget(new QLabel(Tr("Zoom:"), this));
    miSECustomZoom = new QSpinBox(this);
    miSECustomZoom->setObjectName(QStringLiteral("miSECustomZoom"));
    miSECustomZoom->setRange(25, 400);
    tbPrint->addWidget(miSECustomZoom);
    tbPrint->addSeparator();
    acPrintClose = action("acPrintClose", Tr("Close"), QStringLiteral("window-close"));

    connect(acPrint, &QAction::triggered, this, &TfrmPrinter::printNow);
    connect(acPrintSettings, &QAction::toggled, this, [this](bool on) { pnSettings->setVisible(on); });
    connect(acSetup, &QAction::triggered, this, &TfrmPrinter::printerSetup);
    // Navigation buttons call reportPage themselves to update the spin box and to enable or
    // disable the buttons at the ends.
    connect(acPrintFirst, &QAction::triggered, this, [this] { sePreview->SetCurrentPage(1); reportPage(); });
    connect(acPrintPrev, &QAction::triggered, this, [this] {
        sePreview->SetCurrentPage(std::max(1, CurrentPage() - 1));
        reportPage();
    });
    connect(acPrintNext, &QAction::triggered, this, [this] {
        sePreview->SetCurrentPage(std::min(PageCount(), CurrentPage() + 1));
        reportPage();
    });
    connect(acPrintLast, &QAction::triggered, this, [this] { sePreview->SetCurrentPage(PageCount()); reportPage(); });
    // reportPage sets this spin box under FLoading, so the handler acts only on the user's own
    // changes within the current page count.
    connect(miSEPage, &QSpinBox::valueChanged, this, [this](int page) {
        if (FLoading || page < 1 || page > PageCount())
            return;
        sePreview->SetCurrentPage(page);
        reportPage();
    });
    // A typed zoom becomes custom (tag 0): no menu entry stays checked and the preview takes the
    // factor as given.
    connect(miSECustomZoom, &QSpinBox::valueChanged, this, [this](int percent) {
        if (FLoading)
            return;
        FZoomTag = 0;
        if (QAction *checked = FZoomGroup->checkedAction())
            checked->setChecked(false);
        sePreview->SetZoomFactor(percent / 100.0);
        FZoomLabel->setText(Tr("Zoom: %1").arg(miSECustomZoom->text()));
    });
    connect(acPrintClose, &QAction::triggered, this, &QDialog::accept);
}

QWidget *TfrmPrinter::buildSettings()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnSettings"));
    panel->setMaximumWidth(420);
    auto *layout = new QVBoxLayout(panel);
    FPages = new QTabWidget(panel);
    FPages->addTab(buildMainPage(), Tr("Main"));
    FPages->addTab(buildMarginsPage(), Tr("&Margins and Other"));
    // Index 2 of these tabs is the header/footer page, which updateCommands tests.
    FPages->addTab(buildHeaderFooterPage(), Tr("&Header\\Footer"));
    connect(FPages, &QTabWidget::currentChanged, this, &TfrmPrinter::updateCommands);
    layout->addWidget(FPages);
    auto *buttons = new QHBoxLayout;
    auto *bnSettings = new QPushButton(Tr("Printer &Setup..."), panel);
    bnSettings->setObjectName(QStringLiteral("bnSettings"));
    connect(bnSettings, &QPushButton::clicked, this, &TfrmPrinter::printerSetup);
    auto *bnDefault = new QPushButton(Tr("&Default"), panel);
    bnDefault->setObjectName(QStringLiteral("bnDefault"));
    bnDefault->setToolTip(Tr("Set default print settings"));
    connect(bnDefault, &QPushButton::clicked, this, &TfrmPrinter::setDefaults);
    buttons->addWidget(bnSettings);
    buttons->addWidget(bnDefault);
    layout->addLayout(buttons);
    return panel;
}

QWidget *TfrmPrinter::buildMainPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *mode = new QGroupBox(Tr("Print Mode:"), page);
    mode->setObjectName(QStringLiteral("rgPrintMode"));
    auto *modeLayout = new QGridLayout(mode);
    rbOriginal = new QRadioButton(Tr("Original"), mode);
    rbPages = new QRadioButton(Tr("Resize to pages:"), mode);
    rbWidth = new QRadioButton(Tr("Resize to page width"), mode);
    rbOriginal->setObjectName(QStringLiteral("rbOriginal"));
    rbPages->setObjectName(QStringLiteral("rbPages"));
    rbWidth->setObjectName(QStringLiteral("rbWidth"));
    spnMaxPages = new QSpinBox(mode);
    spnMaxPages->setObjectName(QStringLiteral("spnMaxPages"));
    spnMaxPages->setRange(1, 9999);
    modeLayout->addWidget(rbOriginal, 0, 0);
    modeLayout->addWidget(rbPages, 1, 0);
    modeLayout->addWidget(spnMaxPages, 1, 1);
    modeLayout->addWidget(rbWidth, 2, 0);
    layout->addWidget(mode);
    auto *orientation = new QGroupBox(Tr("Orientation:"), page);
    orientation->setObjectName(QStringLiteral("rgOrientation"));
    auto *orientationLayout = new QVBoxLayout(orientation);
    rbPortrait = new QRadioButton(Tr("Portrait"), orientation);
    rbLandscape = new QRadioButton(Tr("Landscape"), orientation);
    orientationLayout->addWidget(rbPortrait);
    orientationLayout->addWidget(rbLandscape);
    layout->addWidget(orientation);
    layout->addStretch();

    // Only the radio button that turns on acts, and choosing Original also clears the engine's
    // Magnification. With no Options there is nowhere to store the mode, so nothing happens.
    for (QRadioButton *rb : {rbOriginal, rbPages, rbWidth})
        connect(rb, &QRadioButton::toggled, this, [this, rb](bool on) {
            if (FLoading || !on || !Options)
                return;
            if (rb == rbOriginal)
                FEngine->Magnification = 0;
            Options->Print.Mode = rb == rbOriginal ? TPrintMode::pmOriginal
                                  : rb == rbPages  ? TPrintMode::pmResizeToPages
                                                   : TPrintMode::pmResizeToWidth;
            RefreshPreview();
        });
    connect(spnMaxPages, &QSpinBox::valueChanged, this, [this](int pages) {
        if (FLoading || !Options)
            return;
        Options->Print.MaxPages = pages;
        RefreshPreview();
    });
    // toggled fires both when Landscape turns on and when it turns off, so this one connection
    // covers the Portrait button as well.
    connect(rbLandscape, &QRadioButton::toggled, this, [this](bool landscape) {
        if (FLoading)
            return;
        FPrinter->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        RefreshPreview();
    });
    return page;
}

QWidget *TfrmPrinter::buildMarginsPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    cbUnits = new QComboBox(page);
    cbUnits->setObjectName(QStringLiteral("cbUnits"));
    cbUnits->addItems({Tr("Millimeters"), Tr("Centimeters"), Tr("Inches"), Tr("Thousandths of Inches")});
    form->addRow(Tr("&Units:"), cbUnits);
    // These arrays and the arrays in loadMargins and commitMargins follow one order (left, right,
    // top, bottom, gutter, header, footer, internal margin, left indent, right indent), and
    // FMarginEdits is indexed by it.
    const char *const names[] = {"&Left:", "&Right:", "&Top:", "&Bottom:", "&Gutter:", "&Header:", "&Footer:",
                                 "HF&InternalMargin:", "LeftHF&TextIndent:", "&RightHFTextIndent:"};
    const char *const objects[] = {"edLeft", "edRight", "edTop", "edBottom", "edGutter", "edHeader", "edFooter",
                                   "edHFInternalMargin", "edLeftHFTextIndent", "edRightHFTextIndent"};
    for (int i = 0; i < 10; ++i) {
        auto *edit = new QLineEdit(page);
        edit->setObjectName(QString::fromLatin1(objects[i]));
        FMarginEdits.append(edit);
        form->addRow(Tr(names[i]), edit);
        // textEdited fires only on typing, not on setText, so loadMargins does not write back.
        // Each keystroke commits all ten edits and lays the pages out again.
        connect(edit, &QLineEdit::textEdited, this, [this] {
            commitMargins();
            RefreshPreview();
        });
    }
    // Binds a check box to a flag of the engine's settings through the pointer captured here.
    auto check = [this, page, form](QCheckBox *&box, const char *caption, const char *object, bool *field) {
        box = new QCheckBox(Tr(caption), page);
        box->setObjectName(QString::fromLatin1(object));
        form->addRow(box);
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            if (FLoading)
                return;
            *field = on;
            RefreshPreview();
        });
    };
    TPrintSettings &s = FEngine->Settings;
    check(chkMirrorMargins, "&Mirror margins", "chkMirrorMargins", &s.Margins.MirrorMargins);
    check(chkLineNumbers, "Linenumbers:", "chkLineNumbers", &s.LineNumbers);
    check(chkLineNumbersInMargin, "Linenumbers in Gutter", "chkLineNumbersInMargin", &s.LineNumbersInMargin);
    check(chkHighlight, "Use Highlight", "chkHighlight", &s.Highlight);
    check(chkColors, "Use Color", "chkColors", &s.Colors);
    check(chkWrap, "Word Wrap", "chkWrap", &s.Wrap);
    // Connected after check's own handler, so Settings.Highlight already holds the new state when
    // the engine applies it.
    connect(chkHighlight, &QCheckBox::toggled, this, [this] {
        if (!FLoading)
            FEngine->ApplyHighlight();
    });
    // The combo's index is the TUnitSystem value. The lengths are converted and the edits reloaded
    // to show them in the new unit.
    connect(cbUnits, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (FLoading || index < 0)
            return;
        FEngine->Settings.Margins.SetUnitSystem(TUnitSystem(index));
        loadMargins();
        RefreshPreview();
    });
    return page;
}

QWidget *TfrmPrinter::buildHeaderFooterPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *tools = new QToolBar(page);
    tools->setObjectName(QStringLiteral("tbHeaderFooter"));
    const struct {
        const char *name, *caption, *macro;
    } macros[] = {{"acPageNum", "Page Number", "$PAGENUM$"},
                  {"acPageCount", "Page Count", "$PAGECOUNT$"},
                  {"acDate", "Date", "$DATE$"},
                  {"acTime", "Time", "$TIME$"},
                  {"acTitle", "Title", "$TITLE$"}};
    // Each macro button inserts its text at the cursor of the current box.
    for (const auto &m : macros) {
        QAction *a = tools->addAction(Tr(m.caption));
        a->setObjectName(QString::fromLatin1(m.name));
        const QString macro = QString::fromLatin1(m.macro);
        connect(a, &QAction::triggered, this, [this, macro] { insertMacro(macro); });
        FHFCommands.append(a);
    }
    tools->addSeparator();
    const char *const fonts[][2] = {{"acFont", "Font"}, {"acBold", "Bold"}, {"acItalic", "Italic"},
                                    {"acUnderline", "Underline"}};
    // The index i selects fontCommand's case: 0 opens the font dialog, 1 toggles bold, 2 italic
    // and 3 underline.
    for (int i = 0; i < 4; ++i) {
        QAction *a = tools->addAction(Tr(fonts[i][1]));
        a->setObjectName(QString::fromLatin1(fonts[i][0]));
        connect(a, &QAction::triggered, this, [this, i] { fontCommand(i); });
        FHFCommands.append(a);
    }
    layout->addWidget(tools);
    tcHF = new QTabBar(page);
    tcHF->setObjectName(QStringLiteral("tcHF"));
    tcHF->addTab(Tr("&Header"));
    tcHF->addTab(Tr("&Footer"));
    // The edited area is committed before FEdited changes, because editedHeaderFooter reads
    // FEdited; then the other area is loaded.
    connect(tcHF, &QTabBar::currentChanged, this, [this](int index) {
        if (FLoading)
            return;
        CommitHeaderFooter();
        FEdited = index;
        LoadHeaderFooter();
    });
    layout->addWidget(tcHF);
    const char *const boxes[][2] = {{"reLText", "&Left:"}, {"reCText", "&Center:"}, {"reRText", "&Right:"}};
    QTextEdit **targets[] = {&reLText, &reCText, &reRText};
    for (int i = 0; i < 3; ++i) {
        auto *box = new QTextEdit(page);
        box->setObjectName(QString::fromLatin1(boxes[i][0]));
        box->setAcceptRichText(false);
        box->setMaximumHeight(80);
        if (i == 0)
            box->setLineWrapMode(QTextEdit::NoWrap);
        box->setAlignment(i == 1 ? Qt::AlignHCenter : i == 2 ? Qt::AlignRight : Qt::AlignLeft);
        *targets[i] = box;
        layout->addWidget(new QLabel(Tr(boxes[i][1]), page));
        layout->addWidget(box);
        // Each change rebuilds the edited area's items from the boxes. LoadHeaderFooter fills the
        // boxes under FLoading, so half-filled boxes are never committed.
        connect(box, &QTextEdit::textChanged, this, [this] {
            if (!FLoading)
                CommitHeaderFooter();
        });
    }
    auto frameCheck = [this, page, layout](QCheckBox *&box, const char *caption, const char *object) {
        box = new QCheckBox(Tr(caption), page);
        box->setObjectName(QString::fromLatin1(object));
        return box;
    };
    auto colorButton = [this, page](QPushButton *&button, const char *object, bool line) {
        button = new QPushButton(page);
        button->setObjectName(QString::fromLatin1(object));
        button->setFixedWidth(40);
        // The area is looked up at click time, so the button colours whichever of header or footer
        // is shown at that moment.
        connect(button, &QPushButton::clicked, this, [this, button, line] {
            THeaderFooter &hf = editedHeaderFooter();
            chooseColor(button, line ? &hf.LineColor : &hf.ShadedColor);
        });
        return button;
    };
    auto *lineRow = new QHBoxLayout;
    lineRow->addWidget(frameCheck(chkLine, "L&ine:", "chkLine"));
    lineRow->addWidget(colorButton(cbnLine, "cbnLine", true));
    lineRow->addWidget(frameCheck(chkFrame, "Fra&me", "chkFrame"));
    lineRow->addWidget(frameCheck(chkFill, "&Fill", "chkFill"));
    lineRow->addWidget(colorButton(cbnShadow, "cbnShadow", false));
    layout->addLayout(lineRow);
    layout->addWidget(frameCheck(chkMirrorPosition, "Mirror &Position", "chkMirrorPosition"));
    layout->addWidget(frameCheck(chkRoman, "Use Roman digits", "chkRoman"));
    const QList<QPair<QCheckBox *, int>> frames{{chkLine, ftLine}, {chkFrame, ftBox}, {chkFill, ftShaded}};
    // Each check box sets or clears only its own frame bit, leaving the other bits as they were.
    for (const auto &[box, bit] : frames)
        connect(box, &QCheckBox::toggled, this, [this, bit = bit](bool on) {
            if (FLoading)
                return;
            THeaderFooter &hf = editedHeaderFooter();
            hf.FrameTypes = on ? hf.FrameTypes | bit : hf.FrameTypes & ~bit;
            RefreshPreview();
        });
    connect(chkMirrorPosition, &QCheckBox::toggled, this, [this](bool on) {
        if (!FLoading) {
            editedHeaderFooter().MirrorPosition = on;
            RefreshPreview();
        }
    });
    connect(chkRoman, &QCheckBox::toggled, this, [this](bool on) {
        if (!FLoading) {
            editedHeaderFooter().RomanNumbers = on;
            RefreshPreview();
        }
    });
    layout->addStretch();
    return page;
}

// setCurrentIndex emits nothing when the index is already current, so selecting the shown area
// does nothing.
void TfrmPrinter::SelectHeaderFooter(int index)
{
    if (tcHF->currentIndex() != index)
        tcHF->setCurrentIndex(index); // commits the one edited and loads the other
}

THeaderFooter &TfrmPrinter::editedHeaderFooter()
{
    return FEdited == 0 ? FEngine->Settings.Header : FEngine->Settings.Footer;
}

// Only the first show fills the controls. FShown is set first so that LoadHeaderFooter's
// RefreshPreview lays out the first pages; the view then starts on the whole page.
void TfrmPrinter::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    loadControls();
    FEdited = 0;
    LoadHeaderFooter();
    ChooseZoom(-3);
    FCurrentBox = reLText;
    updateCommands();
}

// Every setChecked and setValue here fires a handler, which FLoading silences, and the spin box
// shows at least 1. loadMargins is called after FLoading is lowered because it raises and lowers
// the flag itself.
void TfrmPrinter::loadControls()
{
    FLoading = true;
    const TPrintSettings &s = FEngine->Settings;
    chkMirrorMargins->setChecked(s.Margins.MirrorMargins);
    chkLineNumbers->setChecked(s.LineNumbers);
    chkLineNumbersInMargin->setChecked(s.LineNumbersInMargin);
    chkHighlight->setChecked(s.Highlight);
    chkColors->setChecked(s.Colors);
    chkWrap->setChecked(s.Wrap);
    const TPrintMode mode = Options ? Options->Print.Mode : TPrintMode::pmOriginal;
    (mode == TPrintMode::pmResizeToPages ? rbPages : mode == TPrintMode::pmResizeToWidth ? rbWidth : rbOriginal)
        ->setChecked(true);
    spnMaxPages->setValue(Options ? std::max(1, Options->Print.MaxPages) : 1);
    (FPrinter->pageLayout().orientation() == QPageLayout::Landscape ? rbLandscape : rbPortrait)->setChecked(true);
    cbUnits->setCurrentIndex(int(s.Margins.UnitSystem));
    FLoading = false;
    loadMargins();
}

void TfrmPrinter::loadMargins()
{
    FLoading = true;
    const TPrintMargins &m = FEngine->Settings.Margins;
    const double values[] = {m.Left,   m.Right,  m.Top,   m.Bottom,           m.Gutter,
                             m.Header, m.Footer, m.HFInternalMargin, m.LeftHFTextIndent, m.RightHFTextIndent};
    for (int i = 0; i < 10; ++i)
        FMarginEdits.at(i)->setText(QLocale().toString(values[i]));
    FLoading = false;
}

// Writes all ten edits back in the shared order; a text the current locale cannot read, such as an
// empty edit, stores 0.
void TfrmPrinter::commitMargins()
{
    TPrintMargins &m = FEngine->Settings.Margins;
    double *fields[] = {&m.Left,   &m.Right,  &m.Top,   &m.Bottom,           &m.Gutter,
                        &m.Header, &m.Footer, &m.HFInternalMargin, &m.LeftHFTextIndent, &m.RightHFTextIndent};
    for (int i = 0; i < 10; ++i) {
        bool ok = false;
        const double value = QLocale().toDouble(FMarginEdits.at(i)->text(), &ok);
        *fields[i] = ok ? value : 0;
    }
}

// Fills the controls from the edited area. The tab index is set under FLoading, so the tab handler
// does not commit. Each item goes to the box of its alignment as one block, in list order, and a
// later item of the same alignment starts a new block. Item.Alignment must be 0..2 to index
// filled, which SetItemsText's clamp provides.
void TfrmPrinter::LoadHeaderFooter()
{
    FLoading = true;
    const THeaderFooter &hf = editedHeaderFooter();
    chkMirrorPosition->setChecked(hf.MirrorPosition);
    chkRoman->setChecked(hf.RomanNumbers);
    showColor(cbnLine, hf.LineColor);
    showColor(cbnShadow, hf.ShadedColor);
    chkLine->setChecked(hf.FrameTypes & ftLine);
    chkFrame->setChecked(hf.FrameTypes & ftBox);
    chkFill->setChecked(hf.FrameTypes & ftShaded);
    tcHF->setCurrentIndex(FEdited);
    for (QTextEdit *box : {reLText, reCText, reRText}) {
        box->clear();
        box->setCurrentFont(toQFont(hf.DefaultFont));
    }
    QList<bool> filled(3, false);
    for (const THeaderFooterItem &item : hf.Items) {
        QTextEdit *box = Box(item.Alignment);
        QTextCursor cursor(box->document());
        cursor.movePosition(QTextCursor::End);
        if (filled[item.Alignment])
            cursor.insertBlock();
        filled[item.Alignment] = true;
        QTextCharFormat format;
        format.setFont(toQFont(item.Font));
        format.setForeground(storedColor(item.Font.Color));
        cursor.insertText(item.Text, format);
    }
    for (QTextEdit *box : {reLText, reCText, reRText})
        box->document()->setModified(false);
    FLoading = false;
    // The refresh shows the area just loaded, for example after setDefaults or the first show.
    RefreshPreview();
}

void TfrmPrinter::CommitHeaderFooter()
{
    THeaderFooter &hf = editedHeaderFooter();
    hf.Items.clear();
    const int alignments[] = {hfaLeft, hfaCenter, hfaRight};
    for (const int alignment : alignments) {
        QTextEdit *box = Box(alignment);
        if (box->document()->isEmpty())
            continue;
        int line = 1;
        for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next(), ++line) {
            THeaderFooterItem item;
            item.Text = block.text();
            QTextCursor cursor(block);
            // After one step the cursor carries the first character's format; an empty block has
            // none, so the block's format is used. A format without a foreground brush gives an
            // invalid colour, which keeps the default font's colour.
            cursor.movePosition(QTextCursor::NextCharacter);
            const QTextCharFormat format = block.length() > 1 ? cursor.charFormat() : block.charFormat();
            const QColor color = format.foreground().style() != Qt::NoBrush ? format.foreground().color() : QColor();
            item.Font = fromQFont(format.font(), color, hf.DefaultFont);
            item.LineNumber = line;
            item.Alignment = alignment;
            hf.Items.append(item);
        }
    }
    RefreshPreview();
}

void TfrmPrinter::insertMacro(const QString &macro)
{
    if (FCurrentBox)
        FCurrentBox->insertPlainText(macro);
}

// Reads the font of the current block's first character and applies the changed font to the whole
// block, since an item has one font. FLoading silences textChanged during the merge, so the items
// are rebuilt once at the end. A cancelled font dialog changes nothing.
void TfrmPrinter::fontCommand(int which)
{
    if (!FCurrentBox)
        return;
    QTextCursor cursor = FCurrentBox->textCursor();
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCursor probe(cursor.block());
    probe.movePosition(QTextCursor::NextCharacter);
    QFont font = probe.charFormat().font();
    switch (which) {
    case 0: {
        bool ok = false;
        font = QFontDialog::getFont(&ok, font, this);
        if (!ok)
            return;
        break;
    }
    case 1: font.setBold(!font.bold()); break;
    case 2: font.setItalic(!font.italic()); break;
    default: font.setUnderline(!font.underline()); break;
    }
    FLoading = true;
    QTextCharFormat format;
    format.setFont(font);
    cursor.mergeCharFormat(format);
    FCurrentBox->setCurrentFont(font);
    FLoading = false;
    CommitHeaderFooter();
}

// Uses the host's colour dialog when there is a host, otherwise Qt's; cancelling either leaves the
// colour as it was. The choice is packed back with red in the lowest byte.
void TfrmPrinter::chooseColor(QPushButton *button, int *color)
{
    QColor chosen = storedColor(*color);
    if (DocumentHost && !DocumentHost->ExecuteColorDialog(chosen))
        return;
    if (!DocumentHost) {
        chosen = QColorDialog::getColor(chosen, this);
        if (!chosen.isValid())
            return;
    }
    *color = chosen.red() | chosen.green() << 8 | chosen.blue() << 16;
    showColor(button, *color);
    RefreshPreview();
}

// The current box keeps its normal background and the others take the button colour. The macro and
// font commands are enabled only on the header/footer tab while the current box has focus, and the
// print tooltip names the default printer.
void TfrmPrinter::updateCommands()
{
    const bool onPage = FPages->currentIndex() == 2;
    for (QTextEdit *box : {reLText, reCText, reRText})
        box->setStyleSheet(box == FCurrentBox ? QString() : QStringLiteral("QTextEdit { background: palette(button); }"));
    const bool focused = onPage && FCurrentBox && FCurrentBox->hasFocus();
    for (QAction *a : std::as_const(FHFCommands))
        a->setEnabled(focused);
    const QString printer = QPrinterInfo::defaultPrinterName();
    acPrint->setToolTip(QPrinterInfo::availablePrinterNames().isEmpty() ? Tr("Printer not found")
                                                                        : Tr("Print (%1)").arg(printer));
}

// For the resize modes the engine first gets the printer's paper and resolution, then FitPrintFont
// gets the mode and MaxPages, at least 1. If fitting fails the window returns to Original: the
// radio button is checked under FLoading so its handler starts no second refresh, Magnification is
// cleared and the host shows a notice.
void TfrmPrinter::ApplyPrintMode()
{
    if (!Options || Options->Print.Mode == TPrintMode::pmOriginal)
        return;
    FEngine->Layout = FPrinter->pageLayout();
    FEngine->Resolution = FPrinter->resolution();
    if (FEngine->FitPrintFont(std::max(1, Options->Print.MaxPages), Options->Print.Mode))
        return;
    FLoading = true;
    rbOriginal->setChecked(true);
    FLoading = false;
    Options->Print.Mode = TPrintMode::pmOriginal;
    FEngine->Magnification = 0;
    if (DocumentHost)
        DocumentHost->ShowNotification(Tr("Can't resize"));
}

// Does nothing before the first show. The engine is set to the whole document, not a selection,
// and the preview starts a new layout; reportPage then shows the page count reached so far.
void TfrmPrinter::RefreshPreview()
{
    if (!FShown)
        return;
    ApplyPrintMode();
    FEngine->Layout = FPrinter->pageLayout();
    FEngine->Resolution = FPrinter->resolution();
    FEngine->SelectedOnly = false;
    sePreview->SetPage(FPrinter->pageLayout(), FPrinter->resolution());
    sePreview->UpdatePreview();
    reportPage();
}

// The spin box range is at least 1 so it stays valid while no pages are laid out, and it is set
// under FLoading so its handler does not move the view. First and Prev are enabled past page 1,
// Next and Last before the last page.
void TfrmPrinter::reportPage()
{
    const int page = CurrentPage(), pages = PageCount();
    FLoading = true;
    miSEPage->setRange(1, std::max(1, pages));
    miSEPage->setValue(page);
    FLoading = false;
    FPageLabel->setText(Tr("Page %1 of %2").arg(page).arg(pages));
    acPrintFirst->setEnabled(page > 1);
    acPrintPrev->setEnabled(page > 1);
    acPrintNext->setEnabled(page < pages);
    acPrintLast->setEnabled(page < pages);
}

// The spin box shows the factor the preview settled on, so in a fit mode it shows the computed
// percentage clamped into 25..400. It is set under FLoading so the spin box handler does not
// switch to a custom zoom.
void TfrmPrinter::ChooseZoom(int tag)
{
    FZoomTag = tag;
    QString text;
    if (tag == -3) {
        sePreview->SetZoomMode(TPrintPreview::zmFitInView);
        text = Tr("Whole Page");
    } else if (tag == -2) {
        sePreview->SetZoomMode(TPrintPreview::zmFitToWidth);
        text = Tr("Page Width");
    } else {
        sePreview->SetZoomFactor(tag / 100.0);
        text = QString::number(tag);
    }
    for (QAction *a : FZoomGroup->actions())
        a->setChecked(a->data().toInt() == tag);
    FLoading = true;
    miSECustomZoom->setValue(std::clamp(int(std::lround(sePreview->ZoomFactor() * 100)), 25, 400));
    FLoading = false;
    FZoomLabel->setText(Tr("Zoom: %1").arg(text));
}

// On the preview's viewport a left click steps up through kPercentages and a right click down,
// wrapping: at 400 a left click gives 25, and at 25 a right click gives 400. A zoom not in the
// list, such as a fit mode or a typed value, jumps to 100. Both clicks are consumed; any other
// button re-applies a menu zoom and the press goes on.
bool TfrmPrinter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const auto percent = std::find(std::begin(kPercentages), std::end(kPercentages), FZoomTag);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) {
            if (percent == std::end(kPercentages)) {
                ChooseZoom(100);
            } else {
                const qsizetype n = std::size(kPercentages);
                qsizetype i = percent - std::begin(kPercentages);
                i = mouse->button() == Qt::LeftButton ? (i + 1) % n : (i + n - 1) % n;
                ChooseZoom(kPercentages[i]);
            }
            return true;
        }
        if (FZoomTag != 0)
            ChooseZoom(FZoomTag);
    }
    return QDialog::eventFilter(watched, event);
}

// Options and the engine's settings go back to their defaults, then the controls are reloaded;
// LoadHeaderFooter's refresh lays the pages out again.
void TfrmPrinter::setDefaults()
{
    if (Options) {
        Options->Print.Mode = TPrintMode::pmOriginal;
        Options->Print.MaxPages = 1;
    }
    FEngine->Magnification = 0;
    FEngine->Settings.DefaultPrintSettings();
    FEngine->ApplyHighlight();
    loadControls();
    LoadHeaderFooter();
}

// The dialog edits FPrinter directly; the engine takes the new paper, and the tooltip is updated
// before the refresh.
void TfrmPrinter::printerSetup()
{
    QPageSetupDialog dialog(FPrinter.get(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    FEngine->Layout = FPrinter->pageLayout();
    updateCommands();
    RefreshPreview();
}

// The header and footer edits are committed and the settings saved before the print starts.
void TfrmPrinter::printNow()
{
    CommitHeaderFooter();
    FEngine->Settings.SavePrintSettings(PrintSettingsFile());
    FEngine->Layout = FPrinter->pageLayout();
    // The print runs the engine's page loop itself: the preview waits and lays
    // the pages out again once it is over.
    sePreview->Stop();
    // When PrintPrepared returns false the pages are laid out again at once; otherwise the refresh
    // waits for PrintFinished, connected for its first emission only.
    if (!FOutput->PrintPrepared(FEditor, this)) {
        RefreshPreview();
        return;
    }
    connect(FOutput, &TDocumentOutput::PrintFinished, this, &TfrmPrinter::RefreshPreview, Qt::SingleShotConnection);
}

// Commits only after the first show: before it the boxes are empty, and committing would clear the
// edited area's items.
void TfrmPrinter::done(int result)
{
    if (FShown)
        CommitHeaderFooter();
    // A failing write leaves the old settings; nothing to tell.
    (void)FEngine->Settings.SavePrintSettings(PrintSettingsFile());
    QDialog::done(result);
}
