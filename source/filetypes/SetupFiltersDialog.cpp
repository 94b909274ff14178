/*
 * A dialog for reordering the file types tried against a file name, plus a list widget that moves
 * several selected entries in one drop. The list is filled from FT->Items from index 1 on, so the
 * first item is never shown or moved. A drop inside the list goes through DropSelected, which
 * rebuilds the rows from DropSelectedEntries, and OK passes the resulting order to
 * ApplyFilterOrder.
 */
#include "filetypes/SetupFiltersDialog.h"

#include "filetypes/FilterOrder.h"
#include "filetypes/QNFileTypes.h"
#include "platform/Tr.h"

#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFilterOrderList::TFilterOrderList(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // InternalMove with extended selection allows multi-row drags; the event handlers below refuse
    // drags from any other source.
    setDragDropMode(QAbstractItemView::InternalMove);
}

void TFilterOrderList::DropSelected(int target)
{
    // Snapshots names and selection flags row by row, lets DropSelectedEntries reorder the names,
    // then replaces every item, which also drops the selection.
    QStringList names;
    QList<bool> selected;
    for (int i = 0; i < count(); ++i) {
        names << item(i)->text();
        selected << item(i)->isSelected();
    }
    DropSelectedEntries(names, selected, target);
    clear();
    addItems(names);
}

// Only entries of this list may be dropped here.
void TFilterOrderList::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFilterOrderList::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFilterOrderList::dropEvent(QDropEvent *event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    const QModelIndex at = indexAt(event->position().toPoint());
    // A drop below the last row hits no item, so the invalid index becomes -1.
    DropSelected(at.isValid() ? at.row() : -1);
    // The list was rebuilt here; the view must not move the rows a second time.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

TdlgSetupFilters::TdlgSetupFilters(TQNFileTypes *types, QWidget *parent)
    : QDialog(parent)
    , FT(types)
{
    setObjectName(QStringLiteral("dlgSetupFilters"));
    setWindowTitle(Korvex::Tr("Filters Setup"));
    LB = new TFilterOrderList(this);
    LB->setObjectName(QStringLiteral("LB"));
    // Starts at 1 so that item 0, the default type, stays unlisted; a null FT leaves the list
    // empty.
    for (qsizetype i = 1; FT && i < FT->Items.size(); ++i)
        LB->addItem(FT->Items.at(i).Name);
    auto *hint = new QLabel(Korvex::Tr("Drag the file types into the order in which they are tried:"), this);
    hint->setWordWrap(true);
    hint->setBuddy(LB);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(Korvex::Tr("&OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(Korvex::Tr("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *column = new QVBoxLayout(this);
    column->addWidget(hint);
    column->addWidget(LB, 1);
    column->addWidget(buttons);
    resize(300, 380);
}

void TdlgSetupFilters::accept()
{
    // Rows are read top to bottom; with no FT the dialog simply closes.
    QStringList names;
    for (int i = 0; i < LB->count(); ++i)
        names << LB->item(i)->text();
    if (FT)
        ApplyFilterOrder(*FT, names);
    QDialog::accept();
}
