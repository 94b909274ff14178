#pragma once

// Single-instance layer: which instance of a user's data folder runs first, and the
// hand-over of a command line from a later start to the running one.
//
// A named mutex and WM_COPYDATA do this elsewhere; here a shared/exclusive flock
// stands for the mutex and every continuing instance listens on a local socket
// named after its process id, the "Handle" other starts send to.

#include "documents/uEditAppIntfs.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace Korvex {

class TLocalConnection;
class TLocalListener;

// Message id of "open this file" from another start.
constexpr quint32 OpenFileCopyDataId = 1025;

// The private per-user folder where the lock and the sockets of the instances that
// share one data folder live. Different data folders never meet.
QString InstanceRuntimeFolder(const QString &perUserDataFolder);

// Stand-in for the named mutex: exists while any instance holds it, closed with the
// process (also when it crashes).
class TInstanceMutex {
public:
    explicit TInstanceMutex(QString runtimeFolder);
    ~TInstanceMutex();
    TInstanceMutex(const TInstanceMutex &) = delete;
    TInstanceMutex &operator=(const TInstanceMutex &) = delete;

    // Takes a share of the mutex. True when it did not exist before (this instance
    // is alone); false also when the lock could not be set up.
    bool Create();
    bool IsValid() const { return FFd >= 0; }
    // What Create found: no other instance ran at the time.
    bool WasAlone() const { return FAlone; }

private:
    QString FFolder;
    int FFd = -1;
    bool FAlone = false;
};

// Receives messages sent to this instance's handle.
class TInstanceServer : public QObject {
    Q_OBJECT
public:
    explicit TInstanceServer(QString runtimeFolder, QObject *parent = nullptr);
    ~TInstanceServer() override;

    // Starts listening under this process's handle; false when the socket cannot be made.
    bool Listen();
    static quint32 OwnHandle();
    QString ErrorString() const;

signals:
    // An "open file" message: the files with their places; one empty name asks
    // for a new document.
    void OpenFilesRequested(const QList<TLocationRec> &files);
    // Any other message id; ignored by the main window.
    void CopyDataReceived(quint32 id, const QByteArray &data);

private:
    void AcceptConnection(TLocalConnection *socket);
    QString FFolder;
    TLocalListener *FServer = nullptr;
};

// Sends one message to the instance with the given handle and waits until it has
// taken it (or the timeout passes). False when nobody answered.
bool SendCopyData(const QString &runtimeFolder, quint32 handle, quint32 id, const QByteArray &data,
                  int timeoutMs = 5000);

// The "open file" message: per file its absolute name, line and column, each
// NUL-terminated. A message of one plain NUL-terminated name (what a single file
// used to be sent as) reads as that file; an empty name asks for a new document.
QByteArray EncodeOpenFiles(const QList<TLocationRec> &files);
QList<TLocationRec> DecodeOpenFiles(const QByteArray &data);

// A message as read from a peer: an 8-byte header (id and data length, both 32-bit
// little endian), then the data. A peer announcing more than any command line is
// refused, so it cannot make the instance hold a large buffer.
struct TCopyDataFrame {
    enum class TState { Incomplete, Complete, Refused };
    TState State = TState::Incomplete;
    quint32 Id = 0;
    QByteArray Data;
};
// What the bytes received so far hold; bytes after a complete message are ignored.
TCopyDataFrame ReadCopyDataFrame(QByteArrayView received);

// True when this instance may continue; false when it has handed its command line
// (arguments without the program name) to the running instance and must end.
// Names go absolute, taken from this process's working folder.
// The instance recorded in "Handle" is asked first, then the other running ones,
// the latest first; when none takes the message this instance runs itself, so a
// file is never dropped. "-a"/"-al" are never handed over.
// The mutex stays held either way. readHandle: the registry value "Handle", 0 if missing.
bool HandOverCommandLine(TInstanceMutex &mutex, bool oneInstance, const QStringList &arguments,
                         const QString &runtimeFolder, const std::function<quint32()> &readHandle);

} // namespace Korvex
