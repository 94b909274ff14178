/*
 * Manages one folder per running instance under a recovery root. Each folder is named from the
 * pid, the time and a random number, and holds a lock file under an exclusive non-blocking flock.
 * Create builds the folder under a dot name, locks it, then renames it into view. Remove deletes
 * it on a clean exit, while the destructor only releases the lock and leaves the journals behind.
 * OrphanCandidates lists the other folders, and a TOrphanFolder whose lock can be taken owns a
 * folder whose instance is gone.
 */
#include "recovery/JournalFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Korvex {

namespace {

const QString LockName = QStringLiteral("lock");

int openLock(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder + LockName);
    // O_NOFOLLOW refuses a symlink at the lock path. O_CLOEXEC keeps child processes from
    // inheriting the descriptor and so holding the lock past this instance. O_CREAT means a folder
    // without a lock file gets one.
    return ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

} // namespace

TJournalFolder::~TJournalFolder()
{
    if (FLock >= 0)
        ::close(FLock); // the folder stays: its journals are what a restart restores
}

bool TJournalFolder::Create(const QString &root)
{
    // The pid, the milliseconds since the epoch and a random number, the last two in base 36, keep
    // names apart even when a pid is reused.
    const QString name = QStringLiteral("%1-%2-%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentMSecsSinceEpoch(), 0, 36)
                             .arg(QRandomGenerator::global()->generate(), 0, 36);
    // Made and locked under a hidden name, then shown: another instance looking
    // for orphans never sees it unlocked.
    const QString hidden = QDir(root).filePath(QLatin1Char('.') + name) + QLatin1Char('/');
    const QString path = QDir(root).filePath(name) + QLatin1Char('/');
    if (!QDir().mkpath(hidden))
        return false;
    QFile::setPermissions(hidden, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const int fd = openLock(hidden);
    // The flock belongs to the open file, not its name, so the lock survives the rename. If any
    // step fails, the descriptor is closed and the hidden folder is removed.
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || !QDir().rename(hidden, path)) {
        if (fd >= 0)
            ::close(fd);
        QDir(hidden).removeRecursively();
        return false;
    }
    FLock = fd;
    FPath = path;
    return true;
}

void TJournalFolder::Remove()
{
    if (FPath.isEmpty())
        return;
    // The folder is deleted while the lock is still held, so no other instance sees it existing
    // and unlocked.
    QDir(FPath).removeRecursively();
    if (FLock >= 0)
        ::close(FLock);
    FLock = -1;
    FPath.clear();
}

QStringList TJournalFolder::OrphanCandidates(const QString &root, const QString &own)
{
    QStringList result;
    const QDir dir(root);
    // Without QDir::Hidden, dot-named folders are not listed, so a folder still under its hidden
    // name during Create never shows up here.
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = dir.filePath(name) + QLatin1Char('/');
        // own must have the same form, root path plus name plus "/", as Path() returns. The folder
        // named "damaged" is never offered.
        if (path != own && name != QLatin1String("damaged"))
            result << path;
    }
    return result;
}

TOrphanFolder::TOrphanFolder(const QString &path) : FPath(path)
{
    const int fd = openLock(path);
    if (fd < 0)
        return;
    // A held lock means the owning instance still runs, so IsLocked stays false.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd); // its instance still runs
        return;
    }
    FLock = fd;
}

TOrphanFolder::~TOrphanFolder()
{
    if (FLock >= 0)
        ::close(FLock);
}

void TOrphanFolder::RemoveIfEmpty()
{
    if (FLock < 0)
        return;
    QDir dir(FPath);
    // The entries must be exactly the lock file. Hidden is included so that dot files also count
    // as leftovers and keep the folder.
    if (dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden) != QStringList{LockName})
        return;
    // The lock file is removed while still locked; the descriptor is closed later by the
    // destructor.
    QFile::remove(FPath + LockName);
    dir.rmdir(FPath);
}

} // namespace Korvex
