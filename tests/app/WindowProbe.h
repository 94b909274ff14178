#pragma once

// Starting window_probe (the program's main window answering on stdin) in a
// private home, and talking to it line by line.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace WindowProbe {

// The data folder of a private home.
inline QString DataFolder(const QString &home)
{
    return home + QStringLiteral("/config/Quorant/Korvex");
}

// The home's folders, and settings in which every start is an instance of its own.
inline bool PrepareHome(const QString &home)
{
    QDir().mkpath(home + QStringLiteral("/run"));
    QFile::setPermissions(home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(DataFolder(home));
    QFile f(DataFolder(home) + QStringLiteral("/options.xml"));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration><App><OneInstance>FALSE</OneInstance>"
            "</App></Configuration>\n");
    return true;
}

// A file in the home's "work" folder; its path.
inline QString WriteWorkFile(const QString &home, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(home + QStringLiteral("/work"));
    const QString path = home + QStringLiteral("/work/") + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

// The first line that starts with prefix; empty when the probe ended or the time ran out.
inline QString WaitLine(QProcess *p, const QString &prefix, int timeoutMs = 30000)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (p->canReadLine()) {
            const QString line = QString::fromUtf8(p->readLine()).trimmed();
            if (line.startsWith(prefix))
                return line;
        }
        if (deadline.hasExpired() || p->state() == QProcess::NotRunning)
            return {};
        p->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

inline void Send(QProcess *p, const QByteArray &command) { p->write(command + '\n'); }

inline QString Ask(QProcess *p, const QByteArray &command, const QString &answer)
{
    Send(p, command);
    return WaitLine(p, answer);
}

// Started in home, once it says "ready"; extra adds to its environment.
inline std::unique_ptr<QProcess> Start(const QString &home, const QStringList &arguments,
                                       const QProcessEnvironment &extra = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), home + QStringLiteral("/etc"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.remove(QStringLiteral("KORVEX_STARTUP_BENCH"));
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    auto proc = std::make_unique<QProcess>();
    proc->setProcessEnvironment(env);
    proc->setWorkingDirectory(home);
    proc->start(QStringLiteral(WINDOW_PROBE_PATH), arguments);
    if (WaitLine(proc.get(), QStringLiteral("ready")).isEmpty())
        qWarning("window_probe did not start: %s", proc->readAllStandardError().constData());
    return proc;
}

} // namespace WindowProbe
