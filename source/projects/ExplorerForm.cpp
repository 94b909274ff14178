/*
 * Builds the explorer panel from a folder box with a favourites button, a tree over TExplorerModel
 * and a filter box, and drives them. ShowFolder walks down asynchronously: continueShowFolder
 * steps one folder at a time, returns whenever the model has to read a folder, and is resumed by
 * folderLoaded once the model reports that folder. A non-empty FTarget marks a walk in progress,
 * and FWalk is the folder it stands on. selectionChanged keeps FCurrentPath, FAdds, the button
 * caption and the folder box in step with the tree and with the stored favourites. The constructor
 * makes the panel the one frmExplorer points to.
 */
#include "projects/ExplorerForm.h"

#include "documents/DocumentHost.h"
#include "documents/uEditAppIntfs.h"
#include "filetypes/FileTypeModule.h"
#include "filetypes/QNEditorHighlighting.h"
#include "platform/ReadableFile.h"
#include "platform/Tr.h"
#include "projects/ExplorerInput.h"
#include "projects/ExplorerModel.h"
#include "settings/FavoriteFolders.h"
#include "settings/uOptions.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

TfrmExplorer::TfrmExplorer(QWidget *parent)
    : TfrmTool(parent)
{
    setObjectName(QStringLiteral("frmExplorer"));
    setWindowTitle(Korvex::Tr("Explorer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto *pnTop = new QWidget(this);
    pnTop->setObjectName(QStringLiteral("pnTop"));
    auto *top = new QHBoxLayout(pnTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(2);
    cbCMD = new QComboBox(pnTop);
    cbCMD->setObjectName(QStringLiteral("cbCMD"));
    cbCMD->setEditable(true);
    // Enter is handled here; the box must not collect what was typed.
    cbCMD->setInsertPolicy(QComboBox::NoInsert);
    cbCMD->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbCMD->setMinimumContentsLength(8);
    cbCMD->setToolTip(Korvex::Tr("Folder or file; Enter shows the folder or opens the file"));
    top->addWidget(cbCMD, 1);
    bnFavorites = new QToolButton(pnTop);
    bnFavorites->setObjectName(QStringLiteral("bnFavorites"));
    bnFavorites->setFixedSize(21, 21);
    bnFavorites->setText(QStringLiteral("+"));
    bnFavorites->setEnabled(false);
    bnFavorites->setToolTip(Korvex::Tr("Add the folder to the favourites or remove it"));
    top->addWidget(bnFavorites);
    layout->addWidget(pnTop);

    FModel = new TExplorerModel(this);
    FT = new QTreeView(this);
    FT->setObjectName(QStringLiteral("FT"));
    FT->setModel(FModel);
    FT->setHeaderHidden(true);
    FT->setUniformRowHeights(true);
    FT->setIndentation(21);
    FT->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FT->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter lets Enter in the tree open a file or toggle a folder, in eventFilter.
    FT->installEventFilter(this);
    layout->addWidget(FT, 1);

    cbFilter = new QComboBox(this);
    cbFilter->setObjectName(QStringLiteral("cbFilter"));
    cbFilter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbFilter->setMinimumContentsLength(8);
    layout->addWidget(cbFilter);

    // setModel gives the tree a new selection model, so this connection has to come after it.
    connect(FT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { selectionChanged(current); });
    connect(FT, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && !FModel->IsFolder(index))
            OpenFile(FModel->FilePath(index));
    });
    connect(FModel, &TExplorerModel::FolderLoaded, this, &TfrmExplorer::folderLoaded);
    connect(bnFavorites, &QToolButton::clicked, this, &TfrmExplorer::favoritesClicked);
    // activated comes only from a choice in the list, so picking a favourite shows that folder.
    connect(cbCMD, &QComboBox::activated, this, [this](int index) { ShowFolder(cbCMD->itemText(index)); });
    // Keys reach the box itself, which hands Enter to its line edit directly (no
    // event filter sees it there): the line edit's signal is what always comes.
    connect(cbCMD->lineEdit(), &QLineEdit::returnPressed, this, &TfrmExplorer::commandEntered);
    connect(cbFilter, &QComboBox::currentIndexChanged, this, &TfrmExplorer::filterChosen);
    // Without options the box is filled once and never refreshed on changes.
    if (Korvex::Options)
        connect(Korvex::Options, &Korvex::TOptions::FavoriteFoldersChanged, this, [this] { LoadFavorites(); });

    LoadFavorites();
    // SetFilter ends in filterChosen, so the model has a mask before the user picks one.
    SetFilter(FileTypeModule ? FileTypeModule->FT.GetFilter() : QString());
    frmExplorer = this;
}

TfrmExplorer::~TfrmExplorer()
{
    // Clears the pointer only when it is still this panel, so a newer panel stays registered.
    if (frmExplorer == this)
        frmExplorer = nullptr;
}

void TfrmExplorer::ApplyTheme()
{
    if (FileTypeModule)
        ApplyToolTheme(FT, FileTypeModule->TH);
}

// ---- filter ------------------------------------------------------------------

void TfrmExplorer::SetFilter(const QString &filter)
{
    // The chosen description is kept so that the same entry can be picked again after the refill.
    const QString chosen = cbFilter->currentText();
    {
        // With signals blocked, clearing and adding do not call filterChosen for each step; it is
        // called once below.
        const QSignalBlocker blocker(cbFilter);
        cbFilter->clear();
        for (const TFilterChoice &choice : ParseFilterChoices(filter))
            cbFilter->addItem(choice.description, choice.mask);
        // The whole list is shown without scrolling; the minimum of 1 covers an empty box.
        cbFilter->setMaxVisibleItems(qMax(1, cbFilter->count()));
        // At first the entry that shows every file, so a folder shown for a
        // document lists that document whatever its type; else the last entry.
        int first = cbFilter->count() - 1;
        for (int i = 0; i < cbFilter->count(); ++i)
            if (const QString mask = cbFilter->itemData(i).toString(); mask == u"*.*" || mask == u"*") {
                first = i;
                break;
            }
        const int again = cbFilter->findText(chosen);
        cbFilter->setCurrentIndex(again >= 0 ? again : first);
    }
    filterChosen(cbFilter->currentIndex());
}

void TfrmExplorer::filterChosen(int index)
{
    const QString mask = index >= 0 ? cbFilter->itemData(index).toString() : QStringLiteral("*.*");
    const TMaskList compiled = CompileExplorerMask(mask);
    // A bad mask is reported, and its result is passed to the model either way.
    if (!compiled.ok())
        report(compiled.error());
    FModel->SetFileMask(compiled);
}

// ---- selection and favourites ------------------------------------------------

void TfrmExplorer::selectionChanged(const QModelIndex &current)
{
    // FCurrentPath is left as it was, so it still names the last folder selected.
    if (!current.isValid() || !FModel->IsFolder(current)) {
        // A file keeps the button's last caption; only a folder can be a favourite.
        bnFavorites->setEnabled(false);
        return;
    }
    bnFavorites->setEnabled(true);
    FCurrentPath = FModel->FilePath(current);
    // The list is read from the settings each time, so changes from other instances are seen;
    // IndexOf gives -1 for a folder that is not a favourite.
    const int index = Korvex::TFavoriteFolders::Load(Korvex::Options).IndexOf(FCurrentPath);
    FAdds = index < 0;
    bnFavorites->setText(FAdds ? QStringLiteral("+") : QStringLiteral("-"));
    // The box only follows the tree here, so its signals stay quiet; for a non-favourite, the text
    // is cleared.
    const QSignalBlocker blocker(cbCMD);
    cbCMD->setCurrentIndex(index);
    if (index < 0)
        cbCMD->setEditText(QString());
}

void TfrmExplorer::favoritesClicked()
{
    // Does nothing until a folder has been selected, or when there are no options to store into.
    if (FCurrentPath.isEmpty() || !Korvex::Options)
        return;
    // By path, not by a remembered place: another instance may have reordered the list.
    Korvex::TFavoriteFolders folders = Korvex::TFavoriteFolders::Load(Korvex::Options);
    if (FAdds)
        folders.Add(FCurrentPath);
    else
        folders.Remove(FCurrentPath);
    // Storing raises the list's change event: the box is refilled and the other
    // instances are told.
    folders.Store(Korvex::Options);
    // Run again so that the caption flips between "+" and "-" to match the stored list.
    selectionChanged(FT->currentIndex());
}

void TfrmExplorer::LoadFavorites()
{
    const QStringList folders = Korvex::TFavoriteFolders::Load(Korvex::Options).Folders();
    // What the user typed survives the refill, and no entry is selected.
    const QString typed = cbCMD->currentText();
    {
        const QSignalBlocker blocker(cbCMD);
        cbCMD->clear();
        cbCMD->addItems(folders);
        cbCMD->setCurrentIndex(-1);
        cbCMD->setEditText(typed);
    }
    // Once the list is new, the box and button are matched again to the folder in the tree.
    if (FT->currentIndex().isValid())
        selectionChanged(FT->currentIndex());
}

// ---- opening -----------------------------------------------------------------

bool TfrmExplorer::OpenFile(const QString &path)
{
    // A pipe or a device would hold the window while it is read: refused up front.
    const Korvex::TReadableCheck check = Korvex::CheckReadableFile(path);
    if (!check) {
        report(check.error);
        return false;
    }
    // Without an editor manager nothing opens and the result is false.
    return EditorManager && EditorManager->OpenFileAuto(path);
}

void TfrmExplorer::report(const QString &text)
{
    // Says nothing when there is no document host or no text.
    if (DocumentHost && !text.isEmpty())
        DocumentHost->ShowNotification(text);
}

void TfrmExplorer::commandEntered()
{
    const QString path = ExplorerPath(cbCMD->currentText());
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    // A path that does not exist is dropped without any message.
    if (!info.exists())
        return;
    if (info.isDir())
        ShowFolder(path);
    else
        OpenFile(path);
}

void TfrmExplorer::itemEntered(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (!FModel->IsFolder(index)) {
        OpenFile(FModel->FilePath(index));
        return;
    }
    // Enter on a folder opens or closes it by one level.
    FT->setExpanded(index, !FT->isExpanded(index));
    FT->scrollTo(index);
}

bool TfrmExplorer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in the tree is consumed so the view does no default action of its own; other keys
        // and watched objects go to the base filter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == FT) {
                itemEntered(FT->currentIndex());
                return true;
            }
        }
    }
    return TfrmTool::eventFilter(watched, event);
}

// ---- ShowFolder --------------------------------------------------------------

void TfrmExplorer::ShowFolder(const QString &path)
{
    const QString target = ExplorerPath(path);
    // Clearing FTarget also abandons any walk still running.
    if (target.isEmpty() || !QFileInfo(target).isDir()) {
        FTarget.clear();
        report(Korvex::Tr("Folder \"%1\" does not exist.").arg(path));
        return;
    }
    FTarget = target;
    // The walk starts at the model root that holds the target.
    FWalk = FModel->RootFor(target);
    FWalkRefreshed = false;
    if (!FWalk.isValid()) {
        failShowFolder(Korvex::Tr("Folder \"%1\" does not exist.").arg(path));
        return;
    }
    continueShowFolder();
}

// Steps down from the walk's folder towards the target, one folder read at a time.
void TfrmExplorer::continueShowFolder()
{
    while (!FTarget.isEmpty()) {
        const QString here = FModel->FilePath(FWalk);
        // The target too is read before it counts as shown, so its files are there.
        if (!FModel->IsLoaded(FWalk)) {
            // A folder already being read is not asked for again; the walk waits for its
            // FolderLoaded.
            if (!FModel->IsLoading(FWalk))
                FModel->Load(FWalk);
            return; // folderLoaded goes on
        }
        if (here == FTarget) {
            const QString reached = FTarget;
            FTarget.clear();
            FT->setCurrentIndex(FWalk);
            FT->expand(FWalk);
            FT->scrollTo(FWalk);
            emit FolderShown(reached);
            return;
        }
        // With here "/usr" and target "/usr/share/doc", rest is "share/doc" and name is "share".
        // The root "/" has no separator of its own to skip, so only one character is cut.
        const QString rest = here == QLatin1String("/") ? FTarget.mid(1) : FTarget.mid(here.size() + 1);
        const QString name = rest.section(QLatin1Char('/'), 0, 0);
        const QModelIndex child = FModel->Child(FWalk, name);
        if (child.isValid() && FModel->IsFolder(child)) {
            FWalk = child;
            FWalkRefreshed = false;
            continue;
        }
        // Each folder gets one extra read; FWalkRefreshed is cleared at every step down.
        if (FWalkRefreshed) {
            failShowFolder(Korvex::Tr("Folder \"%1\" does not exist.").arg(FTarget));
            return;
        }
        // Made since the folder was read: read it again once.
        FWalkRefreshed = true;
        // The walk goes on when the model reports this folder as read.
        FModel->Refresh(FWalk);
        return;
    }
}

void TfrmExplorer::folderLoaded(const QModelIndex &folder, const QString &error)
{
    // Reports for other folders, or arriving when no walk is running, are ignored.
    if (FTarget.isEmpty() || folder != FWalk)
        return;
    if (!error.isEmpty()) {
        failShowFolder(error);
        return;
    }
    continueShowFolder();
}

void TfrmExplorer::failShowFolder(const QString &message)
{
    // With both cleared, later folder reports no longer resume the walk.
    FTarget.clear();
    FWalk = QPersistentModelIndex();
    report(message);
}
