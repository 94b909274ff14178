/*
 * Builds the dialog that adds or edits a mark, entirely in code. A toolbar holds two exclusive
 * toggle groups, types then priorities, with each button tagged by its enumerator value. Below it
 * are a text editor and two history combo boxes for owner and category. SetValues and GetValues
 * move the fields between a TMarkItem and the widgets. showEvent loads the combo histories just
 * before the dialog appears. done records accepted entries and saves the histories, whether the
 * dialog was accepted or cancelled.
 */
#include "marks/MarksDialog.h"

#include "marks/MarkImages.h"
#include "platform/Tr.h"
#include "search/QNCombosMRU.h"

#include <QAction>
#include <QActionGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Untranslated names, marked for extraction and translated when the buttons are made. Each name's
// index is the value of its enumerator.
const char *const TypeNames[MarkTypeCount] = {
    QT_TRANSLATE_NOOP("Korvex", "Bookmark"),     QT_TRANSLATE_NOOP("Korvex", "Comment"),
    QT_TRANSLATE_NOOP("Korvex", "To do"),        QT_TRANSLATE_NOOP("Korvex", "Warning"),
    QT_TRANSLATE_NOOP("Korvex", "Information"),  QT_TRANSLATE_NOOP("Korvex", "Confirmation"),
    QT_TRANSLATE_NOOP("Korvex", "Error"),        QT_TRANSLATE_NOOP("Korvex", "Bug"),
    QT_TRANSLATE_NOOP("Korvex", "Command")};
const char *const PriorityNames[MarkPriorityCount] = {
    QT_TRANSLATE_NOOP("Korvex", "Done"), QT_TRANSLATE_NOOP("Korvex", "Low"), QT_TRANSLATE_NOOP("Korvex", "Normal"),
    QT_TRANSLATE_NOOP("Korvex", "High"), QT_TRANSLATE_NOOP("Korvex", "Highest")};

// The tag of the first pressed button of a group; 0 when none is.
int pressedTag(const QList<QAction *> &buttons)
{
    // The exclusive group leaves at most one button checked. With none checked the result is 0,
    // the first enumerator: mtBookmark or mpDone.
    for (QAction *button : buttons)
        if (button->isChecked())
            return button->data().toInt();
    return 0;
}

// The image callback is called with each tag to make that button's icon. The object name joins
// prefix and tag, for example "bnType3".
QList<QAction *> addGroup(QToolBar *bar, QObject *owner, const char *const *names, int count,
                          const std::function<QImage(int)> &image, const QString &prefix)
{
    // An exclusive group: pressing a button releases the others, and a click on
    // the pressed one keeps it pressed.
    auto *group = new QActionGroup(owner);
    group->setExclusive(true);
    QList<QAction *> buttons;
    for (int tag = 0; tag < count; ++tag) {
        // The translated name becomes the action's text, which a toolbar button shows as its
        // tooltip.
        QAction *button = bar->addAction(QIcon(QPixmap::fromImage(image(tag))), Korvex::Tr(names[tag]));
        button->setObjectName(prefix + QString::number(tag));
        button->setCheckable(true);
        // The tag stored here is what pressedTag reads back.
        button->setData(tag);
        group->addAction(button);
        buttons << button;
    }
    return buttons;
}

} // namespace

TdlgMarks::TdlgMarks(const QString &caption, Korvex::TAppXmlStorage *storage, QWidget *parent)
    : QDialog(parent)
    , FStorage(storage)
{
    setObjectName(QStringLiteral("dlgMarks"));
    setWindowTitle(caption);
    // Removes the title bar's context help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(442, 218);

    auto *lblType = new QLabel(Korvex::Tr("T&ype:"), this);
    tbType = new QToolBar(this);
    tbType->setObjectName(QStringLiteral("tbType"));
    tbType->setIconSize(QSize(Korvex::MarkImageSize, Korvex::MarkImageSize));
    TypeButtons = addGroup(tbType, this, TypeNames, MarkTypeCount,
                           [](int tag) { return Korvex::MarkTypeImage(TMarkType(tag)); }, QStringLiteral("bnType"));
    tbType->addSeparator();
    // The priority label is placed inside the toolbar, between the two button groups.
    auto *lblPriority = new QLabel(Korvex::Tr("&Priority:"), tbType);
    tbType->addWidget(lblPriority);
    PriorityButtons =
        addGroup(tbType, this, PriorityNames, MarkPriorityCount,
                 [](int tag) { return Korvex::MarkPriorityImage(TMarkPriority(tag)); }, QStringLiteral("bnPriority"));
    // The labels' access keys reach the first button of their group.
    lblType->setBuddy(tbType->widgetForAction(TypeButtons.first()));
    lblPriority->setBuddy(tbType->widgetForAction(PriorityButtons.first()));

    auto *lblText = new QLabel(Korvex::Tr("Enter &text of mark:"), this);
    edText = new QPlainTextEdit(this);
    edText->setObjectName(QStringLiteral("edText"));
    edText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    edText->setFont(font);
    // Tab moves the focus instead of typing a tab character into the mark text.
    edText->setTabChangesFocus(true);
    lblText->setBuddy(edText);

    const auto historyCombo = [this](const char *name) {
        auto *combo = new TQNComboBoxMRU(this);
        combo->setObjectName(QLatin1String(name));
        combo->setEditable(true);
        combo->SetCaseSensitive(false);
        combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return combo;
    };
    cbOwner = historyCombo("cbOwner");
    cbCategory = historyCombo("cbCategory");
    auto *fields = new QFormLayout;
    fields->addRow(Korvex::Tr("&Owner:"), cbOwner);
    fields->addRow(Korvex::Tr("&Category:"), cbCategory);

    auto *buttons = new QDialogButtonBox(this);
    // The OK button carries the dialog's own caption, so it reads as the action being taken.
    bnOK = buttons->addButton(caption, QDialogButtonBox::AcceptRole);
    bnOK->setObjectName(QStringLiteral("bnOK"));
    bnOK->setDefault(true);
    bnCancel = buttons->addButton(Korvex::Tr("&Cancel"), QDialogButtonBox::RejectRole);
    bnCancel->setObjectName(QStringLiteral("bnCancel"));
    // Accept and reject both pass through done(), which saves the histories.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblType);
    layout->addWidget(tbType);
    layout->addWidget(lblText);
    layout->addWidget(edText, 1);
    layout->addLayout(fields);
    layout->addWidget(buttons);

    // Defaults until SetValues is called: a bookmark of normal priority.
    SetMarkType(TMarkType::mtBookmark);
    SetPriority(TMarkPriority::mpNormal);
    edText->setFocus();
}

void TdlgMarks::SetValues(const TMarkItem &item)
{
    // When called before the dialog is shown, the owner and category texts survive the history
    // load in showEvent.
    edText->setPlainText(item.Text);
    cbOwner->setCurrentText(item.Owner);
    cbCategory->setCurrentText(item.Category);
    SetMarkType(item.MarkType);
    SetPriority(item.Priority);
}

void TdlgMarks::GetValues(TMarkItem &item) const
{
    item.Text = edText->toPlainText();
    item.Owner = cbOwner->currentText();
    item.Category = cbCategory->currentText();
    item.MarkType = MarkType();
    item.Priority = Priority();
}

TMarkType TdlgMarks::MarkType() const { return TMarkType(pressedTag(TypeButtons)); }

void TdlgMarks::SetMarkType(TMarkType type)
{
    // value() gives nullptr for an index outside the list, so an out-of-range value leaves the
    // buttons as they are.
    if (QAction *button = TypeButtons.value(int(type)))
        button->setChecked(true);
}

TMarkPriority TdlgMarks::Priority() const { return TMarkPriority(pressedTag(PriorityButtons)); }

void TdlgMarks::SetPriority(TMarkPriority priority)
{
    if (QAction *button = PriorityButtons.value(int(priority)))
        button->setChecked(true);
}

void TdlgMarks::showEvent(QShowEvent *event)
{
    // The histories replace the items, not the texts the dialog was given.
    const QString owner = cbOwner->currentText(), category = cbCategory->currentText();
    LoadHistoryCombos(this, FStorage);
    // Put back after loading, because the loaded history can change the combo's current text.
    cbOwner->setCurrentText(owner);
    cbCategory->setCurrentText(category);
    QDialog::showEvent(event);
}

void TdlgMarks::done(int result)
{
    // Only an accepted dialog adds to the histories, and empty texts are never added.
    if (result == QDialog::Accepted) {
        if (!cbOwner->currentText().isEmpty())
            cbOwner->AddToMRU(cbOwner->currentText());
        if (!cbCategory->currentText().isEmpty())
            cbCategory->AddToMRU(cbCategory->currentText());
    }
    // Saved on every close, accepted or cancelled.
    SaveHistoryCombos(this, FStorage);
    QDialog::done(result);
}
