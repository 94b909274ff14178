#include "app/CheckInstance.h"

#include "app/LocalSocket.h"
#include "app/Startup.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Korvex {

namespace {

// Header of a message: id and length of the data, both 32-bit little endian.
constexpr int HeaderSize = 8;
// Longer than any command line; a peer sending more is dropped.
constexpr quint32 MaxCopyData = 512 * 1024;

QString SocketPath(const QString &folder, quint32 handle)
{
    return folder + QStringLiteral("/%1.sock").arg(handle);
}

int OpenLockFile(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

int FlockRetry(int fd, int op)
{
    int rc;
    do {
        rc = ::flock(fd, op);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

} // namespace

QString InstanceRuntimeFolder(const QString &perUserDataFolder)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    QByteArray name = QFile::encodeName(QDir::cleanPath(perUserDataFolder));
    // A test that forgot its own XDG folders must still never reach a real instance.
    if (QStandardPaths::isTestModeEnabled())
        name.prepend("test:");
    const QByteArray key = QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex().left(16);
    const QString folder = base + QStringLiteral("/korvex-") + QString::fromLatin1(key);
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

// --- TInstanceMutex --------------------------------------------------------------

TInstanceMutex::TInstanceMutex(QString runtimeFolder) : FFolder(std::move(runtimeFolder)) {}

TInstanceMutex::~TInstanceMutex()
{
    if (FFd >= 0)
        ::close(FFd);
}

bool TInstanceMutex::Create()
{
    if (FFd >= 0)
        return false;
    // Every holder keeps a shared lock on "instance.lock"; the mutex existed before
    // when an exclusive lock cannot be had. The guard makes test-and-share one step,
    // so two starts at the same moment cannot both see themselves alone.
    const int guard = OpenLockFile(FFolder + QStringLiteral("/instance.guard"));
    if (guard < 0)
        return false;
    FlockRetry(guard, LOCK_EX);
    bool alone = false;
    const int fd = OpenLockFile(FFolder + QStringLiteral("/instance.lock"));
    if (fd >= 0) {
        alone = FlockRetry(fd, LOCK_EX | LOCK_NB) == 0;
        if (FlockRetry(fd, LOCK_SH) == 0) {
            FFd = fd;
        } else {
            ::close(fd);
            alone = false;
        }
    }
    ::close(guard); // releases the guard
    FAlone = alone;
    return alone;
}

// --- TInstanceServer ---------------------------------------------------------------

TInstanceServer::TInstanceServer(QString runtimeFolder, QObject *parent)
    : QObject(parent), FFolder(std::move(runtimeFolder)), FServer(new TLocalListener(this))
{
    connect(FServer, &TLocalListener::NewConnection, this, &TInstanceServer::AcceptConnection);
}

TInstanceServer::~TInstanceServer()
{
    FServer->Close();
}

quint32 TInstanceServer::OwnHandle()
{
    return static_cast<quint32>(::getpid());
}

QString TInstanceServer::ErrorString() const
{
    return FServer->ErrorString();
}

bool TInstanceServer::Listen()
{
    // A socket under our own process id can only be left over from a dead process:
    // listening replaces it.
    return FServer->Listen(SocketPath(FFolder, OwnHandle()));
}

void TInstanceServer::AcceptConnection(TLocalConnection *socket)
{
    connect(socket, &TLocalConnection::ReadyRead, this, [this, socket] {
        const TCopyDataFrame frame = ReadCopyDataFrame(socket->Buffer());
        if (frame.State == TCopyDataFrame::TState::Incomplete)
            return;
        socket->Buffer().clear();
        if (frame.State == TCopyDataFrame::TState::Refused) {
            socket->Close();
            return;
        }
        socket->Write("\1"); // taken: the sender may end
        socket->Close();
        if (frame.Id == OpenFileCopyDataId)
            emit OpenFilesRequested(DecodeOpenFiles(frame.Data));
        else
            emit CopyDataReceived(frame.Id, frame.Data);
    });
}

// --- sending -------------------------------------------------------------------------

bool SendCopyData(const QString &runtimeFolder, quint32 handle, quint32 id, const QByteArray &data,
                  int timeoutMs)
{
    if (quint32(data.size()) > MaxCopyData)
        return false;
    TLocalClient socket(timeoutMs);
    if (!socket.Connect(SocketPath(runtimeFolder, handle)))
        return false;
    char head[HeaderSize];
    qToLittleEndian<quint32>(id, head);
    qToLittleEndian<quint32>(quint32(data.size()), head + 4);
    // Like a synchronous send: return once the receiver has the message.
    char taken = 0;
    return socket.WriteAll(QByteArrayView(head, HeaderSize)) && socket.WriteAll(data) && socket.ReadByte(taken);
}

QByteArray EncodeOpenFiles(const QList<TLocationRec> &files)
{
    QByteArray data;
    if (files.isEmpty())
        return QByteArray(1, '\0');
    for (const TLocationRec &file : files) {
        data += QFile::encodeName(file.FileName) + '\0';
        data += QByteArray::number(file.Line) + '\0';
        data += QByteArray::number(file.Column) + '\0';
    }
    return data;
}

TCopyDataFrame ReadCopyDataFrame(QByteArrayView received)
{
    TCopyDataFrame frame;
    if (received.size() < HeaderSize)
        return frame;
    frame.Id = qFromLittleEndian<quint32>(received.data());
    const quint32 size = qFromLittleEndian<quint32>(received.data() + 4);
    if (size > MaxCopyData) {
        frame.State = TCopyDataFrame::TState::Refused;
        return frame;
    }
    if (received.size() - HeaderSize < qsizetype(size))
        return frame;
    frame.State = TCopyDataFrame::TState::Complete;
    frame.Data = received.sliced(HeaderSize, size).toByteArray();
    return frame;
}

QList<TLocationRec> DecodeOpenFiles(const QByteArray &data)
{
    QList<QByteArray> fields = data.split('\0');
    if (fields.size() > 1 && fields.constLast().isEmpty())
        fields.removeLast(); // after the last terminator
    QList<TLocationRec> files;
    for (qsizetype i = 0; i < fields.size(); i += 3) {
        TLocationRec file;
        file.FileName = QFile::decodeName(fields[i]);
        file.Line = qMax(0, fields.value(i + 1).toInt());
        file.Column = qMax(0, fields.value(i + 2).toInt());
        files.append(file);
    }
    return files;
}

namespace {

// The handles of the instances listening in the folder, the latest started first.
QList<quint32> ListeningHandles(const QString &runtimeFolder)
{
    static const QRegularExpression name(QStringLiteral("^(\\d+)\\.sock$"));
    QList<quint32> handles;
    const QFileInfoList entries =
        QDir(runtimeFolder).entryInfoList({QStringLiteral("*.sock")}, QDir::System | QDir::Files, QDir::Time);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch m = name.match(entry.fileName());
        if (m.hasMatch())
            handles.append(m.captured(1).toUInt());
    }
    return handles;
}

} // namespace

bool HandOverCommandLine(TInstanceMutex &mutex, bool oneInstance, const QStringList &arguments,
                         const QString &runtimeFolder, const std::function<quint32()> &readHandle)
{
    const bool alone = mutex.Create();
    if (!oneInstance || alone)
        return true;
    const TStartCommand command = ParseStartCommand(arguments, QDir::currentPath());
    // Removing the associations is this start's own work, done without a window.
    if (command.Kind == TStartKind::skRemoveAssociations)
        return true;
    const QByteArray data = EncodeOpenFiles(command.Files);
    QList<quint32> handles;
    if (const quint32 recorded = readHandle ? readHandle() : 0)
        handles.append(recorded);
    for (const quint32 handle : ListeningHandles(runtimeFolder))
        if (!handles.contains(handle) && handle != TInstanceServer::OwnHandle())
            handles.append(handle);
    for (const quint32 handle : handles)
        if (SendCopyData(runtimeFolder, handle, OpenFileCopyDataId, data))
            return false;
    return true;
}

} // namespace Korvex
