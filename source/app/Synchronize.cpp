/*
 * Each instance listens on a socket named by its process id. Notify connects to every such socket
 * in the folder and writes one byte, and a receiving instance turns that byte into a single queued
 * RunReload.
 */
#include "app/Synchronize.h"

#include "app/LocalSocket.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <cerrno>
#include <unistd.h>

namespace Korvex {

TSynchronize::TSynchronize(QString runtimeFolder, QObject *parent)
    : QObject(parent), FFolder(std::move(runtimeFolder)), FServer(new TLocalListener(this))
{
    connect(FServer, &TLocalListener::NewConnection, this, &TSynchronize::AcceptConnection);
    FServer->Listen(FFolder + QStringLiteral("/sync-%1.sock").arg(::getpid()));
}

TSynchronize::~TSynchronize()
{
    FServer->Close();
}

bool TSynchronize::IsListening() const
{
    return FServer->IsListening();
}

void TSynchronize::Notify()
{
    if (FReloading)
        return;
    if (SaveFavoriteFoldersForSync)
        SaveFavoriteFoldersForSync();
    // QDir::System is needed for socket entries to be listed, since they are not regular files.
    const QStringList sockets = QDir(FFolder).entryList({QStringLiteral("sync-*.sock")}, QDir::System);
    for (const QString &name : sockets) {
        const QString path = FFolder + QLatin1Char('/') + name;
        TLocalClient socket(1000);
        if (!socket.Connect(path)) {
            // Nobody listens: an instance that died without closing its socket.
            if (socket.Error() == ECONNREFUSED)
                QFile::remove(path);
            continue;
        }
        socket.WriteAll("\1");
    }
}

void TSynchronize::AcceptConnection(TLocalConnection *socket)
{
    connect(socket, &TLocalConnection::ReadyRead, this, [this, socket] {
        // The byte's content is not used; whatever was buffered is discarded.
        socket->Buffer().clear();
        if (!FReloadPending) {
            FReloadPending = true;
            // Queued with zero delay, so pokes arriving before the event loop runs again share one
            // reload.
            QTimer::singleShot(0, this, &TSynchronize::RunReload);
        }
    });
}

void TSynchronize::RunReload()
{
    FReloadPending = false;
    if (!ReloadLists)
        return;
    // Set while ReloadLists runs so that any Notify it causes returns at once.
    FReloading = true;
    ReloadLists();
    FReloading = false;
}

} // namespace Korvex
