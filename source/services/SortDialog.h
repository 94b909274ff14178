/*
 * Declares the sort dialog; its widget pointers are public, so code outside the class can read or
 * set them directly.
 */
#pragma once

#include "services/TextTools.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;

// Direction, case and duplicates for sorting lines.
class TdlgSort : public QDialog {
    Q_OBJECT
public:
    TdlgSort(QWidget *parent, const Korvex::TSortSettings &settings);
    Korvex::TSortSettings Settings() const;

    QRadioButton *rbAscending;
    QRadioButton *rbDescending;
    QCheckBox *chkCase;
    QCheckBox *chkDubl;
};
