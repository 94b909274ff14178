#include "app/MainForm.h"

#include "app/Actions.h"
#include "app/CommandModule.h"
#include "app/TextFileDialog.h"
#include "encodings/Codepage.h"
#include "platform/Tr.h"
#include "filetypes/FileTypeModule.h"
#include "tools/OutputForm.h"
#include "tools/QNVisibleAction.h"
#include "tools/SearchForm.h"
#include "tools/ToolPanel.h"

#include <QAction>

// The console-output and search-result panels, docked at the bottom, each made
// on its first show and shown and hidden by its command.
void TfrmMain::createPanels()
{
    struct TPanelDef {
        const char *formClass;
        const char *command;
        TToolPanel::TFactory factory;
        TfrmTool **variable;
    };
    const TPanelDef defs[] = {
        {"TfrmOutput", "acVisibleOutput", [](QWidget *parent) { return new TfrmOutput(parent); },
         reinterpret_cast<TfrmTool **>(&frmOutput)},
        {"TfrmSearch", "acVisibleSearch", [](QWidget *parent) { return new TfrmSearch(parent); },
         reinterpret_cast<TfrmTool **>(&frmSearch)},
    };
    for (const TPanelDef &def : defs) {
        QAction *command = Command(QString::fromLatin1(def.command));
        auto *panel = new TToolPanel(QString::fromLatin1(def.formClass), command->text(), def.factory, def.variable, this);
        panel->SetVisibleAction(command);
        AddPanel(panel, Qt::BottomDockWidgetArea);
        TQNVisibleAction *visible = panel->VisibleAction();
        alMain->SetUpdate(QString::fromLatin1(def.command), [visible](QAction *) { visible->Update(); });
        alMain->SetExecute(QString::fromLatin1(def.command), [visible](QAction *) { visible->Execute(); });
    }
    if (FileTypeModule)
        FileTypeModule->OnRefreshToolWindows = [] { TToolPanel::RefreshToolWindows(); };
    OutputSaveDialog = [this](QWidget *parent, QString &fileName, int &codepage) {
        return executeOutputSaveDialog(parent, fileName, codepage);
    };
}

// The text-file save dialog with its code-page box; the pages are saved in UTF-8
// unless another code page is chosen.
bool TfrmMain::executeOutputSaveDialog(QWidget *parent, QString &fileName, int &codepage)
{
    TTextFileDialog dialog(parent, QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(Korvex::Tr("Text Files (*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    FCom->PrepareDialogFavorites(&dialog);
    dialog.SetChoices(FCom->EncodingChoices());
    dialog.SelectCodepage(Korvex::cpUtf8);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    FCom->StoreDialogFavorites(&dialog);
    if (!accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().constFirst();
    codepage = dialog.SelectedCodepage();
    return true;
}

// A closing window leaves the two output panels stored as hidden.
void TfrmMain::hideOutputPanels()
{
    for (const char *formClass : {"TfrmOutput", "TfrmSearch"})
        if (TToolPanel *panel = TToolPanel::Find(QString::fromLatin1(formClass)))
            panel->hide();
}
