/*
 * Shares one QFileSystemWatcher among all file watches and turns its events into Poke calls. Add
 * and Remove keep three indexes in step: the file of each watch, the watches of each file and the
 * watches of each folder. A file event pokes that file's watches at once. A folder event stops
 * watching the folder and marks it dirty, and GatherMs later lookAtFolders watches it again and
 * pokes every watch in it. The watches call Rearm when they look, which keeps the file watch on
 * the file's current inode.
 */
#include "documents/FileWatchHub.h"

#include "documents/FileWatch.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

namespace Korvex {

namespace {
// The QPointer turns null once the hub, a child of the application, is deleted, so Existing then
// returns nullptr instead of a dangling pointer.
QPointer<TFileWatchHub> &hub()
{
    static QPointer<TFileWatchHub> instance;
    return instance;
}
} // namespace

TFileWatchHub *TFileWatchHub::Instance()
{
    // Made lazily on the first call, owned by the application object.
    if (!hub())
        hub() = new TFileWatchHub(QCoreApplication::instance());
    return hub();
}

TFileWatchHub *TFileWatchHub::Existing() { return hub(); }

TFileWatchHub::TFileWatchHub(QObject *parent)
    : QObject(parent)
{
    FGather.setSingleShot(true);
    FGather.setInterval(GatherMs);
    connect(&FGather, &QTimer::timeout, this, &TFileWatchHub::lookAtFolders);
    connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, &TFileWatchHub::fileChanged);
    connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, &TFileWatchHub::directoryChanged);
}

void TFileWatchHub::Add(TFileWatch *watch, const QString &file)
{
    const QString folder = QFileInfo(file).absolutePath();
    FFileOf.insert(watch, file);
    FByFile[file].append(watch);
    // A folder gets one entry per watch, so it is watched when its first watch arrives and is let
    // go only when its last watch leaves.
    FByFolder[folder].append(watch);
    if (FByFolder[folder].size() == 1)
        watchPath(folder);
    // Arms the file itself if it exists now; a missing file is armed by a later Rearm.
    Rearm(file, TFileIdentity::Of(file));
}

void TFileWatchHub::Remove(TFileWatch *watch)
{
    const auto found = FFileOf.constFind(watch);
    if (found == FFileOf.cend())
        return;
    const QString file = *found;
    const QString folder = QFileInfo(file).absolutePath();
    FFileOf.erase(found);
    QList<TFileWatch *> &byFile = FByFile[file];
    byFile.removeOne(watch);
    if (byFile.isEmpty()) {
        FByFile.remove(file);
        // remove returns how many entries it took out, so only a path that was really armed is
        // handed back to the watcher.
        if (FArmed.remove(file))
            FWatcher.removePath(file);
    }
    QList<TFileWatch *> &byFolder = FByFolder[folder];
    byFolder.removeOne(watch);
    if (byFolder.isEmpty()) {
        FByFolder.remove(folder);
        // Dropping the dirty mark keeps lookAtFolders from watching again a folder that no
        // document is in.
        FDirtyFolders.remove(folder);
        FWatcher.removePath(folder);
    }
}

void TFileWatchHub::Rearm(const QString &file, const TFileIdentity &now)
{
    if (!FByFile.contains(file))
        return;
    const auto armed = FArmed.constFind(file);
    // A gone file cannot be watched: its entry is dropped so that a later Rearm, once the file
    // exists again, adds it anew.
    if (!now.Exists) {
        if (armed != FArmed.cend()) {
            FWatcher.removePath(file);
            FArmed.erase(armed);
        }
        return;
    }
    if (armed != FArmed.cend() && *armed == now.Inode)
        return;
    // The watch follows the old file after a replacement: it goes to the new one.
    if (armed != FArmed.cend())
        FWatcher.removePath(file);
    // Recorded only when addPath succeeds, so a failed add is tried again on the next Rearm.
    if (FWatcher.addPath(file))
        FArmed.insert(file, now.Inode);
}

void TFileWatchHub::watchPath(const QString &path)
{
    if (QFileInfo::exists(path))
        FWatcher.addPath(path);
}

void TFileWatchHub::fileChanged(const QString &path)
{
    // A deleted or replaced file's watch is gone; the next look arms it again.
    if (!FWatcher.files().contains(path))
        FArmed.remove(path);
    const QList<TFileWatch *> watches = FByFile.value(path);
    for (TFileWatch *watch : watches)
        watch->Poke();
}

void TFileWatchHub::directoryChanged(const QString &path)
{
    if (!FByFolder.contains(path))
        return;
    // Until the documents have looked, more events would only repeat this one:
    // the folder is watched again when they look, and the look itself misses nothing.
    FWatcher.removePath(path);
    FDirtyFolders.insert(path);
    if (!FGather.isActive())
        FGather.start();
}

void TFileWatchHub::lookAtFolders()
{
    // Takes the set and leaves it empty, so IsGathering turns false and a folder event during the
    // pokes starts a new gathering.
    const QSet<QString> folders = std::exchange(FDirtyFolders, {});
    for (const QString &folder : folders) {
        // Watching the folder again before poking means a change made after a watch looks still
        // raises an event.
        watchPath(folder);
        const QList<TFileWatch *> watches = FByFolder.value(folder);
        for (TFileWatch *watch : watches)
            watch->Poke();
    }
}

} // namespace Korvex
