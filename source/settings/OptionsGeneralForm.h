#pragma once

#include "settings/OptionsDialog.h"

#include <QList>
#include <QPair>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// What the General page needs of the windows above it.
struct TGeneralPageServices {
    // The code-page choices: text and code page, "Autoselect" first, blank
    // separators, "Edit..." last.
    std::function<QList<QPair<QString, int>>()> EncodingChoices;
    // "Select Encodings"; true when confirmed (the choices are rebuilt then).
    std::function<bool(QWidget *parent)> EditEncodings;
    // Every open document takes the changed settings.
    std::function<void()> ApplyOptionsToAll;
    // A message that asks nothing (the restart note).
    std::function<void(QWidget *parent, const QString &text)> Inform;
    // The preview of a date and time format.
    std::function<QString(const QString &format)> FormatDateTime;
};

// "General": interface type, single instance, tabs, code pages, watching files
// for outside changes, the date and time format.
class TfrmOptionsMain : public Korvex::TfrmOptions {
    Q_OBJECT
public:
    TfrmOptionsMain(QWidget *parent, TGeneralPageServices services);

    void LoadPage() override;
    QString SavePage() override;

private:
    void fillCodepages(QComboBox *box, int codepage, int &keep);
    void codepageChosen(QComboBox *box);
    int chosenCodepage(const QComboBox *box, int keep) const;
    void updatePreview();

    TGeneralPageServices FServices;
    // A stored code page that is not among the choices: kept until the box is used.
    int FKeepDefault = -1;
    int FKeepConsole = -1;
    bool FLoading = false;

    QGroupBox *gbInterface = nullptr;
    QRadioButton *rbMDI = nullptr;
    QRadioButton *rbSDI = nullptr;
    QCheckBox *chkOneInst = nullptr;
    QCheckBox *chkShowTabs = nullptr;
    QCheckBox *chkRestoreSession = nullptr;
    QGroupBox *gbCodepage = nullptr;
    QCheckBox *chkAutodefaultCP = nullptr;
    QComboBox *cbDefCP = nullptr;
    QComboBox *cbConCP = nullptr;
    QGroupBox *rgFileNotify = nullptr;
    QList<QRadioButton *> FNotifyItems;
    QGroupBox *gbDateTimeFormat = nullptr;
    QLineEdit *edDateTimeFormat = nullptr;
    QLabel *lblDateTime = nullptr;
};
