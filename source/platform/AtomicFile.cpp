#include "platform/AtomicFile.h"

#include "platform/Tr.h"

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

} // namespace

WriteResult WriteFileAtomic(const QString &path, const QByteArray &data)
{
    const QString target = resolveTarget(path);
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
        if (fd < 0 && errno != EEXIST)
            return failure(path, errno);
    }
    if (fd < 0)
        return failure(path, EEXIST);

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
        ok = writeAll(fd, data.constData(), data.size(), err);
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && ::rename(tmpName.constData(), targetName.constData()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(tmpName.constData());
        return failure(path, err);
    }
    // Make the rename itself durable.
    int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {true, {}};
}

} // namespace Korvex
