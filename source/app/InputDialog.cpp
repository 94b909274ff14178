/*
 * Runs a dialog that asks for one value in an editable history box, with a check that may refuse
 * OK. Accepting ends in done, which calls checkValues and so runCheck with OnCheckValue; a refused
 * value leaves exec running. showEvent loads every history box under the dialog from FHistory
 * while keeping the texts set before exec. hideEvent adds each box's text to its list after an
 * accept, then saves. Both find the boxes as children, so a second box a subclass adds through
 * FrameLayout takes part too.
 */
#include "app/InputDialog.h"

#include "app/CommandModule.h"
#include "app/QNToolTipManager.h"
#include "platform/Tr.h"
#include "search/QNCombosMRU.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using Korvex::Tr;

TdlgInput::TdlgInput(QWidget *parent, Korvex::TAppXmlStorage *history)
    : QDialog(parent)
    , FHistory(history ? history : (dmCom ? dmCom->asMRU() : nullptr))
{
    setObjectName(QStringLiteral("dlgInput"));
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    lblPrompt = new QLabel(frame);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    cbText = new TQNComboBoxMRU(frame);
    cbText->setObjectName(QStringLiteral("cbText"));
    // The list gets the text in hideEvent, and only after an accept, so a cancelled entry is not
    // kept.
    cbText->SetAutoMRU(false);
    cbText->SetCaseSensitive(false);
    lblPrompt->setBuddy(cbText);
    FFrameLayout = new QVBoxLayout(frame);
    FFrameLayout->addWidget(lblPrompt);
    FFrameLayout->addWidget(cbText);

    auto *buttons = new QDialogButtonBox(this);
    bnOK = buttons->addButton(Tr("&OK"), QDialogButtonBox::AcceptRole);
    bnOK->setObjectName(QStringLiteral("bnOK"));
    bnOK->setDefault(true);
    buttons->addButton(Tr("&Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("bnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The total width of 363 less the margin taken twice, once for each side: with a left margin
    // of 11 the frame is at least 341 wide.
    frame->setMinimumWidth(363 - 2 * layout->contentsMargins().left());

    TT = new TQNToolTipManager(this);
    TT->SetUseBalloonToolTips(true);
    TT->SetDelayTime(0);
    TT->AddItem({cbText, QString(), Tr("Warning"), TIconType::itWarning, TToolTipAlign::taRight});
    // Each edit judges OK again against the new text and takes down a warning that was about the
    // previous text.
    connect(cbText, &QComboBox::editTextChanged, this, [this] {
        UpdateControls();
        if (TT->IsShown(0))
            TT->HideItem(0);
    });
}

TdlgInput::~TdlgInput()
{
    TT->HideAll();
}

QString TdlgInput::Prompt() const { return lblPrompt->text(); }
void TdlgInput::SetPrompt(const QString &prompt) { lblPrompt->setText(prompt); }
QString TdlgInput::Text() const { return cbText->currentText(); }
void TdlgInput::SetText(const QString &text) { cbText->setEditText(text); }

void TdlgInput::SetMustFilled(bool on)
{
    FMustFilled = on;
    UpdateControls();
}

void TdlgInput::UpdateControls()
{
    // When FMustFilled is false the button's state is left as it is, so turning it off does not by
    // itself enable a disabled OK.
    if (FMustFilled)
        bnOK->setEnabled(!Text().isEmpty());
    if (TT->IsShown(0))
        TT->HideItem(0);
}

bool TdlgInput::Execute() { return exec() == QDialog::Accepted; }

bool TdlgInput::Execute(const QString &caption, const QString &prompt, const QString &text)
{
    setWindowTitle(caption);
    SetPrompt(prompt);
    SetText(text);
    return Execute();
}

bool TdlgInput::runCheck(const TOnCheckValue &check, int balloon)
{
    // With no check the value is taken. A check starts with error false and an empty text, and
    // must set error to refuse.
    if (!check)
        return true;
    bool error = false;
    QString errorText;
    check(this, error, errorText);
    if (!error)
        return true;
    TT->Item(balloon).Text = errorText;
    TT->ShowItem(balloon);
    return false;
}

bool TdlgInput::checkValues() { return runCheck(OnCheckValue, 0); }

void TdlgInput::done(int result)
{
    // Only an accept is checked: Cancel, Esc and the close button always end the dialog. Returning
    // without QDialog::done keeps exec running.
    if (result == QDialog::Accepted && !checkValues())
        return;
    QDialog::done(result);
}

void TdlgInput::showEvent(QShowEvent *event)
{
    // The history replaces the items but not the text the caller set.
    const QList<TQNComboBoxMRU *> boxes = findChildren<TQNComboBoxMRU *>();
    // The texts are put back by index. The same boxes list serves both loops, so each text returns
    // to its own box.
    QStringList texts;
    for (TQNComboBoxMRU *box : boxes)
        texts << box->currentText();
    LoadHistoryCombos(this, FHistory);
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->setEditText(texts[i]);
    cbText->setFocus();
    UpdateControls();
    QDialog::showEvent(event);
}

void TdlgInput::hideEvent(QHideEvent *event)
{
    // The lists grow only on an accept, but they are saved whichever way the dialog closed.
    if (result() == QDialog::Accepted) {
        QList<TQNComboBoxMRU *> boxes = findChildren<TQNComboBoxMRU *>();
        // The second box first, so the first box's value is the newest of both lists.
        std::reverse(boxes.begin(), boxes.end());
        for (TQNComboBoxMRU *box : std::as_const(boxes)) {
            const QString text = box->currentText();
            box->AddToMRU(text);
        }
    }
    SaveHistoryCombos(this, FHistory);
    TT->HideAll();
    QDialog::hideEvent(event);
}

void TdlgInput::moveEvent(QMoveEvent *event)
{
    TT->HideAll();
    QDialog::moveEvent(event);
}
