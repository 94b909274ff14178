/*
 * Implements the settings object. The group setters store a value and emit the owner's matching
 * signal. A single table, describe, both loads and saves every group through a PropertyIO:
 * LoadSettings runs it with only an input storage and SaveSettings with only an output. That way a
 * property listed once is read and written under the same key. Properties with setters go through
 * getter and setter lambdas, so loading also fires their signals and their exclusions, while plain
 * fields are read and written directly. Assign copies another object group by group, again through
 * the setters where there are any.
 */
#include "settings/uOptions.h"

#include "settings/AnsiText.h"
#include "settings/AppXmlStorage.h"

#include <functional>

namespace Korvex {

// Each list holds the stored names of an enum in the order of its values, and Enum passes the
// value as an int together with the list, so a new enumerator needs its name at the matching
// position.
const QStringList TOptions::InterfaceTypeNames{"itMDI", "itSDI"};
const QStringList TOptions::FileChangedActionNames{"fcaDisabled", "fcaNotify", "fcaPromptReload", "fcaReload"};
const QStringList TOptions::WindowStateNames{"wsNormal", "wsMinimized", "wsMaximized"};
const QStringList TOptions::RunSaveActionNames{"rsaNone", "rsaPrompt", "rsaNoPrompt"};
const QStringList TOptions::WhereSearchNames{"wsDir", "wsProject", "wsOpen"};
const QStringList TOptions::PrintModeNames{"pmOriginal", "pmResizeToPages", "pmResizeToWidth"};
const QStringList TOptions::SortDirectionNames{"sdAscend", "sdDescend"};
const QStringList TOptions::SpellCheckerNames{"scStd", "scWord", "scAspell"};

void TAppOptions::SetTopMost(bool value)
{
    FTopMost = value;
    emit FOwner->TopMostChanged(value);
}

void TAppOptions::SetAlwaysShowTabs(bool value)
{
    FAlwaysShowTabs = value;
    emit FOwner->AlwaysShowTabsChanged(value);
}

void TEditorOptions::SetWordWrap(bool value)
{
    FWordWrap = value;
    emit FOwner->WordWrapChanged(value);
    // Word wrap and automatic spell checking exclude each other; SetAuto(false) does not call back
    // into the editor, so the two setters never recurse.
    if (value)
        FOwner->Spell.SetAuto(false);
}

void TEditorOptions::SetViewAllChars(bool value)
{
    FViewAllChars = value;
    emit FOwner->ViewAllCharsChanged(value);
}

void TExplorerOptions::SetFavoriteFolders(const QStringList &folders)
{
    FFavoriteFolders = folders;
    emit FOwner->FavoriteFoldersChanged(false);
}

void TExplorerOptions::assignFromStorage(const QStringList &folders)
{
    FFavoriteFolders = folders;
    emit FOwner->FavoriteFoldersChanged(true);
}

void TAutocorrectOptions::SetEnable(bool value)
{
    FEnable = value;
    emit FOwner->AutocorrectEnableChanged(value);
}

void TAutocorrectOptions::SetIgnoreCase(bool value)
{
    FIgnoreCase = value;
    emit FOwner->AutocorrectIgnoreCaseChanged(value);
}

void TAutocorrectOptions::SetMaintainCase(bool value)
{
    FMaintainCase = value;
    emit FOwner->AutocorrectMaintainCaseChanged(value);
}

void TSpellOptions::SetAuto(bool value)
{
    FAuto = value;
    // Word wrap is cleared before this signal goes out, so receivers get WordWrapChanged(false)
    // ahead of SpellAutoChanged(true).
    if (value)
        FOwner->Editor.SetWordWrap(false);
    emit FOwner->SpellAutoChanged(value);
}

void TCustomizeOptions::SetLargeIcons(bool value)
{
    FLargeIcons = value;
    emit FOwner->LargeIconsChanged(value);
}

void TCustomizeOptions::SetShowHints(bool value)
{
    FShowHints = value;
    emit FOwner->ShowHintsChanged(value);
}

namespace {

// One pass over the properties of a group, either reading them from the
// storage or writing them into it. The lists in the describe functions below
// are the storage layout: group and property names, in declaration order.
class PropertyIO
{
public:
    // Callers set exactly one of the two: a null out means reading from in, a non-null out means
    // writing, and writing() tests only out.
    PropertyIO(const TAppXmlStorage *in, TAppXmlStorage *out) : in(in), out(out) {}
    bool writing() const { return out; }

    // Sets the key prefix for whatever the callback touches, then restores the previous prefix, so
    // a property used outside any group is addressed at the root.
    void group(const QString &groupPath, const std::function<void()> &describe)
    {
        const QString saved = path;
        path = groupPath;
        describe();
        path = saved;
    }

    void Bool(const char *name, bool &field)
    {
        // The field form wraps the field in getter and setter lambdas so that both overloads share
        // one read and write path.
        Bool(name, [&] { return field; }, [&](bool v) { field = v; });
    }
    void Bool(const char *name, const std::function<bool()> &get, const std::function<void(bool)> &set)
    {
        if (out) {
            out->WriteBoolean(at(name), get());
            return;
        }
        // When reading, the setter runs only if the element exists and its text parses as a
        // boolean; otherwise the value stays as it is and no setter signal fires.
        bool value = false;
        if (in->PathExists(at(name)) && TAppXmlStorage::ParseBoolean(in->ReadString(at(name)), value))
            set(value);
    }
    void Int(const char *name, int &field)
    {
        if (out)
            out->WriteInteger(at(name), field);
        else
            field = in->ReadInteger(at(name), field);
    }
    void String(const char *name, QString &field)
    {
        if (out)
            out->WriteString(at(name), field);
        else
            field = in->ReadString(at(name), field);
    }
    template<class E>
    void Enum(const char *name, E &field, const QStringList &names)
    {
        if (out)
            out->WriteEnumeration(at(name), names, int(field));
        else
            field = E(in->ReadEnumeration(at(name), names, int(field)));
    }
    void List(const char *name, QStringList &field)
    {
        List(name, [&] { return field; }, [&](const QStringList &v) { field = v; });
    }
    void List(const char *name, const std::function<QStringList()> &get,
              const std::function<void(const QStringList &)> &set)
    {
        if (out) {
            out->WriteStringList(at(name), get());
            return;
        }
        // A list the storage cannot read leaves both the field and its setter untouched.
        QStringList value;
        if (in->ReadStringList(at(name), value))
            set(value);
    }

private:
    const TAppXmlStorage *in;
    TAppXmlStorage *out;
    QString path;

    // Builds the storage key: group "App" and name "IntType" give App\IntType, while with no group
    // the bare name addresses the root, which is where ReloadFavoriteFolders reads.
    QString at(const char *name) const
    {
        return path.isEmpty() ? QString::fromLatin1(name) : path + QLatin1Char('\\') + QLatin1String(name);
    }
};

// Kept apart from describe so SaveFavoriteFoldersForSync can write just this property; reading
// goes through assignFromStorage, so it emits FavoriteFoldersChanged(true), not false.
void describeExplorer(TOptions &o, PropertyIO &io)
{
    io.List(
        "FavoriteFolders", [&] { return o.Explorer.FavoriteFolders(); },
        [&](const QStringList &v) { o.Explorer.assignFromStorage(v); }); // read: not the user's change
}

// Order matters on load. Editor is read before Spell, so with WordWrap and Auto both stored true,
// SetWordWrap(true) runs first and then SetAuto(true) switches wrap back off, which leaves Auto on
// and wrap off.
void describe(TOptions &o, PropertyIO &io)
{
    io.group("App", [&] {
        io.Enum("IntType", o.App.IntType, TOptions::InterfaceTypeNames);
        io.Bool("OneInstance", o.App.OneInstance);
        io.Enum("FileNotifyType", o.App.FileNotifyType, TOptions::FileChangedActionNames);
        io.String("Theme", o.App.Theme);
        io.Int("Language", o.App.Language);
        io.Bool("TopMost", [&] { return o.App.TopMost(); }, [&](bool v) { o.App.SetTopMost(v); });
        io.Enum("FormState", o.App.FormState, TOptions::WindowStateNames);
        io.Bool("AlwaysShowTabs", [&] { return o.App.AlwaysShowTabs(); }, [&](bool v) { o.App.SetAlwaysShowTabs(v); });
        io.Bool("RestoreSession", o.App.RestoreSession);
    });
    io.group("Editor", [&] {
        io.Bool("WordWrap", [&] { return o.Editor.WordWrap(); }, [&](bool v) { o.Editor.SetWordWrap(v); });
        io.Bool("ViewAllChars", [&] { return o.Editor.ViewAllChars(); }, [&](bool v) { o.Editor.SetViewAllChars(v); });
        io.String("DateTimeFormat", o.Editor.DateTimeFormat);
    });
    io.group("Run", [&] { io.Enum("SaveAction", o.Run.SaveAction, TOptions::RunSaveActionNames); });
    io.group("Export", [&] {
        io.Bool("ExtCopyAsText", o.Export.ExtCopyAsText);
        io.Bool("ExtCreateFragment", o.Export.ExtCreateFragment);
    });
    io.group("Codepage", [&] {
        io.Bool("Auto", o.Codepage.Auto);
        io.Int("Default", o.Codepage.Default);
        io.Int("Console", o.Codepage.Console);
        // The list is always read, but it is written only once it was loaded or set, or when it
        // has entries; an empty list that was never set leaves no element behind, so the next load
        // keeps UserListStored false.
        if (!io.writing() || o.Codepage.UserListStored || !o.Codepage.UserList.isEmpty())
            io.List(
                "UserList", [&] { return o.Codepage.UserList; },
                [&](const QStringList &v) {
                    o.Codepage.UserList = v;
                    // Marked as stored only when the storage actually returned a list.
                    o.Codepage.UserListStored = true;
                });
        io.Bool("ConvertPreview", o.Codepage.ConvertPreview);
    });
    io.group("Search", [&] {
        TSearchOptions &s = o.Search;
        io.Bool("CaseSensitive", s.CaseSensitive);
        io.Bool("FromCaret", s.FromCaret);
        io.Bool("WholeWords", s.WholeWords);
        io.Bool("RegExp", s.RegExp);
        io.Bool("ReplaceShowCount", s.ReplaceShowCount);
        io.Bool("OutputNewTab", s.OutputNewTab);
        io.Bool("Backwards", s.Backwards);
        io.Bool("EscapeSequ", s.EscapeSequ);
        io.Bool("AnyLayout", s.AnyLayout);
    });
    io.group("FileSearch", [&] {
        TFileSearchOptions &s = o.FileSearch;
        io.Bool("CaseSensitive", s.CaseSensitive);
        io.Bool("WholeWords", s.WholeWords);
        io.Bool("RegExp", s.RegExp);
        io.Bool("Recursive", s.Recursive);
        io.Bool("OutputNewTab", s.OutputNewTab);
        io.Bool("GroupByFile", s.GroupByFile);
        io.Bool("AnyLayout", s.AnyLayout);
        io.Enum("Where", s.Where, TOptions::WhereSearchNames);
    });
    io.group("Explorer", [&] { describeExplorer(o, io); });
    io.group("Print", [&] {
        io.Enum("Mode", o.Print.Mode, TOptions::PrintModeNames);
        io.Int("MaxPages", o.Print.MaxPages);
    });
    io.group("Sort", [&] {
        io.Enum("Direction", o.Sort.Direction, TOptions::SortDirectionNames);
        io.Bool("IgnoreCase", o.Sort.IgnoreCase);
        io.Bool("RemoveDublicates", o.Sort.RemoveDublicates);
    });
    io.group("Autocorrect", [&] {
        io.Bool("Enable", [&] { return o.Autocorrect.Enable(); }, [&](bool v) { o.Autocorrect.SetEnable(v); });
        io.Bool("IgnoreCase", [&] { return o.Autocorrect.IgnoreCase(); },
                [&](bool v) { o.Autocorrect.SetIgnoreCase(v); });
        io.Bool("MaintainCase", [&] { return o.Autocorrect.MaintainCase(); },
                [&](bool v) { o.Autocorrect.SetMaintainCase(v); });
    });
    io.group("Spell", [&] {
        TSpellOptions &s = o.Spell;
        io.Enum("SpellChecker", s.SpellChecker, TOptions::SpellCheckerNames);
        io.String("StdDictionary", s.StdDictionary);
        io.List("ASpellDictionaries", s.ASpellDictionaries);
        io.Bool("FromCursor", s.FromCursor);
        io.Bool("IgnoreNum", s.IgnoreNum);
        io.Bool("IgnoreCase", s.IgnoreCase);
        io.Bool("IgnoreSingleChars", s.IgnoreSingleChars);
        io.Bool("Grammar", s.Grammar);
        io.Bool("Auto", [&] { return s.Auto(); }, [&](bool v) { s.SetAuto(v); });
        io.List("CheckAttributes", s.CheckAttributes);
    });
    io.group("CharTable", [&] { io.Bool("ToClipboard", o.CharTable.ToClipboard); });
    io.group("Encrypt", [&] { io.Int("Charset", o.Encrypt.Charset); });
    io.group("Customize", [&] {
        io.Bool("LargeIcons", [&] { return o.Customize.LargeIcons(); }, [&](bool v) { o.Customize.SetLargeIcons(v); });
        io.Bool("ShowHints", [&] { return o.Customize.ShowHints(); }, [&](bool v) { o.Customize.SetShowHints(v); });
    });
}

} // namespace

TOptions::TOptions(QObject *parent) : QObject(parent)
{
    Codepage.Default = AnsiText::SystemCodepage();
    Codepage.Console = AnsiText::SystemCodepage();
    // The system code page here is UTF-8: without detection every 1251, 866 or
    // KOI8-R file would open as garbage.
    Codepage.Auto = true;
}

void TOptions::LoadSettings(const TAppXmlStorage &storage)
{
    // Input only: properties that are missing or cannot be parsed keep the values from the
    // constructor and the member initialisers.
    PropertyIO io(&storage, nullptr);
    describe(*this, io);
}

void TOptions::SaveSettings(TAppXmlStorage &storage) const
{
    PropertyIO io(nullptr, &storage);
    // The const_cast is needed because describe takes a mutable object for reading; with only an
    // output storage the pass calls getters and reads fields, and runs no setter.
    describe(const_cast<TOptions &>(*this), io);
}

bool TOptions::SaveFavoriteFoldersForSync(TAppXmlStorage &storage) const
{
    PropertyIO io(nullptr, &storage);
    // With no group set, this first pass puts the list at the root key FavoriteFolders, the key
    // ReloadFavoriteFolders reads.
    describeExplorer(const_cast<TOptions &>(*this), io);
    // The group too: an instance starting before this one exits reads the new list.
    io.group(QStringLiteral("Explorer"), [&] { describeExplorer(const_cast<TOptions &>(*this), io); });
    // Unlike SaveSettings, this also writes the file, and it reports whether that flush succeeded.
    return storage.Flush(TAppXmlStorage::DamagedFile::Keep).ok;
}

void TOptions::ReloadFavoriteFolders(TAppXmlStorage &storage)
{
    // The reload comes first so the list is taken from the file as another instance left it; a
    // missing root key keeps the current list and emits nothing.
    storage.Reload();
    QStringList folders;
    if (storage.ReadStringList(QStringLiteral("FavoriteFolders"), folders))
        Explorer.assignFromStorage(folders);
}

void TOptions::Assign(const TOptions &o)
{
    const TAppOptions &a = o.App;
    App.IntType = a.IntType;
    App.OneInstance = a.OneInstance;
    App.RestoreSession = a.RestoreSession;
    App.FileNotifyType = a.FileNotifyType;
    App.Theme = a.Theme;
    App.Language = a.Language;
    App.FormState = a.FormState;
    // Setter-backed properties are copied through their setters, so their signals fire even when
    // the value is unchanged.
    App.SetTopMost(a.TopMost());
    App.SetAlwaysShowTabs(a.AlwaysShowTabs());
    Editor.DateTimeFormat = o.Editor.DateTimeFormat;
    Editor.SetViewAllChars(o.Editor.ViewAllChars());
    Run = o.Run;
    Export = o.Export;
    // Whole-struct copies carry every field, UserListStored included, and emit nothing.
    Codepage = o.Codepage;
    Search = o.Search;
    FileSearch = o.FileSearch;
    // Only a different list goes through SetFavoriteFolders, so copying an equal list does not
    // signal a change by the user.
    if (Explorer.FavoriteFolders() != o.Explorer.FavoriteFolders())
        Explorer.SetFavoriteFolders(o.Explorer.FavoriteFolders());
    Print = o.Print;
    Sort = o.Sort;
    Autocorrect.SetIgnoreCase(o.Autocorrect.IgnoreCase());
    Autocorrect.SetMaintainCase(o.Autocorrect.MaintainCase());
    Autocorrect.SetEnable(o.Autocorrect.Enable());
    Spell.SpellChecker = o.Spell.SpellChecker;
    Spell.StdDictionary = o.Spell.StdDictionary;
    Spell.ASpellDictionaries = o.Spell.ASpellDictionaries;
    Spell.FromCursor = o.Spell.FromCursor;
    Spell.IgnoreNum = o.Spell.IgnoreNum;
    Spell.IgnoreCase = o.Spell.IgnoreCase;
    Spell.IgnoreSingleChars = o.Spell.IgnoreSingleChars;
    Spell.Grammar = o.Spell.Grammar;
    Spell.CheckAttributes = o.Spell.CheckAttributes;
    // The one switched on goes last so the exclusion leaves it on.
    if (o.Spell.Auto()) {
        Editor.SetWordWrap(false);
        Spell.SetAuto(true);
    } else {
        // Example: with Auto on here and o having Auto off and wrap on, SetAuto(false) and then
        // SetWordWrap(true) leave wrap on; the opposite order would give the same result, because
        // SetAuto(false) never touches wrap.
        Spell.SetAuto(false);
        Editor.SetWordWrap(o.Editor.WordWrap());
    }
    CharTable = o.CharTable;
    Encrypt = o.Encrypt;
    Customize.SetLargeIcons(o.Customize.LargeIcons());
    Customize.SetShowHints(o.Customize.ShowHints());
}

} // namespace Korvex
