/*
 * Reads a path's stat data into a TFileIdentity; an empty path or a failed stat gives the default
 * identity, with Exists false and every field zero.
 */
#include "platform/FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

namespace Korvex {

TFileIdentity TFileIdentity::Of(const QString &path)
{
    return path.isEmpty() ? TFileIdentity() : OfEncoded(QFile::encodeName(path));
}

TFileIdentity TFileIdentity::OfEncoded(const QByteArray &path)
{
    TFileIdentity identity;
    struct stat info {};
    if (path.isEmpty() || ::stat(path.constData(), &info) != 0)
        return identity;
    identity.Exists = true;
    identity.Device = quint64(info.st_dev);
    identity.Inode = quint64(info.st_ino);
    identity.Size = qint64(info.st_size);
    // For example, 2 seconds and 5 nanoseconds give 2000000005.
    identity.Modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return identity;
}

} // namespace Korvex
