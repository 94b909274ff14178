#pragma once

#include "settings/OptionsDialog.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace Korvex {

class TSpellService;

// "Spell Check": the engine, the built-in dictionary file, the active Aspell
// dictionaries and how words are checked.
class TfrmOptionsSpellCheck : public TfrmOptions
{
    Q_OBJECT

public:
    // Asks for a dictionary file, starting at fileName; false when cancelled.
    using TBrowse = std::function<bool(QWidget *parent, QString &fileName)>;

    TfrmOptionsSpellCheck(QWidget *parent, TSpellService *service, TBrowse browse);

    void LoadPage() override;
    QString Validate() override;
    QString SavePage() override;

    QRadioButton *rbStandart;
    QRadioButton *rbWord;
    QRadioButton *rbASpell;
    QStackedWidget *pcEngine;
    QLineEdit *edDictionary;
    QPushButton *bnBrowse;
    QLabel *lblWordError;
    QListWidget *clbDictionaries;
    QLabel *lblASpellError;
    QCheckBox *chkFromCursor;
    QCheckBox *chkIgnoreNum;
    QCheckBox *chkIgnoreCase;
    QCheckBox *chkAuto;
    QLineEdit *edAttributes;

private:
    void engineChanged();
    void fillAspellDictionaries(const QStringList &active);

    TSpellService *FService;
    TBrowse FBrowse;
    bool FAspellListed = false;
};

} // namespace Korvex
