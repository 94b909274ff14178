#pragma once

// The association tests work in temporary XDG folders: the user's data and
// configuration, a system data folder ahead of the real one (which still gives the
// shared MIME database) and a system configuration folder.

#include "TestFiles.h"
#include "platform/Folders.h"

#include <QDateTime>
#include <QDirIterator>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace KorvexTest {

// data/, config/, system/ and etc/ of dir; the shipped desktop entry from the sources.
inline void UseXdgFolders(const QTemporaryDir &dir)
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    qputenv("XDG_DATA_DIRS", (dir.filePath("system") + ":/usr/share").toUtf8());
    qputenv("XDG_CONFIG_DIRS", dir.filePath("etc").toUtf8());
    qunsetenv("XDG_CURRENT_DESKTOP");
    Korvex::Folders::SetProgramFolder(QStringLiteral(KORVEX_SOURCE_DATA));
}

// Every file below root with its bytes and time of change: equal snapshots mean
// nothing was written.
inline QMap<QString, QByteArray> Snapshot(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, ReadFile(path) + QFileInfo(path).lastModified().toString(Qt::ISODateWithMs).toUtf8());
    }
    return files;
}

} // namespace KorvexTest
