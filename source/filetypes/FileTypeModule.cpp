#include "filetypes/FileTypeModule.h"

#include "documents/DocumentHost.h"
#include "documents/uEditAppIntfs.h"
#include "filetypes/QNEditorHighlighting.h"
#include "filetypes/QNFileTypeCommands.h"
#include "filetypes/QNHighlighter.h"
#include "filetypes/QNThemeMenus.h"
#include "platform/Folders.h"
#include "settings/uOptions.h"

#include <QMenu>

using namespace Korvex;

TFileTypeModule::TFileTypeModule(QObject *parent)
    : QObject(parent)
{
    Highlighters = CreateHighlighters(this);
    HL.RegisterAll(Highlighters);
    FT.OnSelectCurrent = [this] {
        // A document whose ApplyFileType selects again must not loop.
        if (!ActiveEditor || FApplying)
            return;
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
    if (FileTypeModule == this)
        FileTypeModule = nullptr;
}

void TFileTypeModule::LoadFileTypes()
{
    FT.LoadFromFile(EnsureFileTypesFile(Folders::DataFolder(), Folders::ProgramFolder()));
    FT.SelectCurrent(FT.GetDefault());
}

WriteResult TFileTypeModule::SaveFileTypes()
{
    return FT.SaveToFile(Folders::WithSlash(Folders::DataFolder()) + QStringLiteral("filetypes.cfg"));
}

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

void TFileTypeModule::BuildThemesMenu(const QString &name)
{
    if (FThemesMenu)
        ::BuildThemesMenu(FThemesMenu, ThemesFolder(), [this](const QString &theme) { SelectTheme(theme); });
    SelectTheme(name);
}

void TFileTypeModule::SelectTheme(const QString &name)
{
    LoadThemeByName(TH, ThemesFolder(), name);
    ApplyThemeToAllEditors();
    if (ActiveEditor)
        ActiveEditor->SetReadMode(ActiveEditor->GetReadMode());
    TH.Highlighters.ApplyAttributes();
    if (Options)
        Options->App.Theme = TH.Name;
    if (FThemesMenu)
        UpdateThemesMenuChecks(FThemesMenu, TH.Name);
}

void TFileTypeModule::ApplyThemeToAllEditors()
{
    if (!EditorManager)
        return;
    for (int i = 0; i < EditorManager->GetCount(); ++i)
        if (const auto editor = EditorManager->GetEditor(i); editor && editor->GetEditControl())
            ApplyTo(TH, editor->GetEditControl());
}

void TFileTypeModule::SetHighlightMenu(QMenu *menu)
{
    FHighlightMenu = menu;
    BuildHighlightMenu(menu, HL, [this](TQNHighlighter *h) { SetHighlighter(h); });
}

void TFileTypeModule::SetHighlighter(TQNHighlighter *highlighter)
{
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
    const WriteResult saved = TH.StepFontSize(delta);
    if (!saved.ok && DocumentHost)
        DocumentHost->ShowNotification(saved.error);
    ApplyThemeToAllEditors();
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
