// A minimal instance for the hand-over tests: the same single-instance and
// synchronisation code as the program, without a window.
//   instance_probe <runtime folder> <handle file> <one instance 0|1> [argument]
// Prints "ready <handle>", "open:<name>" (with "@<line>:<column>" when a line was
// given) per file received, "reload"; reads "notify" and "quit" on stdin.
// Ends with 3 when it handed its argument over.

#include "app/CheckInstance.h"
#include "app/Synchronize.h"
#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

using namespace Korvex;

static void Say(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    const QString folder = args[1];
    const QString handleFile = args[2];
    const bool oneInstance = args[3] == QLatin1String("1");
    const QStringList commandLine = args.mid(4);

    TInstanceMutex mutex(folder);
    TSynchronize sync(folder);
    const auto readHandle = [&] {
        QFile f(handleFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toUInt() : 0u;
    };
    if (!HandOverCommandLine(mutex, oneInstance, commandLine, folder, readHandle)) {
        Say(QStringLiteral("handed-over"));
        return 3;
    }
    TInstanceServer server(folder);
    if (!server.Listen())
        return 4;
    WriteFileAtomic(handleFile, QByteArray::number(TInstanceServer::OwnHandle()));
    QObject::connect(&server, &TInstanceServer::OpenFilesRequested, [](const QList<TLocationRec> &files) {
        for (const TLocationRec &file : files)
            Say(QStringLiteral("open:") + file.FileName
                + (file.Line > 0 ? QStringLiteral("@%1:%2").arg(file.Line).arg(file.Column) : QString()));
    });
    sync.ReloadLists = [] { Say(QStringLiteral("reload")); };

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            app.quit();
            return;
        }
        const QByteArray cmd(buf, int(n));
        if (cmd.contains("notify"))
            sync.Notify();
        if (cmd.contains("quit"))
            app.quit();
    });
    Say(QStringLiteral("ready %1").arg(TInstanceServer::OwnHandle()));
    return app.exec();
}
