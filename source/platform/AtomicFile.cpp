#include "platform/AtomicFile.h"

#include "platform/Tr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Korvex {

namespace {

QString errnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

WriteResult failure(const QString &path, int err)
{
    return {false, Tr("Cannot write file \"%1\": %2").arg(QDir::toNativeSeparators(path), errnoText(err))};
}

// Follows symbolic links, so that saving through a link updates its target.
QString resolveTarget(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int depth = 0; depth < 40; ++depth) {
        QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        QString next = info.symLinkTarget();
        if (next.isEmpty())
            return current;
        current = next;
    }
    return current;
}

void syncFolder(const QByteArray &folder)
{
    // Makes a new or renamed entry itself durable.
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

bool writeAll(int fd, const char *data, qint64 size, int &err)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Flushes and closes fd, keeping the first error; ok says whether all before went well.
bool syncAndClose(int fd, bool ok, int &err)
{
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    return ok;
}

// The atomic replacement itself. tempErr is set when no temporary file could be
// made beside the target (nothing was written then).
// body writes the contents to the temporary file; false with errno in err when it fails.
using TBodyWriter = std::function<bool(int fd, int &err)>;

WriteResult replaceAtomically(const QString &path, const QString &target, const TBodyWriter &body, int &tempErr)
{
    const QByteArray targetName = QFile::encodeName(target);
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());

    struct stat old {};
    const bool existed = ::stat(targetName.constData(), &old) == 0;

    QByteArray tmpName;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmpName = folder + "/." + QFileInfo(target).fileName().toLocal8Bit() + ".korvex-"
                  + QByteArray::number(::getpid()) + "-" + QByteArray::number(attempt) + ".tmp";
        fd = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            tempErr = errno;
            return failure(path, errno);
        }
    }
    if (fd < 0) {
        tempErr = EEXIST;
        return failure(path, EEXIST);
    }

    int err = 0;
    bool ok = true;
    if (existed) {
        // Keep what the user set on the file; a different owner may be refused.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd, ::geteuid(), old.st_gid);
        if (::fchmod(fd, old.st_mode & 07777) != 0) {
            err = errno;
            ok = false;
        }
    }
    if (ok)
        ok = body(fd, err);
    ok = syncAndClose(fd, ok, err);
    if (ok && ::rename(tmpName.constData(), targetName.constData()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(tmpName.constData());
        return failure(path, err);
    }
    syncFolder(folder);
    return {true, {}};
}

// Reads a whole file; false with errno in err when it cannot.
bool readAll(const QByteArray &name, QByteArray &contents, int &err)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    contents.clear();
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err = errno;
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        contents.append(buffer, n);
    }
    ::close(fd);
    return true;
}

// A flushed copy of the target's present contents in the backup folder; its
// path, or an empty string with errno in err.
QString makeBackup(const QByteArray &targetName, const QString &target, const QString &backupFolder, int &err)
{
    QByteArray old;
    if (!readAll(targetName, old, err))
        return {};
    errno = 0;
    if (!QDir().mkpath(backupFolder)) {
        err = errno ? errno : EACCES;
        return {};
    }
    const QString base = QDir(backupFolder).filePath(QFileInfo(target).fileName() + QStringLiteral(".backup-")
                                                     + QString::number(::getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = attempt == 0 ? base : base + QLatin1Char('-') + QString::number(attempt);
        const QByteArray encoded = QFile::encodeName(name);
        const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            err = errno;
            return {};
        }
        const bool ok = syncAndClose(fd, writeAll(fd, old.constData(), old.size(), err), err);
        if (!ok) {
            ::unlink(encoded.constData());
            return {};
        }
        syncFolder(QFile::encodeName(QFileInfo(name).absolutePath()));
        return name;
    }
    err = EEXIST;
    return {};
}

// Overwrites the file itself, keeping its inode (and so its other names, owner
// and permissions). Only after a flushed backup copy exists; the copy goes once
// the new contents are on disk.
WriteResult writeInPlace(const QString &path, const QString &target, const QByteArray &data,
                         const QString &backupFolder)
{
    const QByteArray targetName = QFile::encodeName(target);
    const QString shown = QDir::toNativeSeparators(path);
    int err = 0;
    const QString backup = makeBackup(targetName, target, backupFolder, err);
    if (backup.isEmpty())
        return {false, Korvex::Tr("Cannot save \"%1\": no safety copy could be made in \"%2\" (%3). "
                                     "The file was not changed.")
                           .arg(shown, QDir::toNativeSeparators(backupFolder), errnoText(err))};

    const int fd = ::open(targetName.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Nothing was written: the copy is not needed.
        err = errno;
        ::unlink(QFile::encodeName(backup).constData());
        return failure(path, err);
    }
    bool ok = writeAll(fd, data.constData(), data.size(), err);
    if (ok && ::ftruncate(fd, off_t(data.size())) != 0) {
        err = errno;
        ok = false;
    }
    ok = syncAndClose(fd, ok, err);
    if (!ok)
        return {false, Korvex::Tr("Cannot write file \"%1\": %2. Its previous contents are kept in \"%3\".")
                           .arg(shown, errnoText(err), QDir::toNativeSeparators(backup))};
    ::unlink(QFile::encodeName(backup).constData());
    return {true, {}};
}

TBodyWriter bytesWriter(const QByteArray &data)
{
    return [&data](int fd, int &err) { return writeAll(fd, data.constData(), data.size(), err); };
}

} // namespace

WriteResult WriteFileAtomic(const QString &path, const QByteArray &data)
{
    int tempErr = 0;
    return replaceAtomically(path, resolveTarget(path), bytesWriter(data), tempErr);
}

WriteResult WriteFileAtomic(const QString &path, const std::function<void(const TPieceWriter &)> &produce)
{
    int tempErr = 0;
    const TBodyWriter body = [&produce](int fd, int &err) {
        bool ok = true;
        produce([&](QByteArrayView piece) {
            ok = ok && writeAll(fd, piece.data(), piece.size(), err);
            return ok;
        });
        return ok;
    };
    return replaceAtomically(path, resolveTarget(path), body, tempErr);
}

WriteResult WriteDocumentFile(const QString &path, const QByteArray &data, const QString &backupFolder)
{
    const QString target = resolveTarget(path);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat st {};
    const bool regular = ::stat(targetName.constData(), &st) == 0 && S_ISREG(st.st_mode);
    const bool writable = regular && ::access(targetName.constData(), W_OK) == 0;
    // A rename would cut the file off from its other names. (A read-only one the
    // user chose to overwrite anyway can only be replaced.)
    if (writable && st.st_nlink > 1)
        return writeInPlace(path, target, data, backupFolder);
    int tempErr = 0;
    WriteResult result = replaceAtomically(path, target, bytesWriter(data), tempErr);
    // The folder takes no new files, but the file itself may still be written.
    if (!result.ok && writable && (tempErr == EACCES || tempErr == EPERM))
        return writeInPlace(path, target, data, backupFolder);
    return result;
}

} // namespace Korvex
