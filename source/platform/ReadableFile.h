#pragma once

#include <QString>

namespace Korvex {

// Whether a path can be read as a document: a regular file (links followed) that
// this process may read. Folders, named pipes, devices and sockets are refused
// before anything opens them, since reading those may never end or never start.
struct TReadableCheck {
    bool ok = false;
    QString error; // names the file, ready to show a user
    explicit operator bool() const { return ok; }
};

TReadableCheck CheckReadableFile(const QString &path);

} // namespace Korvex
