/*
 * A 16 by 16 grid widget paints one code page's 256 characters under a hex header row and column,
 * and a tool window around it shows the character under the mouse enlarged. Hovering selects a
 * code and emits codeChosen, which updates the zoom and the title; a left click emits codeClicked,
 * which appends the character to the line and the clipboard or passes it to the insert callback.
 * Show reuses one window, setting its font, page and callback on each call. The window's position
 * is written to the placement storage on every visible move and on close, and restored once when
 * the window is created.
 */
#include "services/CharTableForm.h"

#include "platform/Tr.h"
#include "services/CharTable.h"
#include "settings/AppXmlStorage.h"
#include "settings/uOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>

// ---- the grid

TCharGrid::TCharGrid(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sgTable"));
    setMouseTracking(true);
    // Fixed so the layout never stretches the grid: 17 cells each way (the header plus 16) and one
    // pixel for the last grid line.
    setFixedSize(sizeHint());
    QFont tableFont(QStringLiteral("Tahoma"));
    tableFont.setPixelSize(19);
    setFont(tableFont);
}

QSize TCharGrid::sizeHint() const { return QSize(17 * CellSize + 1, 17 * CellSize + 1); }

void TCharGrid::SetCodepage(int codepage)
{
    FCodepage = codepage;
    update();
}

void TCharGrid::SetCode(int code)
{
    // Out-of-range codes are ignored and emit nothing.
    if (code < 0 || code > 255)
        return;
    FCode = code;
    update();
    // Emitted even when the code is unchanged, so Show's SetCode(0) refreshes the zoom and title.
    emit codeChosen(code);
}

QRect TCharGrid::CellRect(int code) const
{
    // Shifted by one cell for the headers: code 65 is column 1, row 4, at x = 2 * CellSize, y = 5
    // * CellSize.
    return QRect((code % 16 + 1) * CellSize, (code / 16 + 1) * CellSize, CellSize, CellSize);
}

int TCharGrid::CodeAt(const QPoint &pos) const
{
    const int column = pos.x() / CellSize - 1, row = pos.y() / CellSize - 1;
    // Header cells give column or row -1 and so no code; (2.5, 5.5) cells in gives column 1, row
    // 4, code 65.
    if (pos.x() < 0 || pos.y() < 0 || column < 0 || row < 0 || column > 15 || row > 15)
        return -1;
    return row * 16 + column;
}

bool TCharGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int code = CodeAt(help->pos());
        // Passing the cell's rectangle hides the tip once the mouse leaves that cell; over the
        // headers any tip is hidden.
        if (code >= 0)
            QToolTip::showText(help->globalPos(), Korvex::CharTableHint(Korvex::CharTableChar(FCodepage, code)), this,
                               CellRect(code));
        else
            QToolTip::hideText();
        // Handled here, so the base class shows no tooltip of its own.
        return true;
    }
    return QWidget::event(event);
}

void TCharGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QFont header(QStringLiteral("Courier New"));
    header.setBold(true);
    header.setPixelSize(13);
    // The black strips along the top and the left hold the hex labels.
    p.fillRect(QRect(0, 0, 17 * CellSize, CellSize), Qt::black);
    p.fillRect(QRect(0, 0, CellSize, 17 * CellSize), Qt::black);
    p.setFont(header);
    p.setPen(Qt::white);
    for (int i = 0; i < 16; ++i) {
        // The column label is a code's low hex digit and the row label its high one.
        const QString digit = QString::number(i, 16).toUpper();
        p.drawText(QRect((i + 1) * CellSize, 0, CellSize, CellSize), Qt::AlignCenter, digit);
        p.drawText(QRect(0, (i + 1) * CellSize, CellSize, CellSize), Qt::AlignCenter, digit);
    }
    p.setFont(font());
    for (int code = 0; code < 256; ++code) {
        const QRect cell = CellRect(code);
        const bool selected = code == FCode;
        p.fillRect(cell, selected ? QColor(Qt::darkBlue) : palette().color(QPalette::Base));
        p.setPen(selected ? QColor(Qt::white) : palette().color(QPalette::WindowText));
        const QChar c = Korvex::CharTableChar(FCodepage, code);
        // Control characters have no picture of their own.
        if (c.isPrint())
            p.drawText(cell, Qt::AlignCenter, QString(c));
    }
    p.setPen(palette().color(QPalette::Mid));
    // Lines start one cell in, so the header strips stay unlined.
    for (int i = 1; i <= 17; ++i) {
        p.drawLine(i * CellSize, CellSize, i * CellSize, 17 * CellSize);
        p.drawLine(CellSize, i * CellSize, 17 * CellSize, i * CellSize);
    }
}

void TCharGrid::mouseMoveEvent(QMouseEvent *event)
{
    const int code = CodeAt(event->position().toPoint());
    // Only a change of cell selects, so moving within a cell emits nothing.
    if (code >= 0 && code != FCode)
        SetCode(code);
}

void TCharGrid::mousePressEvent(QMouseEvent *event)
{
    const int code = CodeAt(event->position().toPoint());
    // Only the left button on a character cell counts.
    if (event->button() != Qt::LeftButton || code < 0)
        return;
    if (code != FCode)
        SetCode(code);
    // Emitted on each click, even on the cell already selected, so repeated clicks insert
    // repeatedly.
    emit codeClicked(code);
}

// ---- the window

TfrmCharTable::TfrmCharTable(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmCharTable"));
    // The window is deleted when closed, so a closed window is not shown again.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Korvex::Tr("Char table"));

    sgTable = new TCharGrid(this);
    pnZoomChar = new QLabel(this);
    pnZoomChar->setObjectName(QStringLiteral("pnZoomChar"));
    pnZoomChar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnZoomChar->setFixedSize(96, 86);
    pnZoomChar->setAlignment(Qt::AlignCenter);

    auto *lblLine = new QLabel(Korvex::Tr("&Line:"), this);
    edLine = new QLineEdit(this);
    edLine->setObjectName(QStringLiteral("edLine"));
    lblLine->setBuddy(edLine);
    chkInBuf = new QCheckBox(Korvex::Tr("&Copy to clipboard"), this);
    chkInBuf->setObjectName(QStringLiteral("chkInBuf"));
    // With no options loaded the box starts unchecked.
    chkInBuf->setChecked(Korvex::Options && Korvex::Options->CharTable.ToClipboard);
    bnClose = new QPushButton(Korvex::Tr("&Close"), this);
    bnClose->setObjectName(QStringLiteral("bnClose"));
    bnClose->setDefault(true);
    connect(bnClose, &QPushButton::clicked, this, &QWidget::close);

    auto *side = new QVBoxLayout;
    side->addWidget(lblLine);
    side->addWidget(edLine);
    side->addWidget(chkInBuf);
    side->addStretch();
    side->addWidget(bnClose, 0, Qt::AlignRight);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(pnZoomChar);
    bottom->addLayout(side, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sgTable, 0, Qt::AlignHCenter);
    layout->addLayout(bottom);

    connect(sgTable, &TCharGrid::codeChosen, this, &TfrmCharTable::ChooseCode);
    connect(sgTable, &TCharGrid::codeClicked, this, &TfrmCharTable::InsertCode);
}

TfrmCharTable *TfrmCharTable::Show(QWidget *owner, const QString &fontFamily, int codepage, const TInsert &insert,
                                   Korvex::TAppXmlStorage *placement)
{
    // Placement storage and restoring the position are set only when the window is first created.
    if (!FInstance) {
        FInstance = new TfrmCharTable(owner);
        FInstance->FPlacement = placement;
        FInstance->restorePlacement();
    }
    TfrmCharTable *form = FInstance;
    form->FInsert = insert;
    form->setFontFamily(fontFamily);
    form->sgTable->SetCodepage(codepage);
    // Resets the selection to code 0 and, through codeChosen, the zoom and title for the new page.
    form->sgTable->SetCode(0);
    form->show();
    form->raise();
    return form;
}

void TfrmCharTable::setFontFamily(const QString &family)
{
    // An empty family leaves both fonts as they are.
    if (family.isEmpty())
        return;
    // Only the family changes; the grid keeps its pixel size.
    QFont table = sgTable->font();
    table.setFamily(family);
    sgTable->setFont(table);
    QFont zoom(family);
    zoom.setPointSize(50);
    pnZoomChar->setFont(zoom);
}

void TfrmCharTable::ChooseCode(int code)
{
    const QChar c = Korvex::CharTableChar(sgTable->Codepage(), code);
    // Control characters leave the zoom panel empty.
    pnZoomChar->setText(c.isPrint() ? QString(c) : QString());
    setWindowTitle(Korvex::CharTableCaption(code));
}

void TfrmCharTable::InsertCode(int code)
{
    const QString text(Korvex::CharTableChar(sgTable->Codepage(), code));
    // When checked, the character is appended to the line and the whole line copied to the
    // clipboard, instead of being passed to the insert callback.
    if (chkInBuf->isChecked()) {
        edLine->setText(edLine->text() + text);
        QGuiApplication::clipboard()->setText(edLine->text());
    } else if (FInsert) {
        FInsert(text);
    }
}

void TfrmCharTable::closeEvent(QCloseEvent *event)
{
    // The box's state is kept in the options for the next time the window opens.
    if (Korvex::Options)
        Korvex::Options->CharTable.ToClipboard = chkInBuf->isChecked();
    storePlacement();
    QWidget::closeEvent(event);
}

void TfrmCharTable::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Kept as it moves: the program may end with the window still open.
    if (isVisible())
        storePlacement();
}

namespace {
const QString PlacementLeft = QStringLiteral("frmCharTable/Left");
const QString PlacementTop = QStringLiteral("frmCharTable/Top");
} // namespace

void TfrmCharTable::restorePlacement()
{
    // Only the left coordinate's presence is checked; the top falls back to the current y when
    // missing.
    if (!FPlacement || !FPlacement->PathExists(PlacementLeft))
        return;
    const QPoint stored(FPlacement->ReadInteger(PlacementLeft, x()), FPlacement->ReadInteger(PlacementTop, y()));
    // A position on a screen that is gone would put the window out of reach.
    const QScreen *screen = QGuiApplication::screenAt(stored + QPoint(20, 20));
    if (!screen)
        return;
    move(stored);
}

void TfrmCharTable::storePlacement()
{
    if (!FPlacement)
        return;
    FPlacement->WriteInteger(PlacementLeft, pos().x());
    FPlacement->WriteInteger(PlacementTop, pos().y());
}
