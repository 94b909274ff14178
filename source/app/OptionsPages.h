#pragma once

#include "settings/OptionsDialog.h"

#include <QList>

class QRadioButton;

namespace Korvex {

// The pages of the options dialog, in tree order.
QList<TOptionsPageEntry> OptionsPageEntries();

// "Run": what happens to unsaved changes before a tool runs.
class TfrmOptionsRun : public TfrmOptions {
    Q_OBJECT
public:
    explicit TfrmOptionsRun(QWidget *parent = nullptr);
    void LoadPage() override;
    QString SavePage() override;

    QRadioButton *rbRunSave[3];
};

} // namespace Korvex
