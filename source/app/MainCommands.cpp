/*
 * Connects the main window's named commands to what they do. createCommands makes alMain with a
 * function that reports the active document's state (present, editable, with a selection), then
 * the bind methods give named actions an update lambda, which sets the enabled or checked state,
 * and an execute lambda. The document commands reach it through ActiveEditor and the
 * Active*Commands interfaces and do nothing while ActiveEditor is null. eventFilter watches the
 * window's widgets. Key events go to keyFilter, which lets a command's shortcut win over keys the
 * focused control would take. Typing and clicks restart FIdleUpdate and note the session as
 * changed. The rest are window helpers the commands call: tiling, a second document window, the
 * options dialog and the code template editor.
 */
#include "app/MainForm.h"

#include <cstring>

#include "app/Actions.h"
#include "app/CommandModule.h"
#include "app/CommandTable.h"
#include "app/MainOptions.h"
#include "app/OptionsPages.h"
#include "settings/uOptions.h"
#include "app/RecentList.h"
#include "marks/HistoryLists.h"
#include "documents/Editor.h"
#include "documents/EditorForm.h"
#include "documents/uEditAppIntfs.h"
#include "encodings/TextFile.h"
#include "documents/DocumentOptions.h"
#include "filetypes/FileTypeModule.h"
#include "filetypes/QNEditorHighlighting.h"
#include "platform/Folders.h"
#include "search/FindInFiles.h"
#include "services/EditAutocompleteDialog.h"
#include "settings/uOptions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>

#include <Qsci/qsciscintilla.h>

#include <cstring>

namespace {

enum class TEditOp { Cut, Copy, Paste, SelectAll };

// Null when there is no document or when it has no edit control.
QsciScintilla *activeControl()
{
    return ActiveEditor ? ActiveEditor->GetEditControl() : nullptr;
}

// Cut, copy, paste and select-all act on whatever edit control has the focus (the
// fast-search box, a panel's field...), and on the document otherwise.
void runEditOp(TEditOp op)
{
    QWidget *focus = QApplication::focusWidget();
    // An editable combo is itself the focus widget; the four operations belong to its line edit.
    if (auto *combo = qobject_cast<QComboBox *>(focus); combo && combo->lineEdit())
        focus = combo->lineEdit();
    // One generic lambda serves all four widget types, which share these slot names.
    auto apply = [op](auto *w) {
        switch (op) {
        case TEditOp::Cut: w->cut(); break;
        case TEditOp::Copy: w->copy(); break;
        case TEditOp::Paste: w->paste(); break;
        case TEditOp::SelectAll: w->selectAll(); break;
        }
    };
    // The focused control wins, whether it is the document's editor or a panel's. The document's
    // control is used only when focus sits on something else, such as a button.
    if (auto *sci = qobject_cast<QsciScintilla *>(focus))
        return apply(sci);
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return apply(line);
    if (auto *text = qobject_cast<QPlainTextEdit *>(focus))
        return apply(text);
    if (auto *text = qobject_cast<QTextEdit *>(focus))
        return apply(text);
    if (QsciScintilla *sci = activeControl())
        apply(sci);
}

// Choosing a style converts every break of the text, in any code page (UTF-8 is
// the usual one here): an edit, so not in read mode.
bool lineBreakAllowed()
{
    return ActiveEditor && ActiveEditor->CanEdit();
}

} // namespace

void TfrmMain::createCommands()
{
    // The state the command rules are judged by. With no document, editable and selection keep
    // their TRuleState defaults, and selection is false when the document has no edit control.
    alMain = new TCommandList(this, [] {
        TCommandList::TRuleState state;
        state.document = bool(ActiveEditor);
        if (state.document) {
            state.editable = ActiveEditor->CanEdit();
            const QsciScintilla *control = ActiveEditor->GetEditControl();
            state.selection = control && control->hasSelectedText();
        }
        return state;
    });
    bindFileCommands();
    bindEditCommands();
    bindViewCommands();
    bindWindowCommands();
    bindOtherCommands();
    bindSpellCommands();
    bindProjectCommands();
    bindCustomizeCommands();
}

void TfrmMain::bindFileCommands()
{
    TCommandList *c = alMain;
    c->SetExecute("acFileNew", [](QAction *) {
        if (EditorManager)
            EditorManager->OpenFileAuto(QString());
    });
    c->SetExecute("acFileNewWindow", [](QAction *) {
        // Starts another copy of the program with no arguments and does not wait for it.
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    });
    c->SetExecute("acFileOpen", [this](QAction *) {
        // With a document open, the document's own open command runs; the dialog here serves only
        // when there is none.
        if (ActiveEditor) {
            ActiveFileCommands->OpenFiles();
            return;
        }
        QStringList files;
        int codepage = 0;
        // Nothing opens when there is no EditorManager or the dialog is cancelled.
        if (!EditorManager || !FCom->ExecuteOpenDialog(this, files, codepage))
            return;
        // The page picked in the dialog holds even against a byte-order mark.
        for (const QString &file : std::as_const(files))
            EditorManager->OpenFile(file, Korvex::ChosenCodepage(codepage), false);
    });
    c->SetExecute("acFileMRUClear", [this](QAction *) { FCom->lstHistory->Clear(); });
    // Save is offered only with a document whose file commands say it can be saved.
    c->SetUpdate("acFileSave", [](QAction *a) { a->setEnabled(ActiveEditor && ActiveFileCommands->CanSave()); });
    c->SetExecute("acFileSave", [](QAction *) {
        if (ActiveEditor)
            ActiveFileCommands->Save();
    });
    c->SetExecute("acFileSaveAs", [](QAction *) {
        if (ActiveEditor)
            ActiveFileCommands->SaveAs();
    });
    c->SetExecute("acFileSaveAll", [](QAction *) {
        if (EditorManager)
            EditorManager->SaveAll();
    });
    // Enabled with any document window, even one that is not an editor. An editor closes through
    // its own Close, anything else through its subwindow.
    c->SetUpdate("acWindowClose", [this](QAction *a) { a->setEnabled(!FMdiArea->subWindowList().isEmpty()); });
    c->SetExecute("acWindowClose", [this](QAction *) {
        if (ActiveEditor)
            ActiveEditor->Close();
        else if (QMdiSubWindow *sub = FMdiArea->activeSubWindow())
            sub->close();
    });
    c->SetExecute("acWindowCloseAll", [](QAction *) {
        if (EditorManager)
            EditorManager->CloseAll();
    });
    c->SetExecute("acFileExit", [this](QAction *) { close(); });
    // Each row becomes an execute lambda that calls that member on ActiveFileCommands and does
    // nothing with no document.
    const QList<QPair<const char *, void (IEditorFileCommands::*)()>> fileCommands = {
        {"acFileExpHex2Bin", &IEditorFileCommands::SaveHexAsBinary},
        {"acFileExp2HTML", &IEditorFileCommands::ExportHtml},
        {"acFileExp2RTF", &IEditorFileCommands::ExportRtf},
        {"acFilePrint", &IEditorFileCommands::Print},
        {"acFilePrintPreview", &IEditorFileCommands::PrintPreview},
        {"acFilePrintSetup", &IEditorFileCommands::PrintSetup},
        {"acFileSendMail", &IEditorFileCommands::SendByMail},
        {"acServiceOpenFile", &IEditorFileCommands::OpenFileAtCaret},
    };
    for (const auto &[name, method] : fileCommands)
        c->SetExecute(QString::fromLatin1(name), [method = method](QAction *) {
            if (ActiveEditor)
                (ActiveFileCommands.get()->*method)();
        });
}

void TfrmMain::bindEditCommands()
{
    TCommandList *c = alMain;
    // Undo and redo are off in a document that cannot be edited, whatever its history holds.
    c->SetUpdate("acEditUndo", [](QAction *a) {
        a->setEnabled(ActiveEditor && ActiveEditor->CanEdit() && ActiveEditCommands->CanUndo());
    });
    c->SetUpdate("acEditRedo", [](QAction *a) {
        a->setEnabled(ActiveEditor && ActiveEditor->CanEdit() && ActiveEditCommands->CanRedo());
    });
    c->SetExecute("acEditUndo", [](QAction *) {
        if (ActiveEditor)
            ActiveEditCommands->Undo();
    });
    c->SetExecute("acEditRedo", [](QAction *) {
        if (ActiveEditor)
            ActiveEditCommands->Redo();
    });
    c->SetExecute("acEditCut", [](QAction *) { runEditOp(TEditOp::Cut); });
    c->SetExecute("acEditCopy", [](QAction *) { runEditOp(TEditOp::Copy); });
    c->SetExecute("acEditPaste", [](QAction *) { runEditOp(TEditOp::Paste); });
    c->SetExecute("acEditSelectAll", [](QAction *) { runEditOp(TEditOp::SelectAll); });

    // Commands that are one call on the active document's edit commands.
    const QList<QPair<const char *, void (IEditorEditCommands::*)()>> simple = {
        {"acFormatUpCase", &IEditorEditCommands::UpperCase},
        {"acFormatLoCase", &IEditorEditCommands::LowerCase},
        {"acFormatCyr2Lat", &IEditorEditCommands::CyrillicToLatinLayout},
        {"acFormatLat2Cyr", &IEditorEditCommands::LatinToCyrillicLayout},
        {"acFormatRepareLastWord", &IEditorEditCommands::FixLastWordLayout},
        {"acInsertDateTime", &IEditorEditCommands::InsertDateTime},
        {"acInsertWinColor", &IEditorEditCommands::InsertColor},
        {"acInsertBinaryText", &IEditorEditCommands::InsertBinaryAsHex},
        {"acInsertChar", &IEditorEditCommands::ShowCharTable},
        {"acEditInsertFromFile", &IEditorEditCommands::InsertFromFile},
        {"acBlockComment", &IEditorEditCommands::ToggleComment},
        {"acBlockCommentOnly", &IEditorEditCommands::CommentLines},
        {"acBlockUncommentOnly", &IEditorEditCommands::UncommentLines},
        {"acBlockIncIndent", &IEditorEditCommands::IndentBlock},
        {"acBlockDecIndent", &IEditorEditCommands::UnindentBlock},
        {"acBlockSelectToToken", &IEditorEditCommands::SelectToMatchingToken},
        {"acBlockSpacesToTabs", &IEditorEditCommands::SpacesToTabs},
        {"acBlockTabsToSpaces", &IEditorEditCommands::TabsToSpaces},
        {"acBlockLeadingSpacesToTabs", &IEditorEditCommands::LeadingSpacesToTabs},
        {"acBlockLeadingTabsToSpaces", &IEditorEditCommands::LeadingTabsToSpaces},
        {"acBlockSort", &IEditorEditCommands::SortLines},
        {"acEncodingRus2Translit", &IEditorEditCommands::CyrillicToTranslit},
        {"acEncodingTranslit2Rus", &IEditorEditCommands::TranslitToCyrillic},
        {"acEncodingCustom", &IEditorEditCommands::ChooseEncoding},
        {"acEncodingReopen", &IEditorEditCommands::ReopenWith},
        {"acEncodingRepair", &IEditorEditCommands::RepairEncoding},
        {"acServiceEncrypt", &IEditorEditCommands::Encrypt},
        {"acServiceSpellCheck", &IEditorEditCommands::SpellCheck},
        {"acEditCopyAsHTML", &IEditorEditCommands::CopyAsHtml},
        {"acEditCopyAsRTF", &IEditorEditCommands::CopyAsRtf},
    };
    // As with the file commands, each row becomes a lambda calling its member on
    // ActiveEditCommands.
    for (const auto &[name, method] : simple)
        c->SetExecute(QString::fromLatin1(name), [method = method](QAction *) {
            if (ActiveEditor)
                (ActiveEditCommands.get()->*method)();
        });
    // Six code-page conversions share one lambda; the action's "tag" property decides which
    // conversion ConvertCodepage performs.
    for (const char *name : {"acEncodingWin2Dos", "acEncodingWin2Koi", "acEncodingDos2Win", "acEncodingDos2Koi",
                             "acEncodingKoi2Win", "acEncodingKoi2Dos"})
        c->SetExecute(QString::fromLatin1(name), [](QAction *a) {
            if (ActiveEditor)
                ActiveEditCommands->ConvertCodepage(a->property("tag").toInt());
        });

    // Number conversions: enabled when the selection reads as numbers of the
    // source base (the low word of the tag).
    for (const TCommandDef &def : MainCommands()) {
        // 6 is the length of "acCalc". A definition with a zero tag gets no rules here.
        if (std::strncmp(def.Name, "acCalc", 6) != 0 || !def.Tag)
            continue;
        // Low word 0 asks about hex, 1 decimal and 2 octal; any other value asks about binary. The
        // execute lambda passes the whole tag, high word included, to ConvertNumbers.
        const int source = def.Tag & 0xFFFF;
        c->SetUpdate(QString::fromLatin1(def.Name), [source](QAction *a) {
            bool can = false;
            if (ActiveEditor && ActiveEditor->CanEdit()) {
                switch (source) {
                case 0: can = ActiveNumberCommands->CanConvertHex(); break;
                case 1: can = ActiveNumberCommands->CanConvertDecimal(); break;
                case 2: can = ActiveNumberCommands->CanConvertOctal(); break;
                default: can = ActiveNumberCommands->CanConvertBinary(); break;
                }
            }
            a->setEnabled(can);
        });
        c->SetExecute(QString::fromLatin1(def.Name), [](QAction *a) {
            if (ActiveEditor)
                ActiveNumberCommands->ConvertNumbers(a->property("tag").toInt());
        });
    }

    const QList<QPair<const char *, TLineBreak>> breaks = {
        {"acLineBreakWin", TLineBreak::lbCRLF}, {"acLineBreakNix", TLineBreak::lbLF}, {"acLineBreakMac", TLineBreak::lbCR}};
    // Three checkable actions, one per break style. Each is checked when it matches the active
    // document's style and enabled by lineBreakAllowed.
    for (const auto &[name, style] : breaks) {
        // A plain local that the lambdas below can capture by value.
        const TLineBreak lb = style;
        QAction *action = c->Action(QString::fromLatin1(name));
        action->setCheckable(true);
        c->SetUpdate(action->objectName(), [lb](QAction *a) {
            a->setEnabled(lineBreakAllowed());
            a->setChecked(ActiveEditor && ActiveEditor->GetLineBreak() == lb);
        });
        c->SetExecute(action->objectName(), [lb](QAction *) {
            if (ActiveEditor)
                ActiveEditor->SetLineBreak(lb);
        });
    }

    // Each HTML tag command inserts the template named like the command, less "acHTML".
    for (const TCommandDef &def : MainCommands()) {
        // Names holding "Menu" are skipped, and acHTMLColor has its own lambda below. For
        // acHTMLxyz, mid(6) drops the prefix and the template expanded is xyz.
        const QString name = QString::fromLatin1(def.Name);
        if (!name.startsWith(QLatin1String("acHTML")) || name.contains(QLatin1String("Menu"))
            || name == QLatin1String("acHTMLColor"))
            continue;
        // Needs ActiveEditCommands as well as a document, and expands from FCom->acHTML.
        c->SetExecute(name, [this, name](QAction *) {
            if (ActiveEditor && ActiveEditCommands)
                ActiveEditCommands->ExpandNamed(FCom->acHTML, name.mid(6));
        });
    }
    c->SetExecute("acServiceEditTemplates", [this](QAction *) { editCodeTemplates(); });
    // The two switches of the extended copy.
    c->SetUpdate("acEditExtCopyAsText", [](QAction *a) {
        // Both switches read and write Options->Export directly; with no Options they show
        // unchecked and do nothing.
        a->setChecked(Korvex::Options && Korvex::Options->Export.ExtCopyAsText);
    });
    c->SetExecute("acEditExtCopyAsText", [](QAction *a) {
        if (Korvex::Options)
            Korvex::Options->Export.ExtCopyAsText = a->isChecked();
    });
    c->SetUpdate("acEditExtCreateFragment", [](QAction *a) {
        // The fragment switch is offered only while copy-as-text is on.
        a->setEnabled(Korvex::Options && Korvex::Options->Export.ExtCopyAsText);
        a->setChecked(Korvex::Options && Korvex::Options->Export.ExtCreateFragment);
    });
    c->SetExecute("acEditExtCreateFragment", [](QAction *a) {
        if (Korvex::Options)
            Korvex::Options->Export.ExtCreateFragment = a->isChecked();
    });

    c->SetExecute("acHTMLColor", [this](QAction *) {
        // Needs an editable document control; a cancelled color dialog leaves the text as it was.
        QsciScintilla *control = activeControl();
        if (!control || !ActiveEditor->CanEdit())
            return;
        QColor color;
        if (!FCom->ExecuteColorDialog(this, color))
            return;
        // Two upper-case hex digits per channel: red 255, green 128 and blue 0 give "#FF8000".
        const QString text = QString::asprintf("#%.2X%.2X%.2X", color.red(), color.green(), color.blue());
        // With no selection this inserts at the caret and moves the caret past it.
        control->replaceSelectedText(text);
    });
}

void TfrmMain::bindViewCommands()
{
    TCommandList *c = alMain;
    const QList<QPair<const char *, TViewMode>> modes = {{"acViewAsText", TViewMode::vmEditor},
                                                         {"acViewAsHTML", TViewMode::vmBrowser}};
    for (const auto &[name, mode] : modes) {
        // Each mode action is checked when the active document is in that mode; with no document
        // neither is checked.
        const TViewMode m = mode;
        QAction *action = c->Action(QString::fromLatin1(name));
        action->setCheckable(true);
        action->setProperty("viewSwitch", true);
        c->SetUpdate(action->objectName(),
                     [m](QAction *a) { a->setChecked(ActiveEditor && ActiveEditor->GetViewMode() == m); });
        c->SetExecute(action->objectName(), [m](QAction *) {
            if (ActiveEditor)
                ActiveEditor->SetViewMode(m);
        });
    }
    QAction *readMode = c->Action("acViewReadMode");
    readMode->setCheckable(true);
    c->SetUpdate("acViewReadMode", [](QAction *a) { a->setChecked(ActiveEditor && ActiveEditor->GetReadMode()); });
    c->SetExecute("acViewReadMode", [](QAction *) {
        // Toggles the document's own read mode rather than taking the action's checked state.
        if (ActiveEditor)
            ActiveEditor->SetReadMode(!ActiveEditor->GetReadMode());
    });

    // Word wrap, all characters and top-most are program options read and written through
    // MainOptions, not states of one document.
    c->SetUpdate("acViewWordWrap", [](QAction *a) { a->setChecked(Korvex::MainOptions::WordWrap()); });
    c->SetExecute("acViewWordWrap", [](QAction *a) {
        Korvex::MainOptions::SetWordWrap(a->isChecked());
    });
    c->SetUpdate("acViewAllChars", [](QAction *a) {
        // Showing all characters is offered only in the editor view, while the check mark still
        // follows the option.
        a->setEnabled(ActiveEditor && ActiveEditor->GetViewMode() == TViewMode::vmEditor);
        a->setChecked(Korvex::MainOptions::ViewAllChars());
    });
    c->SetExecute("acViewAllChars", [](QAction *a) {
        Korvex::MainOptions::SetViewAllChars(a->isChecked());
    });
    c->SetUpdate("acViewTopMost", [](QAction *a) { a->setChecked(Korvex::MainOptions::TopMost()); });
    c->SetExecute("acViewTopMost", [](QAction *a) { Korvex::MainOptions::SetTopMost(a->isChecked()); });
    c->SetExecute("acViewOptions", [this](QAction *) { ShowOptions(); });

    // Each font step is enabled only while FileTypeModule says the size can still change that way.
    c->SetUpdate("acViewIncFont", [](QAction *a) {
        a->setEnabled(ActiveEditor && FileTypeModule && FileTypeModule->CanIncreaseFont());
    });
    c->SetUpdate("acViewDecFont", [](QAction *a) {
        a->setEnabled(ActiveEditor && FileTypeModule && FileTypeModule->CanDecreaseFont());
    });
    c->SetExecute("acViewIncFont", [](QAction *) {
        if (ActiveEditor && FileTypeModule)
            FileTypeModule->IncreaseFont();
    });
    c->SetExecute("acViewDecFont", [](QAction *) {
        if (ActiveEditor && FileTypeModule)
            FileTypeModule->DecreaseFont();
    });
    c->SetUpdate("acViewLineNumbers",
                 [](QAction *a) { a->setChecked(FileTypeModule && FileTypeModule->LineNumbersShown()); });
    c->SetExecute("acViewLineNumbers", [](QAction *a) {
        if (FileTypeModule)
            FileTypeModule->SetLineNumbersShown(a->isChecked());
    });
    c->SetExecute("acViewDefTheme", [](QAction *) {
        if (FileTypeModule)
            FileTypeModule->SelectTheme(QStringLiteral("Default"));
    });
    c->SetExecute("acViewDefHighlighter", [](QAction *) {
        if (ActiveEditor && FileTypeModule)
            FileTypeModule->SetHighlighter(FileTypeModule->HL.Default);
    });

    c->SetExecute("acSearchGoto", [](QAction *) {
        if (ActiveEditor)
            ActiveSearchCommands->GotoLine();
    });
    c->SetExecute("acSearcFirst", [](QAction *) {
        if (ActiveEditor)
            ActiveSearchCommands->Find();
    });
    c->SetExecute("acSearchReplace", [](QAction *) {
        if (ActiveEditor)
            ActiveSearchCommands->Replace();
    });
    // Next and previous are enabled by the search commands' own CanFindNext and CanFindPrev.
    c->SetUpdate("acSearchNext", [](QAction *a) { a->setEnabled(ActiveEditor && ActiveSearchCommands->CanFindNext()); });
    c->SetExecute("acSearchNext", [](QAction *) {
        if (ActiveEditor)
            ActiveSearchCommands->FindNext();
    });
    c->SetUpdate("acSearchPrev", [](QAction *a) { a->setEnabled(ActiveEditor && ActiveSearchCommands->CanFindPrev()); });
    c->SetExecute("acSearchPrev", [](QAction *) {
        if (ActiveEditor)
            ActiveSearchCommands->FindPrev();
    });
    c->SetExecute("acSearchFastNext", [](QAction *) {
        if (ActiveEditor)
            ActiveSearchCommands->FindWordNext();
    });
    c->SetExecute("acSearchFastPrev", [](QAction *) {
        if (ActiveEditor)
            ActiveSearchCommands->FindWordPrev();
    });
    c->SetExecute("acSearchGotoMatchToken", [](QAction *) {
        if (ActiveEditor)
            ActiveSearchCommands->GotoMatchingToken();
    });
    // Without a document, find in files still runs through FindInFilesCommand, given an empty
    // string.
    c->SetExecute("acSearchFindInFiles", [this](QAction *) {
        if (ActiveEditor)
            ActiveSearchCommands->FindInFiles();
        else if (FindInFilesCommand)
            FindInFilesCommand->Execute(this, QString());
    });
    // Seven mark commands, each one call on ActiveSearchCommands, bound like the tables above.
    const QList<QPair<const char *, void (IEditorSearchCommands::*)()>> markCommands = {
        {"acSearchAddMark", &IEditorSearchCommands::AddMark},     {"acSearchEditMark", &IEditorSearchCommands::EditMark},
        {"acSearchDeleteMark", &IEditorSearchCommands::DeleteMark}, {"acSearchFastMark", &IEditorSearchCommands::QuickMark},
        {"acSearchMarkNext", &IEditorSearchCommands::NextMark},   {"acSearchMarkPrev", &IEditorSearchCommands::PrevMark},
        {"acSearchMarkClearAll", &IEditorSearchCommands::ClearMarks},
    };
    for (const auto &[name, command] : markCommands)
        c->SetExecute(QString::fromLatin1(name), [command = command](QAction *) {
            if (ActiveEditor)
                (ActiveSearchCommands.get()->*command)();
        });
    c->SetExecute("acSearchIncremental", [this](QAction *) {
        // The incremental search bar opens only with a document.
        if (ActiveEditor)
            ShowFastSearch();
    });

    // Pointers to the toolbar members, so each lambda reads the member at the time it runs. A null
    // toolbar shows unchecked and toggling it does nothing.
    const QList<QPair<const char *, QToolBar **>> bars = {
        {"acVisibleStandart", &tbStandart}, {"acVisibleEdit", &tbEdit},     {"acVisibleView", &tbView},
        {"acVisibleHTML", &tbHTML},         {"acVisibleService", &tbService}, {"acVisibleBrowse", &tbBrowse},
    };
    for (const auto &[name, bar] : bars) {
        QToolBar **slot = bar;
        c->SetUpdate(QString::fromLatin1(name), [this, slot](QAction *a) {
            // isVisibleTo(this) judges the bar against the window, so its state holds while the
            // window itself is hidden or minimised.
            a->setChecked(*slot && (*slot)->isVisibleTo(this));
        });
        c->SetExecute(QString::fromLatin1(name), [this, slot](QAction *) {
            if (*slot)
                (*slot)->setVisible(!(*slot)->isVisibleTo(this));
        });
    }
    // The status bar toggles like the toolbars, judged against the window.
    c->SetUpdate("acVisibleStatusBar", [this](QAction *a) { a->setChecked(statusBar()->isVisibleTo(this)); });
    c->SetExecute("acVisibleStatusBar",
                  [this](QAction *) { statusBar()->setVisible(!statusBar()->isVisibleTo(this)); });
}

void TfrmMain::ShowOptions()
{
    if (!Korvex::Options)
        return;
    Korvex::TdlgOptions dialog(this, Korvex::OptionsPageEntries(), [this] { return storeSettings(); });
    dialog.exec();
}

void TfrmMain::bindWindowCommands()
{
    TCommandList *c = alMain;
    auto mdiOnly = [this](QAction *a) {
        // The arranging commands are off in the single-document interface and when there are no
        // document windows.
        a->setEnabled(!IsSingleDocumentInterface() && !FMdiArea->subWindowList().isEmpty());
    };
    // A new window needs a document and is not offered in the single-document interface.
    c->SetUpdate("acWindowNew", [this](QAction *a) { a->setEnabled(ActiveEditor && !IsSingleDocumentInterface()); });
    c->SetExecute("acWindowNew", [this](QAction *) { newDocumentWindow(); });
    c->SetExecute("acWindowsCloseAllOtherPages", [](QAction *) {
        if (EditorManager)
            EditorManager->CloseOthers();
    });
    for (const char *name : {"acWindowCascade", "acWindowTileHorizontal", "acWindowTileVertical",
                             "acWindowMinimizeAll", "acWindowArrange"})
        c->SetUpdate(QString::fromLatin1(name), mdiOnly);
    c->SetExecute("acWindowCascade", [this](QAction *) { FMdiArea->cascadeSubWindows(); });
    // Tile vertical puts the windows side by side in columns (Qt::Horizontal), and tile horizontal
    // stacks them in rows (Qt::Vertical).
    c->SetExecute("acWindowTileVertical", [this](QAction *) { tileDocumentWindows(Qt::Horizontal); });
    c->SetExecute("acWindowTileHorizontal", [this](QAction *) { tileDocumentWindows(Qt::Vertical); });
    c->SetExecute("acWindowMinimizeAll", [this](QAction *) {
        // Minimises every document window, editor or not.
        for (QMdiSubWindow *sub : FMdiArea->subWindowList())
            sub->showMinimized();
    });
    c->SetExecute("acWindowArrange", [this](QAction *) {
        // Lines up the minimised windows along the bottom of the area.
        const QRect area = FMdiArea->viewport()->rect();
        int x = 0;
        for (QMdiSubWindow *sub : FMdiArea->subWindowList()) {
            if (!sub->isMinimized())
                continue;
            const QSize size = sub->size();
            // Left to right from x 0, each with its bottom edge on the area's bottom: two
            // minimised windows 160 wide go to x 0 and x 160.
            sub->move(x, area.height() - size.height());
            x += size.width();
        }
    });
    // Next and previous share one enable rule, CanActivateOther.
    auto canOther = [](QAction *a) { a->setEnabled(EditorManager && EditorManager->CanActivateOther()); };
    c->SetUpdate("acWindowNext", canOther);
    c->SetUpdate("acWindowPrev", canOther);
    c->SetExecute("acWindowNext", [](QAction *) {
        if (EditorManager)
            EditorManager->ActivateNext();
    });
    c->SetExecute("acWindowPrev", [](QAction *) {
        if (EditorManager)
            EditorManager->ActivatePrev();
    });
}

void TfrmMain::bindOtherCommands()
{
    TCommandList *c = alMain;
    // The menu list compares ignoring case; the record goes by the exact name.
    const auto inFavorites = [this] {
        return ActiveEditor && !ActiveEditor->GetFileName().isEmpty()
            && FCom->lstFav->Items().contains(ActiveEditor->GetFileName(), Qt::CaseInsensitive);
    };
    c->SetUpdate("acFavAdd", [inFavorites](QAction *a) { a->setEnabled(ActiveEditor && !inFavorites()); });
    c->SetExecute("acFavAdd", [](QAction *) {
        if (!ActiveEditor)
            return;
        // A document without a file name is saved first; if that save does not succeed, nothing is
        // recorded.
        if (ActiveEditor->GetFileName().isEmpty() && !ActiveFileCommands->Save())
            return;
        ActiveEditor->RecordPosition(TPositionKind::pkFavorites);
    });
    c->SetUpdate("acFavDel", [inFavorites](QAction *a) { a->setEnabled(inFavorites()); });
    c->SetExecute("acFavDel", [this](QAction *) {
        if (ActiveEditor)
            FCom->Lists()->Remove(THistoryLists::hlFavorites, ActiveEditor->GetFileName());
    });
    // Clear is offered only while the favourites list has items.
    c->SetUpdate("acFavClear", [this](QAction *a) { a->setEnabled(FCom->lstFav->Count() > 0); });
    c->SetExecute("acFavClear", [this](QAction *) { FCom->lstFav->Clear(); });
    c->SetUpdate("acHelpFileType",
                 [](QAction *a) { a->setEnabled(ActiveEditor && FileTypeModule && FileTypeModule->CanShowHelp()); });
    // The execute lambda repeats the update's checks before it calls ShowHelp.
    c->SetExecute("acHelpFileType", [](QAction *) {
        if (ActiveEditor && FileTypeModule && FileTypeModule->CanShowHelp())
            FileTypeModule->ShowHelp();
    });
    c->SetExecute("acHelpChangeLog", [](QAction *) {
        const QString path = Korvex::Folders::ProgramFolder() + QStringLiteral("changelog.txt");
        if (EditorManager)
            EditorManager->OpenFileAuto(QLatin1Char('"') + path + QLatin1Char('"'));
    });
    const QList<QPair<const char *, void (IEditor::*)()>> browse = {
        {"acBrowseBack", &IEditor::BrowseBack}, {"acBrowseForward", &IEditor::BrowseForward},
        {"acBrowseHome", &IEditor::BrowseHome}};
    for (const auto &[name, method] : browse) {
        auto m = method;
        // Back, forward and home are offered only while the document is in the browser view.
        c->SetUpdate(QString::fromLatin1(name), [](QAction *a) {
            a->setEnabled(ActiveEditor && ActiveEditor->GetViewMode() == TViewMode::vmBrowser);
        });
        c->SetExecute(QString::fromLatin1(name), [m](QAction *) {
            if (ActiveEditor)
                (ActiveEditor.get()->*m)();
        });
    }
}

// A second window on the active document's file, holding a copy of its text.
void TfrmMain::newDocumentWindow()
{
    // Each link in the chain is checked, so with no document, form or form editor nothing happens.
    if (ActiveEditor && ActiveEditor->GetForm() && ActiveEditor->GetForm()->Editor)
        ActiveEditor->GetForm()->Editor->DuplicateWindow();
}

// ---- keys ----------------------------------------------------------------------

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
        // Until FPainted is set, each paint of a widget in this window reaches notePaint.
        if (!FPainted)
            if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->window() == this)
                notePaint();
        break;
    // Both the override and the press go to keyFilter, which treats them as two steps of one key.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        if (keyFilter(watched, event))
            return true;
        break;
    // The title is set from a zero-delay timer, so it runs after the state change has been
    // handled.
    case QEvent::WindowStateChange:
        // Maximising or restoring a document window changes who shows its caption.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(watched); sub && sub->mdiArea() == FMdiArea)
            QTimer::singleShot(0, this, &TfrmMain::applyWindowTitle);
        break;
    case QEvent::ToolTip:
        if (isHiddenToolbarHint(watched))
            return true;
        break;
    case QEvent::MouseButtonRelease:
        // A click on the code page in the status bar offers the file's likely pages.
        if (watched == FStatusPanels[2] && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (QAction *reopen = Command("acEncodingReopen"); reopen && reopen->isEnabled())
                reopen->trigger();
            return true;
        }
        // Mouse releases other than that click are handled like key releases.
        [[fallthrough]];
    case QEvent::KeyRelease:
        // Typing and clicking change what the toolbar buttons may do, and where
        // the session's caret is.
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->window() == this) {
            // Each such event starts FIdleUpdate's countdown over.
            FIdleUpdate->start();
            noteSessionChanged();
        }
        break;
    case QEvent::Wheel:
        noteSessionChanged(); // scrolled
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Tiles the document windows that are not minimised: side by side (Qt::Horizontal)
// or one above another (Qt::Vertical), each across the whole area.
void TfrmMain::tileDocumentWindows(Qt::Orientation direction)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : FMdiArea->subWindowList())
        if (!sub->isMinimized())
            windows << sub;
    const QRect area = FMdiArea->viewport()->rect();
    // With no windows to tile the loop does not run, so nothing is divided by zero.
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        // showNormal comes first so that a maximised window takes the new geometry.
        windows[i]->showNormal();
        if (direction == Qt::Horizontal) {
            // The edges come from integer division: a width of 1000 and n of 3 give columns 0–333,
            // 333–666 and 666–1000, which cover the width with no gap.
            const int left = area.width() * i / n, right = area.width() * (i + 1) / n;
            windows[i]->setGeometry(left, 0, right - left, area.height());
        } else {
            const int top = area.height() * i / n, bottom = area.height() * (i + 1) / n;
            windows[i]->setGeometry(0, top, area.width(), bottom - top);
        }
    }
}

// The toolbars' hints follow Customize.ShowHints; other tooltips are left alone.
bool TfrmMain::isHiddenToolbarHint(QObject *watched) const
{
    if (Korvex::MainOptions::ShowToolbarHints())
        return false;
    // Walks up to the nearest toolbar. A tooltip in any other toolbar, or outside a toolbar, is
    // left alone.
    for (QObject *o = watched; o; o = o->parent()) {
        if (auto *bar = qobject_cast<QToolBar *>(o))
            return bar == tbStandart || bar == tbView || bar == tbEdit || bar == tbHTML || bar == tbService
                   || bar == tbBrowse;
    }
    return false;
}

bool TfrmMain::keyFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // Only events of widgets in this window are handled; keys in another top-level window pass on.
    if (!widget || widget->window() != this)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Enable rules are evaluated before a shortcut is matched.
        UpdateCommands();
        const QKeySequence pressed(key->keyCombination());
        // The command ResolveShared picks for the pressed combination, if there is one.
        QAction *winner = alMain->ResolveShared(pressed);
        // The editor control claims every key it has a binding of its own for
        // (Ctrl+T transposes lines, Ctrl+Shift+U upper-cases): a command's key wins.
        if (!winner && qobject_cast<QsciScintillaBase *>(widget))
            winner = alMain->EnabledCommandFor(pressed);
        if (winner) {
            FPendingShared = winner;
            key->accept(); // the key comes back as a key press, handled below
            return true;
        }
        // Cleared when no command claims the key, so an old choice never fires on a later press.
        FPendingShared = nullptr;
        return false;
    }
    if (FPendingShared) {
        QPointer<QAction> winner = FPendingShared;
        FPendingShared = nullptr;
        // The pending command runs only when this press matches one of its shortcuts. It was
        // cleared first either way, so it serves a single press.
        if (winner->shortcuts().contains(QKeySequence(key->keyCombination()))) {
            winner->trigger();
            return true;
        }
    }
    // Plain Esc in the fast-search box hides its bar and returns to the document. Elsewhere it
    // moves focus to the document's control when that control is visible and not focused, and
    // otherwise passes on.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        if (edFastSearch && widget == edFastSearch) {
            tbFastSearch->hide();
            if (QsciScintilla *control = activeControl())
                control->setFocus();
            return true;
        }
        QsciScintilla *control = activeControl();
        if (control && !control->hasFocus() && control->isVisible()) {
            control->setFocus();
            return true;
        }
    }
    return false;
}

void TfrmMain::editCodeTemplates()
{
    // Works on the current file type; with none, or with no FileTypeModule, nothing opens.
    TFileTypeItem *type = FileTypeModule ? FileTypeModule->FT.Current() : nullptr;
    if (!type)
        return;
    // A type without a library gets one named after it, kept once the editor is confirmed.
    QString library = type->Autocomplete;
    const bool newLibrary = library.isEmpty();
    if (newLibrary)
        library = type->DefaultLibraryName();
    TdlgEditAutocomplete dialog(library, Korvex::DocumentOptions::LegacyCodepage(), this);
    const QString highlighter = type->Highlighter;
    // The highlighter name is captured by value, and the editor in the dialog gets the current
    // theme and that highlighter.
    dialog.OnPrepareEditor = [highlighter](QsciScintilla *editor) {
        if (!FileTypeModule)
            return;
        FileTypeModule->ApplyTheme(editor);
        SetEditorHighlighter(editor, FileTypeModule->HL.FindByName(highlighter));
    };
    // On cancel a new library's name is dropped, the type is unchanged and the active document is
    // not reapplied.
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (newLibrary) {
        type->Autocomplete = library;
        // A failed save of the file types is shown as a notification, and the name stays set in
        // memory either way.
        if (const Korvex::WriteResult saved = FileTypeModule->SaveFileTypes(); !saved)
            ShowNotification(saved.error);
    }
    // Applies the file type settings to the active document again.
    if (ActiveEditor)
        ActiveEditor->ApplyFileType();
}
