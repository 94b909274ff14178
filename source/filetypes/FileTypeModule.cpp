/*
 * Owns the file-type list, the highlighter registry and the theme, and carries out the commands
 * that menus and documents call on them. The constructor creates and registers the highlighters
 * and wires the list's and theme's callbacks. Start-up then calls LoadFileTypes, then SetUpTheme,
 * and WriteFirstStartCopy once the window shows. SelectTheme pushes theme changes into every open
 * editor, and damage found in the list or in a theme is reported through reportDamage. The global
 * FileTypeModule points here until this object is destroyed.
 */
#include "filetypes/FileTypeModule.h"
#include "platform/Tr.h"

#include "documents/DocumentHost.h"
#include "documents/uEditAppIntfs.h"
#include "filetypes/QNEditorHighlighting.h"
#include "filetypes/QNFileTypeCommands.h"
#include "filetypes/QNHighlighter.h"
#include "filetypes/QNThemeMenus.h"
#include "platform/Folders.h"
#include "settings/AppXmlStorage.h"
#include "settings/uOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

using namespace Korvex;

TFileTypeModule::TFileTypeModule(QObject *parent)
    : QObject(parent)
{
    // Theme fonts stored by cell height are sized by the font's own metrics.
    TQNFont::CharacterHeight = MeasuredCharacterHeight;
    Highlighters = CreateHighlighters(this);
    HL.RegisterAll(Highlighters);
    FT.OnSelectCurrent = [this] {
        // A document whose ApplyFileType selects again must not loop.
        if (!ActiveEditor || FApplying)
            return;
        // The flag is cleared only after ApplyFileType returns, so a selection made during that
        // call finds FApplying set and returns.
        FApplying = true;
        ActiveEditor->ApplyFileType();
        FApplying = false;
    };
    FT.OnLoaded = [this] {
        if (OnFileTypesLoaded)
            OnFileTypesLoaded(FT.GetFilter());
    };
    TH.OnThemeChange = [this] {
        if (OnRefreshToolWindows)
            OnRefreshToolWindows();
    };
    FileTypeModule = this;
}

TFileTypeModule::~TFileTypeModule()
{
    // Clears the global only if it still points here, so a module created later keeps its entry.
    if (FileTypeModule == this)
        FileTypeModule = nullptr;
}

// When the data folder has no user list, the shipped list is read and the copy is left to
// WriteFirstStartCopy. The shipped path is also passed as the second source. A non-negative
// RecoveredCount on the user's own file sends it to repairFileTypes. Either way, the default type
// ends up current.
void TFileTypeModule::LoadFileTypes()
{
    const QString path = QDir(Folders::DataFolder()).filePath(QStringLiteral("filetypes.cfg"));
    const QString shipped = QDir(Folders::ProgramFolder()).filePath(QStringLiteral("filetypes.cfg"));
    // The copy is a synced write: on a first start it waits until the window is
    // up instead of holding it back.
    FCopyPending = !QFileInfo::exists(path);
    FT.LoadFromFile(FCopyPending ? shipped : path, shipped);
    if (!FCopyPending && FT.RecoveredCount() >= 0)
        repairFileTypes(path);
    FT.SelectCurrent(FT.GetDefault());
}

void TFileTypeModule::WriteFirstStartCopy()
{
    if (!FCopyPending)
        return;
    // Cleared before copying, so later calls do nothing.
    FCopyPending = false;
    // A list saved meanwhile (the options dialog) is the user's and stays.
    EnsureFileTypesFile(Folders::DataFolder(), Folders::ProgramFolder());
}

// A damaged list is kept as it was under a free name, and the list recovered
// from it (with the shipped types for the rest) takes its place.
void TFileTypeModule::repairFileTypes(const QString &path)
{
    // The damaged bytes are copied to the free name first. The recovered list is saved over the
    // original only if that copy succeeded, so a failing step never loses the damaged file. If the
    // file cannot even be opened, kept holds the open error, and that error ends the message in
    // place of the copy's name.
    const QString copy = TAppXmlStorage::NextDamagedName(path);
    QFile damaged(path);
    WriteResult kept{false, damaged.errorString()};
    if (damaged.open(QIODevice::ReadOnly))
        kept = WriteFileAtomic(copy, damaged.readAll());
    if (kept.ok)
        kept = FT.SaveToFile(path);
    QString text = Korvex::Tr("File types file \"%1\" is damaged: %2 file types read before the damage are kept, the others "
                  "come from the shipped list.")
                       .arg(QDir::toNativeSeparators(path))
                       .arg(FT.RecoveredCount());
    if (kept.ok)
        text += QLatin1Char(' ')
            + Korvex::Tr("The damaged file is saved as \"%1\".")
                  .arg(QDir::toNativeSeparators(copy));
    else
        text += QLatin1Char(' ') + kept.error;
    reportDamage(text);
}

// With neither a handler nor a host set, the text is dropped.
void TFileTypeModule::reportDamage(const QString &text)
{
    if (OnDamaged)
        OnDamaged(text);
    else if (DocumentHost)
        DocumentHost->ShowNotification(text);
}

WriteResult TFileTypeModule::SaveFileTypes()
{
    return FT.SaveToFile(Folders::WithSlash(Folders::DataFolder()) + QStringLiteral("filetypes.cfg"));
}

// The theme gets the highlighters before the menu is built, because BuildThemesMenu ends in
// SelectTheme, which applies attributes to them.
void TFileTypeModule::SetUpTheme(QMenu *themesMenu, const QString &themeName)
{
    TH.SetHighlighters(HL);
    TH.Highlighters.Default = HL.Default;
    FThemesMenu = themesMenu;
    BuildThemesMenu(themeName);
}

void TFileTypeModule::SelectFileType(const QString &fileName)
{
    QString error;
    TFileTypeItem *type = FT.FindByFileName(fileName, &error);
    if (!error.isEmpty()) {
        if (DocumentHost)
            DocumentHost->ShowNotification(error);
        return;
    }
    FT.SelectCurrent(type);
}

TQNHighlighter *TFileTypeModule::ApplyCurrentFileType(QsciScintilla *control)
{
    // Falls back to the default type when none is current; the default is dereferenced, so it must
    // exist.
    const TFileTypeItem *type = FT.Current() ? FT.Current() : FT.GetDefault();
    TQNHighlighter *h = ApplyFileType(control, *type, HL);
    UpdateHighlightChecks(h);
    return h;
}

void TFileTypeModule::ApplyTheme(QsciScintilla *control)
{
    ApplyTo(TH, control);
}

void TFileTypeModule::ApplyReadMode(QsciScintilla *control, bool on)
{
    ::ApplyReadMode(TH, control, on);
}

QString TFileTypeModule::ThemesFolder() const
{
    return Folders::WithSlash(Folders::ProgramFolder()) + QStringLiteral("Themes");
}

QString TFileTypeModule::UserThemesFolder() const
{
    return Folders::WithSlash(Folders::DataFolder()) + QStringLiteral("Themes");
}

void TFileTypeModule::BuildThemesMenu(const QString &name)
{
    // Without a menu, only the theme is selected; user themes are listed before shipped ones.
    if (FThemesMenu)
        ::BuildThemesMenu(FThemesMenu, {UserThemesFolder(), ThemesFolder()},
                          [this](const QString &theme) { SelectTheme(theme); });
    SelectTheme(name);
}

void TFileTypeModule::SelectTheme(const QString &name)
{
    QString damaged;
    LoadThemeByName(TH, ThemesFolder(), name, UserThemesFolder(), &damaged);
    // Every editor gets the theme first; then the active editor has its read mode set again, and
    // the highlighter attributes are applied.
    ApplyThemeToAllEditors();
    if (ActiveEditor)
        ActiveEditor->SetReadMode(ActiveEditor->GetReadMode());
    TH.Highlighters.ApplyAttributes();
    // A damaged theme file shows the built-in look but stays the user's choice,
    // so the next start tries it again once it is mended.
    if (Options)
        Options->App.Theme = damaged.isEmpty() ? TH.Name : name;
    // The check mark follows TH.Name, the theme actually loaded, even when Options keeps a damaged
    // choice.
    if (FThemesMenu)
        UpdateThemesMenuChecks(FThemesMenu, TH.Name);
    if (!damaged.isEmpty())
        reportDamage(Korvex::Tr("Theme file \"%1\" is damaged; the built-in theme is used instead.")
                         .arg(QDir::toNativeSeparators(damaged)));
}

void TFileTypeModule::ApplyThemeToAllEditors()
{
    if (!EditorManager)
        return;
    // Editors without a control are skipped. The signal is sent even when there are no editors,
    // but not when there is no manager.
    for (int i = 0; i < EditorManager->GetCount(); ++i)
        if (const auto editor = EditorManager->GetEditor(i); editor && editor->GetEditControl())
            ApplyTo(TH, editor->GetEditControl());
    emit ThemeApplied();
}

void TFileTypeModule::SetHighlightMenu(QMenu *menu)
{
    FHighlightMenu = menu;
    BuildHighlightMenu(menu, HL, [this](TQNHighlighter *h) { SetHighlighter(h); });
}

void TFileTypeModule::SetHighlighter(TQNHighlighter *highlighter)
{
    // A null highlighter means the default; the menu checks are updated even when no editor is
    // active.
    if (!highlighter)
        highlighter = HL.Default;
    if (ActiveEditor)
        ActiveEditor->SetHighlighter(highlighter);
    UpdateHighlightChecks(highlighter);
}

void TFileTypeModule::UpdateHighlightChecks(const TQNHighlighter *highlighter)
{
    if (FHighlightMenu)
        UpdateHighlightMenuChecks(FHighlightMenu, HL, highlighter);
}

bool TFileTypeModule::CanIncreaseFont() const
{
    return ActiveEditor && TH.CanIncreaseFont();
}

bool TFileTypeModule::CanDecreaseFont() const
{
    return ActiveEditor && TH.CanDecreaseFont();
}

void TFileTypeModule::stepFont(int delta)
{
    // The user copy is written only when the size really changed; the editors are refreshed either
    // way.
    if (TH.StepFontSize(delta))
        storeTheme();
    ApplyThemeToAllEditors();
}

void TFileTypeModule::SetLineNumbersShown(bool on)
{
    TH.SetLineNumbersShown(on);
    storeTheme();
    ApplyThemeToAllEditors();
}

void TFileTypeModule::storeTheme()
{
    const WriteResult saved = TH.SaveUserCopy(UserThemesFolder());
    // A failed save is shown by the host; without a host it goes unreported.
    if (!saved.ok && DocumentHost)
        DocumentHost->ShowNotification(saved.error);
}

bool TFileTypeModule::CanShowHelp() const
{
    return ActiveEditor && CanShowFileTypeHelp(FT.Current());
}

void TFileTypeModule::ShowHelp()
{
    if (ActiveEditor && ActiveEditor->GetEditControl() && FT.Current())
        ShowFileTypeHelp(ActiveEditor->GetEditControl(), *FT.Current());
}
