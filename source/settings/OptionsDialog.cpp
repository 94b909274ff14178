/*
 * Provides the options dialog and the base class of its pages. TdlgOptions sorts the page entries
 * by Index, lists their translated captions in a tree, and creates a page in Page() only when its
 * row is first shown, loading it and clearing its modified flag. Created pages stay in the stack
 * for the life of the dialog, so moving between rows keeps their edits. accept validates every
 * created page first, then saves only the modified ones, calls the store callback once if a saved
 * page stores settings, reports the collected problems, and closes. WatchForChanges links the
 * change signals of a page's child controls to its modified flag.
 */
#include "settings/OptionsDialog.h"

#include "documents/PromptService.h"
#include "platform/Tr.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Korvex {

TfrmOptions::TfrmOptions(QWidget *parent)
    : QWidget(parent)
{
}

// The base page has no checks.
QString TfrmOptions::Validate()
{
    return {};
}

// Only children that exist at the time of the call are connected. textEdited and activated fire
// only on user action, but valueChanged, textChanged and the model signals also fire on changes
// made by code, which is why this is called after loading. Item views count cell edits and rows
// inserted, removed or moved.
void TfrmOptions::WatchForChanges()
{
    const auto changed = [this] { FModified = true; };
    for (QAbstractButton *b : findChildren<QAbstractButton *>())
        if (b->isCheckable())
            connect(b, &QAbstractButton::toggled, this, changed);
    for (QLineEdit *e : findChildren<QLineEdit *>())
        connect(e, &QLineEdit::textEdited, this, changed);
    for (QComboBox *c : findChildren<QComboBox *>()) {
        connect(c, &QComboBox::activated, this, changed);
        if (c->isEditable())
            connect(c, &QComboBox::editTextChanged, this, changed);
    }
    for (QSpinBox *s : findChildren<QSpinBox *>())
        connect(s, &QSpinBox::valueChanged, this, changed);
    for (QPlainTextEdit *e : findChildren<QPlainTextEdit *>())
        connect(e, &QPlainTextEdit::textChanged, this, changed);
    for (QAbstractItemView *v : findChildren<QAbstractItemView *>())
        if (QAbstractItemModel *m = v->model()) {
            connect(m, &QAbstractItemModel::dataChanged, this, changed);
            connect(m, &QAbstractItemModel::rowsInserted, this, changed);
            connect(m, &QAbstractItemModel::rowsRemoved, this, changed);
            connect(m, &QAbstractItemModel::rowsMoved, this, changed);
        }
}

namespace {
// One value for the whole process, shared by every dialog. It is clamped when used because a later
// dialog may have fewer pages.
int LastRow = 0; // the dialog reopens on the page last shown in this session
}

TdlgOptions::TdlgOptions(QWidget *parent, QList<TOptionsPageEntry> pages, std::function<QString()> storeSettings)
    : QDialog(parent)
    , FEntries(std::move(pages))
    , FStoreSettings(std::move(storeSettings))
{
    // A stable sort keeps entries with equal Index in the order they were given.
    std::stable_sort(FEntries.begin(), FEntries.end(),
                     [](const TOptionsPageEntry &a, const TOptionsPageEntry &b) { return a.Index < b.Index; });
    // FPages runs parallel to FEntries and holds null until a page is created.
    FPages.resize(FEntries.size(), nullptr);
    setWindowTitle(Tr("Options"));
    setObjectName("dlgOptions");

    TV = new QTreeWidget(this);
    TV->setObjectName("TV");
    TV->setHeaderHidden(true);
    TV->setRootIsDecorated(false);
    TV->setIndentation(21);
    TV->setSelectionBehavior(QAbstractItemView::SelectRows);
    TV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Items are added in sorted order, so a tree row indexes FEntries and FPages directly.
    for (const TOptionsPageEntry &entry : FEntries)
        new QTreeWidgetItem(TV, QStringList{Tr(entry.Caption)});
    // The list is as wide as its longest page name in the language shown, and a
    // wide page makes the dialog grow instead of squeezing the list.
    TV->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TV->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    TV->ensurePolished();
    // Width is the widest caption plus both frame sides plus a vertical scroll bar's width, so a
    // scroll bar that appears later does not cover text. ensurePolished applies the style's font
    // and metrics before measuring.
    TV->setFixedWidth(static_cast<QAbstractItemView *>(TV)->sizeHintForColumn(0) + 2 * TV->frameWidth()
                      + TV->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, TV));

    auto *PN = new QFrame(this);
    PN->setObjectName("PN");
    PN->setFrameShape(QFrame::StyledPanel);
    PN->setFrameShadow(QFrame::Sunken);
    auto *pnCaption = new QWidget(PN);
    pnCaption->setObjectName("pnCaption");
    pnCaption->setAutoFillBackground(true);
    QPalette black = pnCaption->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    pnCaption->setPalette(black);
    pnCaption->setFixedHeight(25);
    lblCaption = new QLabel(pnCaption);
    lblCaption->setObjectName("lblCaption");
    QFont bold = lblCaption->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    lblCaption->setFont(bold);
    auto *captionRow = new QHBoxLayout(pnCaption);
    captionRow->setContentsMargins(6, 0, 6, 0);
    captionRow->addWidget(lblCaption);
    FStack = new QStackedWidget(PN);
    auto *pageColumn = new QVBoxLayout(PN);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->addWidget(pnCaption);
    pageColumn->addWidget(FStack, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *bnOK = buttons->addButton(Tr("&OK"), QDialogButtonBox::AcceptRole);
    bnOK->setObjectName("bnOK");
    bnOK->setDefault(true);
    buttons->addButton(Tr("&Cancel"), QDialogButtonBox::RejectRole)->setObjectName("bnCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(TV);
    top->addWidget(PN, 1);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addWidget(buttons);
    // Only a starting size: growToFit enlarges it as pages are shown.
    resize(659, 541);

    connect(TV, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { showRow(item ? TV->indexOfTopLevelItem(item) : -1); });
    // Selecting the row fires currentItemChanged, so the first page is created and shown while the
    // dialog is still being built. For example, LastRow 5 with three pages selects row 2.
    if (!FEntries.isEmpty())
        SelectRow(std::clamp(LastRow, 0, int(FEntries.size()) - 1));
}

TfrmOptions *TdlgOptions::Page(int row)
{
    // Also handles an out-of-range row, returning null.
    if (row < 0 || row >= FEntries.size())
        return nullptr;
    // The stack becomes the page's parent. Pages without a name are named after their class, for
    // example "TfrmOptionsMain".
    if (!FPages[row]) {
        TfrmOptions *page = FEntries[row].Create(FStack);
        page->setObjectName(page->objectName().isEmpty() ? QString::fromLatin1(page->metaObject()->className())
                                                         : page->objectName());
        FStack->addWidget(page);
        page->LoadPage();
        // Clears any flag set while the controls were being filled, so only later edits count as
        // changes.
        page->SetModified(false);
        FPages[row] = page;
    }
    return FPages[row];
}

int TdlgOptions::CurrentRow() const
{
    return TV->currentItem() ? TV->indexOfTopLevelItem(TV->currentItem()) : -1;
}

void TdlgOptions::SelectRow(int row)
{
    if (QTreeWidgetItem *item = TV->topLevelItem(row))
        TV->setCurrentItem(item);
}

// LastRow and the caption change only when a page exists for the row.
void TdlgOptions::showRow(int row)
{
    TfrmOptions *page = Page(row);
    if (!page)
        return;
    FStack->setCurrentWidget(page);
    lblCaption->setText(Tr(FEntries[row].Caption));
    LastRow = row;
    growToFit();
}

void TdlgOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // After the base handler the window frame is known, so the size is fitted again with the frame
    // counted.
    growToFit();
}

// The layout is activated first so that sizeHint reflects the page now shown. The dialog never
// gets smaller than it is, unless the screen forces it, and never smaller than its minimum size.
// For example, a 1280x1000 available area and a 16x39 frame cap the dialog at 1264x961.
void TdlgOptions::growToFit()
{
    layout()->activate();
    QSize wanted = sizeHint().expandedTo(size());
    if (const QScreen *s = screen()) {
        // The frame around the dialog takes its share of the screen too; a
        // dialog too large for the screen becomes smaller again.
        const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize(0, 0);
        wanted = wanted.boundedTo(s->availableGeometry().size() - frame).expandedTo(minimumSize());
    }
    if (wanted == size())
        return;
    resize(wanted);
    // Grown to the right or down, the dialog moves back onto the screen.
    if (const QScreen *s = screen(); s && isVisible()) {
        const QRect area = s->availableGeometry();
        QRect f = frameGeometry();
        // Right and bottom are pulled in first, then left and top. If the frame is still larger
        // than the area, its top-left corner stays on screen.
        f.moveRight(std::min(f.right(), area.right()));
        f.moveBottom(std::min(f.bottom(), area.bottom()));
        f.moveLeft(std::max(f.left(), area.left()));
        f.moveTop(std::max(f.top(), area.top()));
        move(f.topLeft());
    }
}

// Nothing is written until every opened page holds values it can store.
void TdlgOptions::accept()
{
    // Runs in tree order over created pages only. The first problem selects that page and leaves
    // the dialog open with nothing saved.
    for (int row = 0; row < FPages.size(); ++row) {
        if (!FPages[row])
            continue;
        const QString problem = FPages[row]->Validate();
        if (!problem.isEmpty()) {
            SelectRow(row);
            TPromptService::Ask(this, problem, QMessageBox::Ok, QMessageBox::Warning);
            return;
        }
    }
    QStringList problems;
    bool anySaved = false;
    // A page that fails to save does not stop the others. Its flag is still cleared, and its
    // problem joins the report.
    for (TfrmOptions *page : FPages) {
        if (!page || !page->Modified())
            continue;
        const QString problem = page->SavePage();
        if (!problem.isEmpty())
            problems << problem;
        page->SetModified(false);
        anySaved = anySaved || page->StoresSettings();
    }
    // The settings files are written once, after all pages, and only if a saved page keeps its
    // values in them.
    if (anySaved && FStoreSettings) {
        const QString problem = FStoreSettings();
        if (!problem.isEmpty())
            problems << problem;
    }
    if (!problems.isEmpty())
        TPromptService::Ask(this, problems.join("\n\n"), QMessageBox::Ok, QMessageBox::Warning);
    // Closes even after showing problems, since every page has already saved what it could.
    QDialog::accept();
}

} // namespace Korvex
