/*
 * Keeps a program-wide list of dock panels and builds each panel's tool window lazily through its
 * factory. Panels add themselves when built and remove themselves when destroyed, so Find and
 * RefreshToolWindows see only live panels. The window is also written into the caller's variable,
 * which the destructor clears if it still holds this panel's window.
 */
#include "tools/ToolPanel.h"

#include "tools/QNVisibleAction.h"
#include "tools/ToolForm.h"

#include <QAction>

namespace {
QList<TToolPanel *> AllPanels;
} // namespace

TToolPanel::TToolPanel(const QString &formClass, const QString &caption, TFactory factory, TfrmTool **variable,
                       QWidget *parent)
    : QDockWidget(caption, parent)
    , FFactory(std::move(factory))
    , FVariable(variable)
{
    setObjectName(formClass);
    hide();
    AllPanels << this;
}

TToolPanel::~TToolPanel()
{
    AllPanels.removeOne(this);
    if (FVariable && FForm && *FVariable == FForm)
        *FVariable = nullptr;
}

TfrmTool *TToolPanel::EnsureForm()
{
    // Without a factory no window is made, and the null FForm is returned.
    if (FForm || !FFactory)
        return FForm;
    FForm = FFactory(this);
    if (FVariable)
        *FVariable = FForm;
    setWidget(FForm);
    FForm->show();
    return FForm;
}

void TToolPanel::SetVisibleAction(QAction *action)
{
    // Replacing the command deletes the old link first, so a panel drives at most one command.
    delete FVisibleAction;
    FVisibleAction = action ? new TQNVisibleAction(action, this) : nullptr;
}

void TToolPanel::showEvent(QShowEvent *event)
{
    // The window is built before the dock's own show handling, so the panel never shows empty.
    EnsureForm();
    QDockWidget::showEvent(event);
}

const QList<TToolPanel *> &TToolPanel::Panels()
{
    return AllPanels;
}

TToolPanel *TToolPanel::Find(const QString &formClass)
{
    for (TToolPanel *panel : std::as_const(AllPanels))
        if (panel->objectName() == formClass)
            return panel;
    return nullptr;
}

void TToolPanel::RefreshToolWindows()
{
    for (TToolPanel *panel : std::as_const(AllPanels))
        if (panel->Form())
            panel->Form()->ApplyTheme();
}
