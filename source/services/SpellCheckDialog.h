#pragma once

#include "services/SpellCheckLoop.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

// "Check Spelling": one unknown word, its suggestions and a replacement field;
// the button pressed is the answer to the check loop.
class TdlgSpellCheck : public QDialog
{
    Q_OBJECT

public:
    TdlgSpellCheck(QWidget *parent, const QString &word, const QStringList &suggestions, bool canAdd);

    Korvex::TSpellAnswer Answer() const { return FAnswer; }
    QString Replacement() const;

    // Shows the dialog for one word; Esc or closing it is Cancel.
    static Korvex::TSpellAnswer Ask(QWidget *parent, const QString &word, const QStringList &suggestions,
                                    bool canAdd, QString &replacement);

    QLineEdit *edWord;
    QListWidget *lbSuggestions;
    QLineEdit *edReplace;
    QPushButton *bnIgnore;
    QPushButton *bnIgnoreAll;
    QPushButton *bnChange;
    QPushButton *bnAdd;
    QPushButton *bnCancel;

private:
    void answer(Korvex::TSpellAnswer answer);

    Korvex::TSpellAnswer FAnswer = Korvex::TSpellAnswer::saCancel;
};
