#pragma once

#include <QString>

namespace Korvex {

// The program's desktop entry (menu entry and the target of file associations)
// and its icon, as the freedesktop standards want them.
namespace DesktopEntry {

// The desktop id; the entry, the MIME package and the icon are named after it.
QString Id();              // "korvex.desktop"
QString IconName();        // "korvex"

// One argument of an Exec key, quoted where the Desktop Entry rules ask for it,
// with "%" doubled and the string escapes of the key file applied.
QString ExecArgument(const QString &argument);
// "Exec" of the entry that starts program: the escaped program and "%F".
QString ExecLine(const QString &program);

// $XDG_DATA_HOME (default ~/.local/share), $XDG_CONFIG_HOME (default ~/.config).
QString UserDataFolder();
QString UserConfigFolder();
// The first of $XDG_DATA_DIRS (default /usr/local/share) and $XDG_CONFIG_DIRS
// (default /etc/xdg): where an installation for all users adds its own files.
QString SystemDataFolder();
QString SystemConfigFolder();
// $XDG_DATA_HOME, then every folder of $XDG_DATA_DIRS (default /usr/local/share and
// /usr/share): the lookup order of desktop entries, icons and MIME data.
QStringList DataFolders();

// The installed entry named id: the first found under applications/ of
// DataFolders(); empty when none is.
QString FindInstalled(const QString &id);

// The entry shipped in the program folder.
QString ShippedEntryFile();
QString ShippedIconFile();

// A run from a build tree (a CMake cache beside the executable) or under the test
// runner (KORVEX_TEST set): such runs must not leave menu entries pointing into a
// build folder behind.
bool IsBuildTreeOrTestRun();

// First start: when no desktop entry of ours is installed anywhere, puts the
// shipped one (starting this program) and the icon into the user's folders, so the
// program shows in the application menu. Returns the problem or an empty string.
// Does nothing for IsBuildTreeOrTestRun().
QString InstallForUserIfMissing(const QString &program);
// The same without the build-tree check; data and shipped folders given.
QString InstallForUser(const QString &program, const QString &userData, const QString &shippedFolder);

} // namespace DesktopEntry

} // namespace Korvex
