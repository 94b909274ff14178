/*
 * Moves the program's data from the shared data folder to the per-user one. The caller's load
 * hooks run while the old folder is current; then the data folder is switched, the save hooks run
 * and the given storages are flushed under new names, so each of them lands in the new folder.
 * Finally a registry subtree is copied from the machine to the user, and leftover files not yet
 * present in the new folder are copied over.
 */
#include "settings/DataFolderMove.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "settings/AppXmlStorage.h"
#include "settings/uOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Korvex {

namespace {

constexpr int MaxKeyName = 256;
constexpr int MaxDepth = 64;

// Recurses at most MaxDepth levels and skips sub-key names longer than MaxKeyName; every value is
// copied as a string, and a key that cannot be opened ends that branch.
void copyKey(const QString &key, int depth)
{
    if (depth > MaxDepth)
        return;
    TRegistry source(TRegRoot::HKEY_LOCAL_MACHINE);
    if (!source.OpenKeyReadOnly(QLatin1Char('\\') + key))
        return;
    TRegistry target(TRegRoot::HKEY_CURRENT_USER);
    if (!target.OpenKey(QLatin1Char('\\') + key, true))
        return;
    for (const QString &name : source.GetValueNames())
        target.WriteString(name, source.ReadString(name));
    for (const QString &sub : source.GetKeyNames())
        if (sub.size() <= MaxKeyName)
            copyKey(key + QLatin1Char('\\') + sub, depth + 1);
}

void run(const std::function<void()> &hook)
{
    if (hook)
        hook();
}

// Files whose owner is not part of the program yet are carried over unchanged.
void copyRemainingFiles(const QString &from, const QString &to)
{
    const QStringList names = QDir(from).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        if (name.startsWith(QLatin1String("registry.json")) || name.endsWith(QLatin1String(".tmp")))
            continue; // the machine's registry hive stays with the machine
        const QString target = to + name;
        if (QFileInfo::exists(target))
            continue;
        QFile source(from + name);
        if (source.open(QIODevice::ReadOnly))
            WriteFileAtomic(target, source.readAll());
    }
}

} // namespace

void CopyRegistryTreeToUser(const QString &key)
{
    // Splitting and joining drops empty parts: "\Software\\X\" becomes "Software\X", and copyKey
    // then puts a single backslash in front.
    copyKey(QStringList(key.split(QLatin1Char('\\'), Qt::SkipEmptyParts)).join(QLatin1Char('\\')), 0);
}

bool MoveDataFolderToPerUser(const TDataFolderMove &move)
{
    // Already per-user: nothing is moved and false is returned.
    if (Folders::IsPerUserDataFolder())
        return false;
    const QString oldFolder = Folders::DataFolder();
    const QString newFolder = Folders::PerUserDataFolder();
    // The load hooks run before the switch, so anything they read through the data folder comes
    // from the old one.
    run(move.LoadPrintSettings);
    run(move.LoadAutocorrect);

    // A folder that cannot be created returns false before the data folder changes.
    if (!QDir().mkpath(newFolder))
        return false;
    Folders::SetDataFolder(newFolder);

    run(move.SaveLists);
    run(move.SaveFileTypes);
    run(move.SavePrintSettings);
    if (move.MruStorage) {
        // A new file name forgets any damage state, so Flush writes the tree held in memory
        // without copying aside.
        move.MruStorage->SetFileName(newFolder + QLatin1String("mru.xml"));
        move.MruStorage->Flush();
    }
    if (move.OptionsStorage) {
        move.OptionsStorage->SetFileName(newFolder + QLatin1String("options.xml"));
        if (move.Options)
            move.Options->SaveSettings(*move.OptionsStorage);
        move.OptionsStorage->Flush();
    }
    run(move.SaveAutocorrect);
    CopyRegistryTreeToUser(QStringLiteral("Software\\Quorant\\Korvex\\Associate"));
    // This runs last and skips existing targets, so the files just written above are not replaced
    // by older copies.
    copyRemainingFiles(oldFolder, newFolder);
    return true;
}

} // namespace Korvex
