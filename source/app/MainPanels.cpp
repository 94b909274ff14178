/*
 * Builds the main window's bottom and Service-menu tools. TSearchResultsPage passes Find All
 * output on to the search form, and SearchResults hands out a single instance of it. createPanels
 * builds the console-output and search-result docks from one table, hooks tool-window refresh and
 * output saving, then calls createServiceMenu. createServiceMenu places Run and its options
 * submenu in the menu and on the toolbar. The submenu's line edit supplies Run's extra arguments
 * each time Run is used.
 */
#include "app/MainForm.h"

#include "app/Actions.h"
#include "app/CommandModule.h"
#include "app/QNTextFileDialog.h"
#include "documents/SearchResults.h"
#include "documents/uEditAppIntfs.h"
#include "encodings/Codepage.h"
#include "platform/Tr.h"
#include "filetypes/FileTypeModule.h"
#include "tools/OutputForm.h"
#include "tools/OutputTreeModel.h"
#include "tools/QNVirtualOutputTree.h"
#include "tools/QNVisibleAction.h"
#include "tools/SearchForm.h"
#include "tools/ToolPanel.h"
#include "tools/ToolRun.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidgetAction>

namespace {

// Find All of a document writes to the search-result window, made on first use.
class TSearchResultsPage final : public ISearchResults {
public:
    void ShowPanel() override { ::SearchResults(true); }
    // A missing current tree counts as a page without lines.
    bool PageHasLines() const override
    {
        const TQNVirtualOutputTree *tree = ::SearchResults(false)->CurrentTree();
        return tree && !tree->Lines()->IsEmpty();
    }
    void NewPage(const QString &caption) override { ::SearchResults(false)->NewPage(caption); }
    void ClearPage() override
    {
        // Group-by-file mode is switched off before clearing, so the cleared page starts in the
        // plain layout.
        TfrmSearch *form = ::SearchResults(false);
        form->SetGroupByFileMode(false);
        form->ClearPage();
    }
    void SetPageCaption(const QString &caption) override { ::SearchResults(false)->SetPageCaption(caption); }
    void AddText(const QString &text) override { ::SearchResults(false)->AddText(text); }
    // The form's AddMatch takes its arguments in a different order (text, length, column, line);
    // keep this mapping in step if either signature changes.
    void AddMatch(const QString &fileName, int line, int column, int length, const QString &text,
                  int textColumn) override
    {
        ::SearchResults(false)->AddMatch(fileName, text, length, column, line, textColumn);
    }
    // UTF-8 match text goes straight to the output tree's line store as bytes, without going
    // through the form.
    void AddMatchUtf8(const QString &fileName, int line, int column, int length, QByteArrayView text,
                      int textColumn) override
    {
        ::SearchResults(false)->OutputTree()->Lines()->AddMatchUtf8(fileName, text, length, column, line, textColumn);
    }
    void StartActivity(std::function<void()> onCancel) override
    {
        TfrmSearch *form = ::SearchResults(false);
        // Dropping the earlier connection first means only the latest onCancel answers an abort; a
        // second StartActivity replaces the handler rather than adding one.
        QObject::disconnect(FCancel);
        FCancel = QObject::connect(form, &TfrmOutput::AbortRequested, form, std::move(onCancel));
        form->StartActivity();
    }
    void EndOutput() override
    {
        // After this, an abort request no longer reaches the search's cancel handler.
        QObject::disconnect(FCancel);
        ::SearchResults(false)->EndOutput();
    }

private:
    // Connection from the form's AbortRequested to the current search's cancel handler; it is
    // empty when no activity runs.
    QMetaObject::Connection FCancel;
};

} // namespace

ISearchResults *TfrmMain::SearchResults()
{
    // A function-local static, made on the first call and shared for the program's life, so every
    // caller gets the same page and the same FCancel.
    static TSearchResultsPage page;
    return &page;
}

// The console-output and search-result panels, docked at the bottom, each made
// on its first show and shown and hidden by its command.
void TfrmMain::createPanels()
{
    // One row per bottom panel: form class name, command name, form factory, and the address of
    // the window's pointer to that form.
    struct TPanelDef {
        const char *formClass;
        const char *command;
        TToolPanel::TFactory factory;
        TfrmTool **variable;
    };
    // Both forms are stored through the TfrmTool** type the panel takes, hence the casts of
    // frmOutput's and frmSearch's addresses.
    const TPanelDef defs[] = {
        {"TfrmOutput", "acVisibleOutput", [](QWidget *parent) { return new TfrmOutput(parent); },
         reinterpret_cast<TfrmTool **>(&frmOutput)},
        {"TfrmSearch", "acVisibleSearch", [](QWidget *parent) { return new TfrmSearch(parent); },
         reinterpret_cast<TfrmTool **>(&frmSearch)},
    };
    for (const TPanelDef &def : defs) {
        QAction *command = Command(QString::fromLatin1(def.command));
        // The dock's title is the command's own text.
        auto *panel = new TToolPanel(QString::fromLatin1(def.formClass), command->text(), def.factory, def.variable, this);
        panel->SetVisibleAction(command);
        AddPanel(panel, Qt::BottomDockWidgetArea);
        TQNVisibleAction *visible = panel->VisibleAction();
        // The command's state and execution both go through the panel's visible action.
        alMain->SetUpdate(QString::fromLatin1(def.command), [visible](QAction *) { visible->Update(); });
        alMain->SetExecute(QString::fromLatin1(def.command), [visible](QAction *) { visible->Execute(); });
    }
    // Without a file-type module the refresh hook is left unset.
    if (FileTypeModule)
        FileTypeModule->OnRefreshToolWindows = [] { TToolPanel::RefreshToolWindows(); };
    // Output windows save through executeOutputSaveDialog below, with the main window supplying
    // favorites and encodings.
    OutputSaveDialog = [this](QWidget *parent, QString &fileName, int &codepage) {
        return executeOutputSaveDialog(parent, fileName, codepage);
    };
    createServiceMenu();
}

// Service > Run, and the "Options:" submenu whose box holds extra arguments for every run.
void TfrmMain::createServiceMenu()
{
    // The run tool is created with the window as its parent.
    new TToolRun(this);
    // Run and its options go after Spell Check, before Encrypt; Run also goes on
    // the Service toolbar ahead of Encrypt.
    QMenu *service = findChild<QMenu *>(QStringLiteral("miServiceMenu"));
    // If the form has no Service menu, it is made from its command.
    if (!service)
        service = commandMenu(nullptr, QStringLiteral("acServiceMenu"));
    QAction *encrypt = Command(QStringLiteral("acServiceEncrypt"));
    // Insertion point: Encrypt if the menu holds it; otherwise the first item; null on an empty
    // menu, which makes the inserts below append.
    QAction *first = service->actions().contains(encrypt) ? encrypt
        : service->actions().isEmpty()                    ? nullptr
                                                          : service->actions().constFirst();
    QAction *run = Command(QStringLiteral("acServiceRun"));
    service->insertAction(first, run);
    QMenu *options = commandMenu(nullptr, QStringLiteral("acServiceRunOptionsMenu"));
    // commandMenu also put the submenu on the menu bar; it is taken off so it shows only inside
    // Service.
    menuBar()->removeAction(options->menuAction());
    options->setIcon(Command(QStringLiteral("acServiceRunOptionsMenu"))->icon());
    service->insertMenu(first, options);
    // The submenu's own action does not follow its command, so its enabled state is copied on
    // every change of the command.
    connect(Command(QStringLiteral("acServiceRunOptionsMenu")), &QAction::changed, options, [this, options] {
        options->menuAction()->setEnabled(Command(QStringLiteral("acServiceRunOptionsMenu"))->isEnabled());
    });
    // A separator is only needed when items follow Run and its options.
    if (first)
        service->insertSeparator(first);
    // The toolbar is optional; the same Encrypt-first-or-append rule places Run there.
    if (tbService) {
        const QList<QAction *> tools = tbService->actions();
        tbService->insertAction(tools.contains(encrypt) ? encrypt : tools.isEmpty() ? nullptr : tools.constFirst(),
                                run);
    }
    // Fixed at 300 pixels so the box has a usable width inside the menu.
    auto *box = new QLineEdit(options);
    box->setObjectName(QStringLiteral("miRunParams"));
    box->setFixedWidth(300);
    auto *boxAction = new QWidgetAction(options);
    boxAction->setDefaultWidget(box);
    options->addAction(boxAction);
    // The text is read when a run happens, so each run uses what the box holds then.
    ToolRun->ExtraParameters = [box] { return box->text(); };
    // Run is a command of the active document; without one it does nothing.
    alMain->SetExecute(QStringLiteral("acServiceRun"), [](QAction *) {
        if (ActiveEditor)
            ActiveEditor->Run();
    });
}

void TfrmMain::RunTool(IEditor *editor, int line, int column)
{
    // Does nothing when there is no run tool.
    if (ToolRun)
        ToolRun->Run(editor, line, column);
}

// The text-file save dialog with its code-page box; the pages are saved in UTF-8
// unless another code page is chosen.
bool TfrmMain::executeOutputSaveDialog(QWidget *parent, QString &fileName, int &codepage)
{
    TQNSaveTextFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.SetEnablePreview(false);
    dialog.setNameFilter(Korvex::Tr("Text Files (*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // Favorites are prepared before the dialog and stored afterwards, including when it is
    // cancelled.
    FCom->PrepareDialogFavorites(&dialog);
    dialog.SetEncodings(FCom->EncodingChoices());
    // UTF-8 is preselected; the user may pick another code page.
    dialog.SelectCodepage(Korvex::cpUtf8);
    const bool accepted = dialog.Execute();
    FCom->StoreDialogFavorites(&dialog);
    // On cancel or no selection, fileName and codepage are left untouched.
    if (!accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().constFirst();
    codepage = dialog.SelectedCodepage();
    return true;
}

// A closing window leaves the two output panels stored as hidden.
void TfrmMain::hideOutputPanels()
{
    // A panel never created is not found and is skipped.
    for (const char *formClass : {"TfrmOutput", "TfrmSearch"})
        if (TToolPanel *panel = TToolPanel::Find(QString::fromLatin1(formClass)))
            panel->hide();
}
