/*
 * Runs one external process at a time in its own process group. Its merged output streams go into
 * a line assembler, which forwards text through the caller's sink. Output is fed as it arrives,
 * and a single-shot timer shows an unfinished line after a pause. On exit the rest is flushed
 * before Finished is emitted. Stop sends SIGTERM to the whole group and arms a timer for SIGKILL;
 * the destructor does the same but waits for it.
 */
#include "tools/ToolRunner.h"

#include "platform/Tr.h"

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

TToolRunner::TToolRunner(QObject *parent)
    : QObject(parent)
{
    FPartialTimer.setSingleShot(true);
    FPartialTimer.setInterval(PartialLineDelay);
    // Fires only after PartialLineDelay without new output, because each read restarts or stops
    // it.
    connect(&FPartialTimer, &QTimer::timeout, this, [this] {
        if (FLines)
            FLines->ShowPartial(FSink);
    });
    FKillTimer.setSingleShot(true);
    FKillTimer.setInterval(KillDelay);
    connect(&FKillTimer, &QTimer::timeout, this, [this] { signalGroup(SIGKILL); });
}

TToolRunner::~TToolRunner()
{
    if (!IsRunning())
        return;
    // Disconnected first, so no finished slot runs while the runner is being destroyed.
    FProcess->disconnect(this);
    signalGroup(SIGTERM);
    // Waits up to KillDelay for the process to end, then kills the group and waits one more
    // second.
    if (!FProcess->waitForFinished(KillDelay)) {
        signalGroup(SIGKILL);
        FProcess->waitForFinished(1000);
    }
}

bool TToolRunner::IsRunning() const
{
    return FProcess && FProcess->state() != QProcess::NotRunning;
}

bool TToolRunner::Start(const QString &program, const QStringList &arguments, const QString &folder, int codepage,
                        TLineAssembler::TSink sink, QString *error)
{
    if (IsRunning()) {
        if (error)
            *error = Korvex::Tr("A tool is still running.");
        return false;
    }
    // The previous process is deleted only here, when a new one replaces it; a kill timer left
    // from an earlier Stop is cancelled too.
    delete FProcess;
    FKillTimer.stop();
    auto *process = new QProcess(this);
    FProcess = process;
    // A fresh assembler per run, so no half line carries over from the previous tool.
    FLines = std::make_unique<TLineAssembler>(codepage);
    FSink = std::move(sink);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setWorkingDirectory(folder);
    // A group of its own: stopping it reaches whatever the tool started.
    process->setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(process, &QProcess::readyReadStandardOutput, this, &TToolRunner::readOutput);
    connect(process, &QProcess::finished, this, &TToolRunner::finished);
    process->start(program, arguments, QIODevice::ReadOnly);
    // On failure FProcess is cleared so IsRunning is false, and the object is deleted later rather
    // than at once.
    if (!process->waitForStarted()) {
        if (error)
            *error = Korvex::Tr("Cannot start \"%1\": %2").arg(program, process->errorString());
        process->deleteLater();
        FProcess = nullptr;
        return false;
    }
    // setpgid(0, 0) made the child's pid its group id, so the pid also names the group for kill.
    FGroup = process->processId();
    return true;
}

void TToolRunner::readOutput()
{
    if (!FProcess)
        return;
    const QByteArray bytes = FProcess->readAllStandardOutput();
    FLines->Feed(bytes, FSink);
    if (FLines->HasPending())
        FPartialTimer.start();
    else
        FPartialTimer.stop();
}

void TToolRunner::finished(int exitCode, QProcess::ExitStatus status)
{
    // What is left is read before Finish flushes any pending partial line, so the last bytes are
    // not lost.
    readOutput();
    FPartialTimer.stop();
    FLines->Finish(FSink);
    // The group may outlive its first process; the kill timer still reaches the rest.
    if (!FKillTimer.isActive())
        FGroup = 0;
    emit Finished(exitCode, status == QProcess::CrashExit);
}

void TToolRunner::Stop()
{
    if (!IsRunning())
        return;
    // SIGTERM first; the kill timer gives the group KillDelay ms before SIGKILL.
    signalGroup(SIGTERM);
    FKillTimer.start();
}

void TToolRunner::signalGroup(int signal)
{
    // A negative pid signals the whole group; a zero FGroup is skipped, since kill with 0 would
    // reach this program's own group.
    if (FGroup > 0)
        ::kill(pid_t(-FGroup), signal);
}
