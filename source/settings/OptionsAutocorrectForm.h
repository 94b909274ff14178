#pragma once

#include "settings/OptionsDialog.h"

#include <QStringList>

class QCheckBox;
class QPushButton;
class QTableWidget;

// "Autocorrect": the switches and the list of words replaced while typing. The
// list shown is the one in "autocorrect.cfg" (the built-in one when there is no
// file), and the file is written only when the list was changed.
class TfrmOptionsAutocorrect : public Korvex::TfrmOptions {
    Q_OBJECT
public:
    explicit TfrmOptionsAutocorrect(QWidget *parent);

    void LoadPage() override;
    QString Validate() override;
    QString SavePage() override;

    // The rows as entries "word=replacement"; rows without a word or replacement are left out.
    QStringList Entries() const;
    QTableWidget *Grid() const { return vleAC; }

private:
    void addRow(const QString &key, const QString &value);

    QCheckBox *chkEnable = nullptr;
    QCheckBox *chkIgnoreCase = nullptr;
    QCheckBox *chkMaintainCase = nullptr;
    QTableWidget *vleAC = nullptr;
    QPushButton *bnAdd = nullptr;
    QPushButton *bnDelete = nullptr;
    QStringList FLoaded;
    bool FFileExisted = false;
};
