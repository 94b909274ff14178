#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace Korvex {

class TAppXmlStorage;
class TOptions;

enum class TInterfaceType { itMDI, itSDI };
enum class TFileChangedAction { fcaDisabled, fcaNotify, fcaPromptReload, fcaReload };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TRunSaveAction { rsaNone, rsaPrompt, rsaNoPrompt };
enum class TWhereSearch { wsDir, wsProject, wsOpen };
enum class TPrintMode { pmOriginal, pmResizeToPages, pmResizeToWidth };
enum class TSortDirection { sdAscend, sdDescend };
enum class TSpellChecker { scStd, scWord, scAspell };

// The settings groups. Plain properties are public fields read where they are
// used; a property whose change must reach the windows has a setter that emits
// the matching signal of TOptions (emitted on every set, also when loading).

class TAppOptions
{
public:
    TInterfaceType IntType = TInterfaceType::itMDI;
    bool OneInstance = false;
    // A start without files reopens the documents open at the last exit.
    bool RestoreSession = true;
    TFileChangedAction FileNotifyType = TFileChangedAction::fcaDisabled;
    QString Theme;
    int Language = 0;
    TWindowState FormState = TWindowState::wsNormal;

    bool TopMost() const { return FTopMost; }
    void SetTopMost(bool value);
    bool AlwaysShowTabs() const { return FAlwaysShowTabs; }
    void SetAlwaysShowTabs(bool value);

private:
    friend class TOptions;
    explicit TAppOptions(TOptions *owner) : FOwner(owner) {}
    TOptions *FOwner;
    bool FTopMost = false;
    bool FAlwaysShowTabs = false;
};

class TEditorOptions
{
public:
    QString DateTimeFormat; // empty: the system short date and long time

    bool WordWrap() const { return FWordWrap; }
    // Switching word wrap on switches automatic spell checking off.
    void SetWordWrap(bool value);
    bool ViewAllChars() const { return FViewAllChars; }
    void SetViewAllChars(bool value);

private:
    friend class TOptions;
    explicit TEditorOptions(TOptions *owner) : FOwner(owner) {}
    TOptions *FOwner;
    bool FWordWrap = false;
    bool FViewAllChars = false;
};

struct TRunOptions {
    TRunSaveAction SaveAction = TRunSaveAction::rsaNone;
};

struct TExportOptions {
    bool ExtCopyAsText = false;
    bool ExtCreateFragment = false;
};

struct TCodepageOptions {
    bool Auto = false; // set on by TOptions
    int Default = 0; // set to the system ANSI code page by TOptions
    int Console = 0; // likewise
    QStringList UserList;
    // UserList came from options.xml or from the user; a first start fills in a
    // starting list instead, and a list never set is not written.
    bool UserListStored = false;
    bool ConvertPreview = false;
};

struct TSearchOptions {
    bool CaseSensitive = false, FromCaret = false, WholeWords = false, RegExp = false, ReplaceShowCount = false,
         OutputNewTab = false, Backwards = false, EscapeSequ = false;
    // Plain text also matches what the same keys type in the other keyboard layout.
    bool AnyLayout = false;
};

struct TFileSearchOptions {
    bool CaseSensitive = false, WholeWords = false, RegExp = false, Recursive = false, OutputNewTab = false,
         GroupByFile = false;
    TWhereSearch Where = TWhereSearch::wsDir;
    bool AnyLayout = false; // as TSearchOptions::AnyLayout
};

class TExplorerOptions
{
public:
    const QStringList &FavoriteFolders() const { return FFavoriteFolders; }
    // A change by the user: TOptions::FavoriteFoldersChanged(false).
    void SetFavoriteFolders(const QStringList &folders);

    // Internal: a list read from options.xml (FavoriteFoldersChanged(true)).
    void assignFromStorage(const QStringList &folders);

private:
    friend class TOptions;
    explicit TExplorerOptions(TOptions *owner) : FOwner(owner) {}
    TOptions *FOwner;
    QStringList FFavoriteFolders;
};

struct TPrintOptions {
    TPrintMode Mode = TPrintMode::pmOriginal;
    int MaxPages = 0;
};

struct TSortOptions {
    TSortDirection Direction = TSortDirection::sdAscend;
    bool IgnoreCase = false;
    bool RemoveDublicates = false;
};

class TAutocorrectOptions
{
public:
    bool Enable() const { return FEnable; }
    void SetEnable(bool value);
    bool IgnoreCase() const { return FIgnoreCase; }
    void SetIgnoreCase(bool value);
    bool MaintainCase() const { return FMaintainCase; }
    void SetMaintainCase(bool value);

private:
    friend class TOptions;
    explicit TAutocorrectOptions(TOptions *owner) : FOwner(owner) {}
    TOptions *FOwner;
    bool FEnable = false, FIgnoreCase = false, FMaintainCase = false;
};

class TSpellOptions
{
public:
    TSpellChecker SpellChecker = TSpellChecker::scStd;
    QString StdDictionary;
    QStringList ASpellDictionaries;
    bool FromCursor = false, IgnoreNum = false, IgnoreCase = false, IgnoreSingleChars = false, Grammar = false;
    QStringList CheckAttributes{QStringLiteral("Comment"), QStringLiteral("Text"), QStringLiteral("String"),
                                QStringLiteral("Documentation")};

    bool Auto() const { return FAuto; }
    // Switching automatic checking on switches word wrap off.
    void SetAuto(bool value);

private:
    friend class TOptions;
    explicit TSpellOptions(TOptions *owner) : FOwner(owner) {}
    TOptions *FOwner;
    bool FAuto = false;
};

struct TCharTableOptions {
    bool ToClipboard = false;
};

struct TEncryptOptions {
    // The bytes of password and text: 65001 (UTF-8) or a single-byte code page.
    int Charset = 65001;
};

class TCustomizeOptions
{
public:
    bool LargeIcons() const { return FLargeIcons; }
    void SetLargeIcons(bool value);
    bool ShowHints() const { return FShowHints; }
    void SetShowHints(bool value);

private:
    friend class TOptions;
    explicit TCustomizeOptions(TOptions *owner) : FOwner(owner) {}
    TOptions *FOwner;
    bool FLargeIcons = false, FShowHints = false;
};

// All user settings, one object for the life of the process. Stored in the
// "Configuration" document of options.xml: one element per group, one per
// property; the favourite folders also at the root for other instances.
class TOptions : public QObject
{
    Q_OBJECT

public:
    explicit TOptions(QObject *parent = nullptr);

    TAppOptions App{this};
    TEditorOptions Editor{this};
    TRunOptions Run;
    TExportOptions Export;
    TCodepageOptions Codepage;
    TSearchOptions Search;
    TFileSearchOptions FileSearch;
    TExplorerOptions Explorer{this};
    TPrintOptions Print;
    TSortOptions Sort;
    TAutocorrectOptions Autocorrect{this};
    TSpellOptions Spell{this};
    TCharTableOptions CharTable;
    TEncryptOptions Encrypt;
    TCustomizeOptions Customize{this};

    // Reads every group from the root of the storage; a missing element keeps
    // the value, a value that cannot be converted keeps the value too.
    void LoadSettings(const TAppXmlStorage &storage);
    // Writes every group and property into the storage (not the file).
    void SaveSettings(TAppXmlStorage &storage) const;
    // Writes the Explorer group's properties at the root and in their group, then the file; a
    // damaged file is left alone until the settings are saved at exit.
    bool SaveFavoriteFoldersForSync(TAppXmlStorage &storage) const;
    // Reloads the file into the storage, then reads the favourite folders from the root.
    void ReloadFavoriteFolders(TAppXmlStorage &storage);

    // Copies every value of another settings object (setters run, so effects follow).
    void Assign(const TOptions &other);

    static const QStringList InterfaceTypeNames, FileChangedActionNames, WindowStateNames, RunSaveActionNames,
        WhereSearchNames, PrintModeNames, SortDirectionNames, SpellCheckerNames;

signals:
    void TopMostChanged(bool value);
    void AlwaysShowTabsChanged(bool value);
    void WordWrapChanged(bool value);
    void ViewAllCharsChanged(bool value);
    void SpellAutoChanged(bool value);
    void AutocorrectEnableChanged(bool value);
    void AutocorrectIgnoreCaseChanged(bool value);
    void AutocorrectMaintainCaseChanged(bool value);
    void LargeIconsChanged(bool value);
    void ShowHintsChanged(bool value);
    // fromStorage: the list came from options.xml (start-up or another
    // instance's change), so it must not be published and signalled again.
    void FavoriteFoldersChanged(bool fromStorage);

private:
    friend class TAppOptions;
    friend class TEditorOptions;
    friend class TExplorerOptions;
    friend class TAutocorrectOptions;
    friend class TSpellOptions;
    friend class TCustomizeOptions;
};

// The settings object of the running program; created before the main window.
inline TOptions *Options = nullptr;

} // namespace Korvex
