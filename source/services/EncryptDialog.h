#pragma once

#include "services/TextCrypt.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Password, method and character set for encrypting or decrypting the active
// document. Stays open for further operations; the password fields are emptied
// after each one and nothing of the password is kept.
class TdlgEncrypt : public QDialog {
    Q_OBJECT
public:
    // Performs one operation on the document; false when it failed (the runner
    // has told the user why).
    using TRunner = std::function<bool(const Korvex::TCryptRequest &request, bool encrypt, bool asBlock)>;

    TdlgEncrypt(QWidget *parent, int charset, int legacyCodepage, TRunner runner);
    ~TdlgEncrypt() override;

    int Charset() const;

    QLineEdit *edPassword;
    QLineEdit *edConfirm;
    QComboBox *cbMethod;
    QComboBox *cbCharset;
    QCheckBox *chBlock;
    QPushButton *bnEncrypt;
    QPushButton *bnDecrypt;
    QLabel *lbPassword;
    QLabel *lbWeak;

private:
    void methodChanged();
    void updateButtons();
    void run(bool encrypt);
    void clearPasswords();

    int FLegacy;
    TRunner FRunner;
};
