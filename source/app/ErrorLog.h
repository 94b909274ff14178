#pragma once

// The error log: every exception that reaches the event loop is appended to
// "error.log", never shown to the user.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace Korvex {

// Where the log goes: the program folder when it (or the log already in it) can be
// written, else the data folder.
QString ErrorLogPath(const QString &programFolder, const QString &dataFolder);

// The two header lines of a new log; version "n/a" when empty.
QByteArray ErrorLogHeader(const QString &version);

// One entry line: "-> <date time>: Message: <message>; Object: <class>" with CR LF.
QByteArray ErrorLogEntry(const QDateTime &when, const QString &message, const QString &objectClass);

// Appends one entry, creating the file with its header first. False when the log
// cannot be written; nothing else is done about that.
bool LogException(const QString &logPath, const QString &version, const QString &message,
                  const QString &objectClass, const QDateTime &when = QDateTime::currentDateTime());

// Process-wide log set up at start-up; LogException(message, class) writes there.
void SetErrorLog(const QString &logPath, const QString &version);
QString ErrorLogFile();
bool LogException(const QString &message, const QString &objectClass);

} // namespace Korvex
