#include "tools/QNVisibleAction.h"

#include <QAction>
#include <QWidget>

TQNVisibleAction::TQNVisibleAction(QAction *action, QWidget *control)
    : QObject(action)
    , FAction(action)
{
    // A command of its own kind: it checks itself, and is never disabled for want of a handler.
    action->setCheckable(true);
    action->setEnabled(true);
    SetControl(control);
}

void TQNVisibleAction::SetControl(QWidget *control)
{
    FControl = control;
    if (control && !control->windowTitle().isEmpty() && FAction)
        FAction->setText(control->windowTitle());
    Update();
}

void TQNVisibleAction::Update()
{
    if (FAction)
        FAction->setChecked(FControl && (FControl->parentWidget() ? FControl->isVisibleTo(FControl->parentWidget())
                                                                  : FControl->isVisible()));
}

void TQNVisibleAction::Execute()
{
    if (FAction && FControl)
        FControl->setVisible(FAction->isChecked());
}
