/*
 * Resolves relative data paths against the user's data folder first and the program folder second,
 * so a user copy shadows the shipped file. FindDataFile and DataFolders give the candidates, and
 * UserDataFile gives the place to write. ListDataFolders merges the listings of several folders
 * into one sorted list whose folder entries can be listed again in turn.
 */
#include "services/DataFiles.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace Korvex {

QString FindDataFile(const QString &relative)
{
    for (const QString &folder : {Folders::DataFolder(), Folders::ProgramFolder()}) {
        const QString path = Folders::WithSlash(folder) + relative;
        // isFile skips a folder of that name, so the search falls through to the program folder.
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

QString UserDataFile(const QString &relative)
{
    return Folders::WithSlash(Folders::DataFolder()) + relative;
}

QStringList DataFolders(const QString &relative)
{
    QStringList folders{Folders::WithSlash(Folders::DataFolder()) + relative,
                        Folders::WithSlash(Folders::ProgramFolder()) + relative};
    // A data folder inside the program folder (a portable set-up) is one folder.
    if (QFileInfo(folders[0]).canonicalFilePath() == QFileInfo(folders[1]).canonicalFilePath())
        folders.removeLast();
    return folders;
}

QList<TDataFolderEntry> ListDataFolders(const QStringList &folders)
{
    QList<TDataFolderEntry> entries;
    const auto find = [&entries](const QString &name) {
        return std::find_if(entries.begin(), entries.end(),
                            [&name](const TDataFolderEntry &e) { return e.Name == name; });
    };
    for (const QString &folder : folders) {
        const QFileInfoList infos =
            QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &info : infos) {
            const bool isFolder = info.isDir();
            // The first entry of a name wins; a later one is dropped unless both are folders, in
            // which case its path is added to the folder entry.
            auto it = find(info.fileName());
            if (it == entries.end()) {
                entries.append({info.fileName(), isFolder, {info.absoluteFilePath()}});
            } else if (it->IsFolder && isFolder) {
                it->Paths.append(info.absoluteFilePath());
            }
        }
    }
    std::sort(entries.begin(), entries.end(), [](const TDataFolderEntry &a, const TDataFolderEntry &b) {
        const int c = a.Name.compare(b.Name, Qt::CaseInsensitive);
        // Names that differ only in case are then ordered exactly, so "A" comes before "a".
        return c != 0 ? c < 0 : a.Name < b.Name;
    });
    return entries;
}

} // namespace Korvex
