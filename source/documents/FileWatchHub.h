#pragma once

#include "platform/FileIdentity.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

namespace Korvex {

class TFileWatch;

// The one system watcher behind every document's file watch: each watched file
// and each of their folders is watched once, however many documents share it. A
// file watch sees writes into the file and dies when the file is replaced; the
// folder watch sees replacements, deletions and new files, but not writes. Folder
// events are gathered for a moment, so a build writing thousands of files beside
// open documents costs one look at each document's file per gathering, and the
// folder is not watched while its events are being gathered.
class TFileWatchHub : public QObject {
    Q_OBJECT
public:
    static TFileWatchHub *Instance();
    // The service if it exists (it ends with the application).
    static TFileWatchHub *Existing();

    // file: an absolute name.
    void Add(TFileWatch *watch, const QString &file);
    void Remove(TFileWatch *watch);
    // Watches the file again when its watch died or now follows a replaced file.
    void Rearm(const QString &file, const TFileIdentity &now);

    // Folder events wait to be looked at.
    bool IsGathering() const { return FGather.isActive() || !FDirtyFolders.isEmpty(); }

    // How long folder events are gathered before the documents look.
    static constexpr int GatherMs = 150;

private:
    explicit TFileWatchHub(QObject *parent);
    void fileChanged(const QString &path);
    void directoryChanged(const QString &path);
    void lookAtFolders();
    void watchPath(const QString &path);

    QFileSystemWatcher FWatcher;
    QHash<QString, QList<TFileWatch *>> FByFile;
    QHash<QString, QList<TFileWatch *>> FByFolder;
    QHash<TFileWatch *, QString> FFileOf;
    // The inode each file watch follows.
    QHash<QString, quint64> FArmed;
    QSet<QString> FDirtyFolders;
    QTimer FGather;
};

} // namespace Korvex
