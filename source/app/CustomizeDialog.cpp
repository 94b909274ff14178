/*
 * Builds the Customize dialog with three tabs (toolbar visibility, command shortcuts and two
 * display options) and routes the shortcut tab's edits into a TCustomizeCommands working copy.
 * Selection flows in a chain: choosing a category lists its commands, and choosing a command shows
 * its description and shortcut rows. Every change of shortcut row or typed key re-evaluates
 * whether Assign and Delete are enabled. Nothing reaches the real commands or toolbars until
 * ApplyTo is called; LargeIcons and ShowHints only report the check boxes.
 */
#include "app/CustomizeDialog.h"

#include "app/Actions.h"
#include "app/HotKeyEdit.h"
#include "documents/PromptService.h"
#include "platform/Tr.h"
#include "settings/uOptions.h"

#include <QAction>
#include <QCheckBox>
#include <QCollator>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using Korvex::Tr;

namespace {

// Makes a push button that fires the action and mirrors its enabled state, so enabling acAdd or
// acDel is all it takes to update the button. The object name replaces the first two characters
// with bn, so acAdd gives bnAdd.
QPushButton *actionButton(QAction *action, QWidget *parent)
{
    auto *button = new QPushButton(action->text(), parent);
    button->setObjectName(QStringLiteral("bn") + action->objectName().mid(2));
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // The button is the connection's context, so the connection ends when the button is destroyed.
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    button->setEnabled(action->isEnabled());
    return button;
}

} // namespace

TdlgCustomize::TdlgCustomize(QWidget *parent, const TCommandList *commands, const QList<QToolBar *> &toolbars)
    : QDialog(parent)
    , FCommands(commands)
{
    setObjectName(QStringLiteral("dlgCustomize"));
    setWindowTitle(Tr("Customize"));
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    // Toolbars
    auto *toolbarsPage = new QWidget(PageControl);
    clbToolbars = new QListWidget(toolbarsPage);
    clbToolbars->setObjectName(QStringLiteral("clbToolbars"));
    (new QVBoxLayout(toolbarsPage))->addWidget(clbToolbars);
    for (QToolBar *bar : toolbars) {
        auto *item = new QListWidgetItem(QString(bar->windowTitle()).remove(QLatin1Char('&')), clbToolbars);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // isVisibleTo the parent reflects the toolbar's own shown or hidden setting even while the
        // main window itself is not shown.
        item->setCheckState(bar->isVisibleTo(bar->parentWidget()) ? Qt::Checked : Qt::Unchecked);
        // FToolbars and the list rows are filled together, so row i always belongs to toolbar i,
        // which ApplyTo relies on.
        FToolbars << bar;
    }
    PageControl->addTab(toolbarsPage, Tr("Toolbars"));

    // Shortcuts
    auto *shortcutsPage = new QWidget(PageControl);
    auto *actionGroup = new QGroupBox(Tr("Select Action:"), shortcutsPage);
    lbCategory = new QListWidget(actionGroup);
    lbCategory->setObjectName(QStringLiteral("lbCategory"));
    lvActions = new QListWidget(actionGroup);
    lvActions->setObjectName(QStringLiteral("lvActions"));
    lvActions->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *actionLayout = new QGridLayout(actionGroup);
    auto *lblCategory = new QLabel(Tr("Category:"), actionGroup);
    auto *lblActions = new QLabel(Tr("Actions:"), actionGroup);
    lblCategory->setBuddy(lbCategory);
    lblActions->setBuddy(lvActions);
    actionLayout->addWidget(lblCategory, 0, 0);
    actionLayout->addWidget(lblActions, 0, 1);
    actionLayout->addWidget(lbCategory, 1, 0);
    actionLayout->addWidget(lvActions, 1, 1);
    actionLayout->setColumnStretch(0, 2);
    actionLayout->setColumnStretch(1, 3);

    auto *shortcutGroup = new QGroupBox(Tr("Select ShortCut:"), shortcutsPage);
    lbSC = new QListWidget(shortcutGroup);
    lbSC->setObjectName(QStringLiteral("lbSC"));
    // Watching lbSC's events lets the Delete key remove the selected shortcut row; see
    // eventFilter.
    lbSC->installEventFilter(this);
    hkSC = new THotKeyEdit(shortcutGroup);
    hkSC->setObjectName(QStringLiteral("hkSC"));
    acAdd = new QAction(Tr("&Assign"), this);
    acAdd->setObjectName(QStringLiteral("acAdd"));
    acDel = new QAction(Tr("&Delete"), this);
    acDel->setObjectName(QStringLiteral("acDel"));
    auto *shortcutLayout = new QGridLayout(shortcutGroup);
    auto *lblCurrent = new QLabel(Tr("Current ShortCut:"), shortcutGroup);
    auto *lblNew = new QLabel(Tr("New ShortCur:"), shortcutGroup);
    lblCurrent->setBuddy(lbSC);
    lblNew->setBuddy(hkSC);
    shortcutLayout->addWidget(lblCurrent, 0, 0);
    shortcutLayout->addWidget(lbSC, 1, 0, 3, 1);
    shortcutLayout->addWidget(lblNew, 0, 1);
    shortcutLayout->addWidget(hkSC, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(actionButton(acAdd, shortcutGroup));
    buttons->addWidget(actionButton(acDel, shortcutGroup));
    shortcutLayout->addLayout(buttons, 2, 1);
    shortcutLayout->setRowStretch(3, 1);
    // Four text lines tall, enough for a primary key and a few secondary ones.
    lbSC->setFixedHeight(fontMetrics().height() * 4);

    auto *descrGroup = new QGroupBox(Tr("Description:"), shortcutsPage);
    lblDescr = new QLabel(descrGroup);
    lblDescr->setObjectName(QStringLiteral("lblDescr"));
    lblDescr->setWordWrap(true);
    (new QVBoxLayout(descrGroup))->addWidget(lblDescr);

    auto *shortcutsLayout = new QVBoxLayout(shortcutsPage);
    shortcutsLayout->addWidget(actionGroup, 1);
    shortcutsLayout->addWidget(shortcutGroup);
    shortcutsLayout->addWidget(descrGroup);
    PageControl->addTab(shortcutsPage, Tr("Shortcuts"));

    // Other
    auto *otherPage = new QWidget(PageControl);
    chkLargeIcons = new QCheckBox(Tr("Show Large Icons"), otherPage);
    chkLargeIcons->setObjectName(QStringLiteral("chkLargeIcons"));
    chkShowHint = new QCheckBox(Tr("Show Hints"), otherPage);
    chkShowHint->setObjectName(QStringLiteral("chkShowHint"));
    auto *otherLayout = new QVBoxLayout(otherPage);
    otherLayout->addWidget(chkLargeIcons);
    otherLayout->addWidget(chkShowHint);
    otherLayout->addStretch();
    PageControl->addTab(otherPage, Tr("Other"));
    // The global options may be absent, in which case both boxes start unchecked.
    if (Korvex::Options) {
        chkLargeIcons->setChecked(Korvex::Options->Customize.LargeIcons());
        chkShowHint->setChecked(Korvex::Options->Customize.ShowHints());
    }

    auto *box = new QDialogButtonBox(this);
    QPushButton *ok = box->addButton(Tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bnOK"));
    ok->setDefault(true);
    box->addButton(Tr("Close"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("bnClose"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addWidget(box);

    // Categories in the language shown, sorted; the unnamed one first.
    FCategories = FCommands.Categories();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // FCategories keeps the untranslated names in the same order as the rows, so row i of
    // lbCategory maps back to FCategories[i] for CommandsOf and SelectCategory.
    std::stable_sort(FCategories.begin(), FCategories.end(), [&](const QString &a, const QString &b) {
        if (a.isEmpty() != b.isEmpty())
            return a.isEmpty();
        return collator.compare(Tr(a), Tr(b)) < 0;
    });
    for (const QString &category : std::as_const(FCategories))
        lbCategory->addItem(Tr(category));

    // These connections are made before the initial selections below, so setting row 0 runs the
    // whole chain.
    connect(lbCategory, &QListWidget::currentRowChanged, this, [this] { listCategory(); });
    connect(lvActions, &QListWidget::currentRowChanged, this, [this] { showCommand(); });
    connect(lbSC, &QListWidget::currentRowChanged, this, [this] { updateCommands(); });
    connect(hkSC, &THotKeyEdit::hotKeyChanged, this, [this] { updateCommands(); });
    connect(acAdd, &QAction::triggered, this, &TdlgCustomize::assign);
    connect(acDel, &QAction::triggered, this, &TdlgCustomize::deleteShortcut);

    // With a key already present, Assign becomes enabled as soon as a command is selected.
    hkSC->SetHotKey(QKeySequence(Qt::ALT | Qt::Key_A));
    // Selecting the first category fills lvActions, which selects its first command, which fills
    // lbSC and updates both actions.
    lbCategory->setCurrentRow(0);
    // Opens on the Shortcuts tab, the second one added.
    PageControl->setCurrentIndex(1);
    // Room for a useful part of both lists with the desktop's fonts.
    resize(QSize(496, 400).expandedTo(QSize(sizeHint().width(), 480)));
}

void TdlgCustomize::listCategory()
{
    lvActions->clear();
    FListed.clear();
    // row is -1 when nothing is selected, for example after SelectCategory was given an unknown
    // name.
    const int row = lbCategory->currentRow();
    if (row >= 0 && row < FCategories.size()) {
        // Sorted by the caption shown, which may be translated.
        FListed = FCommands.CommandsOf(FCategories[row]);
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(FListed.begin(), FListed.end(), [&](int a, int b) {
            return collator.compare(TCustomizeCommands::PlainCaption(FCommands.Copy(a).Caption),
                                    TCustomizeCommands::PlainCaption(FCommands.Copy(b).Caption))
                < 0;
        });
        for (int index : std::as_const(FListed)) {
            const auto &copy = FCommands.Copy(index);
            auto *item = new QListWidgetItem(copy.Icon, TCustomizeCommands::PlainCaption(copy.Caption), lvActions);
            item->setData(Qt::UserRole, copy.Name);
        }
    }
    // When nothing is listed, showCommand is called directly so FCurrent becomes -1 and the
    // previous command's description and rows are cleared.
    if (lvActions->count() > 0)
        lvActions->setCurrentRow(0);
    else
        showCommand();
}

void TdlgCustomize::showCommand()
{
    const int row = lvActions->currentRow();
    // FListed maps list rows to copy indexes; any row outside it, including -1, means no command.
    FCurrent = row >= 0 && row < FListed.size() ? FListed[row] : -1;
    if (FCurrent >= 0) {
        const auto &copy = FCommands.Copy(FCurrent);
        lblDescr->setText(copy.Hint.isEmpty() ? TCustomizeCommands::PlainCaption(copy.Caption) : copy.Hint);
    } else {
        lblDescr->clear();
    }
    fillShortcuts();
}

void TdlgCustomize::fillShortcuts()
{
    lbSC->clear();
    if (FCurrent >= 0)
        lbSC->addItems(FCommands.ShortcutRows(FCurrent));
    updateCommands();
}

void TdlgCustomize::updateCommands()
{
    // Assign needs a command and a non-empty key; Delete needs a command and a selected shortcut
    // row.
    acAdd->setEnabled(FCurrent >= 0 && !hkSC->HotKey().isEmpty());
    acDel->setEnabled(FCurrent >= 0 && lbSC->currentRow() >= 0);
}

void TdlgCustomize::assign()
{
    if (FCurrent < 0)
        return;
    // Only Yes counts as consent; No and Cancel both leave the copies unchanged. The result is
    // ignored because fillShortcuts redraws the rows either way, which also clears the row
    // selection.
    FCommands.Assign(FCurrent, hkSC->HotKey(), [this](const QString &question) {
        return Korvex::TPromptService::Ask(this, question,
                                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                           QMessageBox::Question)
            == QMessageBox::Yes;
    });
    fillShortcuts();
}

void TdlgCustomize::deleteShortcut()
{
    const int row = lbSC->currentRow();
    if (FCurrent < 0 || row < 0)
        return;
    // row indexes lbSC, whose rows follow ShortcutRows order, so DeleteRow can tell the primary
    // from a secondary key.
    FCommands.DeleteRow(FCurrent, row);
    fillShortcuts();
}

bool TdlgCustomize::eventFilter(QObject *watched, QEvent *event)
{
    // The Delete key is swallowed even while acDel is disabled, so the list never handles it
    // itself.
    if (watched == lbSC && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (acDel->isEnabled())
            acDel->trigger();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TdlgCustomize::ApplyTo(TCommandList *commands) const
{
    FCommands.ApplyTo(commands);
    // Toolbar i takes the check state of row i; a null entry is skipped.
    for (int i = 0; i < FToolbars.size() && i < clbToolbars->count(); ++i)
        if (QToolBar *bar = FToolbars[i])
            bar->setVisible(clbToolbars->item(i)->checkState() == Qt::Checked);
}

bool TdlgCustomize::LargeIcons() const { return chkLargeIcons->isChecked(); }
bool TdlgCustomize::ShowHints() const { return chkShowHint->isChecked(); }

void TdlgCustomize::SelectCategory(const QString &category)
{
    // Looks up the untranslated name. An unknown name gives -1, which clears the category
    // selection and so empties the command list.
    lbCategory->setCurrentRow(int(FCategories.indexOf(category)));
}

void TdlgCustomize::SelectCommand(const QString &name)
{
    // Every row is checked, so the last match wins; with no match the current command stays
    // selected.
    for (int row = 0; row < lvActions->count(); ++row)
        if (lvActions->item(row)->data(Qt::UserRole).toString() == name)
            lvActions->setCurrentRow(row);
}

QString TdlgCustomize::CurrentCommand() const
{
    // Empty when no command is selected.
    return FCurrent >= 0 ? FCommands.Copy(FCurrent).Name : QString();
}

QStringList TdlgCustomize::ShortcutRows() const
{
    QStringList rows;
    // Reads back the texts as shown, in ShortcutRows order.
    for (int row = 0; row < lbSC->count(); ++row)
        rows << lbSC->item(row)->text();
    return rows;
}

// Sets the key that the next Assign will give to the current command.
void TdlgCustomize::SetNewShortcut(const QKeySequence &key) { hkSC->SetHotKey(key); }

void TdlgCustomize::SelectShortcutRow(int row) { lbSC->setCurrentRow(row); }
