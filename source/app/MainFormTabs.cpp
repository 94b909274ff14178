/*
 * Keeps the tab bar in step with the open documents: each tab stores its IEditor's address as an
 * integer in its tab data, and tabIndexOf finds a tab by a linear search over that data. Adding,
 * updating and removing also note a session change and schedule a project refresh, even when the
 * editor has no tab. Index changes made by code run under FUpdatingTabs, so tabSelected, the
 * currentChanged handler, ignores them; a document is activated only by a user's choice or by
 * RemoveTab's explicit call.
 */
#include "app/MainForm.h"

#include "app/Actions.h"
#include "app/MainOptions.h"
#include "documents/Editor.h"
#include "documents/EditorForm.h"
#include "documents/uEditAppIntfs.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>

#include <Qsci/qsciscintilla.h>

int TfrmMain::tabIndexOf(const IEditor *editor) const
{
    for (int i = 0; i < tcWindows->count(); ++i)
        if (editorOfTab(i) == editor)
            return i;
    return -1;
}

IEditor *TfrmMain::editorOfTab(int index) const
{
    // Turns the stored integer back into a pointer; an index with no data yields null.
    return reinterpret_cast<IEditor *>(tcWindows->tabData(index).value<quintptr>());
}

void TfrmMain::AddTab(IEditor *editor)
{
    noteSessionChanged();
    scheduleProjectRefresh();
    // The session and project notes have already run, even for a null or already tabbed editor; a
    // duplicate gets no second tab.
    if (!editor || tabIndexOf(editor) >= 0)
        return;
    // The guard keeps tabSelected from activating the new document while its tab becomes current.
    FUpdatingTabs = true;
    const int index = tcWindows->addTab(QString());
    tcWindows->setTabData(index, QVariant::fromValue(reinterpret_cast<quintptr>(editor)));
    tcWindows->setCurrentIndex(index);
    FUpdatingTabs = false;
    UpdateTab(editor);
    UpdateTabBarVisibility();
}

void TfrmMain::UpdateTab(IEditor *editor)
{
    noteSessionChanged();
    scheduleProjectRefresh();
    const int index = tabIndexOf(editor);
    if (index < 0)
        return;
    const TfrmEditor *document = editor->GetForm();
    // The star follows the editor inside the form; a document without a form shows no star.
    const bool modified = document && document->Editor && document->Editor->IsModified();
    QString caption = editor->GetTitle();
    // "&" is doubled so it shows literally instead of marking a mnemonic: a title "A&B" is shown
    // as "A&B".
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    if (modified)
        caption += QLatin1Char('*');
    tcWindows->setTabText(index, caption);
    tcWindows->setTabToolTip(index, editor->GetDisplayPath());
    // The document window carries the file's icon.
    if (const TfrmEditor *form = editor->GetForm())
        tcWindows->setTabIcon(index, form->windowIcon());
    tcWindows->setTabData(index, QVariant::fromValue(reinterpret_cast<quintptr>(editor)));
}

void TfrmMain::RemoveTab(IEditor *editor)
{
    noteSessionChanged();
    scheduleProjectRefresh();
    const int index = tabIndexOf(editor);
    if (index < 0)
        return;
    // A neighbour is selected only if the removed tab was current: removing B from A B C gives
    // qMin(1, 1) = 1, which is now C; removing C gives qMin(2, 1) = 1, which is B.
    const bool wasCurrent = tcWindows->currentIndex() == index;
    FUpdatingTabs = true;
    tcWindows->removeTab(index);
    FUpdatingTabs = false;
    // The tab that moved into the removed one's place, or the one before when it was last.
    if (wasCurrent && !FDestroying && tcWindows->count() > 0) {
        const int next = qMin(index, tcWindows->count() - 1);
        FUpdatingTabs = true;
        tcWindows->setCurrentIndex(next);
        FUpdatingTabs = false;
        // The index is set under the guard and tabSelected is then called directly, so the
        // neighbour is activated exactly once.
        tabSelected(next);
    }
    // With no document left, nothing the panels said is true any more.
    if (tcWindows->count() == 0)
        for (int panel = 0; panel < 5; ++panel)
            SetStatusText(panel, QString());
    UpdateTabBarVisibility();
}

void TfrmMain::SelectActiveTab()
{
    scheduleProjectRefresh();
    const int index = tabIndexOf(ActiveEditor.get());
    // Nothing changes when the active editor has no tab or its tab is already current.
    if (index < 0 || index == tcWindows->currentIndex())
        return;
    FUpdatingTabs = true;
    tcWindows->setCurrentIndex(index);
    FUpdatingTabs = false;
}

void TfrmMain::UpdateTabBarVisibility()
{
    tcWindows->setVisible(Korvex::MainOptions::AlwaysShowTabs() || tcWindows->count() > 1);
}

void TfrmMain::tabSelected(int index)
{
    if (FUpdatingTabs || FDestroying || index < 0)
        return;
    IEditor *editor = editorOfTab(index);
    if (!editor)
        return;
    QMdiSubWindow *active = FMdiArea->activeSubWindow();
    // A document that is already active and not minimized is not activated again; in every case a
    // minimized active window is restored.
    const bool alreadyFront = editor == ActiveEditor.get() && active && !active->isMinimized();
    if (!alreadyFront)
        editor->Activate();
    RestoreMinimizedDocument();
}

void TfrmMain::tabCloseRequested(int index)
{
    if (FDestroying)
        return;
    IEditor *editor = editorOfTab(index);
    if (!editor)
        return;
    // The question is asked here once; the document's closing removes the tab.
    if (editor->AskSaveChanges())
        closeEditorWithoutQuery(editor);
}

void TfrmMain::showTabMenu(const QPoint &pos)
{
    // A right-click on another tab first makes it current, which activates that document through
    // tabSelected, so the menu's commands act on it; the commands are updated before the popup.
    const int index = tcWindows->tabAt(pos);
    if (index >= 0 && index != tcWindows->currentIndex())
        tcWindows->setCurrentIndex(index);
    UpdateCommands();
    popTab->popup(tcWindows->mapToGlobal(pos));
}

void TfrmMain::closeEditorWithoutQuery(IEditor *editor)
{
    // The question was asked already; the window must not ask it again.
    if (TfrmEditor *form = editor->GetForm())
        form->CloseWithoutQuery();
}
