/*
 * Binds the Customize and About commands of the main action list. Customize collects the window's
 * direct child toolbars and runs the customize dialog on them. When the dialog is accepted, it
 * applies and saves the shortcuts and stores the icon and hint choices.
 */
#include "app/MainForm.h"

#include "app/AboutDialog.h"
#include "app/Actions.h"
#include "app/CommandModule.h"
#include "app/CustomizeDialog.h"
#include "settings/uOptions.h"

#include <QToolBar>

// View > Toolbars > Customize and Help > About.
void TfrmMain::bindCustomizeCommands()
{
    alMain->SetExecute("acCustomize", [this](QAction *) {
        QList<QToolBar *> toolbars;
        for (QToolBar *bar : findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
            toolbars << bar;
        {
            // The inner scope destroys the dialog before the stored shortcuts are reloaded below.
            TdlgCustomize dialog(this, alMain, toolbars);
            if (dialog.exec() == QDialog::Accepted) {
                dialog.ApplyTo(alMain);
                FCom->SaveShortcuts(alMain);
                // With no options object, only the shortcuts are kept.
                if (Korvex::Options) {
                    Korvex::Options->Customize.SetLargeIcons(dialog.LargeIcons());
                    Korvex::Options->Customize.SetShowHints(dialog.ShowHints());
                }
            }
        }
        // Whatever the answer, the commands carry the stored shortcuts.
        FCom->LoadShortcuts(alMain);
    });
    alMain->SetExecute("acHelpAbout", [this](QAction *) {
        TdlgAbout dialog(this);
        dialog.exec();
    });
}
