#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The themes the Themes page edits, as working copies in a temporary folder.
// Shipped themes are never written; a changed theme goes to the user's themes
// folder, where it shadows the shipped one of the same name. Nothing reaches
// either folder until Apply, so a cancelled dialog leaves every theme as it was.
class TThemeWorkingSet
{
public:
    struct Entry {
        QString Name;
        bool Shipped = false; // the program folder has "<Name>.cfg"
        bool User = false;    // the user's folder has "<Name>.cfg" (it shadows the shipped one)
        bool Added = false;   // made on the page, no file yet
    };

    TThemeWorkingSet(const QString &shippedFolder, const QString &userFolder);
    ~TThemeWorkingSet();

    // Lists the themes of both folders, those of subfolders as "Sub/Name", merged
    // and sorted by name ("Default" left out: the built-in theme has its own
    // entry), and copies
    // each to its working copy. Themes whose copy cannot be made are not listed.
    // False when no temporary folder could be made.
    bool Open();

    const QList<Entry> &Entries() const { return FEntries; }
    int IndexOf(const QString &name) const; // case ignored; -1 when not listed
    QString WorkingCopy(int index) const;

    // A theme name becomes a file name: blanks are trimmed from it, and an empty
    // name, a path separator, a control character or a leading "." is refused.
    // Returns the problem, empty when the (trimmed) name can be used.
    static QString CheckName(QString &name);
    // CheckName plus a name already listed ("Default" included), case ignored.
    QString CheckNewName(QString &name) const;

    // Adds a theme whose working copy gets content; returns its index, or -1 with
    // *error set when the copy cannot be written. The list stays sorted.
    int Add(const QString &name, const QByteArray &content, QString *error = nullptr);

    // Only the user's own files can go: a shipped theme stays, though its user
    // copy may be deleted (the shipped one then shows again).
    bool CanDelete(int index) const;
    // Marks the theme's user file for the trash at Apply; returns the index of
    // the entry that stays for it (a shipped theme reverts), or -1 when the
    // entry left the list.
    int Delete(int index);
    QStringList PendingDeletes() const { return FDeleted; }

    // Deleted user files go to the desktop trash (removed where there is none);
    // then every working copy that differs from the file it came from, and every
    // added theme, is written to the user's folder. Returns the problems, each
    // naming its file; an empty list when all went well.
    QStringList Apply();

private:
    QString sourceFile(const Entry &e) const;
    QString userFile(const QString &name) const;
    bool copyIn(const Entry &e);
    int insertSorted(const Entry &e);

    QString FShipped;
    QString FUser;
    std::unique_ptr<QTemporaryDir> FTemp;
    QList<Entry> FEntries;
    QStringList FDeleted; // user files to trash at Apply
};
