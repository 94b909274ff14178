#include "app/Startup.h"

#include "platform/Folders.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

// --- registry ----------------------------------------------------------------------

namespace Korvex {

namespace {
const QString AppKey = QStringLiteral("Software\\Quorant\\Korvex");
const QString AssociateKey = AppKey + QStringLiteral("\\Associate");
const QString OtherAssociateKey = AssociateKey + QStringLiteral("\\OtherAssociate");
const QString ClassesPrefix = QStringLiteral("Software\\Classes\\");
const QString AppDescription = QStringLiteral("Korvex");
const QString VerbName = QStringLiteral("OpenWith") + AppDescription;

QString ProgIdOf(const QString &ext)
{
    if (ext == QLatin1String("*") || ext == QLatin1String("Unknown"))
        return AppDescription + QLatin1Char('_') + ext;
    return AppDescription + QLatin1Char('_') + ext.mid(1);
}

// Keys are removed like the system does it: only a key without subkeys goes.
void RemoveLeafKey(TRegistry &reg, const QString &key)
{
    TRegistry probe(reg.RootKey());
    if (!probe.OpenKeyReadOnly(key))
        return;
    if (probe.HasSubKeys())
        return;
    probe.CloseKey();
    reg.DeleteKey(key);
}

void RemoveIfEmpty(TRegistry &reg, const QString &key)
{
    TRegistry probe(reg.RootKey());
    if (!probe.OpenKeyReadOnly(key))
        return;
    if (probe.HasSubKeys() || !probe.GetValueNames().isEmpty())
        return;
    probe.CloseKey();
    reg.DeleteKey(key);
}

QString ReadDefault(TRegRoot root, const QString &key)
{
    TRegistry reg(root);
    return reg.OpenKeyReadOnly(key) ? reg.ReadString(QString()) : QString();
}

void WriteDefault(TRegRoot root, const QString &key, const QString &value, bool create)
{
    TRegistry reg(root);
    if (reg.OpenKey(key, create))
        reg.WriteString(QString(), value);
}

void UnregisterExtension(TRegRoot root, const QString &ext, const QString &backup)
{
    TRegistry reg(root);
    const QString p = QStringLiteral("\\") + ClassesPrefix + ProgIdOf(ext);
    for (const char *sub : {"\\Shell\\Open\\Command", "\\Shell\\Open", "\\Shell", "\\DefaultIcon", "\\Backup", ""})
        RemoveLeafKey(reg, p + QLatin1String(sub));
    const QString e = QStringLiteral("\\") + ClassesPrefix + ext;
    if (!backup.isEmpty())
        WriteDefault(root, e, backup, true);
    else
        RemoveLeafKey(reg, e);
}

void SwitchShellEntryOff(TRegRoot root, const QString &k)
{
    TRegistry reg(root);
    QString old;
    bool existed = false;
    {
        TRegistry rec(root);
        if (rec.OpenKeyReadOnly(QStringLiteral("\\") + OtherAssociateKey) && rec.ValueExists(k)) {
            old = rec.ReadString(k);
            existed = true;
        }
    }
    const QString base = QStringLiteral("\\") + ClassesPrefix + k;
    const QString verb = base + QStringLiteral("\\Shell\\") + VerbName;
    for (const QString &key : {verb + QStringLiteral("\\Backup"), verb + QStringLiteral("\\Command"), verb,
                               base + QStringLiteral("\\Shell"), base})
        RemoveLeafKey(reg, key);
    if (existed) {
        if (reg.KeyExists(base + QStringLiteral("\\Shell")))
            WriteDefault(root, base + QStringLiteral("\\Shell"), old, false);
        TRegistry rec(root);
        if (rec.OpenKey(QStringLiteral("\\") + OtherAssociateKey, false))
            rec.DeleteValue(k);
    }
    RemoveIfEmpty(reg, QStringLiteral("\\") + OtherAssociateKey);
    RemoveIfEmpty(reg, QStringLiteral("\\") + AssociateKey);
}

} // namespace

quint32 ReadInstanceHandle()
{
    TRegistry reg(TRegRoot::HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(QStringLiteral("\\") + AppKey))
        return 0;
    return static_cast<quint32>(reg.ReadInteger(QStringLiteral("Handle"), 0));
}

void WriteInstanceHandle(quint32 handle)
{
    TRegistry reg(TRegRoot::HKEY_CURRENT_USER);
    if (reg.OpenKey(QStringLiteral("\\") + AppKey, true))
        reg.WriteInteger(QStringLiteral("Handle"), static_cast<int>(handle));
}

void RemoveRecordedAssociations(bool allUsers)
{
    // The all-users part falls back to the current user when it cannot be written.
    const TRegRoot root = allUsers && TRegistry::IsWritable(TRegRoot::HKEY_LOCAL_MACHINE)
                              ? TRegRoot::HKEY_LOCAL_MACHINE
                              : TRegRoot::HKEY_CURRENT_USER;
    {
        TRegistry scope(root);
        if (scope.OpenKey(QStringLiteral("\\") + AppKey, true))
            scope.WriteInteger(QStringLiteral("AssociateForAllUsers"), root == TRegRoot::HKEY_LOCAL_MACHINE ? 1 : 0);
    }
    QStringList extensions;
    {
        TRegistry rec(root);
        if (rec.OpenKeyReadOnly(QStringLiteral("\\") + AssociateKey))
            extensions = rec.GetValueNames();
    }
    for (const QString &ext : extensions) {
        // The backup is the type the extension had before; it is handed back.
        const QString current = ReadDefault(root, QStringLiteral("\\") + ClassesPrefix + ext);
        QString backup;
        if (current == ProgIdOf(ext)) {
            backup = ReadDefault(root, QStringLiteral("\\") + ClassesPrefix + ProgIdOf(ext) + QStringLiteral("\\Backup"));
        } else if (!current.isEmpty()) {
            backup = current;
        } else {
            backup = ReadDefault(root, QStringLiteral("\\") + ClassesPrefix + ext + QStringLiteral("\\Backup"));
            if (backup == ProgIdOf(ext))
                backup.clear();
        }
        UnregisterExtension(root, ext, backup);
    }
    SwitchShellEntryOff(root, QStringLiteral("Unknown"));
    SwitchShellEntryOff(root, QStringLiteral("*"));
    TRegistry reg(root);
    reg.DeleteKey(QStringLiteral("\\") + OtherAssociateKey);
    reg.DeleteKey(QStringLiteral("\\") + AssociateKey);
    if (reg.OpenKey(QStringLiteral("\\") + AppKey, false))
        reg.DeleteValue(QStringLiteral("MenuCaption"));
}

TSingleInstance *StartSingleInstance(bool oneInstance, QObject *owner)
{
    auto *guard = new TSingleInstance(InstanceRuntimeFolder(Folders::PerUserDataFolder()), owner);
    guard->ReadHandle = &ReadInstanceHandle;
    // The record is a synced file write: it waits for the event loop, so that it
    // does not hold up the window. Listening starts at once, and until the record
    // is written a later start finds this instance by its socket.
    guard->WriteHandle = [guard](quint32 handle) {
        QTimer::singleShot(0, guard, [handle] { WriteInstanceHandle(handle); });
    };
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // Handed over: the guard stays with its owner, so the mutex is held until the end.
    if (!guard->HandOverCommandLine(oneInstance, arguments))
        return nullptr;
    if (ParseStartCommand(arguments, QDir::currentPath()).Kind != TStartKind::skRemoveAssociations)
        guard->StoreHandle();
    return guard;
}

} // namespace Korvex
