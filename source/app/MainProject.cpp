/*
 * Creates the project object and wires the Project menu, its commands and the left project panel.
 * createProject must run before the commands are used, but each command handler checks
 * CurrentProject again on every call. Update handlers enable a command from the project's state
 * and the active editor. The panel's form reuses FProjectMenu as its pop-up, so createProjectMenu
 * has to come before the panel's form is made.
 */
#include "app/MainForm.h"

#include "app/Actions.h"
#include "app/CommandModule.h"
#include "app/RecentList.h"
#include "documents/uEditAppIntfs.h"
#include "projects/Project.h"
#include "projects/ProjectForm.h"
#include "tools/QNVisibleAction.h"
#include "tools/ToolPanel.h"

#include <QMenu>

// The project object and the Project menu. The project panel hooks the change
// event once it exists; until then the commands' states follow the idle update.
void TfrmMain::createProject()
{
    auto project = std::make_shared<TProject>();
    // The project asks for file names through the command module's dialog, with the main window as
    // parent; save selects the save form.
    project->ExecuteDialog = [this](bool save, QString &fileName) {
        return FCom->ExecuteProjectDialog(this, save, fileName);
    };
    CurrentProject = project;
}

void TfrmMain::bindProjectCommands()
{
    TCommandList *c = alMain;
    // Shared enable rule for Save As, Close and Add External File: a project must be loaded.
    const auto hasProject = [](QAction *a) { a->setEnabled(CurrentProject && CurrentProject->HasProject()); };
    c->SetExecute("acProjectNew", [](QAction *) {
        if (CurrentProject)
            CurrentProject->NewProject();
    });
    c->SetExecute("acProjectOpen", [](QAction *) {
        if (CurrentProject)
            CurrentProject->OpenProject();
    });
    // Clears only the recent-projects list kept by the command module.
    c->SetExecute("acProjectClearMRU", [this](QAction *) { FCom->lstProject->Clear(); });
    c->SetUpdate("acProjectSave", [](QAction *a) {
        // Save additionally needs the project to report that it can save.
        a->setEnabled(CurrentProject && CurrentProject->HasProject() && CurrentProject->CanSave());
    });
    c->SetExecute("acProjectSave", [](QAction *) {
        if (CurrentProject)
            CurrentProject->SaveProject();
    });
    c->SetUpdate("acProjectSaveAs", hasProject);
    c->SetExecute("acProjectSaveAs", [](QAction *) {
        if (CurrentProject)
            CurrentProject->SaveProjectAs();
    });
    c->SetUpdate("acProjectClose", hasProject);
    c->SetExecute("acProjectClose", [](QAction *) {
        // The project closes only after CloseQuery agrees, which lets the user cancel.
        if (CurrentProject && CurrentProject->CloseQuery())
            CurrentProject->CloseProject();
    });
    c->SetUpdate("acProjectAddActive", [](QAction *a) {
        // Enabled only when the active document's display path is accepted by the project.
        a->setEnabled(ActiveEditor && CurrentProject && CurrentProject->HasProject()
                      && CurrentProject->CanAddFile(ActiveEditor->GetDisplayPath()));
    });
    c->SetExecute("acProjectAddActive", [](QAction *) {
        if (!ActiveEditor || !CurrentProject)
            return;
        const QString name = ActiveEditor->GetFileName();
        // An untitled document is added under its title, since it has no file name.
        CurrentProject->AddFile(name.isEmpty() ? ActiveEditor->GetTitle() : name);
    });
    c->SetUpdate("acProjectRemove", [](QAction *a) {
        // Remove acts on the project's last file and is disabled when there is none.
        a->setEnabled(CurrentProject && CurrentProject->HasProject() && !CurrentProject->GetLastFile().isEmpty());
    });
    c->SetExecute("acProjectRemove", [](QAction *) {
        if (CurrentProject)
            CurrentProject->RemoveFile(CurrentProject->GetLastFile());
    });
    c->SetUpdate("acProjectAddAllFiles",
                 [](QAction *a) { a->setEnabled(ActiveEditor && CurrentProject && CurrentProject->HasProject()); });
    c->SetExecute("acProjectAddAllFiles", [](QAction *) {
        if (CurrentProject)
            CurrentProject->AddOpenFiles();
    });
    c->SetUpdate("acProjectAddExternalFile", hasProject);
    c->SetExecute("acProjectAddExternalFile", [](QAction *) {
        if (CurrentProject)
            CurrentProject->AddExternalFile();
    });
}

void TfrmMain::createProjectMenu()
{
    FProjectMenu = commandMenu(nullptr, "acProjectMenu");
    for (const char *name : {"acProjectNew", "acProjectOpen"})
        FProjectMenu->addAction(Command(QString::fromLatin1(name)));
    FProjectHistoryMenu = FProjectMenu->addMenu(tr("History"));
    FProjectHistoryMenu->setObjectName(QStringLiteral("miProjectHistory"));
    // A separator flagged with the "anchor" property sits ahead of Clear in the History submenu.
    FProjectHistoryMenu->addSeparator()->setProperty("anchor", true);
    FProjectHistoryMenu->addAction(Command("acProjectClearMRU"));
    FProjectMenu->addSeparator();
    for (const char *name : {"acProjectSave", "acProjectSaveAs", "acProjectClose"})
        FProjectMenu->addAction(Command(QString::fromLatin1(name)));
    FProjectMenu->addSeparator();
    for (const char *name : {"acProjectAddActive", "acProjectRemove", "acProjectAddAllFiles", "acProjectAddExternalFile"})
        FProjectMenu->addAction(Command(QString::fromLatin1(name)));
}

// The project panel, docked at the left; its list's pop-up is the Project menu.
void TfrmMain::createProjectPanel()
{
    QAction *command = Command("acVisibleProject");
    // The dock title drops mnemonic ampersands from the command text, e.g. "&Project" gives
    // "Project"; the copy keeps the command's text unchanged.
    auto *panel = new TToolPanel(
        QStringLiteral("TfrmProject"), QString(command->text()).remove(QLatin1Char('&')),
        [this](QWidget *parent) {
            // The form reads the options XML storage and uses the Project menu as its list's
            // pop-up.
            auto *form = new TfrmProject(FCom->asXML(), parent);
            form->SetPopupMenu(FProjectMenu);
            return form;
        },
        nullptr, this);
    panel->SetVisibleAction(command);
    AddPanel(panel, Qt::LeftDockWidgetArea);
    TQNVisibleAction *visible = panel->VisibleAction();
    alMain->SetUpdate(QStringLiteral("acVisibleProject"), [visible](QAction *) { visible->Update(); });
    alMain->SetExecute(QStringLiteral("acVisibleProject"), [visible](QAction *) { visible->Execute(); });
}

void TfrmMain::scheduleProjectRefresh()
{
    // Before the panel's form exists there is nothing to refresh.
    if (frmProject)
        frmProject->ScheduleRefresh();
}
