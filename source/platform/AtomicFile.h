#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace Korvex {

// Outcome of a file write: ok, or the reason it failed, ready to show a user.
struct WriteResult {
    bool ok = false;
    QString error;
    explicit operator bool() const { return ok; }
};

// Replaces the contents of a file so that a crash or power loss leaves either the
// old file or the new one, never a torn or empty file. Writes a temporary file in
// the target's folder, flushes it to disk and renames it over the target. A
// symbolic link is written through to its target; an existing target keeps its
// permissions (and owner, where allowed). On failure the target is untouched.
WriteResult WriteFileAtomic(const QString &path, const QByteArray &data);

// The same for contents made piece by piece (an export of a huge text): produce
// calls write with each piece; write returns false once writing failed, and
// produce may stop then.
using TPieceWriter = std::function<bool(QByteArrayView piece)>;
WriteResult WriteFileAtomic(const QString &path, const std::function<void(const TPieceWriter &write)> &produce);

// Saves a user's file. Atomically as above, except where a rename cannot serve:
// a file with several hard links (the other names would keep the old text), or a
// writable file in a folder that takes no new files. Those are written in place,
// after a flushed copy of the old contents was made in backupFolder; the copy is
// deleted once the new contents are on disk. No copy: nothing is written. A failed
// write keeps the copy, and the error names it.
WriteResult WriteDocumentFile(const QString &path, const QByteArray &data, const QString &backupFolder);

} // namespace Korvex
