/*
 * Builds the options page for file-extension associations around a TQNFileAssociate manager that
 * the page owns. LoadPage checks write permission and reads the recorded scope from the registry.
 * fillList then reloads the manager, rebuilds one list row per item and snapshots that state
 * through remember. SavePage compares each row's check box and description with the snapshot and
 * queues only the differences before a single Commit, then records the scope and takes a new
 * snapshot. The code relies on row i of lvExt showing Items[i] of the manager, so every insertion
 * and removal touches both.
 */
#include "shell/OptionsAssociateForm.h"

#include "documents/PromptService.h"
#include "platform/AtomicFile.h"
#include "platform/Registry.h"
#include "platform/Tr.h"
#include "settings/QNLinkLabel.h"
#include "shell/ExtDialog.h"
#include "shell/QNFileAssociate.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace Korvex {

namespace {

// Registry key and value holding the scope last saved: 1 means associations were made for all
// users; a missing key or any other value means the current user.
const QString AppKey = QStringLiteral("\\Software\\Quorant\\Korvex");
const QString ScopeValue = QStringLiteral("AssociateForAllUsers");

// Shared by the permission banner and by the message shown when switching to all users is refused.
QString NoPermissionText()
{
    return Tr("You have no permission to associate extensions.");
}

// Makes a button owned by parent with a translated caption and an object name; the caller places
// it in a layout.
QPushButton *Button(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(Tr(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

TfrmOptionsAssociate::TfrmOptionsAssociate(QWidget *parent, TSaveFileAsk askFile)
    : TfrmOptions(parent)
    , FManager(std::make_unique<TQNFileAssociate>())
    , FAskFile(std::move(askFile))
{
    lblExt = new QLabel(this);
    lblExt->setObjectName(QStringLiteral("lblExt"));
    lvExt = new QListWidget(this);
    lvExt->setObjectName(QStringLiteral("lvExt"));
    // Extended selection lets Delete act on several rows, while updateControls allows Edit only
    // when exactly one row is selected.
    lvExt->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvExt->setViewMode(QListView::ListMode);
    lblExt->setBuddy(lvExt);
    lblShared = new QLabel(this);
    lblShared->setObjectName(QStringLiteral("lblShared"));
    lblShared->setWordWrap(true);

    bnAdd = Button(this, "bnAdd", "&Add...");
    bnEdit = Button(this, "bnEdit", "&Edit...");
    bnDel = Button(this, "bnDel", "&Delete");
    bnSelectAll = Button(this, "bnSelectAll", "Se&lect All");
    bnDeselectAll = Button(this, "bnDeselectAll", "U&nselect All");
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {bnAdd, bnEdit, bnDel, bnSelectAll, bnDeselectAll})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto *gbOptions = new QGroupBox(Tr("O&ptions"), this);
    chkAllUsers = new QCheckBox(Tr("Associate for all users"), gbOptions);
    chkAllUsers->setObjectName(QStringLiteral("chkAllUsers"));
    (new QVBoxLayout(gbOptions))->addWidget(chkAllUsers);
    auto *gbOther = new QGroupBox(Tr("Other:"), this);
    chkAddToMenu = new QCheckBox(Tr("Add to \"Open &With\" of every file"), gbOther);
    chkAddToMenu->setObjectName(QStringLiteral("chkAddToMenu"));
    chkAssocToUnknown = new QCheckBox(Tr("Associate to &Unknown"), gbOther);
    chkAssocToUnknown->setObjectName(QStringLiteral("chkAssocToUnknown"));
    auto *other = new QVBoxLayout(gbOther);
    other->addWidget(chkAddToMenu);
    other->addWidget(chkAssocToUnknown);

    lnkBackup = new TQNLinkLabel(Tr("Make Backup..."), TLinkStyle::lsSimple, this);
    lnkBackup->setObjectName(QStringLiteral("lnkBackup"));
    pnAccess = new QLabel(NoPermissionText(), this);
    pnAccess->setObjectName(QStringLiteral("pnAccess"));
    pnAccess->setWordWrap(true);
    // Stays hidden until LoadPage finds no write permission; updateControls reads its visibility
    // as the permission flag.
    pnAccess->hide();

    auto *listRow = new QHBoxLayout;
    listRow->addWidget(lvExt, 1);
    listRow->addLayout(buttons);
    auto *column = new QVBoxLayout(this);
    column->addWidget(pnAccess);
    column->addWidget(lblExt);
    column->addLayout(listRow, 1);
    column->addWidget(lblShared);
    column->addWidget(gbOptions);
    column->addWidget(gbOther);
    column->addWidget(lnkBackup, 0, Qt::AlignLeft);

    connect(bnAdd, &QPushButton::clicked, this, [this] { EditExtension(true); });
    connect(bnEdit, &QPushButton::clicked, this, [this] { EditExtension(false); });
    // A double-click edits the current row, but EditExtension does nothing unless exactly one row
    // is selected.
    connect(lvExt, &QListWidget::itemDoubleClicked, this, [this] { EditExtension(false); });
    connect(bnDel, &QPushButton::clicked, this, &TfrmOptionsAssociate::DeleteSelected);
    // These buttons change only the check states, not the selection; the change reaches the system
    // only through SavePage, and the captured b tells the two buttons apart.
    for (QPushButton *b : {bnSelectAll, bnDeselectAll})
        connect(b, &QPushButton::clicked, this, [this, b] {
            for (int i = 0; i < lvExt->count(); ++i)
                lvExt->item(i)->setCheckState(b == bnSelectAll ? Qt::Checked : Qt::Unchecked);
        });
    connect(lvExt, &QListWidget::itemSelectionChanged, this, &TfrmOptionsAssociate::updateControls);
    connect(lvExt, &QListWidget::currentRowChanged, this, &TfrmOptionsAssociate::showShared);
    // Connected to clicked rather than toggled, so the setChecked calls in LoadPage and ReloadList
    // do not start another reload.
    connect(chkAllUsers, &QCheckBox::clicked, this, &TfrmOptionsAssociate::ReloadList);
    connect(lnkBackup, &TQNLinkLabel::clicked, this, [this] {
        QString file;
        // An injected FAskFile chooses the file; without one a save dialog is shown, and an empty
        // file name counts as a cancel.
        const bool chosen = FAskFile ? FAskFile(this, file)
                                     : !(file = QFileDialog::getSaveFileName(this, Tr("Make Backup"), QString(),
                                                                             Tr("Text Files (*.txt)")))
                                            .isEmpty();
        if (!chosen)
            return;
        // An empty result means the backup was written; otherwise the error text is shown as a
        // warning.
        const QString problem = MakeBackup(file);
        if (!problem.isEmpty())
            TPromptService::Ask(this, problem, QMessageBox::Ok, QMessageBox::Warning);
    });
}

TfrmOptionsAssociate::~TfrmOptionsAssociate() = default;

void TfrmOptionsAssociate::LoadPage()
{
    // Without write permission the banner shows and the list, Add and both shell-entry boxes are
    // disabled; the scope box depends separately on CanWriteAllUsers.
    const bool permitted = TQNFileAssociate::CanWrite(false);
    pnAccess->setVisible(!permitted);
    for (QWidget *w : {static_cast<QWidget *>(lvExt), static_cast<QWidget *>(bnAdd), static_cast<QWidget *>(chkAddToMenu),
                       static_cast<QWidget *>(chkAssocToUnknown)})
        w->setEnabled(permitted);
    chkAllUsers->setEnabled(TQNFileAssociate::CanWriteAllUsers());
    TRegistry reg;
    // The scope is all users only when the key opens and the value reads 1.
    FAllUsersRecorded = reg.OpenKeyReadOnly(AppKey) && reg.ReadInteger(ScopeValue, 0) == 1;
    // SetAllUsers may refuse the recorded scope, so the check box follows the scope the manager
    // actually took.
    FManager->SetAllUsers(FAllUsersRecorded);
    chkAllUsers->setChecked(FManager->AllUsers());
    fillList();
    WatchForChanges();
    // The page is marked unmodified last, after the list and check boxes have been filled.
    SetModified(false);
}

void TfrmOptionsAssociate::fillList()
{
    // Rereads the items for the manager's current scope, which is why every scope change comes
    // back here.
    FManager->LoadList();
    lvExt->clear();
    for (int i = 0; i < FManager->Items.size(); ++i)
        addRow(i);
    chkAddToMenu->setChecked(FManager->IsAssociateToContext());
    chkAssocToUnknown->setChecked(FManager->IsAssociateToUnknown());
    lblExt->setText(Tr("Associates (%1):").arg(FManager->AllUsers() ? Tr("for all users") : Tr("for current user")));
    // The snapshot is taken after the rows are filled, so it matches what the manager just loaded.
    remember();
    updateControls();
    showShared();
}

void TfrmOptionsAssociate::addRow(int index)
{
    const TAssociateItem &item = FManager->Items[index];
    // Inserting at index keeps the rows aligned with Items; the tooltip shows the MIME type over
    // the description.
    auto *row = new QListWidgetItem(item.Ext);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    row->setCheckState(item.Associated ? Qt::Checked : Qt::Unchecked);
    row->setToolTip(item.MimeType + QLatin1String("\n") + item.Description);
    lvExt->insertItem(index, row);
}

// What is on disk now: SavePage applies the difference to it, nothing else.
void TfrmOptionsAssociate::remember()
{
    // Entries are matched later by extension, not by row, so additions and deletions between load
    // and save do not shift the comparison.
    FLoaded.clear();
    for (const TAssociateItem &item : FManager->Items)
        FLoaded << Loaded{item.Ext, item.Description, item.Associated};
    FLoadedContext = FManager->IsAssociateToContext();
    FLoadedUnknown = FManager->IsAssociateToUnknown();
}

void TfrmOptionsAssociate::updateControls()
{
    const int selected = int(lvExt->selectedItems().size());
    // Permission is taken from the banner's visibility set in LoadPage, not asked again.
    const bool permitted = !pnAccess->isVisible();
    bnEdit->setEnabled(permitted && selected == 1);
    bnDel->setEnabled(permitted && selected >= 1);
    bnSelectAll->setEnabled(permitted && lvExt->count() > 0);
    bnDeselectAll->setEnabled(permitted && lvExt->count() > 0);
}

void TfrmOptionsAssociate::showShared()
{
    const int row = lvExt->currentRow();
    // currentRow is -1 when there is no current row; either bound failing simply clears the label.
    if (row < 0 || row >= FManager->Items.size()) {
        lblShared->clear();
        return;
    }
    const TAssociateItem &item = FManager->Items[row];
    // With two extensions of one type, the label of either names the other, since the type stays
    // registered while any of them is associated.
    const QStringList shared = FManager->SharingType(item.Ext);
    lblShared->setText(shared.isEmpty()
                           ? Tr("%1: %2").arg(item.Ext, item.MimeType)
                           : Tr("%1: %2, the same type as %3; the type is released when none of them is associated.")
                                 .arg(item.Ext, item.MimeType, shared.join(QLatin1String(", "))));
}

QString TfrmOptionsAssociate::SavePage()
{
    TQNFileAssociate &fa = *FManager;
    // The loop stops at the shorter of the item list and the row list.
    for (int i = 0; i < fa.Items.size() && i < lvExt->count(); ++i) {
        TAssociateItem &item = fa.Items[i];
        const bool checked = lvExt->item(i)->checkState() == Qt::Checked;
        const auto loaded = std::find_if(FLoaded.cbegin(), FLoaded.cend(), [&](const Loaded &l) {
            return TQNFileAssociate::SameExtension(l.Ext, item.Ext);
        });
        // An extension added since the snapshot has no entry, so it counts as off and a checked
        // new row gets associated.
        const bool wasOn = loaded != FLoaded.cend() && loaded->Associated;
        const bool described = loaded != FLoaded.cend() && loaded->Description != item.Description;
        // A change is queued when the check state differs from the snapshot, or when a checked row
        // whose type it owns has a new description; a checked row with an unchanged description
        // queues nothing.
        if (checked != wasOn || (checked && item.OwnType() && described))
            fa.SetAssociated(item.Ext, checked, item.Description);
        // The item's flag is updated so the next snapshot records what was just applied.
        item.Associated = checked;
    }
    if (chkAddToMenu->isChecked() != FLoadedContext)
        fa.SetShellEntry(QStringLiteral("*"), chkAddToMenu->isChecked());
    if (chkAssocToUnknown->isChecked() != FLoadedUnknown)
        fa.SetShellEntry(QStringLiteral("Unknown"), chkAssocToUnknown->isChecked());
    // All queued changes are applied together; the scope is recorded afterwards, and
    // FAllUsersRecorded moves only when the registry write succeeds, so a failed write is tried
    // again on the next save.
    const TAssociateResult result = fa.Commit();
    if (fa.AllUsers() != FAllUsersRecorded) {
        TRegistry reg;
        if (reg.OpenKey(AppKey, true) && reg.WriteInteger(ScopeValue, fa.AllUsers() ? 1 : 0))
            FAllUsersRecorded = fa.AllUsers();
    }
    remember();
    // Errors come before warnings, one per line; an empty string means success.
    return (result.Errors + result.Warnings).join(QLatin1Char('\n'));
}

void TfrmOptionsAssociate::ReloadList()
{
    // Yes saves the pending changes in the old scope before the switch.
    if (Modified()) {
        const auto answer = TPromptService::Ask(this, Tr("Save current associations?"),
                                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Yes) {
            const QString problem = SavePage();
            if (!problem.isEmpty())
                TPromptService::Ask(this, problem, QMessageBox::Ok, QMessageBox::Warning);
        }
    }
    const bool wanted = chkAllUsers->isChecked();
    // On refusal the reason from CanWriteAllUsers is shown, and the box is reset to the scope the
    // manager kept.
    if (!FManager->SetAllUsers(wanted)) {
        QString reason;
        TQNFileAssociate::CanWriteAllUsers(&reason);
        TPromptService::Ask(this, NoPermissionText() + QLatin1Char('\n') + reason, QMessageBox::Ok,
                            QMessageBox::Information);
    }
    chkAllUsers->setChecked(FManager->AllUsers());
    fillList();
    // Switching the scope alone is kept (and written on OK) only when it differs.
    SetModified(FManager->AllUsers() != FAllUsersRecorded);
}

void TfrmOptionsAssociate::EditExtension(bool add)
{
    const int row = lvExt->currentRow();
    // Editing needs a valid current row that is also the only selected row.
    if (!add && (row < 0 || row >= FManager->Items.size() || lvExt->selectedItems().size() != 1))
        return;
    TdlgExt dlg(this, FManager.get(), !add);
    if (!add) {
        dlg.SetExtension(FManager->Items[row].Ext);
        dlg.SetDescription(FManager->Items[row].Description);
    }
    if (dlg.exec() != QDialog::Accepted)
        return;
    if (add) {
        // A null result means no item was added, and the page stays as it was.
        TAssociateItem *item = FManager->AddExtension(dlg.Extension());
        if (!item)
            return;
        item->Description = dlg.Description();
        // The new row is appended, made the only selection and current row, and checked, so the
        // next SavePage associates it.
        addRow(int(FManager->Items.size()) - 1);
        lvExt->clearSelection();
        QListWidgetItem *last = lvExt->item(lvExt->count() - 1);
        last->setSelected(true);
        lvExt->setCurrentItem(last);
        last->setCheckState(Qt::Checked);
    } else {
        // The new description is kept only in the manager and reaches the system on SavePage, and
        // only for a checked row whose type it owns.
        FManager->Items[row].Description = dlg.Description();
        lvExt->item(row)->setToolTip(FManager->Items[row].MimeType + QLatin1String("\n") + dlg.Description());
        SetModified();
    }
    showShared();
}

void TfrmOptionsAssociate::DeleteSelected()
{
    QStringList gone;
    // Extensions are collected before anything is removed, because removal shifts the row indices.
    for (int i = 0; i < lvExt->count(); ++i)
        if (lvExt->item(i)->isSelected())
            gone << FManager->Items[i].Ext;
    if (gone.isEmpty())
        return;
    for (const QString &ext : gone) {
        FManager->Forget(ext);
        // Dropping the snapshot entry keeps SavePage from comparing against an extension that is
        // gone.
        FLoaded.removeIf([&](const Loaded &l) { return TQNFileAssociate::SameExtension(l.Ext, ext); });
        // Rows are scanned backwards so that taking one out does not skip the next.
        for (int i = lvExt->count() - 1; i >= 0; --i)
            if (TQNFileAssociate::SameExtension(lvExt->item(i)->text(), ext))
                delete lvExt->takeItem(i);
    }
    // Deleting hands the extensions back now, whatever becomes of the dialog.
    const TAssociateResult result = FManager->Commit();
    // Only errors are reported here; warnings are dropped.
    if (!result.Ok())
        TPromptService::Ask(this, result.Errors.join(QLatin1Char('\n')), QMessageBox::Ok, QMessageBox::Warning);
    updateControls();
    showShared();
}

QString TfrmOptionsAssociate::MakeBackup(const QString &file) const
{
    // Writes the manager's backup text atomically; an empty string means success.
    const WriteResult written = WriteFileAtomic(file, FManager->BackupText());
    return written ? QString() : written.error;
}

} // namespace Korvex
