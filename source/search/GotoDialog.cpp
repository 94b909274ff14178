/*
 * Lets the user choose a line, a column or a character offset and a number in one spin box.
 * SelectKind sets the spin box's range and start value from the TGotoRequest given to the
 * constructor, and the caller reads Kind and Value after exec. toSpin clamps 64-bit offsets into
 * the int range of QSpinBox.
 */
#include "search/GotoDialog.h"

#include "platform/Tr.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace {

// The spin box holds an int: offsets beyond it (texts over 2 G characters) stop there.
int toSpin(qsizetype value) { return int(qBound(qsizetype(0), value, qsizetype(INT_MAX))); }

} // namespace

TdlgGoto::TdlgGoto(const TGotoRequest &request, QWidget *parent)
    : QDialog(parent)
    , FRequest(request)
{
    setObjectName(QStringLiteral("dlgGoto"));
    setWindowTitle(Korvex::Tr("Goto"));
    // Fixed size together with SetFixedSize below; the context help button is removed.
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

    rgGoto = new QGroupBox(Korvex::Tr("&Goto:"), this);
    rgGoto->setObjectName(QStringLiteral("rgGoto"));
    rbLine = new QRadioButton(Korvex::Tr("&Line"), rgGoto);
    rbColumn = new QRadioButton(Korvex::Tr("&Column"), rgGoto);
    rbChar = new QRadioButton(Korvex::Tr("C&har"), rgGoto);
    auto *items = new QVBoxLayout(rgGoto);
    items->addWidget(rbLine);
    items->addWidget(rbColumn);
    items->addWidget(rbChar);

    spnGoto = new QSpinBox(this);
    spnGoto->setObjectName(QStringLiteral("spnGoto"));
    spnGoto->setMinimum(0);

    auto *buttons = new QDialogButtonBox(this);
    bnOK = buttons->addButton(Korvex::Tr("&OK"), QDialogButtonBox::AcceptRole);
    bnOK->setObjectName(QStringLiteral("bnOK"));
    bnOK->setDefault(true);
    bnCancel = buttons->addButton(Korvex::Tr("&Cancel"), QDialogButtonBox::RejectRole);
    bnCancel->setObjectName(QStringLiteral("bnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rgGoto);
    layout->addWidget(spnGoto);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const QPair<QRadioButton *, TGotoKind> kinds[] = {
        {rbLine, TGotoKind::gkLine}, {rbColumn, TGotoKind::gkColumn}, {rbChar, TGotoKind::gkChar}};
    for (const auto &[button, kind] : kinds)
        connect(button, &QRadioButton::clicked, this, [this, kind = kind] { SelectKind(kind); });
    SelectKind(TGotoKind::gkLine);
}

void TdlgGoto::SelectKind(TGotoKind kind)
{
    FKind = kind;
    switch (kind) {
    case TGotoKind::gkLine:
        rbLine->setChecked(true);
        // The maximum is at least 1, so a request with zero lines still gives the range 0 to 1.
        spnGoto->setMaximum(qMax(1, FRequest.LineCount));
        spnGoto->setValue(FRequest.CaretLine);
        break;
    case TGotoKind::gkColumn:
        rbColumn->setChecked(true);
        // The larger of ColumnMax and the caret column is the maximum, so setValue never clamps
        // the caret's own column.
        spnGoto->setMaximum(qMax(FRequest.ColumnMax, FRequest.CaretColumn));
        spnGoto->setValue(FRequest.CaretColumn);
        break;
    case TGotoKind::gkChar:
        rbChar->setChecked(true);
        // Offsets over INT_MAX stop at INT_MAX in both the range and the start value.
        spnGoto->setMaximum(toSpin(FRequest.TextLength));
        spnGoto->setValue(toSpin(FRequest.SelectionStart));
        break;
    }
    // Focus and a selected value let a typed number replace the start value.
    spnGoto->setFocus();
    spnGoto->selectAll();
}

qsizetype TdlgGoto::Value() const { return spnGoto->value(); }
