#pragma once

#include "documents/DocumentHost.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Moves the caret to a line, a column of the caret line, or a character offset:
// the spin box's range and starting value follow the chosen item.
class TdlgGoto : public QDialog {
    Q_OBJECT

public:
    explicit TdlgGoto(const TGotoRequest &request, QWidget *parent = nullptr);

    TGotoKind Kind() const { return FKind; }
    qsizetype Value() const;
    void SelectKind(TGotoKind kind);

    QGroupBox *rgGoto = nullptr;
    QRadioButton *rbLine = nullptr;
    QRadioButton *rbColumn = nullptr;
    QRadioButton *rbChar = nullptr;
    QSpinBox *spnGoto = nullptr;
    QPushButton *bnOK = nullptr;
    QPushButton *bnCancel = nullptr;

private:
    TGotoRequest FRequest;
    TGotoKind FKind = TGotoKind::gkLine;
};
