#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

// Makes a command show and hide one control: the command is checked exactly while
// the control is visible, and triggering it shows or hides the control. The
// command takes the control's caption when that is not empty; when the control
// is destroyed the link is cleared.
class TQNVisibleAction : public QObject {
    Q_OBJECT
public:
    explicit TQNVisibleAction(QAction *action, QWidget *control = nullptr);

    QAction *Action() const { return FAction; }
    QWidget *Control() const { return FControl; }
    void SetControl(QWidget *control);

    // The command's update: checked = the control is visible.
    void Update();
    // The command's execution (after it checked or unchecked itself).
    void Execute();

private:
    QPointer<QAction> FAction;
    QPointer<QWidget> FControl;
};
