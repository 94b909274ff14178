#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class TQNComboBoxMRU;
class TQNToolTipManager;
namespace Korvex {
class TAppXmlStorage;
}

// A small dialog that asks for one value, with the box's history and an optional
// check of the value: a refused value keeps the dialog open and shows the reason
// in a warning balloon at the box.
class TdlgInput : public QDialog {
    Q_OBJECT
public:
    // history: where the boxes keep their lists (mru.xml); null: the command module's.
    explicit TdlgInput(QWidget *parent = nullptr, Korvex::TAppXmlStorage *history = nullptr);
    ~TdlgInput() override;

    // Sender, AError and AErrorStr: the check sets AError and the text to show.
    using TOnCheckValue = std::function<void(TdlgInput *sender, bool &error, QString &errorText)>;

    QString Prompt() const;
    void SetPrompt(const QString &prompt);
    QString Text() const;
    void SetText(const QString &text);
    TOnCheckValue OnCheckValue;
    bool MustFilled() const { return FMustFilled; }
    void SetMustFilled(bool on);

    virtual void UpdateControls();
    bool Execute();
    bool Execute(const QString &caption, const QString &prompt, const QString &text);

    TQNComboBoxMRU *TextBox() const { return cbText; }
    QPushButton *OkButton() const { return bnOK; }
    TQNToolTipManager *ToolTips() const { return TT; }

    void done(int result) override;

protected:
    // The frame's layout, for a dialog that adds a second box.
    QVBoxLayout *FrameLayout() const { return FFrameLayout; }
    // True when the value may be taken; shows the balloon otherwise.
    virtual bool checkValues();
    bool runCheck(const TOnCheckValue &check, int balloon);
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

    TQNToolTipManager *TT = nullptr;
    Korvex::TAppXmlStorage *FHistory = nullptr;

private:
    QLabel *lblPrompt = nullptr;
    TQNComboBoxMRU *cbText = nullptr;
    QPushButton *bnOK = nullptr;
    QVBoxLayout *FFrameLayout = nullptr;
    bool FMustFilled = true;
};
