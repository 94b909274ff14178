#pragma once

#include <QByteArray>
#include <QString>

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

} // namespace Korvex
