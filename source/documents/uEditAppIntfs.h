#pragma once

// The interfaces through which windows, panels and dialogs reach documents, the
// document manager and the project. Nothing outside the documents folder touches a
// document window directly; every command is one call on one of these.
//
// Ownership: references are std::shared_ptr. A document lives while any reference
// to it is held (the manager's list holds one, the active references one each).

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;
class QsciScintilla;  // the editor control
class TQNHighlighter; // a syntax highlighter of the file-type registry
class TMarks;         // the typed marks of one document
struct THistoryMarkItem; // a place in a file: caret, selection, scroll, read mode
class TfrmEditor;     // the window that hosts one document
namespace Korvex {
class TQNAutoComplete; // a code-template library
}

// Windows code page number; 1200/1201 UTF-16 LE/BE, 65001 UTF-8, 65535 detect, 0 none.
using TCodepage = int;

// Style of the line breaks a document's new lines get.
enum class TLineBreak : std::uint8_t { lbCRLF = 0, lbLF = 1, lbCR = 2 };

// What a document window shows.
enum class TViewMode : std::uint8_t { vmEditor = 0, vmBrowser = 1 };

// Which position list a document's place is recorded in.
enum class TPositionKind : std::uint8_t { pkHistory = 0, pkFavorites = 1 };

// A place in a file as the output and search panels report it. Line, column
// (1-based) and length are applied only when non-zero.
struct TLocationRec {
    QString FileName;
    int Line = 0;
    int Column = 0;
    int Length = 0;
};

using TNotifyEvent = std::function<void()>;

// One open document.
class IEditor {
public:
    virtual ~IEditor() = default;

    virtual QString GetFileName() const = 0;
    virtual TCodepage GetCodepage() const = 0;
    virtual QsciScintilla *GetEditControl() const = 0;
    virtual TViewMode GetViewMode() const = 0;
    virtual TLineBreak GetLineBreak() const = 0;
    virtual TQNHighlighter *GetHighlighter() const = 0;
    virtual bool GetReadMode() const = 0;
    virtual bool IsUrlHotTracking() const = 0;
    virtual bool IsFavorite() const = 0;
    virtual QString GetTitle() const = 0;
    virtual TfrmEditor *GetForm() const = 0;
    virtual int GetImageIndex() const = 0;
    virtual bool GetSpellChecked() const = 0;
    virtual QString GetTypeHint() const = 0;
    virtual QString GetDisplayPath() const = 0;
    virtual TMarks *GetMarks() const = 0;
    virtual void SetFileName(const QString &fileName) = 0;
    virtual void SetHighlighter(TQNHighlighter *highlighter) = 0;
    // The Linebreak command: every break of the text takes the style (one undo step).
    virtual void SetLineBreak(TLineBreak lineBreak) = 0;
    virtual void SetCodepage(TCodepage codepage) = 0;
    virtual void SetViewMode(TViewMode mode) = 0;
    virtual void SetReadMode(bool readMode) = 0;
    virtual void SetSpellChecked(bool checked) = 0;
    virtual void SetTypeHint(const QString &typeHint) = 0;
    virtual void SetMarks(const TMarks &marks) = 0;
    virtual bool CanEdit() const = 0;
    virtual void BrowseBack() = 0;
    virtual void BrowseForward() = 0;
    virtual void BrowseHome() = 0;
    virtual void Run() = 0;
    virtual void Activate() = 0;
    virtual void ApplyOptions() = 0;
    virtual void ApplyFileType() = 0;
    virtual bool AskSaveChanges() = 0;
    virtual void RestorePosition() = 0;
    virtual void RecordPosition(TPositionKind kind) = 0;
    // Where the user is in the document (the file name is left alone). False
    // while the file is still loading and no place waits for it.
    virtual bool GetPlace(THistoryMarkItem &place) const = 0;
    // Goes to a place taken earlier; a file still loading takes it once loaded.
    virtual void SetPlace(const THistoryMarkItem &place) = 0;
    virtual void NewDocument() = 0;
    virtual bool OpenFile(const QString &fileName, TCodepage codepage, bool asTemplate) = 0;
    virtual bool Save() = 0;
    virtual void GotoLocation(const TLocationRec &location) = 0;
    virtual void Close() = 0;
    virtual void UpdateStatus() = 0;
    virtual bool IsWordCorrect(const QString &word) = 0;
    virtual int GetSuggestions(const QString &word, QStringList &suggestions) = 0;
};

// Search and marks commands of one document.
class IEditorSearchCommands {
public:
    virtual ~IEditorSearchCommands() = default;

    virtual bool CanFindNext() const = 0;
    virtual bool CanFindPrev() const = 0;
    virtual void Find() = 0;
    virtual void FindNext() = 0;
    virtual void FindPrev() = 0;
    virtual void Replace() = 0;
    virtual void GotoLine() = 0;
    virtual void FindWordNext() = 0;
    virtual void FindWordPrev() = 0;
    virtual bool QuickFind() = 0;
    virtual void FindInFiles() = 0;
    virtual void IncrementalSearch() = 0;
    virtual void GotoMatchingToken() = 0;
    virtual void AddMark() = 0;
    virtual void EditMark() = 0;
    virtual void DeleteMark() = 0;
    virtual void NextMark() = 0;
    virtual void PrevMark() = 0;
    virtual void ClearMarks() = 0;
    virtual void QuickMark() = 0;
};

// Conversion of numbers written in the selection. Separators between numbers are
// tab, LF, CR, space, ",", "." and ";".
class IEditorNumberCommands {
public:
    virtual ~IEditorNumberCommands() = default;

    virtual bool CanConvertBinary() const = 0;
    virtual bool CanConvertDecimal() const = 0;
    virtual bool CanConvertOctal() const = 0;
    virtual bool CanConvertHex() const = 0;
    // tag: the asking command's tag, target base * 65536 + source base
    // (0 hex, 1 decimal, 2 octal, 3 binary).
    virtual void ConvertNumbers(int tag) = 0;
};

// Editing commands of one document.
class IEditorEditCommands {
public:
    virtual ~IEditorEditCommands() = default;

    virtual bool CanRedo() const = 0;
    virtual bool CanUndo() const = 0;
    virtual void Redo() = 0;
    virtual void Undo() = 0;
    virtual void InsertFromFile() = 0;
    virtual void CopyAsHtml() = 0;
    virtual void CopyAsRtf() = 0;
    virtual void IndentBlock() = 0;
    virtual void UnindentBlock() = 0;
    virtual void ToggleComment() = 0;
    virtual void CommentLines() = 0;
    virtual void UncommentLines() = 0;
    virtual void SortLines() = 0;
    virtual void TabsToSpaces() = 0;
    virtual void SpacesToTabs() = 0;
    virtual void LeadingSpacesToTabs() = 0;
    virtual void LeadingTabsToSpaces() = 0;
    virtual void SelectToMatchingToken() = 0;
    virtual void InsertDateTime() = 0;
    virtual void InsertColor() = 0;
    virtual void ShowCharTable() = 0;
    virtual void InsertBinaryAsHex() = 0;
    virtual void UpperCase() = 0;
    virtual void LowerCase() = 0;
    virtual void LatinToCyrillicLayout() = 0;
    virtual void CyrillicToLatinLayout() = 0;
    virtual void FixLastWordLayout() = 0;
    // tag: the asking command's tag, target code page * 65536 + source code page.
    virtual void ConvertCodepage(int tag) = 0;
    virtual void CyrillicToTranslit() = 0;
    virtual void TranslitToCyrillic() = 0;
    virtual void ChooseEncoding() = 0;
    // Reads the file again in a page picked from its likely ones, best first
    // (asks before unsaved edits are dropped).
    virtual void ReopenWith() = 0;
    // Undoes a wrong decoding of the selection (or the whole text) once the user
    // has seen the result; one undo step.
    virtual void RepairEncoding() = 0;
    virtual void Encrypt() = 0;
    virtual void SpellCheck() = 0;
    // Inserts the named template of a library at the caret, around the
    // selection; an unknown name changes nothing.
    virtual void ExpandNamed(const Korvex::TQNAutoComplete &expander, const QString &name) = 0;
};

// File commands of one document.
class IEditorFileCommands {
public:
    virtual ~IEditorFileCommands() = default;

    virtual void NewWindow() = 0;
    virtual void OpenFiles() = 0;
    virtual bool Save() = 0;
    virtual bool SaveAs() = 0;
    virtual void ExportHtml() = 0;
    virtual void ExportRtf() = 0;
    virtual void SaveHexAsBinary() = 0;
    virtual void Print() = 0;
    virtual void PrintSetup() = 0;
    virtual void PrintPreview() = 0;
    virtual void SendByMail() = 0;
    virtual void OpenFileAtCaret() = 0;
    virtual void ShowFolderInExplorer() = 0;
    virtual bool CanSave() const = 0;
    virtual bool CanPrint() const = 0;
};

// The document manager: the list of open documents in order of creation.
class IEditorManager {
public:
    virtual ~IEditorManager() = default;

    // Creates, prepares, names, activates and lists a new document; does not load it.
    virtual std::shared_ptr<IEditor> CreateEditor(QWidget *owner, const QString &fileName,
                                                  bool asTemplate) = 0;
    virtual void PrepareEditor(const QString &fileName, const std::shared_ptr<IEditor> &editor) = 0;
    virtual void RemoveEditor(const std::shared_ptr<IEditor> &editor) = 0;
    virtual void ShowOptions() = 0;
    virtual void ApplyOptionsToAll() = 0;
    virtual bool CanCloseAll() = 0;
    virtual void CloseAll() = 0;
    virtual void CloseOthers() = 0;
    virtual void SaveAll() = 0;
    virtual void ActivateNext() = 0;
    virtual void ActivatePrev() = 0;
    virtual bool CanActivateOther() const = 0;
    virtual int GetCount() const = 0;
    virtual std::shared_ptr<IEditor> GetEditor(int index) const = 0;
    virtual bool IsLocked() const = 0;
    virtual void SetLocked(bool locked) = 0;
    virtual bool OpenFile(const QString &fileName, TCodepage codepage, bool asTemplate) = 0;
    virtual bool OpenFileAuto(const QString &fileName) = 0;
    // An empty document bound to a file that does not exist yet (its folder does);
    // the first save writes it without asking for a name.
    virtual bool OpenNewFile(const QString &fileName) = 0;
    virtual int IndexOfTitle(const QString &name) const = 0;
};

// The one project object. File names in its list compare ignoring case.
class IProject {
public:
    virtual ~IProject() = default;

    virtual QString GetProjectName() const = 0;
    virtual QString GetProjectFileName() const = 0;
    virtual bool IsModified() const = 0;
    // The list itself: documents rewrite entries when they get a new file name.
    virtual QStringList &GetFiles() = 0;
    virtual TNotifyEvent GetOnChange() const = 0;
    virtual QString GetLastFile() const = 0;
    virtual bool IsStored() const = 0;
    virtual void SetProjectFileName(const QString &fileName) = 0;
    virtual void SetModified(bool modified) = 0;
    virtual void SetOnChange(const TNotifyEvent &onChange) = 0;
    virtual void SetLastFile(const QString &fileName) = 0;
    virtual void SetFiles(const QStringList &files) = 0;
    virtual void NewProject() = 0;
    virtual void OpenProject() = 0;
    virtual bool LoadProject(const QString &fileName) = 0;
    virtual bool SaveProject() = 0;
    virtual void CloseProject() = 0;
    virtual bool SaveProjectAs() = 0;
    virtual bool CloseQuery() = 0;
    virtual void OpenAllFiles() = 0;
    virtual void Changed() = 0;
    virtual bool HasProject() const = 0;
    virtual bool CanSave() const = 0;
    virtual bool CanAddFile(const QString &fileName) const = 0;
    virtual bool ContainsFile(const QString &fileName) const = 0;
    virtual void OpenProjectFile(const QString &fileName) = 0;
    virtual void AddOpenFiles() = 0;
    virtual void AddExternalFile() = 0;
    virtual void AddFile(const QString &fileName) = 0;
    virtual void RemoveFile(const QString &fileName) = 0;
    // Replaces the project by the one in a project file once the close query
    // agrees (recent list, a ".kvp" opened from anywhere). False when it did not
    // or the file could not be loaded.
    virtual bool ChangeProject(const QString &fileName) = 0;
};

// Global references shared by the whole program. Callers test ActiveEditor before
// they use a command reference: those keep the last document after it has closed.
inline std::shared_ptr<IEditorManager> EditorManager;
inline std::shared_ptr<IProject> CurrentProject;
inline std::shared_ptr<IEditor> ActiveEditor;
inline std::shared_ptr<IEditorSearchCommands> ActiveSearchCommands;
inline std::shared_ptr<IEditorNumberCommands> ActiveNumberCommands;
inline std::shared_ptr<IEditorEditCommands> ActiveEditCommands;
inline std::shared_ptr<IEditorFileCommands> ActiveFileCommands;

// Makes a document the active one: all five references switch together, so a
// command issued right after activation reaches this document.
template <class TDocument>
void SetActiveDocument(const std::shared_ptr<TDocument> &document)
{
    ActiveEditor = document;
    ActiveSearchCommands = document;
    ActiveNumberCommands = document;
    ActiveEditCommands = document;
    ActiveFileCommands = document;
}

// At program end every global reference is let go, the manager's list last.
inline void ReleaseGlobalReferences()
{
    ActiveEditor.reset();
    ActiveSearchCommands.reset();
    ActiveNumberCommands.reset();
    ActiveEditCommands.reset();
    ActiveFileCommands.reset();
    CurrentProject.reset();
    EditorManager.reset();
}
