#include "app/TextFileDialog.h"

#include <QComboBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QGridLayout>
#include <QLabel>
#include <QStandardItemModel>

TTextFileDialog::TTextFileDialog(QWidget *parent, QFileDialog::AcceptMode mode)
    : QFileDialog(parent)
{
    // The code-page box needs Qt's own dialog; native ones cannot take extra widgets.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(mode);
    setObjectName(mode == QFileDialog::AcceptOpen ? QStringLiteral("dlgOpen") : QStringLiteral("dlgSave"));
    lblCodepage = new QLabel(tr("Codepage:"), this);
    cbCodepage = new QComboBox(this);
    cbCodepage->setObjectName(QStringLiteral("cbCodepage"));
    lblCodepage->setBuddy(cbCodepage);
    if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
        const int row = grid->rowCount();
        grid->addWidget(lblCodepage, row, 0);
        grid->addWidget(cbCodepage, row, 1, 1, qMax(1, grid->columnCount() - 1));
    }
    connect(cbCodepage, &QComboBox::currentIndexChanged, this, &TTextFileDialog::choiceChanged);
    // Room for the detail view's name, size, type and date columns without cutting them:
    // the name takes what the others leave, and they fit their contents once a folder is read.
    resize(sizeHint().expandedTo(QSize(860, 520)));
    auto *view = findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *model = findChild<QFileSystemModel *>();
    if (view && model) {
        view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        connect(model, &QFileSystemModel::directoryLoaded, view, [view] {
            for (int column = 1; column < view->header()->count(); ++column)
                view->resizeColumnToContents(column);
        });
    }
}

void TTextFileDialog::SetChoices(const TChoices &choices)
{
    FChoices = choices;
    QSignalBlocker block(cbCodepage);
    cbCodepage->clear();
    // The last choice ("Edit...") opens the Select Encodings dialog, which does not
    // exist yet; it and the separator before it are left out until it does.
    TChoices shown = choices;
    if (!shown.isEmpty())
        shown.removeLast();
    while (!shown.isEmpty() && shown.constLast().first.isEmpty())
        shown.removeLast();
    for (const auto &choice : std::as_const(shown)) {
        if (choice.first.isEmpty())
            cbCodepage->insertSeparator(cbCodepage->count());
        else
            cbCodepage->addItem(choice.first, choice.second);
    }
    cbCodepage->setCurrentIndex(0);
}

void TTextFileDialog::SelectCodepage(int codepage)
{
    const int index = codepage == 0 ? 0 : cbCodepage->findData(codepage);
    cbCodepage->setCurrentIndex(qMax(0, index));
}

int TTextFileDialog::SelectedCodepage() const
{
    return cbCodepage->currentData().toInt();
}

void TTextFileDialog::choiceChanged(int index)
{
    if (index >= 0 && cbCodepage->itemText(index).isEmpty())
        cbCodepage->setCurrentIndex(0);
}
