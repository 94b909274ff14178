/*
 * Provides the encoding chooser: two list boxes show the available and the chosen code pages held
 * by a TEncodingSelection, and every change goes through that selection. Buttons, double clicks
 * and drops call Choose, Unchoose or MoveChosen with the rows selected in the source list. After
 * each change, refill clears and rebuilds both lists from the selection. The widgets therefore
 * keep no state, not even their selection, past the next refill.
 */
#include "app/EditEncodingsDialog.h"

#include "platform/Tr.h"

#include <QDialogButtonBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// A list whose drops are carried out by the dialog, so both lists and the order
// stay in the selection model rather than in the widgets.
class TEncodingListBox : public QListWidget {
public:
    TEncodingListBox(TdlgEditEncodings *dialog, QWidget *parent)
        : QListWidget(parent)
        , FDialog(dialog)
    {
        // Several entries can be selected at once, so one button press or drag carries them all.
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::MoveAction);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        // Drags from any other source are not accepted, so they cannot be dropped here.
        if (dynamic_cast<TEncodingListBox *>(event->source()))
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        // The base call runs first so the view still draws its drop indicator; the accept after it
        // lets drags between the two lists through regardless of the base's answer.
        QListWidget::dragMoveEvent(event);
        if (dynamic_cast<TEncodingListBox *>(event->source()))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        auto *source = dynamic_cast<TEncodingListBox *>(event->source());
        if (!source)
            return;
        const QModelIndex at = indexAt(event->position().toPoint());
        // A copy as far as the view knows: the dialog moves the entries itself.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        // The row is -1 when the drop lands below the last entry or on empty space, which
        // DropSelected takes as the end.
        FDialog->DropSelected(source, this, at.isValid() ? at.row() : -1);
    }

private:
    TdlgEditEncodings *FDialog;
};

TdlgEditEncodings::TdlgEditEncodings(QWidget *parent, const Korvex::TCodepageList &list, const QStringList &userList)
    : QDialog(parent)
    , FSelection(list, userList)
{
    setObjectName(QStringLiteral("dlgEditEncodings"));
    setWindowTitle(Korvex::Tr("Select Encodings"));
    lbSupported = new TEncodingListBox(this, this);
    lbSupported->setObjectName(QStringLiteral("lbSupported"));
    lbSelected = new TEncodingListBox(this, this);
    lbSelected->setObjectName(QStringLiteral("lbSelected"));
    auto *bnAdd = new QPushButton(QStringLiteral(">"), this);
    bnAdd->setObjectName(QStringLiteral("bnAdd"));
    auto *bnRemove = new QPushButton(QStringLiteral("<"), this);
    bnRemove->setObjectName(QStringLiteral("bnRemove"));
    for (QPushButton *button : {bnAdd, bnRemove}) {
        button->setAutoDefault(false);
        // The width is twice the preferred height: a 30-pixel-high hint gives a 60-pixel-wide
        // button.
        button->setFixedWidth(button->sizeHint().height() * 2);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Korvex::Tr("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Korvex::Tr("&Cancel"));

    auto *grid = new QGridLayout(this);
    auto *supportedLabel = new QLabel(Korvex::Tr("Supported Encodings:"), this);
    supportedLabel->setBuddy(lbSupported);
    auto *selectedLabel = new QLabel(Korvex::Tr("Selected Encodings:"), this);
    selectedLabel->setBuddy(lbSelected);
    grid->addWidget(supportedLabel, 0, 0);
    grid->addWidget(selectedLabel, 0, 2);
    grid->addWidget(lbSupported, 1, 0);
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(bnAdd);
    moves->addWidget(bnRemove);
    moves->addStretch();
    grid->addLayout(moves, 1, 1);
    grid->addWidget(lbSelected, 1, 2);
    grid->addWidget(buttons, 2, 0, 1, 3);
    resize(555, 281);

    connect(bnAdd, &QPushButton::clicked, this, &TdlgEditEncodings::ChooseSelected);
    connect(bnRemove, &QPushButton::clicked, this, &TdlgEditEncodings::UnchooseSelected);
    connect(lbSupported, &QListWidget::itemDoubleClicked, this, &TdlgEditEncodings::ChooseSelected);
    connect(lbSelected, &QListWidget::itemDoubleClicked, this, &TdlgEditEncodings::UnchooseSelected);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Fills both lists from the initial selection built from list and userList.
    refill();
}

QListWidget *TdlgEditEncodings::SupportedList() const { return lbSupported; }
QListWidget *TdlgEditEncodings::SelectedList() const { return lbSelected; }

// Rows come in the order selectedItems returns them; they are not sorted here.
QList<int> TdlgEditEncodings::selectedRows(const QListWidget *list)
{
    QList<int> rows;
    for (const QListWidgetItem *item : list->selectedItems())
        rows << list->row(item);
    return rows;
}

void TdlgEditEncodings::ChooseSelected()
{
    // Row numbers of lbSupported match Available() because refill builds that list in the same
    // order.
    FSelection.Choose(selectedRows(lbSupported));
    refill();
}

void TdlgEditEncodings::UnchooseSelected()
{
    FSelection.Unchoose(selectedRows(lbSelected));
    refill();
}

void TdlgEditEncodings::DropSelected(QListWidget *source, QListWidget *target, int row)
{
    const QList<int> rows = selectedRows(source);
    // Only three source and target pairs change anything: reordering inside the chosen list,
    // supported to chosen, and chosen to supported.
    if (source == lbSelected && target == lbSelected)
        FSelection.MoveChosen(rows, row);
    else if (source == lbSupported && target == lbSelected)
        FSelection.Choose(rows);
    else if (source == lbSelected && target == lbSupported)
        FSelection.Unchoose(rows);
    else
        return;
    refill();
}

// Rebuilding both lists drops their selection and scroll position. Each item shows the translated
// name and keeps its code page under Qt::UserRole.
void TdlgEditEncodings::refill()
{
    const auto fill = [](QListWidget *box, const QList<Korvex::TCodepageEntry> &entries) {
        box->clear();
        for (const Korvex::TCodepageEntry &entry : entries) {
            auto *item = new QListWidgetItem(Korvex::Tr(entry.name), box);
            item->setData(Qt::UserRole, entry.codepage);
        }
    };
    fill(lbSupported, FSelection.Available());
    fill(lbSelected, FSelection.Chosen());
}
