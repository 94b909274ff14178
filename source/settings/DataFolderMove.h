#pragma once

#include <QString>

#include <functional>

namespace Korvex {

class TAppXmlStorage;
class TOptions;

// What moving from the all-users data folder to the per-user one needs of the
// components that own the other files. Each hook may be left empty while its
// component does not exist; its file is then copied as it is.
struct TDataFolderMove {
    TOptions *Options = nullptr;
    TAppXmlStorage *OptionsStorage = nullptr; // options.xml
    TAppXmlStorage *MruStorage = nullptr;     // mru.xml
    std::function<void()> LoadPrintSettings;  // print.cfg, from the old folder
    std::function<void()> LoadAutocorrect;    // autocorrect.cfg, from the old folder
    std::function<void()> SaveLists;          // history.cfg, favorites.cfg, projects.cfg
    std::function<void()> SaveFileTypes;      // filetypes.cfg
    std::function<void()> SavePrintSettings;  // print.cfg
    std::function<void()> SaveAutocorrect;    // autocorrect.cfg
};

// When the data folder in use is not the per-user folder: reads what must be read
// from it, makes the per-user folder the data folder (creating it), writes every
// file there through its owner, copies the association records of the registry
// from the machine to the user, and copies any remaining file nobody wrote. The
// old folder is left as it was. False when there was nothing to move or the
// per-user folder cannot be created (the old folder then stays in use).
bool MoveDataFolderToPerUser(const TDataFolderMove &move);

// Copies a registry key with all its subkeys from the machine to the current
// user, every value as a string value; missing or unreadable keys are skipped.
void CopyRegistryTreeToUser(const QString &key);

} // namespace Korvex
