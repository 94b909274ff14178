/*
 * Writes exception entries to a text log, either at a given path or at the process-wide target
 * stored by SetErrorLog. Each entry rereads the whole file, appends one line and writes the result
 * back through WriteFileAtomic. A missing file starts with the header.
 */
#include "app/ErrorLog.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace Korvex {

namespace {

struct TLogTarget {
    QString Path;
    QString Version;
};

TLogTarget &Target()
{
    // There is one target per process, and it stays empty until SetErrorLog sets it.
    static TLogTarget target;
    return target;
}

QString WithSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The log is plain text in the system's 8-bit code page.
QByteArray Encode(const QString &text)
{
    return text.toLocal8Bit();
}

} // namespace

QString ErrorLogPath(const QString &programFolder, const QString &dataFolder)
{
    const QString inProgram = WithSlash(programFolder) + QStringLiteral("error.log");
    const QFileInfo log(inProgram);
    const QFileInfo folder(programFolder);
    // An existing log decides by its own writability; otherwise the program folder must be a
    // writable directory. Example: a read-only log in a writable folder still sends logging to the
    // data folder.
    if (log.exists() ? log.isWritable() : (folder.isDir() && folder.isWritable()))
        return inProgram;
    return WithSlash(dataFolder) + QStringLiteral("error.log");
}

QByteArray ErrorLogHeader(const QString &version)
{
    const QString v = version.isEmpty() ? QStringLiteral("n/a") : version;
    return Encode(QStringLiteral("Korvex v%1 Error Log File\r\n\r\n").arg(v));
}

QByteArray ErrorLogEntry(const QDateTime &when, const QString &message, const QString &objectClass)
{
    const QLocale locale = QLocale::system();
    const QString stamp = locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                          + locale.toString(when.time(), QLocale::LongFormat);
    // Built by concatenation: a "%1" inside the message must stay as it is.
    return Encode(QStringLiteral("-> ") + stamp + QStringLiteral(": Message: ") + message
                  + QStringLiteral("; Object: ") + objectClass + QStringLiteral("\r\n"));
}

bool LogException(const QString &logPath, const QString &version, const QString &message,
                  const QString &objectClass, const QDateTime &when)
{
    QByteArray content;
    QFile file(logPath);
    if (file.exists()) {
        // An existing log that cannot be read is left alone rather than overwritten with only the
        // new entry.
        if (!file.open(QIODevice::ReadOnly))
            return false;
        content = file.readAll();
        file.close();
    } else {
        // The folder is created first so that a log in a new data folder can be written.
        QDir().mkpath(QFileInfo(logPath).absolutePath());
        content = ErrorLogHeader(version);
    }
    content += ErrorLogEntry(when, message, objectClass);
    return WriteFileAtomic(logPath, content).ok;
}

void SetErrorLog(const QString &logPath, const QString &version)
{
    Target() = {logPath, version};
}

QString ErrorLogFile()
{
    return Target().Path;
}

bool LogException(const QString &message, const QString &objectClass)
{
    const TLogTarget &target = Target();
    // Before SetErrorLog, or with an empty path, nothing is written and the result is false.
    if (target.Path.isEmpty())
        return false;
    return LogException(target.Path, target.Version, message, objectClass);
}

} // namespace Korvex
