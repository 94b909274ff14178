#pragma once

#include <QString>
#include <QStringList>

namespace Korvex {

// The recovery journals of one running instance: a folder of its own under the
// recovery root, with a lock file held (flock) for as long as the instance
// lives. A folder whose lock can be taken belongs to an instance that is gone.
class TJournalFolder {
public:
    TJournalFolder() = default;
    ~TJournalFolder();
    TJournalFolder(const TJournalFolder &) = delete;
    TJournalFolder &operator=(const TJournalFolder &) = delete;

    // Creates and locks a new folder under root; false when that fails.
    bool Create(const QString &root);
    bool IsOpen() const { return FLock >= 0; }
    QString Path() const { return FPath; } // ends with "/"
    // Unlocks and removes the folder with whatever it still holds (clean exit).
    void Remove();

    // Folders under root left by instances that are gone. Each is locked by
    // the caller's TOrphanFolder while it is taken over, so two starting
    // instances never restore the same journals.
    static QStringList OrphanCandidates(const QString &root, const QString &own);

private:
    QString FPath;
    int FLock = -1;
};

// An orphan folder locked for taking over its journals.
class TOrphanFolder {
public:
    explicit TOrphanFolder(const QString &path);
    ~TOrphanFolder();
    TOrphanFolder(const TOrphanFolder &) = delete;
    TOrphanFolder &operator=(const TOrphanFolder &) = delete;
    bool IsLocked() const { return FLock >= 0; }
    // Removes the folder if nothing but the lock is left in it.
    void RemoveIfEmpty();

private:
    QString FPath;
    int FLock = -1;
};

} // namespace Korvex
