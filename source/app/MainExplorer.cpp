#include "app/MainForm.h"

#include "app/Actions.h"
#include "documents/uEditAppIntfs.h"
#include "filetypes/FileTypeModule.h"
#include "projects/ExplorerForm.h"
#include "tools/QNVisibleAction.h"
#include "tools/ToolPanel.h"

#include <QAction>

// The explorer panel, docked at the left and made on its first show; "Browse to
// file" shows it on the active document's folder.
void TfrmMain::createExplorerPanel()
{
    QAction *command = Command("acVisibleExplorer");
    auto *panel = new TToolPanel(
        QStringLiteral("TfrmExplorer"), QString(command->text()).remove(QLatin1Char('&')),
        [](QWidget *parent) { return new TfrmExplorer(parent); }, reinterpret_cast<TfrmTool **>(&frmExplorer),
        this);
    panel->SetVisibleAction(command);
    AddPanel(panel, Qt::LeftDockWidgetArea);
    TQNVisibleAction *visible = panel->VisibleAction();
    alMain->SetUpdate(QStringLiteral("acVisibleExplorer"), [visible](QAction *) { visible->Update(); });
    alMain->SetExecute(QStringLiteral("acVisibleExplorer"), [visible](QAction *) { visible->Execute(); });

    alMain->SetUpdate(QStringLiteral("acServiceOpenTree"), [](QAction *a) {
        a->setEnabled(ActiveEditor && !ActiveEditor->GetFileName().isEmpty());
    });
    alMain->SetExecute(QStringLiteral("acServiceOpenTree"), [](QAction *) {
        if (ActiveEditor)
            ActiveFileCommands->ShowFolderInExplorer();
    });
    // Until the panel exists a reload of the file types has nothing to refresh.
    if (FileTypeModule)
        FileTypeModule->OnFileTypesLoaded = [](const QString &filter) {
            if (frmExplorer)
                frmExplorer->SetFilter(filter);
        };
}

void TfrmMain::ShowFolderInExplorer(const QString &folder)
{
    TToolPanel *panel = TToolPanel::Find(QStringLiteral("TfrmExplorer"));
    if (!panel)
        return;
    panel->show();
    panel->raise();
    if (auto *form = qobject_cast<TfrmExplorer *>(panel->EnsureForm()))
        form->ShowFolder(folder);
}
