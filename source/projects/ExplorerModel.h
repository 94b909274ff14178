#pragma once

#include "projects/FolderLister.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>

#include <memory>
#include <vector>

// The explorer's tree: a few roots (home, desktop, the file system, mounted
// volumes) and below them folders and the files that pass the mask. A folder is
// read when the view first opens it, on a worker (TFolderLister), and its rows
// arrive in sorted batches; reading it again merges the new listing, so the
// subfolders a user opened stay open.
class TExplorerModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum TRole { PathRole = Qt::UserRole + 1, FolderRole };
    struct TRoot {
        QString caption;
        QString path;
    };

    explicit TExplorerModel(QObject *parent = nullptr);
    ~TExplorerModel() override;

    // Home, Desktop, the file-system root and the mounted volumes that hold folders.
    static QList<TRoot> DefaultRoots();
    void SetRoots(const QList<TRoot> &roots);

    // Files must match this to be shown; folders always are. Every folder read
    // so far is read again.
    void SetFileMask(const TMaskList &mask);

    QString FilePath(const QModelIndex &index) const;
    bool IsFolder(const QModelIndex &index) const;
    bool IsLoaded(const QModelIndex &index) const;
    bool IsLoading(const QModelIndex &index) const;
    // Reads a folder that was never read; a folder being read is left to finish.
    void Load(const QModelIndex &index);
    // Reads a folder again (or for the first time).
    void Refresh(const QModelIndex &index);
    // The root below which path lies (the deepest one), and the child of a folder by name.
    QModelIndex RootFor(const QString &path) const;
    QModelIndex Child(const QModelIndex &parent, const QString &name) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // A folder's reading ended; error is empty when it was read.
    void FolderLoaded(const QModelIndex &folder, const QString &error);

private:
    struct TNode;
    TNode *nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(TNode *node) const;
    QString pathOf(const TNode *node) const;
    void startListing(TNode *node);
    void takeBatch(quint64 ticket, const TFolderEntries &entries);
    void finishListing(quint64 ticket, const QString &error);
    void appendRows(TNode *node, const TFolderEntries &entries);
    void mergeRows(TNode *node, const TFolderEntries &entries);
    int mergeSection(TNode *node, int from, int to, const TFolderEntries &entries, qsizetype newFrom,
                     qsizetype newTo);
    void renumber(TNode *node, int from);
    void cancelBelow(TNode *node);
    QIcon iconFor(const TNode *node) const;

    TFolderLister *FLister;
    std::unique_ptr<TNode> FRoot;
    QHash<quint64, TNode *> FListings;
    TMaskList FMask;
    mutable QHash<QString, QIcon> FIcons;
    QIcon FFolderIcon;
};
