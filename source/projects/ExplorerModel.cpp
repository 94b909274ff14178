/*
 * Keeps the explorer's tree as owned nodes under an invisible root, whose children are the roots,
 * and hands views indexes that carry the node pointer, with each node's row kept equal to its
 * position among its parent's children. A folder is listed on a worker: startListing files the
 * lister's ticket in FListings, takeBatch appends each batch on a first read or collects it in
 * pending on a re-read, and finishListing merges that pending listing into the rows. The merge
 * keeps unchanged rows, and with them the subtrees opened below them. FListings holds raw node
 * pointers, so cancelBelow must run before any node is destroyed.
 */
#include "projects/ExplorerModel.h"

#include "documents/FileIcon.h"
#include "platform/Tr.h"

#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>

// The state only moves forward: stNew means never listed, stLoading means the first listing is
// running, and stLoaded means it has been listed at least once. A re-read leaves stLoaded in place
// and sets reading instead.
struct TExplorerModel::TNode {
    enum TState { stNew, stLoading, stLoaded };
    QString name;  // the caption of a root
    QString path;  // roots only; the others join their parent's
    bool folder = false;
    TState state = stNew;
    bool reading = false; // a listing that will be merged rather than appended
    // Always this node's index in parent->children; every insertion or removal calls renumber,
    // because the view's indexes are built from it.
    int row = 0;
    TNode *parent = nullptr;
    // Zero while no listing runs; otherwise it is this node's key in FListings.
    quint64 ticket = 0;
    TFolderEntries pending;
    std::vector<std::unique_ptr<TNode>> children;
};

namespace {

// Runs of changes beyond this make a merge replace the whole section: each run
// renumbers the rows after it.
constexpr int MaxMergeRuns = 64;

// "/" needs its own case, since folder + "/" would be "//". Otherwise "/home/a" lies under
// "/home", but "/homework" does not.
bool isUnder(const QString &path, const QString &folder)
{
    if (folder == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

TExplorerModel::TExplorerModel(QObject *parent)
    : QAbstractItemModel(parent)
    , FLister(new TFolderLister(this))
    , FRoot(std::make_unique<TNode>())
    , FMask(TMaskList::Compile(QStringLiteral("*.*"), TMaskDot::TrailingDotStarOptional))
{
    // The invisible root counts as already listed, so Load and fetchMore never try to read it, and
    // hasChildren answers from its children alone.
    FRoot->folder = true;
    FRoot->state = TNode::stLoaded;
    const QIcon platformFolder = QFileIconProvider().icon(QFileIconProvider::Folder);
    FFolderIcon = QIcon::fromTheme(QStringLiteral("folder"), platformFolder);
    connect(FLister, &TFolderLister::Batch, this, &TExplorerModel::takeBatch);
    connect(FLister, &TFolderLister::Finished, this, &TExplorerModel::finishListing);
    // This comes after the connections, so the lister's signals already reach this model.
    SetRoots(DefaultRoots());
}

TExplorerModel::~TExplorerModel() = default;

QList<TExplorerModel::TRoot> TExplorerModel::DefaultRoots()
{
    QList<TRoot> roots;
    const QString home = QDir::homePath();
    roots << TRoot{Korvex::Tr("Home Folder"), home};
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // No Desktop entry is added when it is the home folder itself or is not an existing folder.
    if (!desktop.isEmpty() && desktop != home && QFileInfo(desktop).isDir())
        roots << TRoot{Korvex::Tr("Desktop"), desktop};
    roots << TRoot{Korvex::Tr("File System"), QStringLiteral("/")};
    // Volumes mounted by the user; the system's own mounts are reached from "/".
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        // "/" is already the File System root, so it is skipped here rather than added twice.
        if (!volume.isValid() || !volume.isReady() || root == QLatin1String("/") || !QFileInfo(root).isDir())
            continue;
        // Only mounts under /media, /mnt or /run/media become roots; any other mount is reached by
        // browsing from "/".
        const bool removable = root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/mnt/"))
                               || root.startsWith(QLatin1String("/run/media/"));
        if (!removable)
            continue;
        const QString name = volume.displayName();
        // A volume named "USB" at /media/x gets the caption "USB (/media/x)"; with no name, or a
        // name equal to its path, the path alone is shown.
        roots << TRoot{name.isEmpty() || name == root ? root : QStringLiteral("%1 (%2)").arg(name, root), root};
    }
    return roots;
}

void TExplorerModel::SetRoots(const QList<TRoot> &roots)
{
    beginResetModel();
    // Listings of the old tree are cancelled before its nodes are freed; otherwise FListings would
    // still point at them.
    cancelBelow(FRoot.get());
    FRoot->children.clear();
    for (const TRoot &root : roots) {
        auto node = std::make_unique<TNode>();
        node->name = root.caption;
        // Cleaned paths make RootFor and isUnder compare like with like: "/a/b/" becomes "/a/b".
        node->path = QDir::cleanPath(root.path);
        node->folder = true;
        node->parent = FRoot.get();
        node->row = int(FRoot->children.size());
        FRoot->children.push_back(std::move(node));
    }
    endResetModel();
}

void TExplorerModel::SetFileMask(const TMaskList &mask)
{
    FMask = mask;
    // Every folder read so far shows the new mask, not just the next one opened.
    std::vector<TNode *> stack{FRoot.get()};
    // This is a depth-first walk that goes only into folders already read. Folders still stNew are
    // skipped, because startListing reads FMask when they are first opened.
    while (!stack.empty()) {
        TNode *node = stack.back();
        stack.pop_back();
        for (const auto &child : node->children)
            if (child->folder && child->state != TNode::stNew)
                stack.push_back(child.get());
        if (node != FRoot.get() && node->state != TNode::stNew)
            Refresh(indexOf(node));
    }
}

TExplorerModel::TNode *TExplorerModel::nodeOf(const QModelIndex &index) const
{
    // An invalid index stands for the invisible root, so top-level queries see the roots as its
    // children.
    return index.isValid() ? static_cast<TNode *>(index.internalPointer()) : FRoot.get();
}

QModelIndex TExplorerModel::indexOf(TNode *node) const
{
    return !node || node == FRoot.get() ? QModelIndex() : createIndex(node->row, 0, node);
}

QString TExplorerModel::pathOf(const TNode *node) const
{
    if (!node || node == FRoot.get())
        return {};
    // Only roots store a full path; below them the path is built up through the parents. A child
    // "etc" of root "/" becomes "/etc", not "//etc".
    if (node->parent == FRoot.get())
        return node->path;
    const QString folder = pathOf(node->parent);
    return folder.endsWith(QLatin1Char('/')) ? folder + node->name : folder + QLatin1Char('/') + node->name;
}

QString TExplorerModel::FilePath(const QModelIndex &index) const
{
    return pathOf(index.isValid() ? nodeOf(index) : nullptr);
}

bool TExplorerModel::IsFolder(const QModelIndex &index) const
{
    return index.isValid() && nodeOf(index)->folder;
}

bool TExplorerModel::IsLoaded(const QModelIndex &index) const
{
    // A folder being read again is still stLoaded, but it does not count as loaded until its merge
    // is done.
    return nodeOf(index)->state == TNode::stLoaded && !nodeOf(index)->reading;
}

bool TExplorerModel::IsLoading(const QModelIndex &index) const
{
    // This is true during the first read and during any re-read, since the ticket is nonzero in
    // both cases.
    return nodeOf(index)->ticket != 0;
}

void TExplorerModel::Load(const QModelIndex &index)
{
    TNode *node = nodeOf(index);
    // A folder that is already loading or loaded is left alone; only Refresh reads it again.
    if (node->folder && node->state == TNode::stNew)
        startListing(node);
}

void TExplorerModel::Refresh(const QModelIndex &index)
{
    TNode *node = nodeOf(index);
    // The invisible root, which has an invalid index, and files are never read.
    if (!index.isValid() || !node->folder)
        return;
    if (node->state == TNode::stNew) {
        startListing(node);
        return;
    }
    // A listing under way is dropped: its batches would be merged with a stale mask.
    if (node->ticket)
        FLister->Cancel(node->ticket);
    // With reading set, batches are gathered in pending instead of being appended. The old rows
    // stay on screen until the whole new listing can be merged.
    node->reading = true;
    startListing(node);
}

void TExplorerModel::startListing(TNode *node)
{
    if (node->ticket)
        FLister->Cancel(node->ticket);
    // This drops the old ticket's entry, so late batches for it are ignored in takeBatch.
    FListings.remove(node->ticket);
    // Leftovers of a cancelled re-read must not be merged together with the new listing.
    node->pending.clear();
    if (node->state == TNode::stNew)
        node->state = TNode::stLoading;
    // The listing uses the mask as it is now; a later SetFileMask reads the folder again.
    node->ticket = FLister->List(pathOf(node), FMask);
    FListings.insert(node->ticket, node);
}

void TExplorerModel::takeBatch(quint64 ticket, const TFolderEntries &entries)
{
    // Tickets that were cancelled or replaced are gone from FListings, so their queued batches are
    // dropped here.
    TNode *node = FListings.value(ticket);
    if (!node)
        return;
    if (node->reading)
        node->pending += entries;
    else
        appendRows(node, entries);
}

void TExplorerModel::finishListing(quint64 ticket, const QString &error)
{
    // Taking the ticket out ends its lookups; a second Finished for it would find nothing.
    TNode *node = FListings.take(ticket);
    if (!node)
        return;
    node->ticket = 0;
    if (node->reading) {
        node->reading = false;
        // A folder that cannot be read any more keeps what it showed.
        if (error.isEmpty())
            mergeRows(node, node->pending);
        node->pending.clear();
    }
    // A folder that could not be read is still marked loaded, so Load does not keep retrying it.
    node->state = TNode::stLoaded;
    const QModelIndex index = indexOf(node);
    // The arrow goes when the folder turned out empty.
    emit dataChanged(index, index);
    // The index is invalid only for the invisible root, which is never listed.
    emit FolderLoaded(index, error);
}

void TExplorerModel::appendRows(TNode *node, const TFolderEntries &entries)
{
    if (entries.isEmpty())
        return;
    // A first listing's batches come from one sorted list and arrive in order. Appending them
    // therefore keeps the children sorted, which Child's binary search and the merge both rely on.
    const int first = int(node->children.size());
    beginInsertRows(indexOf(node), first, first + int(entries.size()) - 1);
    node->children.reserve(node->children.size() + entries.size());
    for (const TFolderEntry &entry : entries) {
        auto child = std::make_unique<TNode>();
        child->name = entry.name;
        child->folder = entry.folder;
        child->parent = node;
        child->row = int(node->children.size());
        node->children.push_back(std::move(child));
    }
    endInsertRows();
}

// The folders and the files are merged apart: a new mask changes only the files,
// and the folders (with what is open below them) stay as they were.
void TExplorerModel::mergeRows(TNode *node, const TFolderEntries &entries)
{
    // Children are sorted with folders first, so the first non-folder splits the folder and file
    // sections, in the old rows and in the new entries alike.
    const auto firstOldFile = std::find_if(node->children.begin(), node->children.end(),
                                           [](const auto &child) { return !child->folder; });
    const int oldFolders = int(firstOldFile - node->children.begin());
    const auto firstNewFile = std::find_if(entries.begin(), entries.end(), [](const auto &e) { return !e.folder; });
    const qsizetype newFolders = firstNewFile - entries.begin();
    // The folder section is merged first; the row count it returns is where the file section
    // starts once its own rows have been removed or inserted.
    const int filesFrom = mergeSection(node, 0, oldFolders, entries, 0, newFolders);
    mergeSection(node, filesFrom, int(node->children.size()), entries, newFolders, entries.size());
}

namespace {

// Lets a node be compared with a listing entry by name and by whether it is a folder.
TFolderEntry entryOf(const auto &node)
{
    return TFolderEntry{node->name, node->folder};
}

} // namespace

// Rows [from, to) of the node become entries [newFrom, newTo) in as few runs of
// removals and insertions as the two sorted lists allow; returns the section's new end.
int TExplorerModel::mergeSection(TNode *node, int from, int to, const TFolderEntries &entries, qsizetype newFrom,
                                 qsizetype newTo)
{
    auto &children = node->children;
    const auto makeNode = [node](const TFolderEntry &entry) {
        auto child = std::make_unique<TNode>();
        child->name = entry.name;
        child->folder = entry.folder;
        child->parent = node;
        return child;
    };
    // A dry run counts the runs first.
    int runs = 0;
    {
        // The dry run counts each switch between removing and inserting as a new run. Old [a,b,c]
        // against new [a,c,d] removes b (run 1), matches c, then inserts d (run 2).
        int previous = 0; // 1 removal, 2 insertion
        int i = from;
        qsizetype j = newFrom;
        while (i < to || j < newTo) {
            // Rows equal to their entry are kept as they are, together with their children.
            if (i < to && j < newTo && entryOf(children[size_t(i)]) == entries.at(j)) {
                ++i, ++j, previous = 0;
                continue;
            }
            // An old row goes when the new list is used up or when the row sorts before the next
            // entry. Otherwise the entry is missing from the old rows and is inserted.
            const bool remove = j >= newTo || (i < to && FolderEntryLess(entryOf(children[size_t(i)]), entries.at(j)));
            const int op = remove ? 1 : 2;
            if (op != previous)
                ++runs;
            previous = op;
            remove ? ++i : ++j;
        }
    }
    // No runs means the section already matches, so nothing is emitted and the end stays the same.
    if (runs == 0)
        return to;
    const QModelIndex parentIndex = indexOf(node);
    // Above MaxMergeRuns the section is cleared and refilled in two steps. Opened subfolders
    // inside it are lost, but the view gets far fewer signals.
    if (runs > MaxMergeRuns) {
        if (to > from) {
            beginRemoveRows(parentIndex, from, to - 1);
            // Listings under the rows about to go are cancelled while their nodes still exist.
            for (int n = from; n < to; ++n)
                cancelBelow(children[size_t(n)].get());
            children.erase(children.begin() + from, children.begin() + to);
            // The rows after the removed block move up; they must be renumbered before the view
            // hears the removal has ended.
            renumber(node, from);
            endRemoveRows();
        }
        const int count = int(newTo - newFrom);
        if (count > 0) {
            beginInsertRows(parentIndex, from, from + count - 1);
            std::vector<std::unique_ptr<TNode>> added;
            added.reserve(size_t(count));
            for (qsizetype j = newFrom; j < newTo; ++j)
                added.push_back(makeNode(entries.at(j)));
            children.insert(children.begin() + from, std::make_move_iterator(added.begin()),
                            std::make_move_iterator(added.end()));
            renumber(node, from);
            endInsertRows();
        }
        // The section now holds exactly count rows starting at from.
        return from + count;
    }
    int i = from;
    qsizetype j = newFrom;
    while (i < to || j < newTo) {
        if (i < to && j < newTo && entryOf(children[size_t(i)]) == entries.at(j)) {
            ++i, ++j;
            continue;
        }
        if (j >= newTo || (i < to && FolderEntryLess(entryOf(children[size_t(i)]), entries.at(j)))) {
            // The removal is widened over every old row that sorts before the current entry, so a
            // run of removals becomes one beginRemoveRows.
            int k = i;
            while (k < to && (j >= newTo || FolderEntryLess(entryOf(children[size_t(k)]), entries.at(j))))
                ++k;
            beginRemoveRows(parentIndex, i, k - 1);
            for (int n = i; n < k; ++n)
                cancelBelow(children[size_t(n)].get());
            children.erase(children.begin() + i, children.begin() + k);
            renumber(node, i);
            endRemoveRows();
            // The section's end moves back by the number of rows removed; i stays put, since the
            // next row has slid into place.
            to -= k - i;
            continue;
        }
        qsizetype k = j;
        // Likewise, every entry that sorts before the current old row (or every remaining entry
        // once the old rows are used up) is inserted as one block.
        while (k < newTo && (i >= to || FolderEntryLess(entries.at(k), entryOf(children[size_t(i)]))))
            ++k;
        const int count = int(k - j);
        beginInsertRows(parentIndex, i, i + count - 1);
        std::vector<std::unique_ptr<TNode>> added;
        for (qsizetype n = j; n < k; ++n)
            added.push_back(makeNode(entries.at(n)));
        children.insert(children.begin() + i, std::make_move_iterator(added.begin()),
                        std::make_move_iterator(added.end()));
        renumber(node, i);
        endInsertRows();
        // The cursor steps past the inserted rows, which already match their entries.
        i += count;
        to += count;
        j = k;
    }
    return to;
}

void TExplorerModel::renumber(TNode *node, int from)
{
    // Rows before from keep their positions, so only the tail needs new numbers.
    for (int i = from; i < int(node->children.size()); ++i)
        node->children[size_t(i)]->row = i;
}

void TExplorerModel::cancelBelow(TNode *node)
{
    // The whole subtree is cleared so no FListings entry outlives its node; only folders can have
    // children, so files are not visited.
    if (node->ticket) {
        FLister->Cancel(node->ticket);
        FListings.remove(node->ticket);
        node->ticket = 0;
    }
    for (const auto &child : node->children)
        if (child->folder)
            cancelBelow(child.get());
}

QModelIndex TExplorerModel::RootFor(const QString &path) const
{
    // When roots nest, the deepest one wins. "/media/x/doc" lies under both "/" and "/media/x" and
    // goes to the latter, since its path is longer.
    const TNode *best = nullptr;
    for (const auto &root : FRoot->children)
        if (isUnder(path, root->path) && (!best || root->path.size() > best->path.size()))
            best = root.get();
    return best ? createIndex(best->row, 0, const_cast<TNode *>(best)) : QModelIndex();
}

QModelIndex TExplorerModel::Child(const QModelIndex &parent, const QString &name) const
{
    TNode *node = nodeOf(parent);
    // Sorted: a binary search among the folders, then among the files.
    for (const bool folder : {true, false}) {
        const TFolderEntry wanted{name, folder};
        const auto it = std::lower_bound(node->children.begin(), node->children.end(), wanted,
                                         [](const auto &child, const TFolderEntry &e) {
                                             return FolderEntryLess(TFolderEntry{child->name, child->folder}, e);
                                         });
        if (it != node->children.end() && (*it)->name == name && (*it)->folder == folder)
            return createIndex((*it)->row, 0, it->get());
    }
    return {};
}

QModelIndex TExplorerModel::index(int row, int column, const QModelIndex &parent) const
{
    const TNode *node = nodeOf(parent);
    // The model has one column; any other column or row is answered with an invalid index.
    if (column != 0 || row < 0 || row >= int(node->children.size()))
        return {};
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex TExplorerModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    // Roots return the invalid index, because indexOf maps the invisible root to it.
    return indexOf(nodeOf(child)->parent);
}

int TExplorerModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children, as the item-model rules ask for the other columns.
    if (parent.column() > 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int TExplorerModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TExplorerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TNode *node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return node->name;
    case Qt::DecorationRole:
        return iconFor(node);
    case Qt::ToolTipRole:
        return node->parent == FRoot.get() ? QDir::toNativeSeparators(node->path) : QVariant();
    case PathRole:
        return pathOf(node);
    case FolderRole:
        return node->folder;
    default:
        return {};
    }
}

bool TExplorerModel::hasChildren(const QModelIndex &parent) const
{
    const TNode *node = nodeOf(parent);
    if (!node->folder)
        return false;
    // A folder not yet fully read claims to have children, so the view shows an expand arrow. Once
    // read, only a non-empty folder keeps one.
    return node->state != TNode::stLoaded || !node->children.empty();
}

bool TExplorerModel::canFetchMore(const QModelIndex &parent) const
{
    const TNode *node = nodeOf(parent);
    // Only a folder never read can fetch; one being listed already receives its rows by batches.
    return node->folder && node->state == TNode::stNew;
}

void TExplorerModel::fetchMore(const QModelIndex &parent)
{
    Load(parent);
}

QIcon TExplorerModel::iconFor(const TNode *node) const
{
    if (node->folder)
        return FFolderIcon;
    // One icon per kind of name: the icon theme is asked once per extension.
    const qsizetype dot = node->name.lastIndexOf(QLatin1Char('.'));
    // Files are keyed by their lowercased extension: "Readme.TXT" uses ".txt". A name without a
    // dot, or whose only dot comes first, such as ".bashrc", is keyed by the whole name.
    const QString key = dot > 0 ? node->name.mid(dot).toLower() : node->name;
    auto it = FIcons.constFind(key);
    if (it == FIcons.constEnd())
        it = FIcons.insert(key, DocumentIcon(node->name, QFileIconProvider().icon(QFileIconProvider::File)));
    return *it;
}
