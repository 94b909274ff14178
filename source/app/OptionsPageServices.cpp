/*
 * Builds the General, File Types and Themes options pages and gives each a services struct of
 * callbacks. Through these callbacks the page forms reach the command module, the editor manager,
 * the active editor, the file-type module and file dialogs. Most callbacks test dmCom,
 * EditorManager, ActiveEditor or FileTypeModule at the moment they run, not when the page is
 * built. The file-type page's popup menus are the exception: they are copied once at build time.
 * Each factory fills its struct, moves it into the new page and returns the page.
 */
#include "app/OptionsPageServices.h"

#include "app/CommandModule.h"
#include "app/InputDialog.h"
#include "documents/DocumentOptions.h"
#include "filetypes/FileTypeModule.h"
#include "filetypes/OptionsFileTypeForm.h"
#include "filetypes/OptionsThemesForm.h"
#include "filetypes/QNEditorHighlighting.h"
#include "search/QNCombosMRU.h"
#include "services/EditAutocompleteDialog.h"
#include "tools/OutputPattern.h"
#include "tools/ParameterMacros.h"

#include <QFileDialog>
#include "documents/PromptService.h"
#include "documents/uEditAppIntfs.h"
#include "services/DateTimeFormat.h"
#include "settings/OptionsGeneralForm.h"

Korvex::TfrmOptions *CreateGeneralOptionsPage(QWidget *parent)
{
    TGeneralPageServices services;
    // Without a command module the choice list is empty and EditEncodings reports false.
    services.EncodingChoices = [] { return dmCom ? dmCom->EncodingChoices() : TdmCom::TEncodingChoices(); };
    services.EditEncodings = [](QWidget *owner) { return dmCom && dmCom->EditEncodings(owner); };
    services.ApplyOptionsToAll = [] {
        if (EditorManager)
            EditorManager->ApplyOptionsToAll();
    };
    // Shows the text as an information prompt with only an OK button, and the answer is discarded.
    services.Inform = [](QWidget *owner, const QString &text) {
        Korvex::TPromptService::Ask(owner, text, QMessageBox::Ok, QMessageBox::Information);
    };
    // Returns the current local time formatted by the given pattern in the default QLocale.
    services.FormatDateTime = [](const QString &format) {
        return Korvex::FormatDateTime(format, QDateTime::currentDateTime(), QLocale());
    };
    return new TfrmOptionsMain(parent, std::move(services));
}

namespace {

// The input dialog with a check that keeps it open on a refused name.
bool askName(QWidget *parent, const QString &caption, const QString &prompt,
             const std::function<QString(const QString &)> &check, QString &name)
{
    TdlgInput dialog(parent);
    // The check returns an error text for a refused name and an empty string for an accepted one,
    // and any non-empty text sets error.
    dialog.OnCheckValue = [check](TdlgInput *sender, bool &error, QString &errorText) {
        errorText = check(sender->Text());
        error = !errorText.isEmpty();
    };
    // The name is passed to Execute and is left as the caller gave it when the dialog is
    // cancelled.
    if (!dialog.Execute(caption, prompt, name))
        return false;
    name = dialog.Text();
    return true;
}

} // namespace

Korvex::TfrmOptions *CreateFileTypeOptionsPage(QWidget *parent)
{
    TFileTypePageServices services;
    // History combos load from and save to the shared MRU store; without a command module they are
    // left untouched.
    services.LoadHistory = [](QWidget *page) {
        if (dmCom)
            LoadHistoryCombos(page, dmCom->asMRU());
    };
    services.SaveHistory = [](QWidget *page) {
        if (dmCom)
            SaveHistoryCombos(page, dmCom->asMRU());
    };
    // The same helper serves the themes page.
    services.AskName = askName;
    services.OpenFile = [](QWidget *owner, const QString &objectName, const QString &filter, const QString &suffix,
                           QString &fileName) {
        // Fails whenever there is no command module; the false second argument matches the
        // dictionary picker of the spell-check page.
        return dmCom && dmCom->ExecuteFileDialog(owner, false, objectName, filter, suffix, fileName);
    };
    services.PickFolder = [](QWidget *owner, const QString &title, const QString &folder) {
        return QFileDialog::getExistingDirectory(owner, title, folder);
    };
    // The context gets the active editor's file name; with no active editor the context keeps its
    // defaults.
    services.ExpandMacros = [](const QString &text) {
        TMacroContext context;
        if (ActiveEditor) {
            context.HasDocument = true;
            context.FileName = ActiveEditor->GetFileName();
        }
        return ExpandMacros(text, context);
    };
    // The menus are copied once here, so if the command module is absent at this point they stay
    // unset for the life of the page.
    if (dmCom) {
        services.popParams = dmCom->popParams;
        services.popDirs = dmCom->popDirs;
        services.popRegExp = dmCom->popRegExp;
        services.popOutput = dmCom->popOutput;
    }
    services.InsertIntoCombo = [](QComboBox *combo, const QString &text) { TdmCom::InsertIntoCombo(combo, text); };
    // Opens the template editor on the library with the legacy code page. Its editor gets the
    // current theme and the highlighter found by name, or nothing when the file-type module is
    // gone. The result is true only when the dialog is accepted.
    services.EditTemplates = [](QWidget *owner, const QString &library, const QString &highlighter) {
        TdlgEditAutocomplete dialog(library, Korvex::DocumentOptions::LegacyCodepage(), owner);
        dialog.OnPrepareEditor = [highlighter](QsciScintilla *editor) {
            if (!FileTypeModule)
                return;
            FileTypeModule->ApplyTheme(editor);
            SetEditorHighlighter(editor, FileTypeModule->HL.FindByName(highlighter));
        };
        return dialog.exec() == QDialog::Accepted;
    };
    services.DescribeOutputMatch = DescribeOutputMatch;
    // Empty when no editor is active.
    services.ActiveFileName = [] { return ActiveEditor ? ActiveEditor->GetFileName() : QString(); };
    services.ApplyToActive = [] {
        if (ActiveEditor)
            ActiveEditor->ApplyFileType();
    };
    // FileTypeModule is passed as it is now, which may be null.
    return new TfrmOptionsFileType(parent, FileTypeModule, std::move(services));
}

Korvex::TfrmOptions *CreateThemesOptionsPage(QWidget *parent)
{
    TThemePageServices services;
    services.AskName = askName;
    return new TfrmOptionsThemes(parent, FileTypeModule, std::move(services));
}
