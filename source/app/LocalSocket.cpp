/*
 * Unix-domain stream sockets on raw POSIX calls. A QSocketNotifier on the listener's non-blocking
 * descriptor runs Accept, which wraps each new descriptor in a TLocalConnection parented to the
 * listener and emits NewConnection. Each connection's own notifier runs ReadAvailable, which
 * drains the socket into FBuffer, emits ReadyRead once per round and closes the connection when
 * the peer hangs up. TLocalClient blocks instead, each step bounded by socket timeouts: Connect,
 * WriteAll, then ReadByte for the reply.
 */
#include "app/LocalSocket.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Korvex {

namespace {

bool SocketAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray name = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    // ">=" keeps room for the terminating zero that address = {} left in sun_path; an empty name
    // is refused as well.
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

void CloseFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

// --- TLocalConnection ----------------------------------------------------------------

TLocalConnection::TLocalConnection(int fd, QObject *parent)
    : QObject(parent), FFd(fd), FNotifier(new QSocketNotifier(fd, QSocketNotifier::Read, this))
{
    connect(FNotifier, &QSocketNotifier::activated, this, &TLocalConnection::ReadAvailable);
}

TLocalConnection::~TLocalConnection()
{
    CloseFd(FFd);
}

bool TLocalConnection::Write(QByteArrayView bytes)
{
    qsizetype done = 0;
    while (FFd >= 0 && done < bytes.size()) {
        // MSG_NOSIGNAL turns a peer that is gone into an error instead of SIGPIPE. MSG_DONTWAIT
        // keeps the event loop from waiting, so a full socket buffer makes the write fail.
        const ssize_t n = ::send(FFd, bytes.data() + done, size_t(bytes.size() - done), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return FFd >= 0;
}

void TLocalConnection::Close()
{
    if (FFd < 0)
        return;
    // The notifier stops before the descriptor closes. Deletion waits for the event loop because
    // Close can run from ReadAvailable inside the notifier's signal.
    FNotifier->setEnabled(false);
    CloseFd(FFd);
    deleteLater();
}

void TLocalConnection::ReadAvailable()
{
    bool received = false;
    char chunk[4096];
    // Reads until the socket is empty, so one activation takes everything pending and ReadyRead
    // fires at most once for it.
    for (;;) {
        const ssize_t n = ::recv(FFd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            FBuffer.append(chunk, n);
            received = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (received)
                emit ReadyRead();
            return;
        }
        // The peer is gone (or the socket failed): what came before still counts.
        if (received)
            emit ReadyRead();
        // A recv that returns 0 means the peer closed the connection in order.
        Close();
        return;
    }
}

// --- TLocalListener --------------------------------------------------------------------

TLocalListener::TLocalListener(QObject *parent) : QObject(parent) {}

TLocalListener::~TLocalListener()
{
    Close();
}

bool TLocalListener::Listen(const QString &path)
{
    // A second call keeps the open socket and reports success, whatever path it is given.
    if (FFd >= 0)
        return true;
    sockaddr_un address;
    if (!SocketAddress(path, address)) {
        FError = QStringLiteral("The socket name is too long: %1").arg(path);
        return false;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        FError = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ::unlink(address.sun_path);
    // bind fails on an existing file, which is why whatever sits at the path was unlinked just
    // before.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 50) != 0) {
        FError = QString::fromLocal8Bit(std::strerror(errno));
        CloseFd(fd);
        return false;
    }
    ::chmod(address.sun_path, S_IRUSR | S_IWUSR);
    // Set only on success: after a failure FFd stays -1 and Listen can be tried again.
    FFd = fd;
    FPath = path;
    FError.clear();
    FNotifier = new QSocketNotifier(FFd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TLocalListener::Accept);
    return true;
}

void TLocalListener::Close()
{
    if (FFd < 0)
        return;
    delete FNotifier;
    FNotifier = nullptr;
    CloseFd(FFd);
    QFile::remove(FPath);
}

void TLocalListener::Accept()
{
    for (;;) {
        const int fd = ::accept4(FFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            // ECONNABORTED means a client gave up before it was taken; the loop goes on to the
            // next.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // EAGAIN: all taken; anything else waits for the next round
        }
        auto *connection = new TLocalConnection(fd, this);
        emit NewConnection(connection);
    }
}

// --- TLocalClient ------------------------------------------------------------------------

TLocalClient::~TLocalClient()
{
    CloseFd(FFd);
}

bool TLocalClient::Connect(const QString &path)
{
    CloseFd(FFd);
    sockaddr_un address;
    if (!SocketAddress(path, address)) {
        FError = ENAMETOOLONG;
        return false;
    }
    FFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (FFd < 0) {
        FError = errno;
        return false;
    }
    // The timeouts bound a connect to a full backlog as well as each send and receive.
    timeval timeout{};
    // Milliseconds are split into seconds and microseconds: 2500 gives 2 s and 500000 µs. A
    // FTimeoutMs of 0 leaves both zero, which these socket options take as no limit.
    timeout.tv_sec = FTimeoutMs / 1000;
    timeout.tv_usec = (FTimeoutMs % 1000) * 1000;
    ::setsockopt(FFd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    ::setsockopt(FFd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    int rc;
    do {
        rc = ::connect(FFd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        FError = errno;
        CloseFd(FFd);
        return false;
    }
    return true;
}

bool TLocalClient::WriteAll(QByteArrayView bytes)
{
    qsizetype done = 0;
    while (FFd >= 0 && done < bytes.size()) {
        const ssize_t n = ::send(FFd, bytes.data() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A send that returns 0 counts as a broken pipe.
            FError = n < 0 ? errno : EPIPE;
            return false;
        }
        done += n;
    }
    return FFd >= 0;
}

bool TLocalClient::ReadByte(char &byte)
{
    if (FFd < 0)
        return false;
    for (;;) {
        // Blocks up to the receive timeout. After it, recv fails with EAGAIN or EWOULDBLOCK, and
        // that becomes the error; a closed peer is recorded as ECONNRESET.
        const ssize_t n = ::recv(FFd, &byte, 1, 0);
        if (n == 1)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        FError = n < 0 ? errno : ECONNRESET;
        return false;
    }
}

} // namespace Korvex
