#pragma once

// Unix-domain stream sockets for the messages between instances: a listener and
// its connections on the event loop, and a blocking client. Plain sockets keep Qt
// Network (and what it loads) out of the program's start.

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace Korvex {

// One accepted connection. It reads whatever arrives into Buffer(); the owner
// takes bytes from there. It deletes itself once closed, by either side.
class TLocalConnection : public QObject {
    Q_OBJECT
public:
    TLocalConnection(int fd, QObject *parent);
    ~TLocalConnection() override;

    QByteArray &Buffer() { return FBuffer; }
    // A short reply, such as the one byte a sender waits for.
    bool Write(QByteArrayView bytes);
    void Close();

signals:
    // New bytes are in Buffer().
    void ReadyRead();

private:
    void ReadAvailable();

    int FFd;
    QSocketNotifier *FNotifier;
    QByteArray FBuffer;
};

class TLocalListener : public QObject {
    Q_OBJECT
public:
    explicit TLocalListener(QObject *parent = nullptr);
    ~TLocalListener() override;

    // Listens at path, replacing a socket file left there; only the owner may
    // connect.
    bool Listen(const QString &path);
    bool IsListening() const { return FFd >= 0; }
    void Close();
    QString ErrorString() const { return FError; }

signals:
    // Owned by the listener until it closes itself.
    void NewConnection(Korvex::TLocalConnection *connection);

private:
    void Accept();

    int FFd = -1;
    QString FPath;
    QString FError;
    QSocketNotifier *FNotifier = nullptr;
};

// The sending side: every step waits at most timeoutMs.
class TLocalClient {
public:
    explicit TLocalClient(int timeoutMs) : FTimeoutMs(timeoutMs) {}
    ~TLocalClient();
    TLocalClient(const TLocalClient &) = delete;
    TLocalClient &operator=(const TLocalClient &) = delete;

    bool Connect(const QString &path);
    bool WriteAll(QByteArrayView bytes);
    // Waits for one byte from the peer.
    bool ReadByte(char &byte);
    // errno of the last failure; ECONNREFUSED: a socket file nobody listens on.
    int Error() const { return FError; }

private:
    int FTimeoutMs;
    int FFd = -1;
    int FError = 0;
};

} // namespace Korvex
