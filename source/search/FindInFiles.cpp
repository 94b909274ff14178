/*
 * Runs the Find in Files command. Execute fills TdlgFindInFiles from the stored options and this
 * session's texts, and writes the confirmed choices back. It then loads the finder FF with the
 * pattern, the flags and either a folder and mask or an explicit file list, and calls StartSearch.
 * StartSearch prepares the search-result panel and starts FF, whose BeginFile, Find, EndFile and
 * Terminated signals drive the four handlers that write groups, matches and a closing summary to
 * the panel. FPanel and FGrouped are fixed at StartSearch, so all handlers of one search write to
 * the same panel in the same mode.
 */
#include "search/FindInFiles.h"

#include "documents/EditorControl.h"
#include "documents/uEditAppIntfs.h"
#include "platform/Tr.h"
#include "search/FindInFilesDialog.h"
#include "search/QNCombosMRU.h"
#include "settings/uOptions.h"
#include "tools/OutputTreeModel.h"
#include "tools/QNVirtualOutputTree.h"
#include "tools/SearchForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QRadioButton>

using Korvex::TFileSearchInfo;
using Korvex::TFileSearchSource;
using Korvex::Tr;
using Korvex::TWhereSearch;

// The finder is a child of this object, so it is destroyed with it; its signals are wired before
// any search can start, and only the first instance created becomes FindInFilesCommand.
TFindInFiles::TFindInFiles(QObject *parent) : QObject(parent), FF(new Korvex::TQNFileFinder(this))
{
    FF->setObjectName(QStringLiteral("FF"));
    connect(FF, &Korvex::TQNFileFinder::BeginFile, this, &TFindInFiles::FFBeginFile);
    connect(FF, &Korvex::TQNFileFinder::Find, this, &TFindInFiles::FFFind);
    connect(FF, &Korvex::TQNFileFinder::EndFile, this, &TFindInFiles::FFEndFile);
    connect(FF, &Korvex::TQNFileFinder::Terminated, this, &TFindInFiles::FFTerminate);
    if (!FindInFilesCommand)
        FindInFilesCommand = this;
}

TFindInFiles::~TFindInFiles()
{
    // The panel may be gone already at exit: nothing more is written to it.
    FF->blockSignals(true);
    // Stopping with signals blocked means no Terminated reaches FFTerminate while this object is
    // being destroyed.
    FF->Stop();
    if (FindInFilesCommand == this)
        FindInFilesCommand = nullptr;
}

void TFindInFiles::Execute(QWidget *owner, const QString &initialText)
{
    // A running search is stopped before the dialog opens, so FF's fields can be rewritten below
    // without touching a search in progress.
    if (FF->Enabled())
        FF->Stop();
    // Being static, this fallback keeps the options chosen in one dialog for the next one, for the
    // rest of the process.
    static Korvex::TFileSearchOptions noSettings; // a window without settings (tests)
    Korvex::TFileSearchOptions &o = Korvex::Options ? Korvex::Options->FileSearch : noSettings;
    TdlgFindInFiles dlg(owner);
    dlg.ExpandFolder = ExpandFolder;
    // The texts of this session stay in the boxes over the stored lists; a first
    // search in a session starts from the latest stored entries.
    LoadHistoryCombos(&dlg, History);
    // A non-empty text goes into the edit box. An empty text shows the newest history entry, or
    // leaves the box empty when the history is empty: with history {"foo", "bar"} and no text,
    // "foo" is shown.
    const auto startWith = [](TQNComboBoxMRU *combo, const QString &text) {
        if (!text.isEmpty() || combo->count() == 0)
            combo->setEditText(text);
        else
            combo->setCurrentIndex(0);
    };
    startWith(dlg.cbSearchText, initialText.isEmpty() ? LastFileSearchText : initialText);
    startWith(dlg.cbMask, LastFileMask);
    startWith(dlg.cbFolder, LastFileFolder);
    dlg.chkCaseSensitive->setChecked(o.CaseSensitive);
    dlg.chkWholeWords->setChecked(o.WholeWords);
    dlg.chkRegExp->setChecked(o.RegExp);
    dlg.chkAnyLayout->setChecked(o.AnyLayout);
    dlg.chkAnyLayout->setEnabled(!o.RegExp);
    dlg.chkRecursive->setChecked(o.Recursive);
    dlg.chkGroup->setChecked(o.GroupByFile);
    dlg.chkNewTab->setChecked(o.OutputNewTab);

    const int documents = EditorManager ? EditorManager->GetCount() : 0;
    const bool projectFiles = CurrentProject && !CurrentProject->GetFiles().isEmpty();
    // The stored choice is used only where it can work: project needs a project file name, open
    // files need at least one document, otherwise directories. SetWhereEnabled below still falls
    // back to directories when the project lists no files.
    if (o.Where == TWhereSearch::wsProject && CurrentProject && !CurrentProject->GetProjectFileName().isEmpty())
        dlg.rbProject->setChecked(true);
    else if (o.Where == TWhereSearch::wsOpen && documents > 0)
        dlg.rbOpen->setChecked(true);
    else
        dlg.rbDir->setChecked(true);
    dlg.SetWhereEnabled(projectFiles, documents > 0);

    const bool accepted = dlg.exec() == QDialog::Accepted;
    // Only an accepted dialog adds to the histories. Mask and folder enter them only for a
    // directory search, and the folder is stored as typed, with its macros kept.
    if (accepted) {
        dlg.cbSearchText->AddToMRU(dlg.cbSearchText->currentText());
        if (dlg.rbDir->isChecked()) {
            dlg.cbMask->AddToMRU(dlg.cbMask->currentText());
            dlg.cbFolder->AddToMRU(dlg.FolderText());
        }
    }
    // The histories are saved on cancel too, so any change made to them while the dialog was open
    // is kept.
    SaveHistoryCombos(&dlg, History);
    if (!accepted)
        return;

    LastFileSearchText = dlg.cbSearchText->currentText();
    LastFileMask = dlg.cbMask->currentText();
    LastFileFolder = dlg.FolderText();
    o.CaseSensitive = dlg.chkCaseSensitive->isChecked();
    o.WholeWords = dlg.chkWholeWords->isChecked();
    o.RegExp = dlg.chkRegExp->isChecked();
    o.AnyLayout = dlg.chkAnyLayout->isChecked();
    o.Recursive = dlg.chkRecursive->isChecked();
    o.GroupByFile = dlg.chkGroup->isChecked();
    o.OutputNewTab = dlg.chkNewTab->isChecked();
    GroupByFile = o.GroupByFile;
    OutputNewTab = o.OutputNewTab;
    o.Where = dlg.rbProject->isChecked() ? TWhereSearch::wsProject
        : dlg.rbOpen->isChecked()        ? TWhereSearch::wsOpen
                                         : TWhereSearch::wsDir;

    FF->SearchString = LastFileSearchText;
    FF->Mask = dlg.Mask();
    FF->Folder = dlg.ExpandedFolder();
    FF->CaseSensitive = o.CaseSensitive;
    FF->WholeWords = o.WholeWords;
    FF->RegExp = o.RegExp;
    // Any layout never reaches the finder together with regular expressions, which matches the
    // check box being disabled then.
    FF->AnyLayout = o.AnyLayout && !o.RegExp;
    FF->Recursive = o.Recursive;
    // Project and open-file searches go through FileList; only wsDir uses Folder, Mask and
    // Recursive.
    FF->FindInList = o.Where != TWhereSearch::wsDir;
    FF->FileList.clear();
    if (o.Where == TWhereSearch::wsProject && CurrentProject) {
        for (const QString &file : CurrentProject->GetFiles())
            FF->FileList.append({file, false, {}});
    } else if (o.Where == TWhereSearch::wsOpen && EditorManager) {
        // What the user sees: each document's text as it is now, saved or not.
        for (int i = 0; i < EditorManager->GetCount(); ++i) {
            // Editors without a TEditorControl are skipped. Each open document carries its current
            // text as UTF-8 bytes and the flag true, whereas project entries carry only a path.
            const std::shared_ptr<IEditor> editor = EditorManager->GetEditor(i);
            const auto *control = editor ? qobject_cast<TEditorControl *>(editor->GetEditControl()) : nullptr;
            if (control)
                FF->FileList.append({editor->GetDisplayPath(), true, control->Utf8View().toByteArray()});
        }
    }
    StartSearch();
}

void TFindInFiles::StartSearch()
{
    FPanel = SearchResults(true);
    // Snapshot of the mode, so changing GroupByFile during a running search cannot unbalance
    // BeginGroup and EndGroup on the panel.
    FGrouped = GroupByFile;
    const QString caption = Tr("Find text \"%1\"").arg(FF->SearchString);
    if (FPanel) {
        // UniqueConnection keeps repeated searches into the same panel from connecting its abort
        // request to Stop more than once.
        connect(FPanel, &TfrmOutput::AbortRequested, FF, &Korvex::TQNFileFinder::Stop, Qt::UniqueConnection);
        // A new tab opens only when the current page already holds lines; an empty page is reused
        // as it is.
        if (OutputNewTab && !FPanel->OutputTree()->Lines()->IsEmpty())
            FPanel->NewPage(caption);
        FPanel->StartActivity();
        FPanel->ClearPage();
        FPanel->SetGroupByFileMode(FGrouped);
        FPanel->SetPageCaption(caption);
        FPanel->AddText(caption);
    }
    QString error;
    // When Start refuses, its error text is written into the prepared panel and the output is
    // ended here.
    if (!FF->Start(&error) && FPanel) {
        FPanel->AddText(error);
        FPanel->EndOutput();
    }
}

void TFindInFiles::FFBeginFile(const QString &fileName)
{
    if (FPanel && FGrouped)
        FPanel->BeginGroup(fileName);
}

void TFindInFiles::FFFind(const TFileSearchInfo &info)
{
    if (FPanel)
        FPanel->AddMatch(info.FileName, info.Text, info.Length, info.Column, info.Line, info.TextColumn);
}

void TFindInFiles::FFEndFile(const QString &)
{
    if (FPanel && FGrouped)
        FPanel->EndGroup();
}

void TFindInFiles::FFTerminate()
{
    if (!FPanel)
        return;
    // The summary gives the match count or a not-found line, and adds the count of unreadable
    // files only when it is not zero.
    const qint64 count = FF->GetResultCount();
    if (count > 0)
        FPanel->AddText(Tr("Finded %1 occurences of \"%2\".").arg(count).arg(FF->SearchString));
    else
        FPanel->AddText(Tr("Text \"%1\" not found.").arg(FF->SearchString));
    if (const qint64 failed = FF->GetFailedCount())
        FPanel->AddText(Tr("Files that could not be read or searched: %1.").arg(failed));
    FPanel->EndOutput();
}
