/*
 * Builds the Extension Options dialog and keeps it in step with the file-association manager.
 * Every change of the extension box reruns extensionChanged, which checks the text, looks for a
 * duplicate when adding, and fills the type label and description from the manager's record.
 * Extension reads back the form of the extension that the same check produces.
 */
#include "shell/ExtDialog.h"

#include "platform/Tr.h"
#include "shell/QNFileAssociate.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPushButton>
#include <QVBoxLayout>

namespace Korvex {

TdlgExt::TdlgExt(QWidget *parent, const TQNFileAssociate *manager, bool edit)
    : QDialog(parent)
    , FManager(manager)
    , FEdit(edit)
{
    setObjectName(QStringLiteral("dlgExt"));
    setWindowTitle(Tr("Extension Options"));
    cbExt = new QLineEdit(this);
    cbExt->setObjectName(QStringLiteral("cbExt"));
    // When editing, the extension is fixed, so its box is disabled and the focus goes to the
    // description instead.
    cbExt->setEnabled(!edit);
    cbDescr = new QLineEdit(this);
    cbDescr->setObjectName(QStringLiteral("cbDescr"));
    lblType = new QLabel(this);
    lblType->setObjectName(QStringLiteral("lblType"));
    lblType->setWordWrap(true);
    lblWarning = new QLabel(this);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    lblWarning->setWordWrap(true);
    QPalette warn = lblWarning->palette();
    warn.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x20));
    lblWarning->setPalette(warn);

    auto *form = new QFormLayout;
    form->addRow(Tr("&Extension:"), cbExt);
    form->addRow(Tr("&Description:"), cbDescr);
    form->addRow(Tr("Type:"), lblType);
    auto *buttons = new QDialogButtonBox(this);
    bnOK = buttons->addButton(Tr("&OK"), QDialogButtonBox::AcceptRole);
    bnOK->setObjectName(QStringLiteral("bnOK"));
    bnOK->setDefault(true);
    buttons->addButton(Tr("&Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("bnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(lblWarning);
    column->addStretch(1);
    column->addWidget(buttons);
    setMinimumWidth(380);

    connect(cbExt, &QLineEdit::textChanged, this, &TdlgExt::extensionChanged);
    // Run once before anything is typed: with an empty box, OK starts disabled and the type label
    // starts empty.
    extensionChanged();
    (edit ? cbDescr : cbExt)->setFocus();
}

QString TdlgExt::Extension() const
{
    QString ext;
    // The check's message is ignored here; only the extension it writes into ext is returned.
    TQNFileAssociate::CheckExtension(cbExt->text(), &ext);
    return ext;
}

void TdlgExt::SetExtension(const QString &ext)
{
    cbExt->setText(ext);
    // Called directly so the warning, the OK state and the type follow the new extension.
    extensionChanged();
}

QString TdlgExt::Description() const
{
    return cbDescr->text();
}

void TdlgExt::SetDescription(const QString &text)
{
    cbDescr->setText(text);
}

void TdlgExt::extensionChanged()
{
    QString ext;
    // An empty box is not reported as a problem; it only keeps OK off. Otherwise CheckExtension
    // returns a message for refused text and writes the extension into ext.
    QString problem = cbExt->text().isEmpty() ? QString() : TQNFileAssociate::CheckExtension(cbExt->text(), &ext);
    // A duplicate matters only when adding; when editing, the extension is the listed item itself.
    if (problem.isEmpty() && !ext.isEmpty() && !FEdit && FManager->IndexOfExt(ext) >= 0)
        problem = Tr("Extension \"%1\" is already in the list.").arg(ext);
    lblWarning->setText(problem);
    bnOK->setEnabled(problem.isEmpty() && !ext.isEmpty());
    if (ext.isEmpty()) {
        lblType->clear();
        return;
    }
    // The record's own-type flag decides below whether the description may be edited.
    const TAssociateItem item = FManager->ReadItem(ext);
    QString type = item.OwnType() ? Tr("%1 (a type of our own)").arg(item.MimeType) : item.MimeType;
    const QStringList shared = FManager->SharingType(ext);
    if (!shared.isEmpty())
        type += QLatin1Char('\n') + Tr("Shared with %1").arg(shared.join(QLatin1String(", ")));
    lblType->setText(type);
    cbDescr->setReadOnly(!item.OwnType());
    // When editing a type of our own, the description set by the caller is kept. In every other
    // case the record's description replaces it, so a shared type always shows its database text.
    if (!FEdit || !item.OwnType())
        cbDescr->setText(item.Description);
}

} // namespace Korvex
