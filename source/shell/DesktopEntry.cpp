/*
 * Installs a desktop entry and an icon for the current user. The folder helpers follow the XDG
 * base directory variables, with fallbacks when a variable is empty. ExecArgument quotes a program
 * path for an Exec key. InstallForUser copies the shipped entry, with its Exec line rewritten to
 * the running program, and the shipped icon into the user's data folder; each is copied only when
 * no data folder already has one. InstallForUserIfMissing skips all of this in build trees and
 * test runs.
 */
#include "shell/DesktopEntry.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/Tr.h"
#include "shell/MimeAppsList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Korvex::DesktopEntry {

namespace {

QString envFolder(const char *name, const QString &fallback)
{
    const QString value = qEnvironmentVariable(name);
    return QDir::cleanPath(value.isEmpty() ? fallback : value);
}

QString firstOf(const char *name, const QString &fallback)
{
    // Only the first entry of a colon-separated list counts: "/a:/b" gives /a, and an empty
    // variable or an empty first entry falls back.
    const QString first = qEnvironmentVariable(name).section(QLatin1Char(':'), 0, 0);
    return QDir::cleanPath(first.isEmpty() ? fallback : first);
}

QString iconPath(const QString &dataFolder)
{
    return dataFolder + QLatin1String("/icons/hicolor/scalable/apps/") + IconName() + QLatin1String(".svg");
}

bool readFile(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

} // namespace

QString Id()
{
    return QStringLiteral("korvex.desktop");
}

QString IconName()
{
    return QStringLiteral("korvex");
}

QString ExecArgument(const QString &argument)
{
    // Characters that force quoting; an empty argument is quoted as well and becomes "".
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = argument.isEmpty();
    for (QChar c : argument)
        quote = quote || reserved.contains(c);
    QString arg;
    if (quote) {
        arg = QStringLiteral("\"");
        for (QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                arg += QLatin1Char('\\');
            arg += c;
        }
        arg += QLatin1Char('"');
    } else {
        arg = argument;
    }
    arg.replace(QLatin1Char('%'), QLatin1String("%%"));
    // The key file's own escapes come last: they are undone first when it is read.
    QString out;
    for (QChar c : arg) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

QString ExecLine(const QString &program)
{
    // %F lets the launcher pass the chosen files as separate arguments.
    return ExecArgument(program) + QLatin1String(" %F");
}

QString UserDataFolder()
{
    return envFolder("XDG_DATA_HOME", QDir::homePath() + QLatin1String("/.local/share"));
}

QString UserConfigFolder()
{
    return envFolder("XDG_CONFIG_HOME", QDir::homePath() + QLatin1String("/.config"));
}

QString SystemDataFolder()
{
    return firstOf("XDG_DATA_DIRS", QStringLiteral("/usr/local/share"));
}

QString SystemConfigFolder()
{
    return firstOf("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
}

QStringList DataFolders()
{
    // The user folder comes first, so FindInstalled returns a user copy ahead of any system one.
    QStringList folders{UserDataFolder()};
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << QDir::cleanPath(dir);
    return folders;
}

QString FindInstalled(const QString &id)
{
    for (const QString &folder : DataFolders()) {
        const QString path = folder + QLatin1String("/applications/") + id;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString ShippedEntryFile()
{
    return Folders::ProgramFolder() + Id();
}

QString ShippedIconFile()
{
    return Folders::ProgramFolder() + IconName() + QLatin1String(".svg");
}

bool IsBuildTreeOrTestRun()
{
    if (!qEnvironmentVariableIsEmpty("KORVEX_TEST"))
        return true;
    // A CMakeCache.txt next to the executable marks a build tree.
    return QFileInfo::exists(QCoreApplication::applicationDirPath() + QLatin1String("/CMakeCache.txt"));
}

QString InstallForUserIfMissing(const QString &program)
{
    if (IsBuildTreeOrTestRun())
        return {};
    // Returns an empty string on success and when nothing needs doing, otherwise an error message.
    return InstallForUser(program, UserDataFolder(), Folders::ProgramFolder());
}

QString InstallForUser(const QString &program, const QString &userData, const QString &shippedFolder)
{
    // Skipped when any data folder already has the entry; a failure here returns before the icon
    // is checked.
    if (FindInstalled(Id()).isEmpty()) {
        QByteArray bytes;
        const QString shipped = QDir(shippedFolder).filePath(Id());
        if (!readFile(shipped, bytes))
            return Tr("Cannot read the desktop entry \"%1\".").arg(shipped);
        TMimeAppsList entry(bytes);
        entry.SetValue(QStringLiteral("Desktop Entry"), QStringLiteral("Exec"), ExecLine(program));
        const QString target = userData + QLatin1String("/applications/") + Id();
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return Tr("Cannot create the folder of \"%1\".").arg(target);
        if (const WriteResult written = WriteFileAtomic(target, entry.ToBytes()); !written)
            return written.error;
    }
    bool haveIcon = false;
    // The icon counts as present if any data folder has it under hicolor/scalable/apps, whether or
    // not the entry was just written.
    for (const QString &folder : DataFolders())
        haveIcon = haveIcon || QFileInfo::exists(iconPath(folder));
    if (!haveIcon) {
        QByteArray bytes;
        const QString shipped = QDir(shippedFolder).filePath(IconName() + QLatin1String(".svg"));
        if (!readFile(shipped, bytes))
            return Tr("Cannot read the icon \"%1\".").arg(shipped);
        const QString target = iconPath(userData);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return Tr("Cannot create the folder of \"%1\".").arg(target);
        if (const WriteResult written = WriteFileAtomic(target, bytes); !written)
            return written.error;
    }
    return {};
}

} // namespace Korvex::DesktopEntry
