#pragma once

#include "tools/LineAssembler.h"

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <memory>

// Runs one tool at a time: its standard output and error come merged, as lines
// (see TLineAssembler), its standard input is closed, and it runs in a process
// group of its own, so Stop (and the runner's end) reach the tools it started too.
class TToolRunner : public QObject {
    Q_OBJECT
public:
    static constexpr int PartialLineDelay = 100; // ms without output before an unfinished line shows
    static constexpr int KillDelay = 3000;       // ms between the polite and the final stop

    explicit TToolRunner(QObject *parent = nullptr);
    // A tool still running is ended with the program.
    ~TToolRunner() override;

    bool IsRunning() const;
    // False, with the reason in *error, when the program cannot be started (or one is running).
    bool Start(const QString &program, const QStringList &arguments, const QString &folder, int codepage,
               TLineAssembler::TSink sink, QString *error);
    // Asks the tool's process group to end; kills it when it has not ended after KillDelay.
    void Stop();

signals:
    // After the last line. bySignal: code is the number of the signal that ended the tool.
    void Finished(int code, bool bySignal);

private:
    void readOutput();
    void finished(int exitCode, QProcess::ExitStatus status);
    void signalGroup(int signal);

    QPointer<QProcess> FProcess;
    std::unique_ptr<TLineAssembler> FLines;
    TLineAssembler::TSink FSink;
    QTimer FPartialTimer;
    QTimer FKillTimer;
    qint64 FGroup = 0;
};
