#pragma once

#include <QString>
#include <QStringList>

namespace Korvex {

class TOptions;

// The favourite folders shared by the file dialogs and the explorer panel. A plain
// list with the folder test both use; Load and Store bind it to the settings
// (Explorer.FavoriteFolders), whose change reaches every running instance.
class TFavoriteFolders {
public:
    TFavoriteFolders() = default;
    explicit TFavoriteFolders(QStringList folders) : FFolders(std::move(folders)) {}

    const QStringList &Folders() const { return FFolders; }
    // Position of a folder, compared exactly after cleaning the path (a trailing
    // separator, "." and ".." do not count); -1 when absent.
    int IndexOf(const QString &folder) const;
    bool Contains(const QString &folder) const { return IndexOf(folder) >= 0; }
    // False when the folder is already there (or empty).
    bool Add(const QString &folder);
    bool Remove(const QString &folder);
    void RemoveAt(int index);

    // The list of the settings; empty when there are none.
    static TFavoriteFolders Load(const TOptions *options);
    // Writes the list into the settings when it differs from theirs.
    void Store(TOptions *options) const;

private:
    QStringList FFolders;
};

} // namespace Korvex
