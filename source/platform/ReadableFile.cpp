/*
 * Decides, before a document is opened, whether a path names a regular file that this process can
 * read, and refuses every other kind with a message of its own. A stat sorts out the kind of
 * object; then an actual open and an fstat confirm the permission and that the opened object is
 * still a regular file.
 */
#include "platform/ReadableFile.h"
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

// reason is a format with one %1, filled with the absolute path in native separators.
TReadableCheck refused(const QString &path, const char *reason)
{
    const QString text = Korvex::Tr(reason);
    return {false, text.arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()))};
}

TReadableCheck refusedErrno(const QString &path, int err)
{
    // Permission errors get a plain message; any other errno is shown through strerror.
    if (err == EACCES || err == EPERM)
        return refused(path, "Cannot open \"%1\": you have no permission to read it.");
    return {false, Korvex::Tr("Cannot open \"%1\": %2")
                       .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                            QString::fromLocal8Bit(std::strerror(err)))};
}

} // namespace

TReadableCheck CheckReadableFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // stat follows links, so a dangling link fails here, and its errno gives the message.
    if (::stat(name.constData(), &st) != 0)
        return refusedErrno(path, errno);
    if (S_ISDIR(st.st_mode))
        return refused(path, "Cannot open \"%1\": it is a folder.");
    if (S_ISFIFO(st.st_mode))
        return refused(path, "Cannot open \"%1\": it is a named pipe, not a file.");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return refused(path, "Cannot open \"%1\": it is a device, not a file.");
    if (!S_ISREG(st.st_mode))
        return refused(path, "Cannot open \"%1\": it is not a regular file.");
    // Opening says for sure whether reading is allowed (ACLs, read-only mounts);
    // O_NONBLOCK keeps it from waiting should the name have become a pipe meanwhile.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refusedErrno(path, errno);
    struct stat opened {};
    // fstat checks the object actually opened, which may differ from the one stat saw if the name
    // was replaced in between.
    const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    ::close(fd);
    if (!regular)
        return refused(path, "Cannot open \"%1\": it is not a regular file.");
    return {true, {}};
}

} // namespace Korvex
