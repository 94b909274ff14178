/*
 * Builds the find dialog: a search row, an options group, a direction and output column, and a
 * column of buttons whose clicks close it with the result codes. Execute wraps the modal run: it
 * loads the combo histories, restores the text, runs the dialog, then records the text and saves
 * the histories. A process-wide runner set through SetRunner can answer the dialog in place of
 * exec(). InsertPatternFromMenu turns a pattern-menu item into an insertion into the search box.
 */
#include "search/SearchDialog.h"

#include "search/QNCombosMRU.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The local static is created on first use and shared by every dialog. It stays empty until
// SetRunner fills it, and while it is empty Execute falls back to exec().
TdlgSearch::TRunner &runner()
{
    static TdlgSearch::TRunner r;
    return r;
}

} // namespace

void TdlgSearch::SetRunner(TRunner r)
{
    // Passing an empty function brings back the modal loop for later Execute calls.
    runner() = std::move(r);
}

void InsertPatternFromMenu(TQNComboBoxMRU *combo, const QAction *item)
{
    struct TWrap {
        int tag;
        const char *pattern;
        int caret;
    };
    // By the items' tags: range, range outside, n times, n to m times.
    static const TWrap wraps[] = {{1, "[]", 1}, {2, "[^]", 2}, {22, "{}", 1}, {23, "{,}", 1}};
    // An item with no integer data yields 0, which matches no wrap, so its status tip goes in
    // unchanged.
    const int tag = item->data().toInt();
    for (const TWrap &w : wraps) {
        // An item is wrapped only when its tag matches and its status tip holds a '|'. Then the
        // short pattern goes in with the caret w.caret characters into it. For tag 2, "[^]" is
        // inserted with the caret between "^" and "]".
        if (w.tag == tag && item->statusTip().contains(QLatin1Char('|'))) {
            InsertPattern(combo, QString::fromLatin1(w.pattern), w.caret);
            return;
        }
    }
    InsertPattern(combo, item->statusTip());
}

TdlgSearch::TdlgSearch(QWidget *parent, QMenu *regExpMenu, Korvex::TAppXmlStorage *history)
    : QDialog(parent)
    , FHistory(history)
{
    setObjectName(QStringLiteral("dlgSearch"));
    setWindowTitle(tr("Find"));

    // Two columns: the fields and option groups on the left take the extra width (stretch 1), and
    // the buttons stand on the right.
    auto *main = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    main->addLayout(left, 1);

    FTextGrid = new QGridLayout;
    left->addLayout(FTextGrid);
    auto *lblSearch = new QLabel(tr("&Find:"), this);
    cbSearchText = new TQNComboBoxMRU(this);
    cbSearchText->setObjectName(QStringLiteral("cbSearchText"));
    // This history is not added to automatically. Execute adds the text itself, and only when the
    // dialog closes with Find or Find All.
    cbSearchText->SetAutoMRU(false);
    cbSearchText->SetCaseSensitive(true);
    cbSearchText->setMaxVisibleItems(20);
    cbSearchText->setMinimumWidth(280);
    cbSearchText->SetPopupMenu(regExpMenu);
    lblSearch->setBuddy(cbSearchText);
    bnRegExp = new QToolButton(this);
    bnRegExp->setObjectName(QStringLiteral("bnRegExp"));
    bnRegExp->setText(QStringLiteral(">"));
    if (regExpMenu) {
        bnRegExp->setMenu(regExpMenu);
        bnRegExp->setPopupMode(QToolButton::InstantPopup);
        // Menu patterns are regular-expression syntax, so picking one also checks the
        // regular-expression option.
        connect(regExpMenu, &QMenu::triggered, this, [this](QAction *item) {
            InsertPatternFromMenu(cbSearchText, item);
            chkRegExp->setChecked(true);
        });
    }
    FTextGrid->addWidget(lblSearch, 0, 0);
    FTextGrid->addWidget(cbSearchText, 0, 1);
    FTextGrid->addWidget(bnRegExp, 0, 2);

    auto *groups = new QHBoxLayout;
    left->addLayout(groups);
    grpOptions = new QGroupBox(tr("Options:"), this);
    auto *options = new QVBoxLayout(grpOptions);
    // Creates a named checkbox in the options group and returns it, so each option takes one line
    // below.
    const auto check = [this, options](const char *name, const QString &caption) {
        auto *box = new QCheckBox(caption, this);
        box->setObjectName(QString::fromLatin1(name));
        options->addWidget(box);
        return box;
    };
    chkCase = check("chkCase", tr("&Case sensitivite"));
    chkWholeWords = check("chkWholeWords", tr("&Whole words only"));
    chkRegExp = check("chkRegExp", tr("&Regular expressions"));
    chkAnyLayout = check("chkAnyLayout", tr("Any keyboard &layout"));
    chkAnyLayout->setToolTip(tr("\"ghbdtn\" also finds \"привет\", \"руддщ\" also finds \"hello\""));
    // Regular expressions are taken as written.
    connect(chkRegExp, &QCheckBox::toggled, chkAnyLayout, [this](bool on) { chkAnyLayout->setEnabled(!on); });
    chkFromCaret = check("chkFromCaret", tr("Searc&h from caret"));
    chkSelectedOnly = check("chkSelectedOnly", tr("Selected &text only"));
    groups->addWidget(grpOptions);

    FOptionsColumn = new QVBoxLayout;
    groups->addLayout(FOptionsColumn);
    auto *grpDirection = new QGroupBox(tr("Direction:"), this);
    auto *direction = new QVBoxLayout(grpDirection);
    rbForward = new QRadioButton(tr("&Forward"), this);
    rbForward->setObjectName(QStringLiteral("rbForward"));
    rbBackward = new QRadioButton(tr("Backwar&d"), this);
    rbBackward->setObjectName(QStringLiteral("rbBackward"));
    // Forward is the starting direction. The two radio buttons are exclusive because they share a
    // parent.
    rbForward->setChecked(true);
    direction->addWidget(rbForward);
    direction->addWidget(rbBackward);
    FOptionsColumn->addWidget(grpDirection);
    auto *grpOutput = new QGroupBox(tr("Output:"), this);
    auto *output = new QVBoxLayout(grpOutput);
    chkNewTab = new QCheckBox(tr("Display results in new tab"), this);
    chkNewTab->setObjectName(QStringLiteral("chkNewTab"));
    output->addWidget(chkNewTab);
    FOptionsColumn->addWidget(grpOutput);
    FOptionsColumn->addStretch();

    auto *buttons = new QVBoxLayout;
    main->addLayout(buttons);
    bnFind = new QPushButton(tr("&Find"), this);
    bnFind->setObjectName(QStringLiteral("bnFind"));
    bnFind->setDefault(true);
    bnFindAll = new QPushButton(tr("Find &All"), this);
    bnFindAll->setObjectName(QStringLiteral("bnFindAll"));
    bnCancel = new QPushButton(tr("&Cancel"), this);
    bnCancel->setObjectName(QStringLiteral("bnCancel"));
    buttons->addWidget(bnFind);
    buttons->addWidget(bnFindAll);
    buttons->addWidget(bnCancel);
    buttons->addStretch();
    // The result codes given to done() are what exec(), and so Execute, returns.
    connect(bnFind, &QPushButton::clicked, this, [this] { done(ResultOk); });
    connect(bnFindAll, &QPushButton::clicked, this, [this] { done(ResultAll); });
    connect(bnCancel, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    // Keeps Find and Find All disabled while the search text is empty. The call right after it
    // makes the starting state follow the same rule.
    connect(cbSearchText, &QComboBox::editTextChanged, this, &TdlgSearch::updateButtons);
    updateButtons();
}

void TdlgSearch::updateButtons()
{
    const bool any = !cbSearchText->currentText().isEmpty();
    bnFind->setEnabled(any);
    bnFindAll->setEnabled(any);
}

int TdlgSearch::Execute()
{
    // The text set before showing stays in the box over the loaded list.
    const QString text = cbSearchText->currentText();
    // Loading the lists can replace the edit text, which is why the text read above is put back
    // next.
    LoadHistoryCombos(this, FHistory);
    cbSearchText->setEditText(text);
    cbSearchText->setFocus();
    cbSearchText->lineEdit()->selectAll();
    // An installed runner gets the dialog already prepared and returns a result code in place of
    // the modal loop.
    const int result = runner() ? runner()(*this) : exec();
    // A cancelled search is not added to the history, but the histories are still saved below.
    if (result == ResultOk || result == ResultAll)
        cbSearchText->AddToMRU(cbSearchText->currentText());
    SaveHistoryCombos(this, FHistory);
    return result;
}
