/*
 * Options page for the autocorrect switches and word list, with the words shown in a two-column
 * table of word and replacement. LoadPage fills the table from the list file and keeps the loaded
 * entries in FLoaded, together with whether the file existed. Validate checks the rows before any
 * page saves. SavePage stores the switches in Options, hands the rows to the running list, and
 * writes the file only when it was missing or the rows differ from FLoaded. The Add and Delete
 * buttons mark the page modified themselves.
 */
#include "settings/OptionsAutocorrectForm.h"

#include "platform/Tr.h"
#include "settings/AutoCorrect.h"
#include "settings/uOptions.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using Korvex::Tr;
using namespace Korvex;

TfrmOptionsAutocorrect::TfrmOptionsAutocorrect(QWidget *parent) : TfrmOptions(parent)
{
    setObjectName(QStringLiteral("frmOptionsAutocorrect"));
    chkEnable = new QCheckBox(Tr("Enable Autocorrection"), this);
    chkEnable->setObjectName(QStringLiteral("chkEnable"));
    chkIgnoreCase = new QCheckBox(Tr("Ignore Case"), this);
    chkIgnoreCase->setObjectName(QStringLiteral("chkIgnoreCase"));
    chkMaintainCase = new QCheckBox(Tr("Maintain Case"), this);
    chkMaintainCase->setObjectName(QStringLiteral("chkMaintainCase"));
    // AllEditTriggers lets typing start editing a cell at once. With tab navigation off, Tab moves
    // focus out of the table instead of between its cells.
    vleAC = new QTableWidget(0, 2, this);
    vleAC->setObjectName(QStringLiteral("vleAC"));
    vleAC->setHorizontalHeaderLabels({Tr("Replace"), Tr("On")});
    vleAC->setColumnWidth(0, 150);
    vleAC->horizontalHeader()->setStretchLastSection(true);
    vleAC->verticalHeader()->hide();
    vleAC->setEditTriggers(QAbstractItemView::AllEditTriggers);
    vleAC->setSelectionMode(QAbstractItemView::SingleSelection);
    vleAC->setTabKeyNavigation(false);
    bnAdd = new QPushButton(Tr("&Add record"), this);
    bnAdd->setObjectName(QStringLiteral("bnAdd"));
    bnDelete = new QPushButton(Tr("&Delete record"), this);
    bnDelete->setObjectName(QStringLiteral("bnDelete"));
    // The new row is blank, so Entries drops it unless something is typed into it.
    connect(bnAdd, &QPushButton::clicked, this, [this] {
        addRow(QString(), QString());
        vleAC->setCurrentCell(vleAC->rowCount() - 1, 0);
        vleAC->setFocus();
        vleAC->editItem(vleAC->item(vleAC->rowCount() - 1, 0));
        SetModified();
    });
    // With no current row (-1), nothing is removed.
    connect(bnDelete, &QPushButton::clicked, this, [this] {
        const int row = vleAC->currentRow();
        if (row < 0)
            return;
        vleAC->removeRow(row);
        SetModified();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bnAdd);
    buttons->addWidget(bnDelete);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkEnable);
    layout->addWidget(chkIgnoreCase);
    layout->addWidget(chkMaintainCase);
    layout->addWidget(vleAC, 1);
    layout->addLayout(buttons);
}

// Both cells always get an item here. Entries and Validate still check for null items in rows the
// table created another way.
void TfrmOptionsAutocorrect::addRow(const QString &key, const QString &value)
{
    const int row = vleAC->rowCount();
    vleAC->insertRow(row);
    vleAC->setItem(row, 0, new QTableWidgetItem(key));
    vleAC->setItem(row, 1, new QTableWidgetItem(value));
}

void TfrmOptionsAutocorrect::LoadPage()
{
    if (Options) {
        chkEnable->setChecked(Options->Autocorrect.Enable());
        chkIgnoreCase->setChecked(Options->Autocorrect.IgnoreCase());
        chkMaintainCase->setChecked(Options->Autocorrect.MaintainCase());
    }
    // The file, not only what the running list holds: with autocorrection off the
    // list was never read, and showing it would offer the built-in entry as the list.
    FLoaded = AutoCorrect ? AutoCorrect->Entries() : QStringList();
    // The list starts from the running list's entries and is then passed to ReadFile for the
    // default file. The returned flag records whether the file was there, which later decides
    // whether SavePage must write it.
    FFileExisted = TAutoCorrect::ReadFile(TAutoCorrect::DefaultFileName(), FLoaded);
    // Clears the rows of any earlier load so the entries are not listed twice.
    vleAC->setRowCount(0);
    for (const QString &entry : std::as_const(FLoaded)) {
        QString key, value;
        TAutoCorrect::SplitEntry(entry, key, value);
        addRow(key, value);
    }
    // Connected only after the rows are in place, so filling the table does not mark the page
    // changed.
    WatchForChanges();
}

QStringList TfrmOptionsAutocorrect::Entries() const
{
    QStringList entries;
    for (int row = 0; row < vleAC->rowCount(); ++row) {
        const QString key = vleAC->item(row, 0) ? vleAC->item(row, 0)->text() : QString();
        const QString value = vleAC->item(row, 1) ? vleAC->item(row, 1)->text() : QString();
        // A row with both cells empty is dropped. For example, key "teh" and value "the" give
        // "teh=the"; a row with only a value would give "=the", which Validate rejects first.
        if (!key.isEmpty() || !value.isEmpty())
            entries << key + QLatin1Char('=') + value;
    }
    return entries;
}

// Stops at the first bad row, selects its word cell and returns the message. Duplicates are
// compared using the Ignore Case box as it is now checked, so with it on "Teh" and "teh" clash. A
// key containing "=" is refused because entries are joined as "key=value".
QString TfrmOptionsAutocorrect::Validate()
{
    QStringList keys;
    for (int row = 0; row < vleAC->rowCount(); ++row) {
        const QString key = vleAC->item(row, 0) ? vleAC->item(row, 0)->text() : QString();
        const QString value = vleAC->item(row, 1) ? vleAC->item(row, 1)->text() : QString();
        QString problem;
        if (key.isEmpty() && !value.isEmpty())
            problem = Tr("The replacement \"%1\" has no word to replace.").arg(value);
        else if (key.contains(QLatin1Char('=')))
            problem = Tr("The word \"%1\" contains \"=\".").arg(key);
        else if (!key.isEmpty() && keys.contains(key, chkIgnoreCase->isChecked() ? Qt::CaseInsensitive : Qt::CaseSensitive))
            problem = Tr("The word \"%1\" is in the list twice.").arg(key);
        if (!problem.isEmpty()) {
            vleAC->setCurrentCell(row, 0);
            vleAC->setFocus();
            return problem;
        }
        keys << key;
    }
    return {};
}

QString TfrmOptionsAutocorrect::SavePage()
{
    if (Options) {
        // Switching on reads the file; the list shown replaces what it read.
        Options->Autocorrect.SetEnable(chkEnable->isChecked());
        Options->Autocorrect.SetIgnoreCase(chkIgnoreCase->isChecked());
        Options->Autocorrect.SetMaintainCase(chkMaintainCase->isChecked());
    }
    // The running list receives the rows whenever the page saves, even when the file is left as it
    // is.
    const QStringList entries = Entries();
    if (AutoCorrect)
        AutoCorrect->SetEntries(entries);
    // For example, when only a switch changed and the file existed, the rows still equal FLoaded
    // and nothing is written.
    if (FFileExisted && entries == FLoaded)
        return {};
    const WriteResult written = TAutoCorrect::WriteFile(TAutoCorrect::DefaultFileName(), entries);
    if (!written.ok)
        return written.error;
    // Later saves compare against what was just written.
    FLoaded = entries;
    FFileExisted = true;
    return {};
}
