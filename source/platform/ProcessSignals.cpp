/*
 * Turns process signals into plain actions. SIGTERM and SIGHUP each write one byte into a pipe,
 * and a QSocketNotifier drains it on the event loop. Crash signals append a report to a log file
 * using calls that need no allocation, then end the process. InstallCrashLog must run before a
 * crash can be logged, because the handler reads the path from a fixed buffer.
 */
#include "platform/ProcessSignals.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace Korvex {

namespace {

// The read end is watched by the notifier and the write end is used by the handler. The pipe is
// made once and shared by every TTerminationSignals.
int TerminationPipe[2] = {-1, -1};

void onTermination(int sig)
{
    // Keeps errno as it was for the code the signal interrupted.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    // The write end does not block, so a full pipe drops the byte instead of stalling the handler.
    [[maybe_unused]] const ssize_t n = ::write(TerminationPipe[1], &byte, 1);
    errno = saved;
}

// Filled before any crash: nothing is allocated in the handler.
char CrashLogPath[4096];

void writeText(int fd, const char *text) { [[maybe_unused]] const ssize_t n = ::write(fd, text, strlen(text)); }

void writeNumber(int fd, long value)
{
    char digits[24];
    int at = sizeof digits;
    digits[--at] = '\0';
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also covers the most negative long. For example, -42 fills
    // "2", then "4", then "-", giving "-42".
    unsigned long v = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[--at] = char('0' + v % 10);
        v /= 10;
    } while (v && at > 1);
    if (negative)
        digits[--at] = '-';
    writeText(fd, digits + at);
}

void onCrash(int sig)
{
    const int fd = ::open(CrashLogPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        writeText(fd, "-> crash: signal ");
        writeNumber(fd, sig);
        writeText(fd, " (");
        writeText(fd, sigabbrev_np(sig) ? sigabbrev_np(sig) : "?");
        writeText(fd, "), process ");
        writeNumber(fd, long(::getpid()));
        writeText(fd, "\r\n");
        void *frames[64];
        const int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    // Ends the way the signal would have (a core file where the system keeps one).
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

} // namespace

TTerminationSignals::TTerminationSignals(QObject *parent) : QObject(parent)
{
    // If the pipe cannot be made, neither the notifier nor the handlers are installed.
    if (TerminationPipe[0] < 0 && ::pipe2(TerminationPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    FNotifier = new QSocketNotifier(TerminationPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        // Reads until the non-blocking pipe is empty; each byte is one signal number.
        while (::read(TerminationPipe[0], &byte, 1) == 1)
            emit terminationRequested(byte);
    });
    struct sigaction action = {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

TTerminationSignals::~TTerminationSignals()
{
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
}

void InstallCrashLog(const QString &logPath)
{
    const QByteArray path = QFile::encodeName(logPath);
    // An empty path, or one too long for the buffer with its terminator, installs nothing.
    if (path.isEmpty() || size_t(path.size()) >= sizeof CrashLogPath)
        return;
    memcpy(CrashLogPath, path.constData(), size_t(path.size()) + 1);
    // The first call loads the unwinder; inside a handler it could not allocate.
    void *frame[1];
    backtrace(frame, 1);
    struct sigaction action = {};
    action.sa_handler = onCrash;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action on entry, and SA_NODEFER leaves the signal
    // unblocked, so the raise at the end of the handler takes effect at once.
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(sig, &action, nullptr);
}

} // namespace Korvex
