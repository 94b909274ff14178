#pragma once

#include "tools/ToolForm.h"

#include <QPersistentModelIndex>
#include <QString>

class QComboBox;
class QToolButton;
class QTreeView;
class TExplorerModel;

// The explorer panel: a folder tree of the home, desktop, file-system and volume
// roots whose files are filtered by the chosen file type, a box that jumps to a
// typed folder or a favourite one, and a button that adds the selected folder to
// the favourites or removes it. Files open as documents on a double click or
// Enter; only regular files are opened.
class TfrmExplorer : public TfrmTool {
    Q_OBJECT
public:
    explicit TfrmExplorer(QWidget *parent = nullptr);
    ~TfrmExplorer() override;

    void ApplyTheme() override;

    // Selects the folder (reading each folder on the way and the folder itself),
    // opens it one level and scrolls it into view. "~" is the home folder. A path
    // that is not a folder leaves the selection as it was and is reported.
    void ShowFolder(const QString &path);
    // A ShowFolder is still waiting for folders to be read.
    bool IsShowingFolder() const { return !FTarget.isEmpty(); }

    // The file types' filter ("description|mask|..."): one entry of the filter
    // box each; the last one is chosen when none was.
    void SetFilter(const QString &filter);
    // The favourite folders of the settings, into the folder box.
    void LoadFavorites();

    // The folder selected last in the tree (empty at first).
    QString CurrentPath() const { return FCurrentPath; }
    // Opens a file as a document when it is a regular file, else says why not.
    static bool OpenFile(const QString &path);

    QComboBox *cbCMD = nullptr;
    QToolButton *bnFavorites = nullptr;
    QTreeView *FT = nullptr;
    QComboBox *cbFilter = nullptr;
    TExplorerModel *Model() const { return FModel; }

signals:
    // ShowFolder reached its folder.
    void FolderShown(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectionChanged(const QModelIndex &current);
    void favoritesClicked();
    void commandEntered();
    void itemEntered(const QModelIndex &index);
    void filterChosen(int index);
    void continueShowFolder();
    void folderLoaded(const QModelIndex &folder, const QString &error);
    void failShowFolder(const QString &message);
    static void report(const QString &text);

    TExplorerModel *FModel = nullptr;
    QString FCurrentPath;
    bool FAdds = true;
    // ShowFolder's walk: the folder sought, where the walk stands, and whether
    // that folder was already read again once because a name was missing.
    QString FTarget;
    QPersistentModelIndex FWalk;
    bool FWalkRefreshed = false;
};

// The panel while it exists.
inline TfrmExplorer *frmExplorer = nullptr;
