/*
 * Builds and runs the command module that the windows share. The constructor creates the two XML
 * storages, the synchroniser that links the instances sharing one data folder, the position lists
 * with the three menu lists that mirror them, the file types, the insert menus and a find-in-files
 * object, and it sets the global dmCom. Every text-file dialog goes through the same steps:
 * file-type filters, favourite folders and captions, code-page choices, Execute, then storing the
 * favourites back. Shortcuts are read from and written to the "ShortCuts" branch of FXml. The
 * destructor waits for pending list writes before the synchroniser goes away.
 */
#include "app/CommandModule.h"

#include "app/Actions.h"
#include "app/ComboInsert.h"
#include "app/MainOptions.h"
#include "app/RecentList.h"
#include "app/ShortcutText.h"
#include "app/CheckInstance.h"
#include "app/DialogFilters.h"
#include "app/Synchronize.h"
#include "app/EditEncodingsDialog.h"
#include "app/EncodingDialog.h"
#include "app/QNTextFileDialog.h"
#include "app/Translation.h"
#include "documents/EditorControl.h"
#include "documents/uEditAppIntfs.h"
#include "encodings/CodepageList.h"
#include "filetypes/FileTypeModule.h"
#include "filetypes/QNMasks.h"
#include "marks/HistoryLists.h"
#include "platform/Folders.h"
#include "platform/SystemCodepage.h"
#include "search/FindInFiles.h"
#include "platform/Tr.h"
#include "settings/AppXmlStorage.h"
#include "settings/FavoriteFolders.h"
#include "settings/uOptions.h"
#include "tools/ParameterMacros.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QPushButton>
#include <QToolButton>
#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>

namespace {

// One row of a static menu description. A null caption makes a separator, tag becomes the action's
// data and hint its status tip. A non-null suffix is shown in the shortcut column by
// AppendMenuSuffixes.
struct TMenuItem {
    const char *caption; // nullptr: separator
    int tag;
    const char *hint;
    const char *suffix = nullptr;
};

// The menu is made without a parent, so the destructor has to delete it. Each action keeps its
// untranslated caption and its suffix as properties, so AppendMenuSuffixes can rebuild the visible
// text from them after every language change.
QMenu *buildMenu(const char *name, std::initializer_list<TMenuItem> items)
{
    auto *menu = new QMenu;
    menu->setObjectName(QString::fromLatin1(name));
    for (const TMenuItem &item : items) {
        if (!item.caption) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(QString::fromUtf8(item.caption));
        action->setData(item.tag);
        action->setStatusTip(QString::fromUtf8(item.hint));
        action->setProperty("caption", action->text());
        action->setProperty("suffix", item.suffix ? QString::fromUtf8(item.suffix) : QString());
    }
    return menu;
}

constexpr TMenuItem Sep{nullptr, 0, nullptr};

} // namespace

TdmCom::TdmCom(QObject *parent)
    : QObject(parent)
    , FXml(std::make_unique<Korvex::TAppXmlStorage>(QStringLiteral("Configuration")))
    , FMru(std::make_unique<Korvex::TAppXmlStorage>(QStringLiteral("MRU")))
{
    setObjectName(QStringLiteral("dmCom"));
    // The global points here from the constructor body on; the destructor clears it only if it
    // still points to this module.
    dmCom = this;
    // The synchroniser is keyed by the runtime folder of this user's data folder, so only
    // instances sharing that folder hear each other. Its two hooks reload the lists here and write
    // the favourite folders into FXml.
    FSync = new Korvex::TSynchronize(Korvex::InstanceRuntimeFolder(Korvex::Folders::PerUserDataFolder()), this);
    FSync->ReloadLists = [this] { ReloadLists(); };
    FSync->SaveFavoriteFoldersForSync = [this] {
        if (Korvex::Options)
            Korvex::Options->SaveFavoriteFoldersForSync(*FXml);
    };
    // The user's change of the favourite folders is published and every instance
    // re-reads it; a list read from options.xml is not sent round again.
    if (Korvex::Options)
        connect(Korvex::Options, &Korvex::TOptions::FavoriteFoldersChanged, this, [this](bool fromStorage) {
            if (!fromStorage)
                Notify();
        });
    lstHistory = new TRecentList(QStringLiteral("lstHistory"), 20, this);
    lstFav = new TRecentList(QStringLiteral("lstFav"), 20, this);
    lstProject = new TRecentList(QStringLiteral("lstProject"), 4, this);
    // Every change to a position list is published to the other instances through Notify. Changed
    // also reports the list's kind, and the handler below refreshes the matching menu list.
    FLists = new THistoryLists(this);
    FLists->OnNotify = [this] { Notify(); };
    // Maps a list kind to its menu list; any kind other than history or favourites falls to the
    // project list.
    const auto menuList = [this](int kind) {
        return kind == THistoryLists::hlHistory ? lstHistory : kind == THistoryLists::hlFavorites ? lstFav : lstProject;
    };
    // A menu list shows its position list's file names in the same order.
    connect(FLists, &THistoryLists::Changed, this, [this, menuList](int kind) {
        menuList(kind)->SetItems(FLists->List(THistoryLists::TKind(kind)).FileNames());
    });
    // Clearing a menu list clears the position list of the same kind. kind is captured by value,
    // so each of the KindCount lambdas keeps its own.
    for (int kind = 0; kind < THistoryLists::KindCount; ++kind)
        menuList(kind)->OnClear = [this, kind] { FLists->Clear(THistoryLists::TKind(kind)); };
    FFileTypes = new TFileTypeModule(this);
    createMacroMenus();
    // Parented to this module, so it lives as long as the module does; its combo-box histories are
    // kept in mru.xml through FMru.
    auto *findInFiles = new TFindInFiles(this);
    findInFiles->History = FMru.get();
    // A folder may be given as a macro ("<@filepath>"): the active document's.
    findInFiles->ExpandFolder = [](const QString &folder) {
        // Without an active editor HasDocument stays false. Line and column are filled only when
        // the editor's control is a TEditorControl.
        TMacroContext context;
        if (ActiveEditor) {
            context.HasDocument = true;
            context.FileName = ActiveEditor->GetFileName();
            if (const auto *se = qobject_cast<TEditorControl *>(ActiveEditor->GetEditControl())) {
                context.Line = se->CaretLine();
                context.Column = se->CaretColumn();
            }
        }
        const QString expanded = ExpandMacros(folder, context);
        // An empty expansion is returned as it is; anything else is normalised, e.g.
        // "/home/u/src/../doc/" becomes "/home/u/doc".
        return expanded.isEmpty() ? expanded : QDir::cleanPath(expanded);
    };
}

TdmCom::~TdmCom()
{
    // The last changes reach the disk and the other instances while the synchroniser lives.
    FLists->WaitForWrites();
    // The five insert menus have no parent (see buildMenu), so they are freed here.
    for (QMenu *menu : {popParams, popOutput, popDirs, popRegExp, popControlChars})
        delete menu;
    if (dmCom == this)
        dmCom = nullptr;
}

// Each item's hint is the text it stands for. In popRegExp and popControlChars the suffix is the
// short form shown beside the caption. A single "|" in a hint marks where InsertIntoCombo leaves
// the caret: "[|]" inserts "[]" with the caret inside.
void TdmCom::createMacroMenus()
{
    popParams = buildMenu("popParams",
        {{"Long Filename", 0, "<@fullname>"}, {"Short Filename", 1, "<@shortname>"},
         {"File Extension", 2, "<@fileext>"}, {"File Path", 3, "<@filepath>"}, Sep,
         {"Linenumber", 4, "<@linenumber>"}, {"Columnnumber", 5, "<@columnnumber>"}});
    popOutput = buildMenu("popOutput",
        {{"Filename", 0, "<@fullname>"}, {"Linenumber", 1, "<@linenumber>"}, {"Columnnumber", 2, "<@columnnumber>"}});
    popDirs = buildMenu("popDirs",
        {{"File Dir", 0, "<@filepath>"}, {"App Dir", 1, "<@apppath>"}, Sep, {"User Dir", 2, "<@userdir>"},
         {"Temp Dir", 3, "<@tempdir>"}, {"Windows Dir", 4, "<@windir>"}, {"System Dir", 5, "<@sysdir>"},
         {"Desktop", 6, "<@desktop>"}, {"MyDoc Dir", 7, "<@mydocdir>"}});
    popRegExp = buildMenu("popRegExp",
        {{"Any Character", 0, ".", "."},
         {"Character inside Range", 1, "[|]", "[]"},
         {"Character outside Range", 2, "[^|]", "[^]"},
         Sep,
         {"Start of Line", 10, "^", "^"},
         {"End of Line", 11, "$", "$"},
         Sep,
         {"Match zero or more", 20, "*", "*"},
         {"Match one or more", 21, "+", "+"},
         {"Match n times", 22, "{|}", "{}"},
         {"Match n to m times", 23, "{|,\\}", "{,\\}"},
         Sep,
         {"Alphanumeric", 30, "\\w", "\\w"},
         {"Non Alphanumeric", 31, "\\W", "\\W"},
         {"Number", 32, "\\d", "\\d"},
         {"Non Numeric", 33, "\\D", "\\D"},
         Sep,
         {"Any Space", 40, "\\s", "\\s"},
         {"Non Space", 41, "\\S", "\\S"},
         Sep,
         {"URL", 50,
          "(?i)(FTP|HTTP|HTTPS|NNTP|PROSPERO|TELNET|WAIS)://([_a-z\\d\\-]+(\\.[_a-z\\d\\-]+)+)((/[ _a-z\\d\\-\\\\\\.]+)+)*"},
         {"E-Mail", 51, "[_a-zA-Z\\d\\-\\.]+@([_a-zA-Z\\d\\-]+(\\.[_a-zA-Z\\d\\-]+)+)"},
         {"Phone Number", 52, "\\d{3}-?\\d\\d-?\\d\\d"},
         {"Phone Number (Mobile)", 0, "(\\+\\d *)?(\\(\\d+\\) *)?(\\d+(-\\d*)*)"}});
    popControlChars = buildMenu("popControlChars",
        {{"Backslash", 0, "\\\\", "\\\\"},
         {"New Line", 0, "\\n", "\\n"},
         {"Tabulator", 0, "\\t", "\\t"},
         {"Line feed", 0, "\\f", "\\f"},
         {"Carriage return", 0, "\\r", "\\r"}});
    // Run once here so that the menus show translated captions and suffixes from the start.
    AppendMenuSuffixes();
}

// Each action's text is rebuilt from the stored English caption, so repeated calls translate
// afresh instead of translating a translation. The tab puts the suffix in the shortcut column:
// "Match n times" with suffix "{}" becomes its translated caption, a tab, then "{}".
void TdmCom::AppendMenuSuffixes()
{
    for (QMenu *menu : {popParams, popOutput, popDirs, popRegExp, popControlChars})
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            const QString suffix = action->property("suffix").toString();
            const QString caption = Korvex::Translate(action->property("caption").toString());
            action->setText(suffix.isEmpty() ? caption : caption + QLatin1Char('\t') + suffix);
        }
}

// Only the translated texts of the fixed entries are made here; the layout of the list comes from
// Korvex::BuildEncodingChoices.
void TdmCom::BuildEncodingChoices()
{
    Korvex::TEncodingChoiceTexts texts;
    texts.autoselect = tr("Autoselect");
    texts.defaultFormat = tr("Default (%d)");
    texts.edit = tr("Edit...");
    // A first start offers the pages people need most; a stored list, even an
    // empty one, is the user's.
    if (Korvex::Options && !Korvex::Options->Codepage.UserListStored && !Korvex::CodepageList().IsEmpty()) {
        Korvex::Options->Codepage.UserList = Korvex::DefaultUserCodepageNames(Korvex::CodepageList());
        Korvex::Options->Codepage.UserListStored = true;
    }
    // The list is rebuilt from scratch. Each entry becomes a caption and code-page pair, the form
    // the file dialogs take through SetEncodings.
    FEncodingChoices.clear();
    const auto entries = Korvex::BuildEncodingChoices(Korvex::MainOptions::CodepageUserList(),
                                                      Korvex::CodepageList(), texts);
    for (const Korvex::TCodepageEntry &entry : entries)
        FEncodingChoices << qMakePair(entry.name, entry.codepage);
}

void TdmCom::Notify()
{
    FSync->Notify();
}

void TdmCom::LoadLists(const QString &dataFolder)
{
    // The folder has to be set before LoadAll, which reads from it.
    FLists->SetFolder(dataFolder);
    FLists->LoadAll();
}

// The order matters: position lists first, then the owner's recent lists and the favourite
// folders, and ListsReloaded last, so its listeners rebuild their menus from fresh data.
void TdmCom::ReloadLists()
{
    FLists->LoadAll();
    if (OnReloadRecentLists)
        OnReloadRecentLists();
    if (Korvex::Options)
        Korvex::Options->ReloadFavoriteFolders(*FXml);
    emit ListsReloaded();
}

// ---- file dialogs ------------------------------------------------------------

// Filters of the file types, the current type's preselected; the save dialog also
// appends the selected type's extension to a name typed without one.
void TdmCom::applyFileTypeFilters(TQNTextFileDialog *dialog)
{
    // Without a file-type module, or with an empty type list, the dialog gets a single all-files
    // filter and no default suffix.
    const TQNFileTypes *types = FFileTypes ? &FFileTypes->FT : nullptr;
    if (!types || types->Items.isEmpty()) {
        dialog->setNameFilter(DialogNameFilter(QStringLiteral("*.*")));
        return;
    }
    QStringList filters;
    for (const TFileTypeItem &item : types->Items)
        filters << DialogNameFilter(item.Filter);
    dialog->setNameFilters(filters);
    // Clamped so that a stale index still selects a filter: -1 picks the first, an index past the
    // end picks the last.
    const int current = qBound(0, types->CurrentIndex(), int(filters.size()) - 1);
    dialog->selectNameFilter(filters.at(current));
    if (dialog->acceptMode() != QFileDialog::AcceptSave)
        return;
    // Qt appends the suffix when the typed name has no dot at all.
    const auto suffixOf = [types](int index) {
        return DialogDefaultSuffix(DefaultExtension(types->Items.value(index).Filter));
    };
    dialog->setDefaultSuffix(suffixOf(current));
    // The dialog is the connection's context, so the lambda dies with the dialog; filters is
    // captured by value for the same reason.
    connect(dialog, &QFileDialog::filterSelected, dialog, [dialog, filters, suffixOf](const QString &filter) {
        dialog->setDefaultSuffix(suffixOf(int(filters.indexOf(filter))));
    });
}

void TdmCom::setEncodingChoices(TQNTextFileDialog *dialog)
{
    dialog->SetEncodings(FEncodingChoices);
    // "Edit..." in the dialog calls back here, so the choices can change while the dialog is open.
    dialog->OnEditEncodings = [this, dialog] { return EditEncodings(dialog); };
}

bool TdmCom::EditEncodings(TQNTextFileDialog *dialog)
{
    TdlgEditEncodings edit(dialog, Korvex::CodepageList(), Korvex::MainOptions::CodepageUserList());
    if (edit.exec() != QDialog::Accepted)
        return false;
    if (Korvex::Options) {
        Korvex::Options->Codepage.UserList = edit.UserList();
        // Marked as stored so that the first-start seeding in BuildEncodingChoices cannot replace
        // the user's new list.
        Korvex::Options->Codepage.UserListStored = true;
    }
    BuildEncodingChoices();
    dialog->SetEncodings(FEncodingChoices);
    return true;
}

bool TdmCom::ExecuteOpenDialog(QWidget *parent, QStringList &fileNames, int &codepage)
{
    TQNOpenTextFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    applyFileTypeFilters(&dialog);
    if (ActiveEditor) {
        const QString current = ActiveEditor->GetFileName();
        if (!current.isEmpty())
            dialog.setDirectory(QFileInfo(current).absolutePath());
        // The document's title is preselected as the name, even when the document has no file
        // name.
        dialog.selectFile(ActiveEditor->GetTitle());
    }
    PrepareDialogFavorites(&dialog);
    setEncodingChoices(&dialog);
    // The default page, or "Autoselect" when it is 0 or not offered.
    dialog.SelectCodepage(Korvex::MainOptions::DefaultCodepage());
    const bool accepted = dialog.Execute();
    // The favourites are stored before the result is checked, so changes made in a cancelled
    // dialog are kept too.
    StoreDialogFavorites(&dialog);
    if (!accepted)
        return false;
    fileNames = dialog.selectedFiles();
    codepage = dialog.SelectedCodepage();
    // An accepted dialog without any selection still counts as cancelled.
    return !fileNames.isEmpty();
}

bool TdmCom::ExecuteSaveDialog(QWidget *parent, IEditor *editor, QString &fileName, int &codepage)
{
    TQNSaveTextFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.SetEnablePreview(false);
    // Before the name: selecting a filter in a save dialog gives the name the filter's extension.
    applyFileTypeFilters(&dialog);
    if (editor) {
        const QString current = editor->GetFileName();
        if (!current.isEmpty())
            dialog.setDirectory(QFileInfo(current).absolutePath());
        // A given fileName contributes only its name part; the folder is set only when the editor
        // has a file.
        dialog.selectFile(fileName.isEmpty() ? editor->GetTitle() : QFileInfo(fileName).fileName());
    } else if (!fileName.isEmpty()) {
        dialog.selectFile(fileName);
    }
    PrepareDialogFavorites(&dialog);
    setEncodingChoices(&dialog);
    // The code-page box keeps its last choice from one save to the next, also
    // when that dialog was cancelled. The entry is found again by its position,
    // or by its code page when the choices were rebuilt since.
    if (FSaveChoice > 0 && FSaveChoice < FEncodingChoices.size()
        && FEncodingChoices.at(FSaveChoice).second == FSaveCodepage)
        dialog.SetEncodingIndex(FSaveChoice);
    else
        dialog.SelectCodepage(FSaveCodepage);
    const bool accepted = dialog.Execute();
    FSaveChoice = dialog.EncodingIndex();
    FSaveCodepage = dialog.SelectedCodepage();
    StoreDialogFavorites(&dialog);
    if (!accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().constFirst();
    codepage = dialog.SelectedCodepage();
    return true;
}

// Files that are not documents (projects, binary files) still get the favourite
// folders and the preview of the text-file dialogs; their own format decides the
// bytes, so the code-page box stays disabled.
bool TdmCom::ExecuteFileDialog(QWidget *parent, bool save, const QString &objectName, const QString &filter,
                               const QString &suffix, QString &fileName)
{
    // Owned here for this call only. The subclass decides between open and save; everything after
    // that goes through the shared base.
    std::unique_ptr<TQNTextFileDialog> dialog;
    if (save)
        dialog = std::make_unique<TQNSaveTextFileDialog>(parent);
    else
        dialog = std::make_unique<TQNOpenTextFileDialog>(parent);
    dialog->setObjectName(objectName);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setNameFilter(filter);
    dialog->setDefaultSuffix(suffix);
    if (save)
        dialog->SetEnablePreview(false);
    if (!fileName.isEmpty()) {
        const QFileInfo current(fileName);
        // A bare name such as "new.kvp" gives the path "."; the dialog then keeps its own folder
        // instead of the process's working folder.
        if (current.path() != QLatin1String("."))
            dialog->setDirectory(current.absolutePath());
        dialog->selectFile(current.fileName());
    }
    PrepareDialogFavorites(dialog.get());
    setEncodingChoices(dialog.get());
    dialog->SetEnableEncodings(false);
    const bool accepted = dialog->Execute();
    StoreDialogFavorites(dialog.get());
    if (!accepted || dialog->selectedFiles().isEmpty())
        return false;
    fileName = dialog->selectedFiles().constFirst();
    return true;
}

bool TdmCom::ExecuteProjectDialog(QWidget *parent, bool save, QString &fileName)
{
    // Qt appends the suffix "kvp" when the typed name has no dot.
    return ExecuteFileDialog(parent, save, save ? QStringLiteral("dlgSaveProject") : QStringLiteral("dlgOpenProject"),
                             tr("Korvex Projects (*.kvp)"), QStringLiteral("kvp"), fileName);
}

bool TdmCom::ExecuteEncodingDialog(QWidget *parent, const QByteArray &sample, int documentCodepage, int &source,
                                   int &target)
{
    // The preview flag starts from the options and is written back whether or not the dialog was
    // accepted.
    TdlgEncoding dialog(parent, sample, documentCodepage, Korvex::Options && Korvex::Options->Codepage.ConvertPreview);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (Korvex::Options)
        Korvex::Options->Codepage.ConvertPreview = dialog.PreviewShown();
    if (!accepted)
        return false;
    source = dialog.SourceCodepage();
    target = dialog.TargetCodepage();
    // A zero on either side counts as no choice, so an OK without both pages returns false.
    return source != 0 && target != 0;
}

bool TdmCom::ExecuteColorDialog(QWidget *parent, QColor &color)
{
    // Made once and reused, so the last colour and the custom colours persist. The QPointer turns
    // null if the first parent deletes the dialog; a new one is then made under the current
    // parent.
    if (!dlgColor) {
        dlgColor = new QColorDialog(parent);
        dlgColor->setObjectName(QStringLiteral("dlgColor"));
    }
    if (dlgColor->exec() != QDialog::Accepted)
        return false;
    color = dlgColor->selectedColor();
    return color.isValid();
}

void TdmCom::PrepareDialogFavorites(TQNTextFileDialog *dialog)
{
    // Loaded afresh for each dialog, so changes stored by an earlier dialog are seen.
    dialog->SetFavorites(Korvex::TFavoriteFolders::Load(Korvex::Options));
    TQNTextFileDialogCaptions captions;
    captions.Codepage = Korvex::Tr("Codepage:");
    captions.Add = Korvex::Tr("Add");
    captions.Delete = Korvex::Tr("Delete");
    captions.Favorites = Korvex::Tr("Favorites:");
    dialog->SetCaptions(captions);
}

void TdmCom::StoreDialogFavorites(TQNTextFileDialog *dialog)
{
    dialog->Favorites().Store(Korvex::Options);
}

// ---- shortcuts -----------------------------------------------------------------

namespace {

QString shortcutPath(const QAction *action)
{
    // Each command's entry lives under ShortCuts by its object name, made fit for an XML element
    // name by ElementName.
    return QStringLiteral("ShortCuts/") + Korvex::TAppXmlStorage::ElementName(action->objectName());
}

QStringList shortcutTexts(const QList<QKeySequence> &keys)
{
    QStringList texts;
    for (const QKeySequence &key : keys)
        texts << ShortcutToText(key);
    return texts;
}

} // namespace

// A missing "Main" entry keeps the action's current primary shortcut as the default. A stored
// "Secondary" list replaces the built-in ones entirely, even when it is empty. Texts that do not
// parse to a key are dropped, so a list of only bad entries also ends up empty.
void TdmCom::LoadShortcuts(TCommandList *commands)
{
    for (QAction *action : commands->Actions()) {
        const QString path = shortcutPath(action);
        const QKeySequence primary = TextToShortcut(
            FXml->ReadString(path + QStringLiteral("/Main"), ShortcutToText(TCommandList::PrimaryShortcut(action))));
        QList<QKeySequence> secondary = commands->DefaultSecondaryShortcuts(action);
        QStringList stored;
        if (FXml->ReadStringList(path + QStringLiteral("/Secondary"), stored)) {
            secondary.clear();
            for (const QString &text : std::as_const(stored))
                if (const QKeySequence key = TextToShortcut(text); !key.isEmpty())
                    secondary << key;
        }
        TCommandList::SetShortcuts(action, primary, secondary);
    }
}

void TdmCom::SaveShortcuts(TCommandList *commands)
{
    for (QAction *action : commands->Actions()) {
        const QString path = shortcutPath(action);
        FXml->WriteString(path + QStringLiteral("/Main"), ShortcutToText(TCommandList::PrimaryShortcut(action)));
        const QList<QKeySequence> secondary = TCommandList::SecondaryShortcuts(action);
        // An empty list is kept only where it hides built-in secondary shortcuts,
        // so that deleting them survives a restart.
        if (!secondary.isEmpty() || !commands->DefaultSecondaryShortcuts(action).isEmpty())
            FXml->WriteStringList(path + QStringLiteral("/Secondary"), shortcutTexts(secondary));
        else
            FXml->DeleteSubTree(path + QStringLiteral("/Secondary"));
    }
}

// ---- insert helpers --------------------------------------------------------------

void TdmCom::InsertIntoCombo(QComboBox *combo, const QString &text)
{
    if (!combo)
        return;
    QLineEdit *edit = combo->lineEdit();
    // Without a line edit the caret is taken at the end of the text, e.g. at 3 for "abc".
    const int caret = edit ? edit->cursorPosition() : int(combo->currentText().size());
    const TComboInsertResult result = InsertPatternAtCaret(combo->currentText(), caret, text);
    combo->setEditText(result.text);
    combo->setFocus();
    // setEditText moves the caret, so the position computed by InsertPatternAtCaret is set again
    // afterwards.
    if (edit)
        edit->setCursorPosition(result.caret);
}

void TdmCom::PopupButtonMenu(QWidget *control)
{
    auto *button = qobject_cast<QAbstractButton *>(control);
    if (!button)
        return;
    // The menu is looked up in order: the "popupMenu" property, then a QPushButton's menu, then a
    // QToolButton's menu; the first one found wins.
    QMenu *menu = button->property("popupMenu").value<QMenu *>();
    if (!menu)
        if (auto *push = qobject_cast<QPushButton *>(button))
            menu = push->menu();
    if (!menu)
        if (auto *tool = qobject_cast<QToolButton *>(button))
            menu = tool->menu();
    if (menu)
        menu->popup(button->mapToGlobal(QPoint(button->width(), -1)));
}
