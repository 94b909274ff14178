#include "app/Synchronize.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <unistd.h>

namespace Korvex {

TSynchronize::TSynchronize(QString runtimeFolder, QObject *parent)
    : QObject(parent), FFolder(std::move(runtimeFolder)), FServer(new QLocalServer(this))
{
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this, &TSynchronize::AcceptConnection);
    const QString path = FFolder + QStringLiteral("/sync-%1.sock").arg(::getpid());
    QLocalServer::removeServer(path);
    FServer->listen(path);
}

TSynchronize::~TSynchronize()
{
    FServer->close();
}

bool TSynchronize::IsListening() const
{
    return FServer->isListening();
}

void TSynchronize::Notify()
{
    if (FReloading)
        return;
    if (SaveFavoriteFoldersForSync)
        SaveFavoriteFoldersForSync();
    const QStringList sockets = QDir(FFolder).entryList({QStringLiteral("sync-*.sock")}, QDir::System);
    for (const QString &name : sockets) {
        const QString path = FFolder + QLatin1Char('/') + name;
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(1000)) {
            // Nobody listens: an instance that died without closing its socket.
            if (socket.error() == QLocalSocket::ConnectionRefusedError)
                QFile::remove(path);
            continue;
        }
        socket.write("\1", 1);
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
    }
}

void TSynchronize::AcceptConnection()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            socket->readAll();
            if (!FReloadPending) {
                FReloadPending = true;
                QTimer::singleShot(0, this, &TSynchronize::RunReload);
            }
        });
    }
}

void TSynchronize::RunReload()
{
    FReloadPending = false;
    if (!ReloadLists)
        return;
    FReloading = true;
    ReloadLists();
    FReloading = false;
}

} // namespace Korvex
