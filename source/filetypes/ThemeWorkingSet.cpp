/*
 * Keeps the Themes page's edits in a temporary folder until they are applied. Open lists the
 * user's and the shipped themes and copies each source file into that folder; the page edits the
 * files named by WorkingCopy. Add and Delete change the list and record user files to remove.
 * Apply first trashes those files, then writes to the user's folder only the copies that were
 * added or differ from their source. FEntries stays ordered by lessByName, and each copy lives at
 * its name plus ".cfg" under FTemp; before Open there is no folder, so the other calls find no
 * files.
 */
#include "filetypes/ThemeWorkingSet.h"

#include "filetypes/QNSynEditTheme.h"
#include "platform/AtomicFile.h"
#include "platform/Tr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

using namespace Korvex;

namespace {

const QString kSuffix = QStringLiteral(".cfg");

// Ignores case first and breaks ties case-sensitively, so "Dark" and "dark" get a fixed order:
// "Dark" comes first, since 'D' sorts before 'd'.
bool lessByName(const QString &a, const QString &b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

} // namespace

TThemeWorkingSet::TThemeWorkingSet(const QString &shippedFolder, const QString &userFolder)
    : FShipped(shippedFolder)
    , FUser(userFolder)
{
}

TThemeWorkingSet::~TThemeWorkingSet() = default;

bool TThemeWorkingSet::Open()
{
    FEntries.clear();
    FDeleted.clear();
    // Each Open makes a fresh folder; the previous QTemporaryDir, with its copies, is removed when
    // the unique_ptr lets it go.
    FTemp = std::make_unique<QTemporaryDir>();
    if (!FTemp->isValid())
        return false;
    const QStringList shipped = ThemeNamesIn(FShipped);
    const QStringList user = ThemeNamesIn(FUser);
    // User names come first, then shipped names not already present; contains compares
    // case-sensitively.
    QStringList all = user;
    for (const QString &name : shipped)
        if (!all.contains(name))
            all << name;
    std::sort(all.begin(), all.end(), lessByName);
    for (const QString &name : all) {
        Entry e;
        e.Name = name;
        // A name found in both folders is both Shipped and User, and copyIn then reads the user's
        // file.
        e.Shipped = shipped.contains(name);
        e.User = user.contains(name);
        if (copyIn(e))
            FEntries << e;
    }
    return true;
}

int TThemeWorkingSet::IndexOf(const QString &name) const
{
    // A linear scan that ignores letter case; the first match wins.
    for (qsizetype i = 0; i < FEntries.size(); ++i)
        if (FEntries.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString TThemeWorkingSet::WorkingCopy(int index) const
{
    if (!FTemp || index < 0 || index >= FEntries.size())
        return {};
    return FTemp->filePath(FEntries.at(index).Name + kSuffix);
}

QString TThemeWorkingSet::CheckName(QString &name)
{
    // The name is trimmed in place, so the caller gets the name that was checked.
    name = name.trimmed();
    if (name.isEmpty())
        return Tr("The name is empty.");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return Tr("A theme name cannot contain \"/\" or \"\\\".");
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return Tr("A theme name cannot contain control characters.");
    if (name.startsWith(QLatin1Char('.')))
        return Tr("A theme name cannot start with \".\".");
    return {};
}

QString TThemeWorkingSet::CheckNewName(QString &name) const
{
    if (QString problem = CheckName(name); !problem.isEmpty())
        return problem;
    // "Default" is refused in any letter case, because the built-in theme uses that name.
    if (IndexOf(name) >= 0 || name.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0)
        return Tr("Theme \"%1\" already exist.").arg(name);
    return {};
}

int TThemeWorkingSet::Add(const QString &name, const QByteArray &content, QString *error)
{
    Entry e;
    e.Name = name;
    // Only Added is set, since neither folder has the file yet; CanDelete therefore allows the
    // entry, and Apply writes it without comparing.
    e.Added = true;
    if (!FTemp || !FTemp->isValid()) {
        if (error)
            *error = Tr("Create file error.");
        return -1;
    }
    const WriteResult written = WriteFileAtomic(FTemp->filePath(name + kSuffix), content);
    if (!written) {
        if (error)
            *error = written.error;
        return -1;
    }
    // The index where the entry landed, which can differ from the end of the list.
    return insertSorted(e);
}

bool TThemeWorkingSet::CanDelete(int index) const
{
    if (index < 0 || index >= FEntries.size())
        return false;
    const Entry &e = FEntries.at(index);
    return e.Added || e.User;
}

int TThemeWorkingSet::Delete(int index)
{
    if (!CanDelete(index))
        return index;
    Entry &e = FEntries[index];
    // The working copy goes first; for a shipped theme copyIn writes it again from the shipped
    // file.
    QFile::remove(WorkingCopy(index));
    if (e.User && !FDeleted.contains(userFile(e.Name)))
        FDeleted << userFile(e.Name);
    // Example: "Dark" is both shipped and user. After Delete, the user file waits in FDeleted, the
    // copy is refreshed from the shipped file, and the same index is returned. Apply then trashes
    // the user file and finds the copy equal to the shipped one, so it writes nothing.
    if (e.Shipped) {
        // The shipped theme shows again once the user's copy is gone.
        e.User = false;
        e.Added = false;
        if (copyIn(e))
            return index;
    }
    // Reached for a theme that is not shipped, or when the shipped file could not be copied in.
    FEntries.removeAt(index);
    return -1;
}

QStringList TThemeWorkingSet::Apply()
{
    QStringList problems;
    // Without the data folder the trash would be made relative to the working
    // folder (Qt makes no check), so it is made first; failing that, files are removed.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const bool trash = !dataHome.isEmpty() && QDir().mkpath(dataHome);
    for (const QString &path : std::as_const(FDeleted)) {
        // Files already gone are skipped without a problem.
        if (!QFileInfo::exists(path))
            continue;
        // Where there is no desktop trash, deleting is what the user asked for.
        if (!(trash && QFile::moveToTrash(path)) && !QFile::remove(path))
            problems << Tr("Cannot delete \"%1\".").arg(QDir::toNativeSeparators(path));
    }
    // Cleared whatever the outcome, so a failed delete is reported once and not tried again by a
    // later Apply.
    FDeleted.clear();
    for (qsizetype i = 0; i < FEntries.size(); ++i) {
        Entry &e = FEntries[i];
        QFile copy(WorkingCopy(int(i)));
        // A copy that cannot be opened, such as one whose file was removed, is skipped.
        if (!copy.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = copy.readAll();
        // Compared with the file the copy came from (the user file when User is set, else the
        // shipped one), so unchanged shipped themes are never copied into the user's folder.
        if (!e.Added) {
            QFile source(sourceFile(e));
            if (source.open(QIODevice::ReadOnly) && source.readAll() == content)
                continue;
        }
        const QString target = userFile(e.Name);
        // A theme of a subfolder keeps its place in the user's folder.
        if (const QString folder = QFileInfo(target).absolutePath(); !QDir().mkpath(folder)) {
            problems << Tr("Cannot create folder \"%1\".").arg(QDir::toNativeSeparators(folder));
            continue;
        }
        if (const WriteResult r = WriteFileAtomic(target, content); !r)
            problems << r.error;
        else {
            // The user file is now the source, so the next Apply compares the copy against it.
            e.User = true;
            e.Added = false;
        }
    }
    return problems;
}

QString TThemeWorkingSet::sourceFile(const Entry &e) const
{
    if (e.User)
        return userFile(e.Name);
    return QDir(FShipped).filePath(e.Name + kSuffix);
}

QString TThemeWorkingSet::userFile(const QString &name) const
{
    return QDir(FUser).filePath(name + kSuffix);
}

bool TThemeWorkingSet::copyIn(const Entry &e)
{
    QFile source(sourceFile(e));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QString copy = FTemp->filePath(e.Name + kSuffix);
    // The folder part matters for names like "Sub/Dark". The result is false when the source
    // cannot be read or the copy cannot be written.
    return QDir().mkpath(QFileInfo(copy).absolutePath()) && bool(WriteFileAtomic(copy, source.readAll()));
}

int TThemeWorkingSet::insertSorted(const Entry &e)
{
    // Finds the first entry that sorts after e, so a name equal to an existing one goes after it.
    const auto at = std::find_if(FEntries.begin(), FEntries.end(),
                                 [&](const Entry &other) { return lessByName(e.Name, other.Name); });
    const int index = int(at - FEntries.begin());
    FEntries.insert(index, e);
    return index;
}
