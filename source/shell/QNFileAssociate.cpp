/*
 * Manages which file extensions open in this program on an XDG desktop, keeping its own records in
 * registry keys next to the desktop's mimeapps.list, a desktop entry and a shared-mime-info
 * package. load() reads the records into two copies: FOld is what is stored and FNew is what gets
 * edited. SetAssociated, SetShellEntry, Forget and RemoveAll change only FNew and add each
 * affected MIME type to FTouched. Commit then reconciles every touched type against the in-memory
 * mimeapps list and desktop entry, writes whatever files changed, runs the desktop's update tools,
 * and stores the records last. After that, FOld equals FNew and the next Commit compares against
 * it.
 */
#include "shell/QNFileAssociate.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/Tr.h"
#include "shell/DesktopEntry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamWriter>

namespace Korvex {

namespace {

// Values directly under AssociateKey map each extension to the default it displaced; the three
// subkeys hold extension to MIME type, extension to description, and the shell entries named by
// Context and Unknown.
const QString AssociateKey = QStringLiteral("\\Software\\Quorant\\Korvex\\Associate");
const QString TypesKey = AssociateKey + QStringLiteral("\\Types");
const QString CommentsKey = AssociateKey + QStringLiteral("\\Comments");
const QString OtherKey = AssociateKey + QStringLiteral("\\OtherAssociate");
const QString DefaultSection = QStringLiteral("Default Applications");
const QString AddedSection = QStringLiteral("Added Associations");
const QString EntrySection = QStringLiteral("Desktop Entry");
const QString OwnPrefix = QStringLiteral("application/x-korvex-");
const QString TextPlain = QStringLiteral("text/plain");
const QString OctetStream = QStringLiteral("application/octet-stream");
// "*" in the Other record puts our entry in Added Associations for text/plain and octet-stream;
// "Unknown" also claims the octet-stream default (see usesDefault and usesAdded).
const QString Context = QStringLiteral("*");
const QString Unknown = QStringLiteral("Unknown");

TRegRoot rootOf(bool allUsers)
{
    return allUsers ? TRegRoot::HKEY_LOCAL_MACHINE : TRegRoot::HKEY_CURRENT_USER;
}

// The key of map that names ext, in whatever letter case it was stored.
QString keyIn(const QMap<QString, QString> &map, const QString &ext)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (TQNFileAssociate::SameExtension(it.key(), ext))
            return it.key();
    return ext;
}

bool hasKey(const QMap<QString, QString> &map, const QString &ext)
{
    return map.contains(keyIn(map, ext));
}

QMap<QString, QString> readValues(TRegRoot root, const QString &key)
{
    // A missing or unreadable key yields an empty map, the same as a key with no values.
    QMap<QString, QString> values;
    TRegistry reg(root);
    if (reg.OpenKeyReadOnly(key))
        for (const QString &name : reg.GetValueNames())
            values.insert(name, reg.ReadString(name));
    return values;
}

QByteArray readAll(const QString &path)
{
    // A missing or unreadable file reads as empty bytes, and callers treat that as an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The nearest existing folder of path can take new files.
bool canCreateUnder(QString path)
{
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            return false;
        path = parent;
    }
    const QFileInfo info(path);
    return info.isDir() && info.isWritable();
}

QString fileTypeText(const QString &ext)
{
    // For ".log" this gives "LOG file"; the leading dot is dropped.
    return Tr("%1 file").arg(ext.mid(1).toUpper());
}

} // namespace

bool TAssociateItem::OwnType() const
{
    // True only for types made by OwnMimeType, which are the ones this code describes in its own
    // package.
    return MimeType.startsWith(OwnPrefix);
}

TQNFileAssociate::TQNFileAssociate(QString program)
    : FProgram(std::move(program))
{
    // The records and mimeapps.list are read at once, so the object reflects stored state before
    // any edit.
    load();
}

QString TQNFileAssociate::CheckExtension(const QString &text, QString *ext)
{
    const QString e = text.startsWith(QLatin1Char('.')) ? text : QLatin1Char('.') + text;
    const qsizetype length = e.size() - 1;
    if (length < 1 || length > 32)
        return Tr("An extension is a dot and 1 to 32 characters.");
    static const QString forbidden = QStringLiteral("/\\*?;=[]");
    for (qsizetype i = 1; i < e.size(); ++i) {
        const QChar c = e[i];
        if (forbidden.contains(c) || c.isSpace() || c.category() == QChar::Other_Control)
            return Tr("An extension holds no \"/ \\ * ? ; = [ ]\", blanks or control characters.");
    }
    if (ext)
        *ext = e;
    return {};
}

bool TQNFileAssociate::SameExtension(const QString &a, const QString &b)
{
    // Only ASCII letters are folded, so ".TXT" matches ".txt" but non-ASCII letters must match
    // exactly.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        QChar x = a[i], y = b[i];
        if (x.unicode() < 128)
            x = x.toLower();
        if (y.unicode() < 128)
            y = y.toLower();
        if (x != y)
            return false;
    }
    return true;
}

QString TQNFileAssociate::OwnMimeType(const QString &ext)
{
    // A MIME subtype takes few characters: the others are written as their code.
    QString sub;
    for (QChar c : ext.mid(1)) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '+' || u == '.')
            sub += c;
        else if (u >= 'A' && u <= 'Z')
            sub += c.toLower();
        else
            sub += QStringLiteral("_%1").arg(u, 4, 16, QLatin1Char('0'));
    }
    return OwnPrefix + sub;
}

bool TQNFileAssociate::CanWrite(bool allUsers, QString *reason)
{
    const QString data = allUsers ? DesktopEntry::SystemDataFolder() : DesktopEntry::UserDataFolder();
    const QStringList places{data + QLatin1String("/applications"), data + QLatin1String("/mime/packages"),
                             allUsers ? DesktopEntry::SystemConfigFolder() : DesktopEntry::UserConfigFolder(),
                             QFileInfo(TRegistry::HiveFile(rootOf(allUsers))).absolutePath()};
    for (const QString &place : places)
        if (!canCreateUnder(place)) {
            if (reason)
                *reason = Tr("No permission to write to \"%1\".").arg(place);
            return false;
        }
    return true;
}

bool TQNFileAssociate::SetAllUsers(bool on)
{
    const bool obtained = on && CanWriteAllUsers();
    if (obtained != FAllUsers) {
        FAllUsers = obtained;
        load();
    }
    return obtained == on;
}

QString TQNFileAssociate::dataFolder() const
{
    return FAllUsers ? DesktopEntry::SystemDataFolder() : DesktopEntry::UserDataFolder();
}

QString TQNFileAssociate::configFolder() const
{
    return FAllUsers ? DesktopEntry::SystemConfigFolder() : DesktopEntry::UserConfigFolder();
}

QString TQNFileAssociate::MimeAppsFile() const
{
    return configFolder() + QLatin1String("/mimeapps.list");
}

QString TQNFileAssociate::DesktopEntryFile() const
{
    return dataFolder() + QLatin1String("/applications/") + DesktopEntry::Id();
}

QString TQNFileAssociate::PackageFile() const
{
    return dataFolder() + QLatin1String("/mime/packages/") + DesktopEntry::IconName() + QLatin1String(".xml");
}

TQNFileAssociate::Records TQNFileAssociate::readRecords() const
{
    const TRegRoot root = rootOf(FAllUsers);
    Records r;
    r.Backups = readValues(root, AssociateKey);
    r.Types = readValues(root, TypesKey);
    r.Comments = readValues(root, CommentsKey);
    r.Other = readValues(root, OtherKey);
    return r;
}

void TQNFileAssociate::load()
{
    FOld = FNew = readRecords();
    FMimeAppsBytes = readAll(MimeAppsFile());
    FMimeApps = TMimeAppsList(FMimeAppsBytes);
    FTouched.clear();
    Items.clear();
}

void TQNFileAssociate::LoadList()
{
    Items.clear();
    TRegistry reg(rootOf(FAllUsers));
    if (!reg.OpenKeyReadOnly(AssociateKey))
        return;
    for (const QString &ext : reg.GetValueNames())
        AddExtension(ext);
}

QString TQNFileAssociate::MimeTypeOf(const QString &ext) const
{
    const QString recorded = FNew.Types.value(keyIn(FNew.Types, ext));
    if (!recorded.isEmpty())
        return recorded;
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QLatin1String("x") + ext);
    if (types.isEmpty() || types.first().isDefault())
        return OwnMimeType(ext);
    return types.first().name();
}

TAssociateItem TQNFileAssociate::ReadItem(const QString &ext) const
{
    TAssociateItem item;
    item.Ext = ext;
    item.MimeType = MimeTypeOf(ext);
    item.Backup = FNew.Backups.value(keyIn(FNew.Backups, ext));
    // Checked means both a recorded type and our entry first among that type's defaults in the
    // in-memory mimeapps list; a default set by other means alone does not count.
    item.Associated = hasKey(FNew.Types, ext)
                      && FMimeApps.Entries(DefaultSection, item.MimeType).value(0) == DesktopEntry::Id();
    if (item.OwnType()) {
        item.Description = FNew.Comments.value(keyIn(FNew.Comments, ext));
        if (item.Description.isEmpty())
            item.Description = fileTypeText(ext);
    } else {
        item.Description = QMimeDatabase().mimeTypeForName(item.MimeType).comment();
    }
    return item;
}

int TQNFileAssociate::IndexOfExt(const QString &ext) const
{
    for (int i = 0; i < Items.size(); ++i)
        if (SameExtension(Items[i].Ext, ext))
            return i;
    return -1;
}

TAssociateItem *TQNFileAssociate::AddExtension(const QString &ext)
{
    if (IndexOfExt(ext) >= 0)
        return nullptr;
    Items << ReadItem(ext);
    return &Items.last();
}

QStringList TQNFileAssociate::SharingType(const QString &ext) const
{
    const QString type = MimeTypeOf(ext);
    QStringList others;
    for (const TAssociateItem &item : Items)
        if (!SameExtension(item.Ext, ext) && item.MimeType == type)
            others << item.Ext;
    return others;
}

bool TQNFileAssociate::IsAssociateToContext() const
{
    return FNew.Other.contains(Context);
}

bool TQNFileAssociate::IsAssociateToUnknown() const
{
    return FNew.Other.contains(Unknown);
}

void TQNFileAssociate::SetAssociated(const QString &ext, bool on, const QString &description)
{
    const QString type = MimeTypeOf(ext);
    if (!hasKey(FNew.Backups, ext))
        FNew.Backups.insert(ext, QString());
    if (on) {
        FNew.Types.insert(keyIn(FNew.Types, ext), type);
        if (type.startsWith(OwnPrefix))
            FNew.Comments.insert(keyIn(FNew.Comments, ext), description.isEmpty() ? fileTypeText(ext) : description);
    } else {
        FNew.Types.remove(keyIn(FNew.Types, ext));
        FNew.Comments.remove(keyIn(FNew.Comments, ext));
    }
    FTouched << type;
}

void TQNFileAssociate::SetShellEntry(const QString &name, bool on)
{
    if (on && !FNew.Other.contains(name))
        FNew.Other.insert(name, QString());
    else if (!on)
        FNew.Other.remove(name);
    FTouched << OctetStream;
    if (name == Context)
        FTouched << TextPlain;
}

void TQNFileAssociate::Forget(const QString &ext)
{
    SetAssociated(ext, false);
    FNew.Backups.remove(keyIn(FNew.Backups, ext));
    const int i = IndexOfExt(ext);
    if (i >= 0)
        Items.removeAt(i);
}

void TQNFileAssociate::RemoveAll()
{
    for (const QString &ext : FNew.Backups.keys())
        Forget(ext);
    for (const QString &ext : FNew.Types.keys()) // types recorded without a list entry
        SetAssociated(ext, false);
    SetShellEntry(Unknown, false);
    SetShellEntry(Context, false);
    FNew.Backups.clear();
}

int TQNFileAssociate::usesDefault(const Records &r, const QString &type) const
{
    int uses = int(std::count(r.Types.cbegin(), r.Types.cend(), type));
    if (type == OctetStream && r.Other.contains(Unknown))
        ++uses;
    return uses;
}

int TQNFileAssociate::usesAdded(const Records &r, const QString &type) const
{
    int uses = usesDefault(r, type);
    if ((type == TextPlain || type == OctetStream) && r.Other.contains(Context))
        ++uses;
    return uses;
}

// The default to hand a type back to: what any of its extensions (or the
// "Unknown" entry) recorded when we took it.
QString TQNFileAssociate::backupOfType(const QString &type) const
{
    for (const Records *r : {&FNew, &FOld}) {
        for (auto it = r->Backups.cbegin(); it != r->Backups.cend(); ++it)
            if (!it.value().isEmpty() && (FOld.Types.value(it.key()) == type || MimeTypeOf(it.key()) == type))
                return it.value();
        if (type == OctetStream && !r->Other.value(Unknown).isEmpty())
            return r->Other.value(Unknown);
    }
    return {};
}

// The default another list (of the system, or the desktop's own query) gives.
QString TQNFileAssociate::externalDefault(const QString &type) const
{
    const QString ours = DesktopEntry::Id();
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!xdgMime.isEmpty()) {
        QProcess query;
        query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
        if (query.waitForFinished(10000) && query.exitCode() == 0) {
            const QString id = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
            if (!id.isEmpty() && id != ours)
                return id;
        }
    }
    QStringList lists;
    if (FAllUsers)
        lists << DesktopEntry::UserConfigFolder() + QLatin1String("/mimeapps.list");
    QString configDirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (configDirs.isEmpty())
        configDirs = QStringLiteral("/etc/xdg");
    for (const QString &dir : configDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        lists << dir + QLatin1String("/mimeapps.list");
    for (const QString &dir : DesktopEntry::DataFolders())
        lists << dir + QLatin1String("/applications/mimeapps.list") << dir + QLatin1String("/applications/defaults.list");
    for (const QString &path : lists) {
        if (path == MimeAppsFile())
            continue;
        for (const QString &id : TMimeAppsList(readAll(path)).Entries(DefaultSection, type))
            if (id != ours && !DesktopEntry::FindInstalled(id).isEmpty())
                return id;
    }
    return {};
}

void TQNFileAssociate::reconcile(const QString &type, TMimeAppsList &desktop, const QStringList &shippedTypes)
{
    const QString ours = DesktopEntry::Id();
    const QStringList defaults = FMimeApps.Entries(DefaultSection, type);
    const bool first = defaults.value(0) == ours;
    if (usesDefault(FNew, type) > 0) {
        // Extensions (and "Unknown") that take the type remember whom to hand it back to.
        const QString previous = first ? backupOfType(type)
                                       : defaults.isEmpty() ? externalDefault(type) : defaults.first();
        if (!first)
            FMimeApps.Prepend(DefaultSection, type, ours);
        for (auto it = FNew.Types.cbegin(); it != FNew.Types.cend(); ++it) {
            if (it.value() != type)
                continue;
            // A backup is overwritten only when we just took the type or it is still empty. A
            // later Commit therefore keeps the default that was displaced the first time.
            QString &backup = FNew.Backups[keyIn(FNew.Backups, it.key())];
            if (!first || backup.isEmpty())
                backup = previous;
        }
        if (type == OctetStream && FNew.Other.contains(Unknown) && (!first || FNew.Other.value(Unknown).isEmpty()))
            FNew.Other[Unknown] = previous;
    } else if (usesDefault(FOld, type) > 0 && defaults.contains(ours)) {
        // Only what we set goes: a default the user gave us by other means stays.
        const QString backup = backupOfType(type);
        FMimeApps.Remove(DefaultSection, type, ours);
        // Handed back only while we were the default and nobody else is listed.
        if (first && FMimeApps.Entries(DefaultSection, type).isEmpty() && !backup.isEmpty()
            && !DesktopEntry::FindInstalled(backup).isEmpty())
            FMimeApps.SetValue(DefaultSection, type, backup + QLatin1Char(';'));
    }
    if (usesAdded(FNew, type) > 0) {
        FMimeApps.Prepend(AddedSection, type, ours);
        desktop.Append(EntrySection, QStringLiteral("MimeType"), type);
    } else if (usesAdded(FOld, type) > 0) {
        // A type the shipped entry lists stays in our entry's MimeType, so the offer it ships with
        // is not lost.
        FMimeApps.Remove(AddedSection, type, ours);
        if (!shippedTypes.contains(type))
            desktop.Remove(EntrySection, QStringLiteral("MimeType"), type);
    }
}

QByteArray TQNFileAssociate::packageBytes() const
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    xml.writeStartElement(QStringLiteral("mime-info"));
    bool any = false;
    for (auto it = FNew.Types.cbegin(); it != FNew.Types.cend(); ++it) {
        if (!it.value().startsWith(OwnPrefix))
            continue;
        any = true;
        xml.writeStartElement(QStringLiteral("mime-type"));
        xml.writeAttribute(QStringLiteral("type"), it.value());
        // Our types are text: editors and viewers of plain text are offered too.
        xml.writeEmptyElement(QStringLiteral("sub-class-of"));
        xml.writeAttribute(QStringLiteral("type"), TextPlain);
        const QString comment = FNew.Comments.value(keyIn(FNew.Comments, it.key()));
        xml.writeTextElement(QStringLiteral("comment"), comment.isEmpty() ? fileTypeText(it.key()) : comment);
        xml.writeEmptyElement(QStringLiteral("generic-icon"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("text-x-generic"));
        xml.writeEmptyElement(QStringLiteral("glob"));
        xml.writeAttribute(QStringLiteral("pattern"), QLatin1Char('*') + it.key());
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return any ? bytes : QByteArray();
}

void TQNFileAssociate::writeFile(const QString &path, const QByteArray &bytes, TAssociateResult &result)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        result.Errors << Tr("Cannot create the folder of \"%1\".").arg(path);
        return;
    }
    if (const WriteResult written = WriteFileAtomic(path, bytes); !written) {
        result.Errors << written.error;
        return;
    }
    result.Written << path;
}

void TQNFileAssociate::runTool(const QString &tool, const QString &argument, TAssociateResult &result)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        result.Warnings << Tr("\"%1\" was not found; the desktop sees the change after its next update.").arg(tool);
        return;
    }
    QProcess process;
    process.start(program, {argument});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        result.Warnings << Tr("\"%1\" failed on \"%2\": %3")
                               .arg(tool, argument, QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
}

void TQNFileAssociate::writeRecords(TAssociateResult &result)
{
    const TRegRoot root = rootOf(FAllUsers);
    const std::pair<const QMap<QString, QString> *, const QMap<QString, QString> *> pairs[] = {
        {&FOld.Backups, &FNew.Backups}, {&FOld.Types, &FNew.Types},
        {&FOld.Comments, &FNew.Comments}, {&FOld.Other, &FNew.Other}};
    const QString keys[] = {AssociateKey, TypesKey, CommentsKey, OtherKey};
    bool failed = false;
    for (int i = 0; i < 4; ++i) {
        const auto &[before, after] = pairs[i];
        if (*before == *after)
            continue;
        TRegistry reg(root);
        if (!reg.OpenKey(keys[i], true)) {
            failed = true;
            continue;
        }
        for (auto it = before->cbegin(); it != before->cend(); ++it)
            if (!after->contains(it.key()))
                failed = !reg.DeleteValue(it.key()) || failed;
        for (auto it = after->cbegin(); it != after->cend(); ++it)
            if (!before->contains(it.key()) || before->value(it.key()) != it.value())
                failed = !reg.WriteString(it.key(), it.value()) || failed;
    }
    // Record keys that hold nothing go, the subkeys first.
    for (const QString &key : {OtherKey, CommentsKey, TypesKey, AssociateKey}) {
        TRegistry probe(root);
        if (probe.OpenKeyReadOnly(key) && !probe.HasSubKeys() && probe.GetValueNames().isEmpty()) {
            probe.CloseKey();
            TRegistry(root).DeleteKey(key);
        }
    }
    if (failed)
        result.Errors << Tr("Cannot write the association records to \"%1\".").arg(TRegistry::HiveFile(root));
}

void TQNFileAssociate::warnOverrides(TAssociateResult &result) const
{
    if (FAllUsers)
        return;
    const QString ours = DesktopEntry::Id();
    for (const QString &desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString path = configFolder() + QLatin1Char('/') + desktop.toLower() + QLatin1String("-mimeapps.list");
        const TMimeAppsList list(readAll(path));
        QSet<QString> types(FNew.Types.cbegin(), FNew.Types.cend());
        if (FNew.Other.contains(Unknown))
            types << OctetStream;
        for (const QString &type : types) {
            const QString id = list.Entries(DefaultSection, type).value(0);
            if (!id.isEmpty() && id != ours)
                result.Warnings << Tr("\"%1\" makes \"%2\" the default for %3 on this desktop, over this setting.")
                                       .arg(path, id, type);
        }
    }
}

TAssociateResult TQNFileAssociate::Commit()
{
    TAssociateResult result;
    // With nothing touched and no backup or description change there is nothing to write, but
    // overrides are still reported.
    if (FTouched.isEmpty() && FOld.Backups == FNew.Backups && FOld.Comments == FNew.Comments) {
        warnOverrides(result);
        return result;
    }
    // Our entry: the copy in this scope, else a new copy of the installed or shipped one.
    QString source = DesktopEntryFile();
    QByteArray entryBytes = readAll(source);
    // Without a copy in this scope, the installed entry is used, or else the shipped one; a fresh
    // copy gets an Exec line for FProgram.
    const bool haveCopy = QFileInfo(source).isFile();
    if (!haveCopy) {
        source = DesktopEntry::FindInstalled(DesktopEntry::Id());
        if (source.isEmpty())
            source = DesktopEntry::ShippedEntryFile();
        entryBytes = readAll(source);
    }
    const QStringList shippedTypes = TMimeAppsList(readAll(DesktopEntry::ShippedEntryFile()))
                                         .Entries(EntrySection, QStringLiteral("MimeType"));
    TMimeAppsList desktop(entryBytes);
    if (!haveCopy)
        desktop.SetValue(EntrySection, QStringLiteral("Exec"), DesktopEntry::ExecLine(FProgram));

    // Serialized before reconcile, so the comparison below detects changes made only by reconcile.
    const QByteArray prepared = desktop.ToBytes();
    QStringList touched(FTouched.cbegin(), FTouched.cend());
    // Sorting makes the order of reconcile, and so the written lists, the same on every run.
    touched.sort();
    for (const QString &type : touched)
        reconcile(type, desktop, shippedTypes);
    FTouched.clear();

    // The entry is copied into this scope when its type list changes, or when the
    // defaults would name an entry that is installed nowhere.
    const QByteArray newEntry = desktop.ToBytes();
    // Even when the types are unchanged, a copy is needed when records exist but our id is
    // installed nowhere, since the defaults would name a missing entry.
    const bool needed = !haveCopy && (!FNew.Types.isEmpty() || !FNew.Other.isEmpty())
                        && DesktopEntry::FindInstalled(DesktopEntry::Id()).isEmpty();
    if (newEntry != prepared || needed) {
        // An unreadable entry is not written, because the result would hold only the keys set
        // here.
        if (entryBytes.isEmpty())
            result.Errors << Tr("Cannot read the desktop entry \"%1\".").arg(source);
        else
            writeFile(DesktopEntryFile(), newEntry, result);
    }

    const QByteArray package = packageBytes();
    const QByteArray oldPackage = readAll(PackageFile());
    if (package != oldPackage) {
        if (package.isEmpty()) {
            if (QFile::remove(PackageFile()))
                result.Written << PackageFile();
            else
                result.Errors << Tr("Cannot remove \"%1\".").arg(PackageFile());
        } else {
            writeFile(PackageFile(), package, result);
        }
        // The tool runs after both writing and removing the package, so the desktop's MIME cache
        // drops or gains our types.
        runTool(QStringLiteral("update-mime-database"), dataFolder() + QLatin1String("/mime"), result);
    }

    const QByteArray mimeApps = FMimeApps.ToBytes();
    if (mimeApps != FMimeAppsBytes) {
        writeFile(MimeAppsFile(), mimeApps, result);
        // Updated so the next Commit compares against what was just written.
        FMimeAppsBytes = mimeApps;
    }
    if (result.Written.contains(DesktopEntryFile()) && !QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty())
        runTool(QStringLiteral("update-desktop-database"), dataFolder() + QLatin1String("/applications"), result);

    // Records are written last because reconcile fills backups and the Unknown value in FNew. They
    // are written even after a file error, and FOld then equals FNew.
    writeRecords(result);
    FOld = FNew;
    warnOverrides(result);
    return result;
}

QByteArray TQNFileAssociate::BackupText() const
{
    QByteArray text;
    text += "# Korvex file associations, " + QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + '\n';
    text += "# Scope: " + QByteArray(FAllUsers ? "all users" : "current user") + '\n';
    const std::pair<const char *, const QMap<QString, QString> *> sections[] = {
        {"Associate", &FOld.Backups}, {"Types", &FOld.Types}, {"Comments", &FOld.Comments}, {"OtherAssociate", &FOld.Other}};
    for (const auto &[name, values] : sections) {
        text += QByteArray("\n[") + name + "]\n";
        for (auto it = values->cbegin(); it != values->cend(); ++it)
            text += it.key().toUtf8() + '=' + it.value().toUtf8() + '\n';
    }
    text += "\n# " + MimeAppsFile().toUtf8() + '\n' + FMimeAppsBytes;
    return text;
}

QString RemoveRecordedAssociations(bool allUsers)
{
    QString reason;
    if (!TQNFileAssociate::CanWrite(allUsers, &reason))
        return reason;
    TQNFileAssociate fa;
    if (allUsers)
        fa.SetAllUsers(true);
    fa.LoadList();
    fa.RemoveAll();
    return fa.Commit().Errors.join(QLatin1Char('\n'));
}

} // namespace Korvex
