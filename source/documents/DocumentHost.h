#pragma once

#include "documents/uEditAppIntfs.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ISearchResults;
struct TMarkItem;
class QMdiArea;
class QMenu;
class QsciScintilla;

// Where the go-to dialog starts: the document's sizes and the caret, in lines,
// columns and character offsets (lines and columns from 1, offsets from 0).
struct TGotoRequest {
    int LineCount = 1;
    int CaretLine = 1;
    // The characters that fit across the editor, at least the caret's column.
    int ColumnMax = 1;
    int CaretColumn = 1;
    qsizetype TextLength = 0;
    qsizetype SelectionStart = 0;
};
// What the user asked to go to.
enum class TGotoKind { gkLine = 0, gkColumn = 1, gkChar = 2 };
namespace Korvex {
class TAppXmlStorage;
struct TEncodingCandidate;
}

// What a document needs from the window that frames it: the document area, tabs,
// status bar, notification balloon, title, untitled numbers and the file dialogs.
// The main window implements it and registers itself in DocumentHost; tests
// register a small host of their own, so documents can be tested without the
// whole application.
class IDocumentHost {
public:
    virtual ~IDocumentHost() = default;

    // The area the document windows live in (sub-windows; SDI shows one maximised).
    virtual QMdiArea *DocumentArea() = 0;

    // Tab bar: one tab per document, bound to the document's address.
    virtual void AddTab(IEditor *editor) = 0;
    virtual void UpdateTab(IEditor *editor) = 0;
    virtual void RemoveTab(IEditor *editor) = 0;
    virtual void SelectActiveTab() = 0;

    virtual void ShowNotification(const QString &text) = 0;
    // Status-bar panels 0..4: position, character code, code page, language, file name.
    virtual void SetStatusText(int panel, const QString &text) = 0;
    // The progress of the active document's file loading in the background, in the
    // status bar with a Cancel button that calls onCancel; percent < 0 hides it.
    virtual void ShowLoadProgress(int percent, const std::function<void()> &onCancel)
    {
        (void)percent;
        (void)onCancel;
    }
    // The application title ("caption - Korvex", or "Korvex").
    virtual void SetApplicationTitle(const QString &title) = 0;
    virtual void RestoreMinimizedDocument() = 0;
    virtual void SetBrowseToolbarVisible(bool visible) = 0;

    // Untitled numbers of the command module: lowest free number from 1.
    virtual int AllocateUntitledNumber() = 0;
    virtual void ReleaseUntitledNumber(int number) = 0;

    // File types and theme of the command module. SelectFileType picks the type
    // for a file name and applies it to the active document.
    virtual void SelectFileType(const QString &fileName) = 0;
    virtual void ApplyTheme(QsciScintilla *control) = 0;
    // Read mode's look from the theme (font size, caret line), or back to the theme's normal look.
    virtual void ApplyReadMode(QsciScintilla *control, bool on) = 0;

    // The command module's save dialog: proposes fileName, returns the chosen name
    // and code page (65535 = keep the document's). False when cancelled.
    virtual bool ExecuteSaveDialog(IEditor *editor, QString &fileName, TCodepage &codepage) = 0;
    // The open dialog: several files and one code page. False when cancelled.
    virtual bool ExecuteOpenDialog(QStringList &fileNames, TCodepage &codepage) = 0;
    // The encoding dialog: sample is the start of the text a conversion would
    // change (UTF-8), shown recoded as the user picks. On OK source and target get
    // the chosen pages; false when cancelled or when the host has none.
    virtual bool ExecuteEncodingDialog(const QByteArray &sample, TCodepage documentCodepage, TCodepage &source,
                                       TCodepage &target)
    {
        (void)sample, (void)documentCodepage, (void)source, (void)target;
        return false;
    }
    // "Reopen With...": the likely code pages of a file, best first. On OK chosen
    // gets the pick; false when cancelled or when the host has none.
    virtual bool ExecuteReopenDialog(const QString &fileName, const QList<Korvex::TEncodingCandidate> &candidates,
                                     TCodepage currentCodepage, TCodepage &chosen)
    {
        (void)fileName, (void)candidates, (void)currentCodepage, (void)chosen;
        return false;
    }
    // The command module's colour dialog, shared by every colour command. On OK
    // color gets the choice; false when cancelled or when the host has none.
    virtual bool ExecuteColorDialog(QColor &color)
    {
        (void)color;
        return false;
    }

    // Search: the store of the dialogs' histories (mru.xml), the pattern and
    // escape-sequence menus of the dialogs, and the search-result panel.
    virtual Korvex::TAppXmlStorage *HistoryStorage() { return nullptr; }
    // The settings store (options.xml), where tool windows keep their placement.
    virtual Korvex::TAppXmlStorage *SettingsStorage() { return nullptr; }
    virtual QMenu *PatternMenu() { return nullptr; }
    virtual QMenu *EscapeMenu() { return nullptr; }
    virtual ISearchResults *SearchResults() { return nullptr; }
    // Runs the current file type's tool on a saved document; line and column
    // (1-based) are its caret. A host without a tool runner does nothing.
    virtual void RunTool(IEditor *editor, int line, int column)
    {
        (void)editor;
        (void)line;
        (void)column;
    }
    // A dialog for any file, no code-page box: open (the file must exist) or
    // save (asks before replacing a file). False when cancelled or when the host has none.
    virtual bool ExecuteAnyFileDialog(bool save, QString &fileName)
    {
        (void)save;
        (void)fileName;
        return false;
    }
    // The mark dialog with a caption ("Add mark", "Edit mark"), started from the
    // text, owner, category, type and priority of values; on OK they take the choice.
    virtual bool ExecuteMarkDialog(const QString &caption, TMarkItem &values)
    {
        (void)caption;
        (void)values;
        return false;
    }
    // Shows the explorer panel on a folder; a host without one does nothing.
    virtual void ShowFolderInExplorer(const QString &folder) { (void)folder; }
    // The go-to dialog. On OK kind and value get the choice.
    virtual bool ExecuteGotoDialog(const TGotoRequest &request, TGotoKind &kind, qsizetype &value)
    {
        (void)request;
        (void)kind;
        (void)value;
        return false;
    }
};

// Set by the main window while it exists.
inline IDocumentHost *DocumentHost = nullptr;
