#pragma once

#include "app/InputDialog.h"

// The input dialog with a second value below the first (a name and a
// description); each value has its own check and balloon.
class TdlgDualInput : public TdlgInput {
    Q_OBJECT
public:
    explicit TdlgDualInput(QWidget *parent = nullptr, Korvex::TAppXmlStorage *history = nullptr);

    QString Prompt2() const;
    void SetPrompt2(const QString &prompt);
    QString Text2() const;
    void SetText2(const QString &text);
    TOnCheckValue OnCheckValue2;

    void UpdateControls() override;
    TQNComboBoxMRU *TextBox2() const { return cbText2; }

protected:
    bool checkValues() override;

private:
    QLabel *lblPrompt2 = nullptr;
    TQNComboBoxMRU *cbText2 = nullptr;
};
