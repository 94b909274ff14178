#pragma once

#include "shell/MimeAppsList.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace Korvex {

// One extension the program manages.
struct TAssociateItem {
    QString Ext;          // with its leading dot, as the user wrote it
    QString Description;  // the type's description (ours, for a type of our own)
    QString MimeType;     // the type the extension maps to
    QString Backup;       // the desktop id that was the default before us; empty when none
    bool Associated = false;
    bool OwnType() const;
};

// What a commit did not manage (each naming its file) and what the user should know.
struct TAssociateResult {
    QStringList Errors;
    QStringList Warnings;
    QStringList Written; // files written or removed
    bool Ok() const { return Errors.isEmpty(); }
};

// Makes the program the one that opens chosen file extensions, and hands them
// back. The records (extension -> previous default, our types, the "*" and
// "Unknown" entries) stay in the program's key store; the effects go through the
// freedesktop standards: the shared MIME database (and a package of our own types
// for extensions it does not know), our desktop entry's MimeType list and the
// defaults of mimeapps.list. Changes collect in memory; Commit writes only files
// whose bytes change, so applying nothing writes nothing.
class TQNFileAssociate {
public:
    explicit TQNFileAssociate(QString program = QCoreApplication::applicationFilePath());

    // "txt" and ".txt" give ".txt"; the problem when text is no extension ("." plus
    // 1-32 characters, no "/ \ * ? ; = [ ]", blanks or control characters).
    static QString CheckExtension(const QString &text, QString *ext);
    static bool SameExtension(const QString &a, const QString &b); // ASCII case ignored
    static QString OwnMimeType(const QString &ext);                // application/x-korvex-...

    // Whether the folders of a scope can be written (the all-users scope writes the
    // system's); the reason names the folder that cannot.
    static bool CanWrite(bool allUsers, QString *reason = nullptr);
    static bool CanWriteAllUsers(QString *reason = nullptr) { return CanWrite(true, reason); }
    bool AllUsers() const { return FAllUsers; }
    // Selects the scope (and reloads what it holds); false when all users were
    // asked for and the system folders cannot be written: the scope stays the user's.
    bool SetAllUsers(bool on);
    QString MimeAppsFile() const;
    QString DesktopEntryFile() const;
    QString PackageFile() const;

    QList<TAssociateItem> Items;
    void LoadList();
    TAssociateItem ReadItem(const QString &ext) const;
    int IndexOfExt(const QString &ext) const;
    // nullptr when ext is listed already.
    TAssociateItem *AddExtension(const QString &ext);
    QString MimeTypeOf(const QString &ext) const;
    // Listed extensions other than ext whose type is ext's.
    QStringList SharingType(const QString &ext) const;

    bool IsAssociateToContext() const;  // "Open With" for every file
    bool IsAssociateToUnknown() const;  // default for files of no known type

    // Pending changes; nothing is written before Commit.
    void SetAssociated(const QString &ext, bool on, const QString &description = {});
    void SetShellEntry(const QString &name, bool on); // "*" or "Unknown"
    void Forget(const QString &ext);                   // released and its record dropped
    void RemoveAll();                                   // everything released, records gone
    TAssociateResult Commit();

    // mimeapps.list and our records as text, for "Make Backup...".
    QByteArray BackupText() const;

private:
    struct Records {
        QMap<QString, QString> Backups;  // extension -> previous default
        QMap<QString, QString> Types;    // extension -> type, while associated
        QMap<QString, QString> Comments; // extension -> description of our own type
        QMap<QString, QString> Other;    // "*" / "Unknown" -> previous default
    };

    QString FProgram;
    bool FAllUsers = false;
    Records FOld, FNew;
    TMimeAppsList FMimeApps;
    QByteArray FMimeAppsBytes;
    QSet<QString> FTouched;

    void load();
    Records readRecords() const;
    QString dataFolder() const;
    QString configFolder() const;
    int usesDefault(const Records &r, const QString &type) const;
    int usesAdded(const Records &r, const QString &type) const;
    QString backupOfType(const QString &type) const;
    QString externalDefault(const QString &type) const;
    void reconcile(const QString &type, TMimeAppsList &desktop, const QStringList &shippedTypes);
    QByteArray packageBytes() const;
    void writeRecords(TAssociateResult &result);
    void writeFile(const QString &path, const QByteArray &bytes, TAssociateResult &result);
    void runTool(const QString &tool, const QString &argument, TAssociateResult &result);
    void warnOverrides(TAssociateResult &result) const;
};

// "-a" / "-al": hands back every association recorded for the current user or all
// users and drops the records; the menu entry stays. The problem (no permission
// for the scope, a file that could not be written), or an empty string.
QString RemoveRecordedAssociations(bool allUsers);

} // namespace Korvex
