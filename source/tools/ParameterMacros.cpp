/*
 * Expands "<@name>" placeholders in tool parameter text into values computed at call time: the
 * active document's name, path, caret and file times, the clock, the user, the application and
 * fixed or standard folders. ParameterMacros gives the names in a fixed order, MacroValue turns a
 * position in that list into its value, and ExpandMacros scans a text once, replacing each
 * recognised name through MacroValue. The enum TMacro must list its members in the same order as
 * ParameterMacros, because MacroValue casts the list index straight to it.
 */
#include "tools/ParameterMacros.h"

#include "platform/Folders.h"
#include "services/DateTimeFormat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace {

// Position in this enum equals position in ParameterMacros; inserting a member in one and not the
// other shifts every value.
enum TMacro {
    mFullName, mShortName, mFileExt, mFilePath, mWinDir, mSysDir, mTempDir, mMyDocDir, mUserDir, mUserName,
    mDate, mTime, mDateTime, mAppName, mAppVersion, mAppPath, mDesktop, mProgramFiles, mLineNumber,
    mColumnNumber, mLastModify, mCreatedTime
};

// An empty folder stays empty rather than becoming "/"; a folder that already ends in "/" gets no
// second one.
QString withSlash(const QString &folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Short date, a blank and the long time; the time is left out at midnight.
QString defaultDateTime(const QDateTime &when)
{
    return Korvex::FormatDateTime(QStringLiteral("c"), when, QLocale::system());
}

// File times go down to the even second; a file that cannot be read gives the zero date.
QString fileTime(const TMacroContext &context, QFileDevice::FileTime which)
{
    // Without a document, or for a path that does not exist, no time is read. A missing birth time
    // falls back to the metadata change time.
    QDateTime when;
    const QFileInfo info(context.FileName);
    if (context.HasDocument && info.exists()) {
        when = info.fileTime(which).toLocalTime();
        if (!when.isValid() && which == QFileDevice::FileBirthTime)
            when = info.fileTime(QFileDevice::FileMetadataChangeTime).toLocalTime();
    }
    // Formatted at midnight, so per defaultDateTime's rule only the date shows.
    if (!when.isValid())
        return defaultDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    const qint64 seconds = when.toSecsSinceEpoch();
    // Subtracting the low bit rounds down to an even second: 1001 becomes 1000, and 1000 stays.
    return defaultDateTime(QDateTime::fromSecsSinceEpoch(seconds - (seconds & 1)));
}

QString userName()
{
    // The name comes from the account of the real user id; when there is no entry or name, the
    // USER environment variable is used, which may be empty.
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace

const QStringList &ParameterMacros()
{
    // Each name starts with "<@" and ends at its only ">", so none is the head of another and
    // ExpandMacros' first-match search cannot pick a shorter name for a longer one.
    static const QStringList macros = {
        "<@fullname>", "<@shortname>", "<@fileext>",  "<@filepath>",      "<@windir>",     "<@sysdir>",
        "<@tempdir>",  "<@mydocdir>",  "<@userdir>",  "<@username>",      "<@date>",       "<@time>",
        "<@datetime>", "<@appname>",   "<@appversion>", "<@apppath>",     "<@desktop>",    "<@programfiles>",
        "<@linenumber>", "<@columnnumber>", "<@lastmodify>", "<@createdtime>",
    };
    return macros;
}

QString MacroValue(int index, const TMacroContext &context)
{
    const QFileInfo file(context.FileName);
    const bool doc = context.HasDocument;
    // An index outside the enum matches no case and falls through to the empty string.
    switch (TMacro(index)) {
    case mFullName: return doc ? context.FileName : QString();
    case mShortName: return doc ? file.fileName() : QString();
    // QFileInfo::suffix is the part after the last dot, so "archive.tar.gz" gives ".gz" and a name
    // without a dot gives empty text.
    case mFileExt: return doc && !file.suffix().isEmpty() ? QLatin1Char('.') + file.suffix() : QString();
    // absolutePath resolves a relative name against the current directory before the slash is
    // added.
    case mFilePath: return doc && !context.FileName.isEmpty() ? withSlash(file.absolutePath()) : QString();
    case mWinDir: return QStringLiteral("/usr");
    case mSysDir: return QStringLiteral("/usr/bin");
    case mTempDir: return withSlash(QDir::tempPath());
    case mMyDocDir: return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case mUserDir: return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    case mUserName: return userName();
    case mDate: return Korvex::FormatDateTime(QStringLiteral("ddddd"), QDateTime::currentDateTime(), QLocale::system());
    case mTime: return Korvex::FormatDateTime(QStringLiteral("tt"), QDateTime::currentDateTime(), QLocale::system());
    case mDateTime: return defaultDateTime(QDateTime::currentDateTime());
    case mAppName: return QStringLiteral("Korvex");
    case mAppVersion: {
        const QString version = QCoreApplication::applicationVersion();
        // An application that set no version reports "n/a" instead of empty text.
        return version.isEmpty() ? QStringLiteral("n/a") : version;
    }
    case mAppPath: return withSlash(Korvex::Folders::ProgramFolder());
    case mDesktop: return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case mProgramFiles: return QStringLiteral("/opt");
    case mLineNumber: return doc ? QString::number(context.Line) : QString();
    case mColumnNumber: return doc ? QString::number(context.Column) : QString();
    case mLastModify: return fileTime(context, QFileDevice::FileModificationTime);
    case mCreatedTime: return fileTime(context, QFileDevice::FileBirthTime);
    }
    return QString();
}

QString ExpandMacros(const QString &text, const TMacroContext &context)
{
    const QStringList &macros = ParameterMacros();
    QString result;
    qsizetype done = 0;
    qsizetype at = text.indexOf(QLatin1String("<@"));
    while (at >= 0) {
        int found = -1;
        for (int i = 0; i < macros.size() && found < 0; ++i)
            if (QStringView(text).mid(at).startsWith(macros[i]))
                found = i;
        if (found < 0) {
            at = text.indexOf(QLatin1String("<@"), at + 1);
            continue;
        }
        result += QStringView(text).mid(done, at - done);
        result += MacroValue(found, context);
        done = at + macros[found].size();
        at = text.indexOf(QLatin1String("<@"), done);
    }
    result += QStringView(text).mid(done);
    return result;
}
