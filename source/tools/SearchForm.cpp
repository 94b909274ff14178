/*
 * Specialises the output window for search results. Each new tree is marked as search output with
 * a wider indent, and a finished search stops the activity display. Choosing a result opens its
 * file and jumps to the match in the active editor. SearchResults finds the panel by window class
 * name, builds its window on demand and returns frmSearch, which is null if nothing has set it.
 */
#include "tools/SearchForm.h"

#include "documents/uEditAppIntfs.h"

#include <Qsci/qsciscintilla.h>
#include "tools/OutputTreeModel.h"
#include "tools/QNVirtualOutputTree.h"
#include "tools/ToolPanel.h"

#include <QProgressBar>
#include <QToolButton>

TfrmSearch::TfrmSearch(QWidget *parent)
    : TfrmOutput(QStringLiteral("Search Output"), parent)
{
    setObjectName(QStringLiteral("frmSearch"));
    bnAbort->setText(tr("Cancel"));
    NewPage(windowTitle());
}

void TfrmSearch::prepareTree(TQNVirtualOutputTree *tree)
{
    tree->SetSearchOutput(true);
    // 30 pixels per level instead of the tree's default 10.
    tree->setIndentation(30);
}

void TfrmSearch::NewPage(const QString &caption)
{
    TfrmOutput::NewPage(caption);
}

void TfrmSearch::StartActivity()
{
    TfrmOutput::StartActivity();
}

void TfrmSearch::EndOutput()
{
    // A non-empty range ends any busy indicator that a 0..0 range would show, before the bar is
    // hidden.
    anFind->setRange(0, 1);
    pnAnim->hide();
    OutputTree()->Lines()->Flush();
}

void TfrmSearch::GotoSelected(bool focusEditor)
{
    TQNVirtualOutputTree *tree = CurrentTree();
    // A missing tree and a missing focused line both end as NoLine, so the single check below
    // covers both.
    const std::uint32_t line = tree ? tree->FocusedLine() : TQNVirtualOutputTree::NoLine;
    if (line == TQNVirtualOutputTree::NoLine)
        return;
    const TOutputNodeData rec = tree->Lines()->Record(line);
    // Only location records carry a line and column to jump to; other lines are ignored.
    if (!rec.IsLocation())
        return;
    QString file = rec.File;
    // Match lines may leave the name to their group line.
    const std::uint32_t parent = tree->Lines()->Store().ParentOf(line);
    // ParentOf gives NoLine for a top-level line, so a nameless line without a group falls through
    // to the active editor.
    if (file.isEmpty() && parent != TQNVirtualOutputTree::NoLine)
        file = tree->Lines()->Record(parent).File;
    if (!file.isEmpty()) {
        // A named file must open first; if it fails, or there is no editor manager, nothing moves.
        if (!EditorManager || !EditorManager->OpenFileAuto(file))
            return;
    } else if (!ActiveEditor) {
        return;
    }
    if (ActiveEditor)
        ActiveEditor->GotoLocation({QString(), rec.Line, rec.Column, rec.Length});
    // Focus goes to the editor only when asked and an edit control exists; otherwise it stays on
    // the tree.
    if (focusEditor && ActiveEditor && ActiveEditor->GetEditControl())
        ActiveEditor->GetEditControl()->setFocus();
    else
        tree->setFocus();
}

TfrmSearch *SearchResults(bool showPanel)
{
    TToolPanel *panel = TToolPanel::Find(QStringLiteral("TfrmSearch"));
    if (panel) {
        panel->EnsureForm();
        if (showPanel)
            panel->show();
    }
    return frmSearch;
}
