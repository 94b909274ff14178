/*
 * Reapplies the theme on every show, before the base show handling runs.
 */
#include "tools/ToolForm.h"

TfrmTool::TfrmTool(QWidget *parent)
    : QWidget(parent)
{
}

void TfrmTool::showEvent(QShowEvent *event)
{
    ApplyTheme();
    QWidget::showEvent(event);
}
