#pragma once

#include "marks/HistoryMarks.h"

#include <QObject>
#include <QString>

class QThreadPool;

#include <array>
#include <functional>

// The three position lists of the program, each kept in its own file of the data
// folder: recent files, favourites and recent projects. Every change is written
// at once and the other instances are told (OnNotify) so they re-load; inside a
// batch (closing many documents, the program's end) each file is written and the
// others told once, when the batch ends. The writes (each flushed to disk, which
// takes far longer than the change) run in order on a thread of their own; the
// others are told once they are done.
class THistoryLists : public QObject {
    Q_OBJECT
public:
    enum TKind { hlHistory = 0, hlFavorites = 1, hlProjects = 2 };
    static constexpr int KindCount = 3;

    explicit THistoryLists(QObject *parent = nullptr);
    ~THistoryLists() override;

    // The data folder; the files are "history.cfg", "favorites.cfg", "projects.cfg".
    void SetFolder(const QString &folder);
    QString FileName(TKind kind) const;

    THistoryMarks &List(TKind kind) { return FLists[kind]; }
    const THistoryMarks &List(TKind kind) const { return FLists[kind]; }
    // The entry of a file (exact name), or null.
    const THistoryMarkItem *Find(TKind kind, const QString &fileName) const;

    // Reads all three files. A missing file leaves its list as it is; a damaged
    // one is set aside as "<name>.damaged" (numbered when taken) so that the next
    // write does not bury it, and its readable entries are kept.
    void LoadAll();
    // The fields of item go to the top entry of its file, stamped with the time.
    void Record(TKind kind, const THistoryMarkItem &item);
    // Removes the file's entry (exact name first, else ignoring letter case).
    bool Remove(TKind kind, const QString &fileName);
    void Clear(TKind kind);

    void BeginBatch();
    void EndBatch();
    // Waits until every change is on disk and the others have been told.
    void WaitForWrites();

    // Where a damaged file was set aside by the last LoadAll, per list; empty if none.
    QString DamagedCopy(TKind kind) const { return FDamagedCopies[kind]; }

    // Tells every running instance to re-load the lists.
    std::function<void()> OnNotify;

signals:
    // The entries of a list changed (a change here or a re-load).
    void Changed(int kind);

private:
    void store(TKind kind);
    void setAside(TKind kind);
    void write(TKind kind);
    void notifyAfterWrites();
    void deliverNotify();

    std::array<THistoryMarks, KindCount> FLists;
    std::array<QString, KindCount> FDamagedCopies;
    QString FFolder;
    int FBatch = 0;
    std::array<bool, KindCount> FDirty{};
    bool FNotifyPending = false;
    // A notification waits behind writes still running.
    bool FNotifyQueued = false;
    QThreadPool *FWriter = nullptr;
};

// The program's lists, set by the command module while it exists.
inline THistoryLists *HistoryLists = nullptr;

// Keeps a batch open for its lifetime.
class THistoryBatch {
public:
    explicit THistoryBatch(THistoryLists *lists)
        : FLists(lists)
    {
        if (FLists)
            FLists->BeginBatch();
    }
    ~THistoryBatch()
    {
        if (FLists)
            FLists->EndBatch();
    }
    THistoryBatch(const THistoryBatch &) = delete;
    THistoryBatch &operator=(const THistoryBatch &) = delete;

private:
    THistoryLists *FLists;
};
