#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Korvex {

// The shipped data (Autocomplete/, html.lib, Templares/) is read-only once
// installed. The user's data folder may hold copies under the same relative
// names; a copy there shadows the shipped file, and every change is written there.

// The user's copy of a relative path when it is a file, else the shipped one when
// that is a file, else empty.
QString FindDataFile(const QString &relative);
// Where a changed copy of a relative path is written: the user's data folder.
QString UserDataFile(const QString &relative);

// One entry of a merged folder listing. A folder lists every same-named folder
// of the merged ones, so its own listing merges again.
struct TDataFolderEntry {
    QString Name;
    bool IsFolder = false;
    QStringList Paths; // a file: its one path; a folder: the folders, first shadowing
};
// The entries of several folders, sorted by name (ignoring case, then exactly); an
// entry of an earlier folder shadows a file of the same name in a later one.
QList<TDataFolderEntry> ListDataFolders(const QStringList &folders);
// The user's and the shipped copy of a relative folder, in that order.
QStringList DataFolders(const QString &relative);

} // namespace Korvex
