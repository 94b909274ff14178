/*
 * Drives the project panel, a two-column tree with a project heading and an "External Files"
 * heading. Refresh rebuilds both lists from CurrentProject, EditorManager and ActiveEditor. The
 * panel installs ScheduleRefresh as the project's change event, so bursts of changes collapse into
 * one queued Refresh. Selecting a row writes the project's last file, and a double click passes
 * the row's path to OpenProjectFile. Column widths are read from the settings at construction and
 * written back at destruction. The expanded state of the headings lives in file-level flags, so it
 * outlasts any one panel.
 */
#include "projects/ProjectForm.h"

#include "documents/FileIcon.h"
#include "documents/uEditAppIntfs.h"
#include "filetypes/FileTypeModule.h"
#include "filetypes/QNEditorHighlighting.h"
#include "platform/Tr.h"
#include "settings/AppXmlStorage.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <Qsci/qsciscintilla.h>

namespace {

// Column texts are split into name and folder, so the full path as given to makeLine is kept under
// this role for selection and opening.
constexpr int PathRole = Qt::UserRole;
const QString ColumnFilename = QStringLiteral("frmProject/ColumnFilename");
const QString ColumnPath = QStringLiteral("frmProject/ColumnPath");

// Remembered while the program runs.
bool ProjectExpanded = true;
bool ExternalExpanded = true;

} // namespace

TfrmProject::TfrmProject(Korvex::TAppXmlStorage *settings, QWidget *parent)
    : TfrmTool(parent)
    , FSettings(settings)
{
    setObjectName(QStringLiteral("frmProject"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TV = new QTreeWidget(this);
    TV->setObjectName(QStringLiteral("TV"));
    TV->setColumnCount(2);
    TV->setHeaderLabels({Korvex::Tr("Filename:"), Korvex::Tr("Path:")});
    TV->setUniformRowHeights(true);
    TV->setRootIsDecorated(true);
    TV->header()->setStretchLastSection(false);
    // Both widths are 150 without a settings object; otherwise they come from ReadInteger, with
    // 150 passed as the default.
    TV->setColumnWidth(0, FSettings ? FSettings->ReadInteger(ColumnFilename, 150) : 150);
    TV->setColumnWidth(1, FSettings ? FSettings->ReadInteger(ColumnPath, 150) : 150);
    // Context-menu and wheel events arrive at the viewport, not at the tree widget itself, so that
    // is where the filter sits.
    TV->viewport()->installEventFilter(this);
    layout->addWidget(TV);

    FProjectNode = new QTreeWidgetItem(TV);
    FProjectNode->setIcon(0, QApplication::windowIcon());
    FExternalNode = new QTreeWidgetItem(TV);
    // The heading rows span both columns so their text is not cut off at the first column's width.
    for (QTreeWidgetItem *node : {FProjectNode, FExternalNode})
        node->setFirstColumnSpanned(true);

    connect(TV, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) { currentChanged(current); });
    connect(TV, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { doubleClicked(item); });
    // Only the two headings have children, so any item other than FProjectNode is the external
    // heading. Refresh reapplies these flags after each rebuild.
    connect(TV, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        (item == FProjectNode ? ProjectExpanded : ExternalExpanded) = true;
    });
    connect(TV, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        (item == FProjectNode ? ProjectExpanded : ExternalExpanded) = false;
    });
    // The panel becomes the project's single change listener. The destructor clears it again so
    // the project never calls into a destroyed panel.
    if (CurrentProject)
        CurrentProject->SetOnChange([this] { ScheduleRefresh(); });
    frmProject = this;
    Refresh();
}

TfrmProject::~TfrmProject()
{
    // Set before anything else, so ScheduleRefresh, Refresh and currentChanged do nothing while
    // the panel and its tree are being torn down.
    FDestroying = true;
    if (frmProject == this)
        frmProject = nullptr;
    if (CurrentProject)
        CurrentProject->SetOnChange({});
    if (FSettings) {
        FSettings->WriteInteger(ColumnFilename, TV->columnWidth(0));
        FSettings->WriteInteger(ColumnPath, TV->columnWidth(1));
        (void)FSettings->Flush();
    }
}

void TfrmProject::ScheduleRefresh()
{
    // For example, three project changes within one event: the first sets the flag and queues one
    // call, and the other two return here. The queued call then runs Refresh once. If Refresh runs
    // directly in between, as from showEvent, it clears the flag and the queued call does nothing.
    if (FRefreshPending || FDestroying)
        return;
    FRefreshPending = true;
    QTimer::singleShot(0, this, [this] {
        if (FRefreshPending)
            Refresh();
    });
}

QIcon TfrmProject::iconFor(const QString &fileName)
{
    // One icon per type: thousands of files must not each ask the icon theme.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // The cache is keyed by the lower-cased suffix. Files without a suffix share the empty key,
    // and the icon of the first file seen for a suffix is reused for every later one.
    auto it = FIcons.constFind(suffix);
    if (it == FIcons.constEnd())
        it = FIcons.insert(suffix, DocumentIcon(fileName, QApplication::windowIcon()));
    return *it;
}

QTreeWidgetItem *TfrmProject::makeLine(const QString &text, const QString &shown)
{
    auto *item = new QTreeWidgetItem;
    const QFileInfo info(text);
    // Only '/' is treated as a folder separator. "src/a.txt" shows "a.txt" with folder "src" in
    // native form, while a name without '/' stays whole in column 0 with an empty path.
    const bool hasFolder = text.contains(QLatin1Char('/'));
    item->setText(0, hasFolder ? info.fileName() : text);
    item->setText(1, hasFolder ? QDir::toNativeSeparators(info.path()) : QString());
    item->setData(0, PathRole, text);
    item->setToolTip(0, shown);
    item->setToolTip(1, shown);
    item->setIcon(0, iconFor(text));
    return item;
}

void TfrmProject::Refresh()
{
    // Clearing the flag first turns any call already queued by ScheduleRefresh into a no-op.
    FRefreshPending = false;
    if (FDestroying)
        return;
    ++FRefreshCount;
    // Blocking signals stops currentItemChanged from reaching currentChanged while rows are
    // deleted and re-added, so the project's last file is not rewritten in the middle of the
    // rebuild.
    const QSignalBlocker blocker(TV);
    // Painting stays off until all rows are back, so a long list is not redrawn row by row.
    TV->setUpdatesEnabled(false);
    for (QTreeWidgetItem *node : {FProjectNode, FExternalNode})
        qDeleteAll(node->takeChildren());

    IProject *project = CurrentProject.get();
    FProjectNode->setText(0, project ? project->GetProjectName() + (project->IsModified() ? QStringLiteral("*") : QString())
                                     : Korvex::Tr("No project"));
    FExternalNode->setText(0, Korvex::Tr("External Files"));
    const QString activeName = ActiveEditor ? ActiveEditor->GetFileName() : QString();
    const QString activePath = ActiveEditor ? ActiveEditor->GetDisplayPath() : QString();
    QTreeWidgetItem *current = nullptr;

    QList<QTreeWidgetItem *> lines;
    if (project) {
        const QStringList &files = project->GetFiles();
        lines.reserve(files.size());
        for (const QString &file : files) {
            QTreeWidgetItem *line = makeLine(file, file);
            // The active document is matched by file name, or by display path when it has no file
            // name. Only the first matching project line is selected.
            if (!current && ActiveEditor && (activeName.isEmpty() ? file == activePath : file == activeName))
                current = line;
            lines << line;
        }
    }
    // All rows are added in one call rather than one at a time.
    FProjectNode->addChildren(lines);
    lines.clear();
    if (EditorManager)
        for (int i = 0; i < EditorManager->GetCount(); ++i) {
            const auto editor = EditorManager->GetEditor(i);
            // Open documents whose display path is already in the project are left out, so each
            // open document appears under one heading only.
            if (!editor || (project && project->ContainsFile(editor->GetDisplayPath())))
                continue;
            QTreeWidgetItem *line = makeLine(editor->GetDisplayPath(), editor->GetDisplayPath());
            // A project file cannot reach this point, so this only selects an external document
            // that is active.
            if (editor == ActiveEditor)
                current = line;
            lines << line;
        }
    FExternalNode->addChildren(lines);
    FProjectNode->setExpanded(ProjectExpanded);
    FExternalNode->setExpanded(ExternalExpanded);
    if (current) {
        // Signals are still blocked here, which is why currentChanged is called directly below
        // instead of through the signal.
        TV->setCurrentItem(current);
        // The selection follows the active document; the last file follows it too.
        currentChanged(current);
    }
    TV->setUpdatesEnabled(true);
}

void TfrmProject::currentChanged(QTreeWidgetItem *current)
{
    if (!CurrentProject || FDestroying)
        return;
    // Only a child of the project heading names a project file. An external row, a heading or no
    // selection clears the project's last file.
    const bool projectFile = current && current->parent() == FProjectNode;
    CurrentProject->SetLastFile(projectFile ? current->data(0, PathRole).toString() : QString());
}

void TfrmProject::doubleClicked(QTreeWidgetItem *item)
{
    // Headings have no parent and are ignored. External rows also go through OpenProjectFile, with
    // their display path.
    if (!item || !item->parent() || !CurrentProject)
        return;
    CurrentProject->OpenProjectFile(item->data(0, PathRole).toString());
}

void TfrmProject::showEvent(QShowEvent *event)
{
    // The tree is rebuilt each time the panel is shown, before the base class handles the show.
    Refresh();
    TfrmTool::showEvent(event);
}

bool TfrmProject::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TV->viewport()) {
        // Without a pop-up menu set, the event falls through to the default handling.
        if (event->type() == QEvent::ContextMenu && FPopup) {
            FPopup->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        // A wheel turn while the editor has the focus scrolls the editor.
        if (event->type() == QEvent::Wheel && ActiveEditor && ActiveEditor->GetEditControl()
            && ActiveEditor->GetEditControl()->hasFocus()) {
            // The wheel event is handed to the editor's viewport and consumed, so the list does
            // not scroll as well.
            QApplication::sendEvent(ActiveEditor->GetEditControl()->viewport(), event);
            return true;
        }
    }
    return TfrmTool::eventFilter(watched, event);
}

void TfrmProject::ApplyTheme()
{
    // Without a file type module there is no theme to apply, and the tree keeps its current look.
    if (FileTypeModule)
        ApplyToolTheme(TV, FileTypeModule->TH);
}
