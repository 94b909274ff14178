/*
 * Keeps favourite folders as given, but finds them by cleaned path, so one folder is never added
 * twice under two spellings; Load and Store copy the list from and to the Explorer settings, and a
 * null options pointer loads an empty list and stores nothing.
 */
#include "settings/FavoriteFolders.h"

#include "settings/uOptions.h"

#include <QDir>

namespace Korvex {

namespace {

// Exact after cleaning: two folders may differ only in letter case.
QString comparable(const QString &folder)
{
    // "/data/docs/" and "/data/./docs" both clean to "/data/docs", so either one finds the other.
    return QDir::cleanPath(QDir::fromNativeSeparators(folder));
}

} // namespace

int TFavoriteFolders::IndexOf(const QString &folder) const
{
    if (folder.isEmpty())
        return -1;
    const QString wanted = comparable(folder);
    for (int i = 0; i < FFolders.size(); ++i)
        if (comparable(FFolders.at(i)) == wanted)
            return i;
    return -1;
}

bool TFavoriteFolders::Add(const QString &folder)
{
    if (folder.isEmpty() || Contains(folder))
        return false;
    FFolders << folder;
    return true;
}

bool TFavoriteFolders::Remove(const QString &folder)
{
    const int index = IndexOf(folder);
    if (index < 0)
        return false;
    RemoveAt(index);
    return true;
}

void TFavoriteFolders::RemoveAt(int index)
{
    if (index >= 0 && index < FFolders.size())
        FFolders.removeAt(index);
}

TFavoriteFolders TFavoriteFolders::Load(const TOptions *options)
{
    return options ? TFavoriteFolders(options->Explorer.FavoriteFolders()) : TFavoriteFolders();
}

void TFavoriteFolders::Store(TOptions *options) const
{
    // An unchanged list is not written back, so storing it causes no settings change.
    if (options && options->Explorer.FavoriteFolders() != FFolders)
        options->Explorer.SetFavoriteFolders(FFolders);
}

} // namespace Korvex
