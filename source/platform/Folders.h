#pragma once

#include <QString>

namespace Korvex::Folders {

// Where settings and lists live, and where the shipped data is. Folder names
// returned here end with "/".

// $XDG_CONFIG_HOME (default ~/.config) + "/Quorant/Korvex/".
QString PerUserDataFolder();
// First entry of $XDG_CONFIG_DIRS (default /etc/xdg) + "/Quorant/Korvex/".
QString AllUsersDataFolder();

// The per-user folder, unless it does not exist and the all-users one does.
QString ChooseDataFolder();

// The data folder in use: ChooseDataFolder() until SetDataFolder changes it.
QString DataFolder();
void SetDataFolder(const QString &folder);
bool IsPerUserDataFolder();
// Creates the data folder with its missing parents; false when that fails.
bool CreateDataFolder();

// The folder of the shipped data (Themes/, Templares/, Autocomplete/, Language/,
// html.lib, changelog.txt): the executable's folder when it holds them (a build
// tree), else the installed share folder.
QString ProgramFolder();
void SetProgramFolder(const QString &folder); // for tests and unusual layouts

// A module the program loads when a feature is first used (the HTML preview, the
// ciphers): the first of the executable's folder (a build tree), <prefix>/lib/korvex
// beside an installed <prefix>/bin, the configured library folder and the build
// folder that holds it; the first candidate when none does.
QString ProgramModuleFile(const QString &fileName);

// error.log goes to the program folder when it is writable, else to the data folder.
QString ErrorLogFolder();

// Adds the trailing "/" the functions above promise.
QString WithSlash(const QString &folder);

} // namespace Korvex::Folders
