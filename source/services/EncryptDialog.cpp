/*
 * Builds the encrypt/decrypt dialog and hands each operation to the runner supplied by the caller.
 * The chosen method sets the password length limit and the weak-method warning. The password
 * fields decide which buttons are enabled, and run reads method, password and character set into a
 * TCryptRequest for the runner. The fields are emptied after each run and when the dialog is
 * destroyed.
 */
#include "services/EncryptDialog.h"

#include "encodings/Codepage.h"
#include "encodings/CodepageList.h"
#include "platform/Tr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Korvex;

namespace {

constexpr int Utf8Codepage = 65001;

} // namespace

TdlgEncrypt::TdlgEncrypt(QWidget *parent, int charset, int legacyCodepage, TRunner runner)
    : QDialog(parent)
    , FLegacy(legacyCodepage)
    , FRunner(std::move(runner))
{
    setWindowTitle(Tr("Encrypt"));

    auto *passwordBox = new QGroupBox(Tr("&Password"), this);
    lbPassword = new QLabel(passwordBox);
    edPassword = new QLineEdit(passwordBox);
    edPassword->setEchoMode(QLineEdit::Password);
    auto *lbConfirm = new QLabel(Tr("Confirm:"), passwordBox);
    edConfirm = new QLineEdit(passwordBox);
    edConfirm->setEchoMode(QLineEdit::Password);
    lbPassword->setBuddy(edPassword);
    lbConfirm->setBuddy(edConfirm);
    auto *passwordLayout = new QVBoxLayout(passwordBox);
    passwordLayout->addWidget(lbPassword);
    passwordLayout->addWidget(edPassword);
    passwordLayout->addWidget(lbConfirm);
    passwordLayout->addWidget(edConfirm);

    auto *optionsBox = new QGroupBox(Tr("&Options"), this);
    cbMethod = new QComboBox(optionsBox);
    for (const TCipherMethodInfo &info : CipherMethods())
        cbMethod->addItem(QString::fromLatin1(info.Name), int(info.Method));
    cbCharset = new QComboBox(optionsBox);
    // The list is UTF-8, then the legacy codepage, then every other single-byte codepage; skipping
    // the legacy one there keeps it from being listed twice.
    cbCharset->addItem(Tr(CodepageList().NameOf(Utf8Codepage)), Utf8Codepage);
    cbCharset->addItem(Tr(CodepageList().NameOf(FLegacy)), FLegacy);
    for (const TCodepageInfo &info : KnownCodepages())
        if (info.singleByte && info.codepage != FLegacy)
            cbCharset->addItem(Tr(CodepageList().NameOf(info.codepage)), info.codepage);
    const int stored = cbCharset->findData(charset);
    // A stored character set not in the list falls back to the first entry, UTF-8.
    cbCharset->setCurrentIndex(stored < 0 ? 0 : stored);
    chBlock = new QCheckBox(Tr("As &Block"), optionsBox);
    auto *optionsLayout = new QFormLayout(optionsBox);
    optionsLayout->addRow(Tr("&Method:"), cbMethod);
    optionsLayout->addRow(Tr("Character &set:"), cbCharset);
    optionsLayout->addRow(chBlock);

    // What this format does not protect against, so nobody relies on it for more.
    auto *notes = new QLabel(
        Tr("There is no integrity check, and equal texts give equal output (the starting vector depends on the "
           "password only). The key is one unsalted SHA-1 of the password. DES, Ice, Thin Ice, Tea and RC4 are "
           "weak, and RC4 repeats its key stream for the same password: prefer Rijndael, Serpent or Twofish. "
           "Decrypted text is kept out of crash recovery until it is saved or encrypted again."),
        this);
    notes->setWordWrap(true);
    lbWeak = new QLabel(this);
    lbWeak->setWordWrap(true);
    QFont bold = lbWeak->font();
    bold.setBold(true);
    lbWeak->setFont(bold);

    auto *buttons = new QDialogButtonBox(this);
    bnEncrypt = buttons->addButton(Tr("&Encrypt"), QDialogButtonBox::ActionRole);
    bnDecrypt = buttons->addButton(Tr("&Decrypt"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    bnEncrypt->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(bnEncrypt, &QPushButton::clicked, this, [this] { run(true); });
    connect(bnDecrypt, &QPushButton::clicked, this, [this] { run(false); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(passwordBox);
    layout->addWidget(optionsBox);
    layout->addWidget(lbWeak);
    layout->addWidget(notes);
    layout->addWidget(buttons);
    setMinimumWidth(420);

    connect(cbMethod, &QComboBox::currentIndexChanged, this, &TdlgEncrypt::methodChanged);
    connect(edPassword, &QLineEdit::textChanged, this, &TdlgEncrypt::updateButtons);
    connect(edConfirm, &QLineEdit::textChanged, this, &TdlgEncrypt::updateButtons);
    // The combo is already at 0 after its first item was added, so setting it sends no change
    // signal. methodChanged is called directly to set the label, limits and warning.
    cbMethod->setCurrentIndex(0);
    methodChanged();
}

TdlgEncrypt::~TdlgEncrypt()
{
    clearPasswords();
}

int TdlgEncrypt::Charset() const
{
    return cbCharset->currentData().toInt();
}

void TdlgEncrypt::methodChanged()
{
    const TCipherMethodInfo &info = CipherMethodInfo(TCipherMethod(cbMethod->currentData().toInt()));
    // The limit counts characters: a method of 256 key bits allows 32 characters.
    const int bytes = info.MaxKeyBits / 8;
    lbPassword->setText(Tr("Password (max. %1 chars (%2 bit) ):").arg(bytes).arg(info.MaxKeyBits));
    edPassword->setMaxLength(bytes);
    edConfirm->setMaxLength(bytes);
    lbWeak->setText(info.Weak ? Tr("%1 is a weak method.").arg(QString::fromLatin1(info.Name)) : QString());
    lbWeak->setVisible(info.Weak);
    updateButtons();
}

void TdlgEncrypt::updateButtons()
{
    const QString password = edPassword->text();
    bnDecrypt->setEnabled(!password.isEmpty());
    // Decrypting needs only a password; encrypting also needs the confirmation to match it
    // exactly.
    bnEncrypt->setEnabled(!password.isEmpty() && password == edConfirm->text());
}

void TdlgEncrypt::run(bool encrypt)
{
    // Refuses the same states the buttons refuse, such as a confirmation that does not match.
    if (encrypt ? !bnEncrypt->isEnabled() : !bnDecrypt->isEnabled())
        return;
    TCryptRequest request;
    request.Method = TCipherMethod(cbMethod->currentData().toInt());
    request.Password = edPassword->text();
    request.Charset = Charset();
    // UTF-8 is paired with the legacy codepage, any other choice with UTF-8.
    request.OtherCharset = request.Charset == Utf8Codepage ? FLegacy : Utf8Codepage;
    // The runner's result is not used: the fields are cleared whether it succeeded or not.
    FRunner(request, encrypt, chBlock->isChecked());
    clearPasswords();
    edPassword->setFocus();
}

void TdlgEncrypt::clearPasswords()
{
    edPassword->clear();
    edConfirm->clear();
}
