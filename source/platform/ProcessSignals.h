#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace Korvex {

// SIGTERM and SIGHUP (shutdown, logout) reach the event loop as a signal of
// this object through a self-pipe: the handler itself only writes one byte.
class TTerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TTerminationSignals(QObject *parent = nullptr);
    ~TTerminationSignals() override;

signals:
    void terminationRequested(int signalNumber);

private:
    QSocketNotifier *FNotifier = nullptr;
};

// SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT append the signal and a backtrace
// to the log file (async-signal-safe: open, write, backtrace_symbols_fd) and
// then end the process as the signal would have.
void InstallCrashLog(const QString &logPath);

} // namespace Korvex
