#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace Korvex {

// One state of a file on disk as the file system tells it apart: which file
// (device and inode, so a replacement by rename shows), its size and its last
// write. Two reads that compare equal saw the same contents as far as anyone
// can tell without reading them. Links are followed: the state is the target's.
struct TFileIdentity {
    bool Exists = false;
    quint64 Device = 0;
    quint64 Inode = 0;
    qint64 Size = 0;
    // Nanoseconds since the epoch.
    qint64 Modified = 0;

    bool operator==(const TFileIdentity &) const = default;

    static TFileIdentity Of(const QString &path);
    // The path already in the file system's encoding (callers that ask often).
    static TFileIdentity OfEncoded(const QByteArray &path);
};

} // namespace Korvex
