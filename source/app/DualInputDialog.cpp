/*
 * Extends the single-value input dialog with a second label and history combo, added below the
 * first in the base's frame layout. Editing the second value reruns UpdateControls and, if TT item
 * 1 is shown, calls HideItem(1) on it. checkValues evaluates both checks before combining them.
 */
#include "app/DualInputDialog.h"

#include "app/QNToolTipManager.h"
#include "platform/Tr.h"
#include "search/QNCombosMRU.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Korvex::Tr;

TdlgDualInput::TdlgDualInput(QWidget *parent, Korvex::TAppXmlStorage *history) : TdlgInput(parent, history)
{
    setObjectName(QStringLiteral("dlgDualInput"));
    lblPrompt2 = new QLabel(this);
    lblPrompt2->setObjectName(QStringLiteral("lblPrompt2"));
    cbText2 = new TQNComboBoxMRU(this);
    cbText2->setObjectName(QStringLiteral("cbText2"));
    cbText2->SetAutoMRU(false);
    cbText2->SetCaseSensitive(false);
    lblPrompt2->setBuddy(cbText2);
    FrameLayout()->addWidget(lblPrompt2);
    FrameLayout()->addWidget(cbText2);
    TT->AddItem({cbText2, QString(), Tr("Warning"), TIconType::itWarning, TToolTipAlign::taLeft});
    connect(cbText2, &QComboBox::editTextChanged, this, [this] {
        UpdateControls();
        if (TT->IsShown(1))
            TT->HideItem(1);
    });
}

QString TdlgDualInput::Prompt2() const { return lblPrompt2->text(); }
void TdlgDualInput::SetPrompt2(const QString &prompt) { lblPrompt2->setText(prompt); }
QString TdlgDualInput::Text2() const { return cbText2->currentText(); }
void TdlgDualInput::SetText2(const QString &text) { cbText2->setEditText(text); }

void TdlgDualInput::UpdateControls()
{
    TdlgInput::UpdateControls();
    // The null check covers a call made before this constructor has created cbText2. Once it
    // exists, OK needs both values to be non-empty.
    if (MustFilled() && cbText2)
        OkButton()->setEnabled(!Text().isEmpty() && !Text2().isEmpty());
}

bool TdlgDualInput::checkValues()
{
    // Both checks run, so both balloons may show.
    const bool first = TdlgInput::checkValues();
    // Index 1 is the same index the edit handler hides, which keeps the second value's warning
    // apart from the first.
    const bool second = runCheck(OnCheckValue2, 1);
    return first && second;
}
