/*
 * Builds the sort options dialog: a direction group with two radio buttons, two check boxes and
 * OK/Cancel buttons, all seeded from a TSortSettings value. The caller shows the dialog and then
 * calls Settings(), which reads the current widget states into a fresh TSortSettings. OK accepts
 * and Cancel rejects, so the caller can tell the two apart by the dialog's result.
 */
#include "services/SortDialog.h"

#include "platform/Tr.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

using Korvex::Tr;

TdlgSort::TdlgSort(QWidget *parent, const Korvex::TSortSettings &settings)
    : QDialog(parent)
{
    setWindowTitle(Tr("Sort"));
    auto *direction = new QGroupBox(Tr("Direction:"), this);
    rbAscending = new QRadioButton(Tr("&Ascending"), direction);
    rbDescending = new QRadioButton(Tr("&Descending"), direction);
    auto *directionLayout = new QVBoxLayout(direction);
    directionLayout->addWidget(rbAscending);
    directionLayout->addWidget(rbDescending);
    chkCase = new QCheckBox(Tr("&Case sensitivite"), this);
    chkDubl = new QCheckBox(Tr("&Remove Dublicates"), this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(direction);
    layout->addWidget(chkCase);
    layout->addWidget(chkDubl);
    layout->addWidget(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    (settings.Descending ? rbDescending : rbAscending)->setChecked(true);
    chkCase->setChecked(settings.CaseSensitive);
    chkDubl->setChecked(settings.RemoveDuplicates);
}

Korvex::TSortSettings TdlgSort::Settings() const
{
    Korvex::TSortSettings settings;
    // Only rbDescending is read. Both radios share the group box as parent, so Qt makes them
    // auto-exclusive, and Ascending is simply the state where Descending is unchecked.
    settings.Descending = rbDescending->isChecked();
    settings.CaseSensitive = chkCase->isChecked();
    settings.RemoveDuplicates = chkDubl->isChecked();
    return settings;
}
