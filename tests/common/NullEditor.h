/*
 * Gives each IEditor method it overrides a fixed reply and no state. Getters return empty strings,
 * zero, null pointers, false, the editor view mode or LF breaks. Setters and actions ignore their
 * arguments, while the checks and file operations report success.
 */
#pragma once

#include "documents/uEditAppIntfs.h"

#include <QStringList>

// A document that does nothing: tests derive from it and override only what
// they look at.
class TNullEditor : public IEditor {
public:
    QString GetFileName() const override { return {}; }
    TCodepage GetCodepage() const override { return 0; }
    // There is no edit control, so a test whose code reaches the control has to override this.
    QsciScintilla *GetEditControl() const override { return nullptr; }
    TViewMode GetViewMode() const override { return TViewMode::vmEditor; }
    TLineBreak GetLineBreak() const override { return TLineBreak::lbLF; }
    TQNHighlighter *GetHighlighter() const override { return nullptr; }
    bool GetReadMode() const override { return false; }
    bool IsUrlHotTracking() const override { return false; }
    bool IsFavorite() const override { return false; }
    QString GetTitle() const override { return {}; }
    TfrmEditor *GetForm() const override { return nullptr; }
    int GetImageIndex() const override { return 0; }
    bool GetSpellChecked() const override { return false; }
    QString GetTypeHint() const override { return {}; }
    QString GetDisplayPath() const override { return {}; }
    TMarks *GetMarks() const override { return nullptr; }
    void SetFileName(const QString &) override {}
    void SetHighlighter(TQNHighlighter *) override {}
    void SetLineBreak(TLineBreak) override {}
    void SetCodepage(TCodepage) override {}
    void SetViewMode(TViewMode) override {}
    void SetReadMode(bool) override {}
    void SetSpellChecked(bool) override {}
    void SetTypeHint(const QString &) override {}
    void SetMarks(const TMarks &) override {}
    // The document counts as editable.
    bool CanEdit() const override { return true; }
    void BrowseBack() override {}
    void BrowseForward() override {}
    void BrowseHome() override {}
    void Run() override {}
    void Activate() override {}
    void ApplyOptions() override {}
    void ApplyFileType() override {}
    // Answering true reports that the close may go on, without asking anything.
    bool AskSaveChanges() override { return true; }
    void RestorePosition() override {}
    void RecordPosition(TPositionKind) override {}
    // There is never a stored place, and the item passed in is left as it was.
    bool GetPlace(THistoryMarkItem &) const override { return false; }
    void SetPlace(const THistoryMarkItem &) override {}
    void NewDocument() override {}
    // Opening and saving succeed without touching any file.
    bool OpenFile(const QString &, TCodepage, bool) override { return true; }
    bool Save() override { return true; }
    void GotoLocation(const TLocationRec &) override {}
    void Close() override {}
    void UpdateStatus() override {}
    // Every word counts as correct; the suggestion count is zero and the list is left untouched.
    bool IsWordCorrect(const QString &) override { return true; }
    int GetSuggestions(const QString &, QStringList &) override { return 0; }
};
