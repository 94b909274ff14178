#pragma once

#include "documents/DocumentOutput.h"
#include "documents/uEditAppIntfs.h"
#include "encodings/TextFile.h"
#include "platform/FileIdentity.h"
#include "encodings/TextFile.h"
#include "services/TextCrypt.h"
#include "services/TextTools.h"

#include <QPoint>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct TGotoRequest;
enum class TGotoKind;
namespace Korvex {
enum class TCommentMode;
}

class TAutoSpellCheck;
class TLinkPainter;
class TBackgroundLoad;
class TEditorControl;
class TdlgConfReplace;
class TfrmEditor;
struct THistoryMarkItem;
struct TMarkItem;

namespace Korvex {
struct TJournalState;
struct TCodeTemplate;
class TSearchMatcher;
class TSearchPattern;
struct TMatchToken;
} // namespace Korvex

// One open document: its file, code page, line breaks, view and read modes, and
// the operations that load, save, activate and close it. Lives as long as
// interface references to it exist; its window may be gone before it.
class TEditor final : public IEditor,
                      public IEditorSearchCommands,
                      public IEditorNumberCommands,
                      public IEditorEditCommands,
                      public IEditorFileCommands,
                      public std::enable_shared_from_this<TEditor> {
public:
    explicit TEditor(TfrmEditor *form);
    ~TEditor() override;

    // Above this size a text opens without styling, lexer and wrapping.
    static constexpr qsizetype LargeFileThreshold = 20 * 1024 * 1024;

    // IEditor
    QString GetFileName() const override { return FFileName; }
    TCodepage GetCodepage() const override { return FCodepage; }
    QsciScintilla *GetEditControl() const override;
    TViewMode GetViewMode() const override { return FViewMode; }
    TLineBreak GetLineBreak() const override { return FLineBreak; }
    TQNHighlighter *GetHighlighter() const override;
    bool GetReadMode() const override { return FReadMode; }
    bool IsUrlHotTracking() const override { return FUrlHotTracking; }
    bool IsFavorite() const override;
    QString GetTitle() const override;
    TfrmEditor *GetForm() const override;
    int GetImageIndex() const override;
    bool GetSpellChecked() const override { return FSpellChecked; }
    QString GetTypeHint() const override { return FTypeHint; }
    QString GetDisplayPath() const override;
    TMarks *GetMarks() const override;
    void SetFileName(const QString &fileName) override;
    void SetHighlighter(TQNHighlighter *highlighter) override;
    void SetLineBreak(TLineBreak lineBreak) override;
    void SetCodepage(TCodepage codepage) override;
    void SetViewMode(TViewMode mode) override;
    void SetReadMode(bool readMode) override;
    void SetSpellChecked(bool checked) override;
    void SetTypeHint(const QString &typeHint) override;
    void SetMarks(const TMarks &marks) override;
    bool CanEdit() const override;
    void BrowseBack() override;
    void BrowseForward() override;
    void BrowseHome() override;
    void Run() override;
    void Activate() override;
    void ApplyOptions() override;
    void ApplyFileType() override;
    bool AskSaveChanges() override;
    void RestorePosition() override;
    void RecordPosition(TPositionKind kind) override;
    bool GetPlace(THistoryMarkItem &place) const override;
    void SetPlace(const THistoryMarkItem &place) override;
    void NewDocument() override;
    bool OpenFile(const QString &fileName, TCodepage codepage, bool asTemplate) override;
    bool Save() override;
    void GotoLocation(const TLocationRec &location) override;
    void Close() override;
    void UpdateStatus() override;
    bool IsWordCorrect(const QString &word) override;
    int GetSuggestions(const QString &word, QStringList &suggestions) override;

    // IEditorSearchCommands
    bool CanFindNext() const override;
    bool CanFindPrev() const override;
    void Find() override;
    void FindNext() override;
    void FindPrev() override;
    void Replace() override;
    void GotoLine() override;
    void FindWordNext() override;
    void FindWordPrev() override;
    bool QuickFind() override;
    void FindInFiles() override;
    void IncrementalSearch() override;
    void GotoMatchingToken() override;
    void AddMark() override;
    void EditMark() override;
    void DeleteMark() override;
    void NextMark() override;
    void PrevMark() override;
    void ClearMarks() override;
    void QuickMark() override;

    // IEditorNumberCommands
    bool CanConvertBinary() const override;
    bool CanConvertDecimal() const override;
    bool CanConvertOctal() const override;
    bool CanConvertHex() const override;
    void ConvertNumbers(int tag) override;

    // IEditorEditCommands
    bool CanRedo() const override;
    bool CanUndo() const override;
    void Redo() override;
    void Undo() override;
    void InsertFromFile() override;
    void CopyAsHtml() override;
    void CopyAsRtf() override;
    void IndentBlock() override;
    void UnindentBlock() override;
    void ToggleComment() override;
    void CommentLines() override;
    void UncommentLines() override;
    void SortLines() override;
    void TabsToSpaces() override;
    void SpacesToTabs() override;
    void LeadingSpacesToTabs() override;
    void LeadingTabsToSpaces() override;
    void SelectToMatchingToken() override;
    void InsertDateTime() override;
    void InsertColor() override;
    void ShowCharTable() override;
    void InsertBinaryAsHex() override;
    void UpperCase() override;
    void LowerCase() override;
    void LatinToCyrillicLayout() override;
    void CyrillicToLatinLayout() override;
    void FixLastWordLayout() override;
    void ConvertCodepage(int tag) override;
    void CyrillicToTranslit() override;
    void TranslitToCyrillic() override;
    void ChooseEncoding() override;
    void ReopenWith() override;
    void RepairEncoding() override;
    void Encrypt() override;
    void SpellCheck() override;
    void ExpandNamed(const Korvex::TQNAutoComplete &expander, const QString &name) override;

    // Ctrl+J: expands the template of the window's library named left of the
    // caret, or opens the list of its templates when none has that name.
    void ExpandTemplateAtCaret();

    // IEditorFileCommands (Save is shared with IEditor)
    void NewWindow() override;
    void OpenFiles() override;
    bool SaveAs() override;
    void ExportHtml() override;
    void ExportRtf() override;
    void SaveHexAsBinary() override;
    void Print() override;
    void PrintSetup() override;
    void PrintPreview() override;
    void SendByMail() override;
    void OpenFileAtCaret() override;
    void ShowFolderInExplorer() override;
    bool CanSave() const override;
    bool CanPrint() const override;

    // Writes the text to a file in a code page (65535: the document's own).
    bool SaveToFile(const QString &fileName, TCodepage codepage);
    // The bytes such a save writes, and whether the file gets a byte-order mark.
    Korvex::TSavedText EncodedText(TCodepage codepage, bool *bom = nullptr) const;
    QString GetPreviewFile() const { return FPreviewFile; }
    bool IsModified() const;
    // A file over the threshold opens at once with a read-only preview of its first
    // previewBytes and loads whole in the background; the defaults are 20 MB and 4 MB.
    static void SetBackgroundLoadLimits(qsizetype threshold, qsizetype previewBytes);
    // The whole file is still loading: the text shown is its start, read-only.
    bool IsLoading() const { return !FLoad.isNull(); }
    // The file as this document last read or wrote it; none while untitled.
    std::optional<Korvex::TFileIdentity> DiskState() const { return FOnDisk; }
    // Another program changed (or deleted) the file: tell the user and, as the
    // settings say, reload. Unsaved edits are never dropped without a question.
    void FileChangedOutside(bool deleted);
    // What the recovery journal keeps of this document, and bringing it back
    // into a fresh document: the text comes back modified, and a file changed
    // since the journal was written is asked about on the first save.
    Korvex::TJournalState JournalState(bool withText = true) const;
    void RestoreJournal(const Korvex::TJournalState &state);
    // Text was decrypted here and is neither saved nor encrypted again since:
    // it stays out of the journal.
    bool HoldsDecryptedText() const { return FDecrypted; }

    // Called by the window.
    void DoActivate();
    void DoDeactivate();
    void DoClose();
    void RefreshStatusBar();
    void RefreshCaption();
    // The text changed: whether its line breaks are mixed is looked at again
    // once typing pauses.
    void NoteTextChanged();
    // The text changed: marks take the lines their tracking markers moved to,
    // and the gutter shows the mark added last on each line.
    void SyncMarks();
    // A click in the mark margin goes to the line's mark (1-based line).
    void MarkMarginClicked(int line);
    bool HasMixedLineBreaks() const { return FMixedBreaks; }
    void DropFiles(const QStringList &fileNames);
    // The control refused an edit the text could not hold: the user is told.
    void ReportRefusedEdit();
    // A second window on this document's file holding a copy of its text, code
    // page, byte-order mark and line breaks (Window > New Window).
    std::shared_ptr<IEditor> DuplicateWindow();
    // One operation of the encryption dialog on the selection, the whole text
    // as a block, or each line; one undo step. False, with a notification naming
    // the line, when it failed; the text is then unchanged.
    bool RunCrypt(Korvex::TCryptRequest request, bool encrypt, bool asBlock);
    // Puts text at the caret in place of the selection, as one undo step.
    void InsertText(const QString &text);
    // The document's own line break, for text the program puts into it.
    QByteArray LineBreakBytes() const;
    // Sorts the selected lines (all lines without a selection) as one undo step;
    // a final line break stays where it is.
    void SortLines(const Korvex::TSortSettings &settings);

    // Helpers for text commands. ApplyTextTransform passes the selection (the
    // whole text without one) through the transform as one undo step; bytes the
    // transform does not change stay as they were.
    void ApplyTextTransform(const std::function<QString(const QString &)> &transform);
    // Runs a command on the selected lines (the caret line without a selection).
    void ExecuteOnLines(const std::function<void(int firstLine, int lastLine)> &command);
    // Extends the selection to whole lines and returns their text.
    QString SelectWholeLines();
    // Where the go-to dialog starts from, and what its OK does.
    TGotoRequest GotoRequest() const;
    void ApplyGoto(TGotoKind kind, qsizetype value);

    // Spelling: whether the highlighter's attribute at a byte position is one the
    // settings check; the underlining switched on or off as the settings and the
    // document's state say; the spelling menu for a right click on an unknown
    // word (false when the click is not on one).
    bool IsSpellCheckedAt(qsizetype pos);
    void RefreshSpelling();
    bool ShowSpellMenu(const QPoint &globalPos);

    // Links under the mouse, from the window's editor control.
    void LinkKeysChanged(bool held);
    void MouseOverText(const QPoint &pos);
    bool ClickOnText(const QPoint &pos, Qt::KeyboardModifiers modifiers);
    // Colours the links in view again (theme or hot tracking changed).
    void RefreshLinks();

    // The one search pass of the dialogs and repeat commands: the whole
    // document or the selection, from the caret (wrapping once when nothing is
    // reached) or from an end. Returns whether anything was found.
    bool DoSearchReplace(bool replace, bool prompt, bool backwards, bool fromCaret);

private:
    // Where a pass looks: [Start, End), beginning at From.
    struct TSearchScope {
        qsizetype Start = 0, End = 0, From = 0;
        bool Backwards = false;
        bool Wrap = false;
    };
    void runSearchDialog(bool replace);
    void findAgain(bool backwards);
    void findWord(bool backwards);
    int findPass(Korvex::TSearchMatcher &matcher, const TSearchScope &scope, bool *failed);
    void startFindAll(const std::shared_ptr<const Korvex::TSearchPattern> &pattern, const TSearchScope &scope);
    int replacePass(Korvex::TSearchMatcher &matcher, const TSearchScope &scope, const QByteArray &replacement,
                    bool *failed);
    int replaceAllIn(Korvex::TSearchMatcher &matcher, qsizetype from, qsizetype to, const QByteArray &replacement,
                     bool *failed);
    int askReplace(std::unique_ptr<TdlgConfReplace> &dialog, qsizetype matchStart);
    void reportSearchError(const Korvex::TSearchMatcher &matcher);
    QList<Korvex::TMatchToken> lineTokens(int line);

    TEditorControl *control() const;
    void exportDocument(IDocumentOutput::TExportFormat format, bool toClipboard);
    void printDocument(IDocumentOutput::TPrintKind kind);
    void deletePreviewFile();
    void refreshIcon();
    void releaseUntitledNumber();
    bool writePreviewFile();
    void applyComment(Korvex::TCommentMode mode);
    // The link word at a point of the editor's viewport; empty when there is none.
    QString linkWordAt(const QPoint &pos) const;
    // The style new lines get; the text keeps its breaks.
    void setLineBreakStyle(TLineBreak lineBreak);
    void refreshMixedLineBreaks();
    void setDiffersFromFile(bool differs);
    // Caret, selection, scroll position and read mode of a recorded place.
    void applyPosition(const THistoryMarkItem &item);
    // The caret, selection and scroll position of the document into an item, and back.
    void capturePlace(TMarkItem &item) const;
    void applyPlace(const TMarkItem &item);
    // Marks: the item takes the file name, the time and the place; the dialog's
    // values go in when asked for; the gutter follows the marks.
    void setMarkFromEditor(TMarkItem &item) const;
    void addMark(bool ask);
    qsizetype markAtCaret();
    bool askMarkValues(const QString &caption, TMarkItem &values);
    void showMarks();
    // Another open document showing this file, if any.
    std::shared_ptr<IEditor> otherDocumentOn(const QString &fileName) const;
    // Saving over the document's own file that another program changed or
    // deleted since it was read or written here asks first.
    bool confirmOverwriteOutsideChange(const QString &fileName);
    void applyFileWatch();
    // Loads the file type's code-template library into the window's expander.
    void loadTemplateLibrary();
    // Replaces [start, end) by a template's text around the bytes of the
    // selection, with the caret at the marker; one undo step.
    void insertTemplate(const Korvex::TCodeTemplate &tpl, qsizetype start, qsizetype end);
    void reloadFromDisk();
    void setUpLinkPainter();
    bool openInBackground(const QString &fileName, TCodepage codepage, const Korvex::TFileIdentity &read);
    // Shows the control read-only while the load fills it in, with progress.
    void startLoad(TBackgroundLoad *load);
    void loadFinished(const Korvex::TLoadedText &facts);
    void stopLoading();
    void refreshLoadProgress();

    QPointer<TfrmEditor> Form;
    QPointer<TAutoSpellCheck> FAutoSpell;
    QPointer<TLinkPainter> FLinkPainter;
    QString FFileName;
    TViewMode FViewMode = TViewMode::vmEditor;
    TCodepage FCodepage = 0;
    QString FPreviewFile;
    bool FReadMode = false;
    bool FUrlHotTracking = false;
    mutable int FUntitledNumber = -1;
    bool FSpellChecked = false;
    QString FTypeHint;
    // New texts get the platform's own line break.
    TLineBreak FLineBreak = TLineBreak::lbLF;
    // The text holds more than one kind of line break (kept as read).
    bool FMixedBreaks = false;
    bool FBreaksCheckPending = false;
    // A UTF-8 file keeps or lacks its byte-order mark as it was read.
    bool FBom = false;
    bool FActive = false;
    // The text differs from the file whatever the control's save point says: a
    // new window's copy of unsaved text. Only saving or loading clears it.
    bool FDiffersFromFile = false;
    std::optional<Korvex::TFileIdentity> FOnDisk;
    bool FDecrypted = false;
    // The background load of a large file, while it runs (owned by the window).
    QPointer<TBackgroundLoad> FLoad;
    // A place asked for while the file loads; taken once it is loaded.
    std::unique_ptr<THistoryMarkItem> FPendingPlace;
};
