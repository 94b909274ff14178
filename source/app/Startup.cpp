#include "app/Startup.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace Korvex {

TStartCommand ParseStartCommand(const QStringList &arguments)
{
    TStartCommand command;
    if (arguments.isEmpty())
        return command;
    const QString &first = arguments.first();
    if (first == QLatin1String("-a") || first == QLatin1String("-al")) {
        command.Kind = TStartKind::skRemoveAssociations;
        command.AllUsers = first == QLatin1String("-al");
        return command;
    }
    const QFileInfo info(first);
    if (!first.isEmpty() && info.exists() && !info.isDir()) {
        command.Kind = TStartKind::skOpenFile;
        command.FileName = first;
    }
    return command;
}

QStringList DroppedFileNames(const QMimeData *data)
{
    QStringList names;
    if (!data)
        return names;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            names.append(url.toLocalFile());
    }
    return names;
}

TSingleInstance::TSingleInstance(QString runtimeFolder, QObject *parent)
    : QObject(parent), FFolder(std::move(runtimeFolder)), FMutex(FFolder)
{
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::HandOverCommandLine(bool oneInstance, const QStringList &arguments)
{
    return Korvex::HandOverCommandLine(FMutex, oneInstance, arguments, FFolder, ReadHandle);
}

bool TSingleInstance::StoreHandle()
{
    if (!FServer) {
        FServer = new TInstanceServer(FFolder, this);
        connect(FServer, &TInstanceServer::OpenFileRequested, this, &TSingleInstance::OpenFileRequested);
    }
    const bool listening = FServer->Listen();
    if (WriteHandle)
        WriteHandle(TInstanceServer::OwnHandle());
    return listening;
}

} // namespace Korvex

