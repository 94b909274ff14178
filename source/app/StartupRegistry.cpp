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
