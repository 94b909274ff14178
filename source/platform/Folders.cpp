/*
 * Works out the folders the program uses: the data folder from the XDG variables, the folder of
 * shipped data from the executable's location, and where loadable modules and the error log go.
 * DataFolder and ProgramFolder return a folder set through SetDataFolder or SetProgramFolder when
 * there is one. DataFolder otherwise stores its first choice in that same variable, so later
 * changes to the environment or the folders no longer move it.
 */
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace Korvex::Folders {

namespace {

// It is appended after WithSlash, so the result never holds a doubled "/".
const QString AppPath = QStringLiteral("Quorant/Korvex/");

// An empty value means "not set"; SetDataFolder("") makes the next DataFolder call choose again.
QString dataFolderOverride;
QString programFolderOverride;

QString envOr(const char *name, const QString &fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// The folder must already end with "/", since each entry name is appended directly; any one entry
// that exists is enough.
bool holdsShippedData(const QString &folder)
{
    static const char *const entries[] = {"Themes", "Templares", "Autocomplete", "Language", "html.lib",
                                           "changelog.txt"};
    for (const char *entry : entries)
        if (QFileInfo::exists(folder + QLatin1String(entry)))
            return true;
    return false;
}

// Making a file in a folder needs both write and search permission on it.
bool writable(const QString &folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

} // namespace

QString WithSlash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString PerUserDataFolder()
{
    const QString base = envOr("XDG_CONFIG_HOME", QDir::homePath() + QLatin1String("/.config"));
    return WithSlash(base) + AppPath;
}

QString AllUsersDataFolder()
{
    const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    // Only the first colon-separated entry counts: "/a:/b" gives "/a", and an empty variable or a
    // leading colon gives /etc/xdg.
    QString first = dirs.section(QLatin1Char(':'), 0, 0);
    if (first.isEmpty())
        first = QStringLiteral("/etc/xdg");
    return WithSlash(first) + AppPath;
}

QString ChooseDataFolder()
{
    const QString perUser = PerUserDataFolder();
    const QString allUsers = AllUsersDataFolder();
    if (!QFileInfo(perUser).isDir() && QFileInfo(allUsers).isDir())
        return allUsers;
    return perUser;
}

QString DataFolder()
{
    if (dataFolderOverride.isEmpty())
        dataFolderOverride = ChooseDataFolder();
    return dataFolderOverride;
}

void SetDataFolder(const QString &folder)
{
    dataFolderOverride = WithSlash(folder);
}

bool IsPerUserDataFolder()
{
    // cleanPath drops the trailing "/", so the two compare equal with or without it.
    return QDir::cleanPath(DataFolder()) == QDir::cleanPath(PerUserDataFolder());
}

bool CreateDataFolder()
{
    return QDir().mkpath(DataFolder());
}

QString ProgramFolder()
{
    if (!programFolderOverride.isEmpty())
        return programFolderOverride;
    const QString exeFolder = WithSlash(QCoreApplication::applicationDirPath());
    if (holdsShippedData(exeFolder))
        return exeFolder;
    // An installed layout: <prefix>/bin/korvex beside <prefix>/share/korvex/.
    const QString relative = WithSlash(QDir::cleanPath(exeFolder + QLatin1String("../share/korvex")));
    if (holdsShippedData(relative))
        return relative;
#ifdef KORVEX_INSTALL_DATADIR
    return WithSlash(QStringLiteral(KORVEX_INSTALL_DATADIR));
#else
    return relative;
#endif
}

void SetProgramFolder(const QString &folder)
{
    programFolderOverride = WithSlash(folder);
}

QString ProgramModuleFile(const QString &fileName)
{
    const QString program = QCoreApplication::applicationDirPath();
    QStringList folders = {program};
#ifdef KORVEX_INSTALL_LIBDIR
    folders << QDir::cleanPath(program + QStringLiteral("/../" KORVEX_INSTALL_LIBDIR "/korvex"));
#endif
#ifdef KORVEX_INSTALL_FULL_LIBDIR
    folders << QStringLiteral(KORVEX_INSTALL_FULL_LIBDIR "/korvex");
#endif
#ifdef KORVEX_BUILD_DIR
    folders << QStringLiteral(KORVEX_BUILD_DIR);
#endif
    for (const QString &folder : folders) {
        const QString candidate = QDir(folder).filePath(fileName);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    // When no candidate exists, the name in the executable's folder is returned, which may not
    // exist.
    return QDir(folders.first()).filePath(fileName);
}

QString ErrorLogFolder()
{
    const QString program = ProgramFolder();
    // It falls back to the data folder when the program folder is missing or cannot take new
    // files.
    if (QFileInfo(program).isDir() && writable(program))
        return program;
    return DataFolder();
}

} // namespace Korvex::Folders
