/*
 * Keeps a tree of keys and typed values, addressed by backslash paths, in JSON files. The
 * current-user and local-machine roots are each one registry.json hive, in the per-user and the
 * all-users data folder. The classes root is a merged view of both under Software\Classes. Each
 * read loads the whole hive from disk, and each change is a locked read-modify-write through
 * modifyHive that saves with WriteFileAtomic. A TRegistry holds only its root, the open key's path
 * and whether that key was opened for writing; key and value names match case-insensitively.
 */
#include "platform/Registry.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

#include <cstdint>
#include <functional>
#include <unistd.h>
#include <vector>

namespace Korvex {

namespace {

// Only the field matching type carries data: text for the string kinds, number for dword, binary
// for binary.
struct Value {
    QString name;
    TRegDataType type = TRegDataType::rdString;
    QString text;
    quint32 number = 0;
    QByteArray binary;
};

// The deepest nesting fromJson accepts; a deeper hive fails to load and counts as damaged.
constexpr int MaxDepth = 512;

const QString ClassesPrefix = QStringLiteral("Software\\Classes");

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Empty segments are dropped, so "\A\\B\" gives A and B.
QStringList segments(const QString &path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

QString join(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char('\\') + b;
}

} // namespace

struct TRegistry::Key {
    QString name;
    std::vector<Value> values;
    // Subkeys are held by value, so a pointer from child, find or create holds only until that
    // vector changes.
    std::vector<Key> keys;

    Key *child(const QString &childName)
    {
        for (Key &k : keys)
            if (sameName(k.name, childName))
                return &k;
        return nullptr;
    }
    Value *value(const QString &valueName)
    {
        for (Value &v : values)
            if (sameName(v.name, valueName))
                return &v;
        return nullptr;
    }
    // An empty path returns this key itself; a missing step returns null.
    Key *find(const QString &path)
    {
        Key *k = this;
        for (const QString &part : segments(path)) {
            k = k->child(part);
            if (!k)
                return nullptr;
        }
        return k;
    }
    // Existing segments are reused whatever their case, and missing ones are added with the
    // spelling given.
    Key *create(const QString &path)
    {
        Key *k = this;
        for (const QString &part : segments(path)) {
            Key *next = k->child(part);
            if (!next) {
                k->keys.push_back(Key{part, {}, {}});
                next = &k->keys.back();
            }
            k = next;
        }
        return k;
    }
};

namespace {

using Key = TRegistry::Key;

const char *typeName(TRegDataType t)
{
    switch (t) {
    case TRegDataType::rdString: return "string";
    case TRegDataType::rdExpandString: return "expand";
    case TRegDataType::rdInteger: return "dword";
    case TRegDataType::rdBinary: return "binary";
    case TRegDataType::rdUnknown: break;
    }
    return "unknown";
}

QJsonObject toJson(const Key &key)
{
    QJsonArray values;
    for (const Value &v : key.values) {
        QJsonObject o{{"name", v.name}, {"type", typeName(v.type)}};
        // A dword is written as its unsigned value, 0 to 4294967295, and binary data as Base64
        // text.
        if (v.type == TRegDataType::rdInteger)
            o.insert("data", qint64(v.number));
        else if (v.type == TRegDataType::rdBinary)
            o.insert("data", QString::fromLatin1(v.binary.toBase64()));
        else
            o.insert("data", v.text);
        values.append(o);
    }
    QJsonArray keys;
    for (const Key &k : key.keys)
        keys.append(toJson(k));
    return QJsonObject{{"name", key.name}, {"values", values}, {"keys", keys}};
}

// It returns false only past MaxDepth, which discards the whole hive; an unknown type reads as a
// plain string.
bool fromJson(const QJsonObject &o, Key &key, int depth)
{
    if (depth > MaxDepth)
        return false;
    key.name = o.value("name").toString();
    for (const QJsonValue &item : o.value("values").toArray()) {
        const QJsonObject vo = item.toObject();
        Value v;
        v.name = vo.value("name").toString();
        const QString type = vo.value("type").toString();
        const QJsonValue data = vo.value("data");
        if (type == QLatin1String("dword")) {
            // A double word is what WriteInteger stores (0 to 2^32-1) or its signed
            // reading; any other number cannot be one, and the value reads as missing.
            const double number = data.toDouble();
            if (!(number >= double(INT32_MIN) && number <= double(UINT32_MAX)))
                continue;
            v.type = TRegDataType::rdInteger;
            // For example, -1 becomes 4294967295 and 2.7 becomes 2.
            v.number = quint32(qint64(number));
        } else if (type == QLatin1String("binary")) {
            v.type = TRegDataType::rdBinary;
            v.binary = QByteArray::fromBase64(data.toString().toLatin1());
        } else {
            v.type = type == QLatin1String("expand") ? TRegDataType::rdExpandString : TRegDataType::rdString;
            v.text = data.toString();
        }
        key.values.push_back(v);
    }
    for (const QJsonValue &item : o.value("keys").toArray()) {
        Key child;
        if (!fromJson(item.toObject(), child, depth + 1))
            return false;
        // A child with an empty name or a backslash in it could never be reached by a path, so it
        // is dropped.
        if (!child.name.isEmpty() && !child.name.contains(QLatin1Char('\\')))
            key.keys.push_back(std::move(child));
    }
    return true;
}

struct LoadedHive {
    Key root;
    bool damaged = false;
};

// A file that cannot be opened gives an empty root that is not marked damaged; unparsable content
// gives an empty root marked damaged.
LoadedHive loadHive(TRegRoot hive)
{
    LoadedHive loaded;
    QFile file(TRegistry::HiveFile(hive));
    if (!file.open(QIODevice::ReadOnly))
        return loaded;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !fromJson(doc.object(), loaded.root, 0)) {
        loaded.root = Key();
        loaded.damaged = true;
    }
    return loaded;
}

// A locked read-modify-write; change() returns false to leave the file alone.
bool modifyHive(TRegRoot hive, const std::function<bool(Key &)> &change)
{
    const QString path = TRegistry::HiveFile(hive);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QLockFile lock(path + QLatin1String(".lock"));
    // The lock counts as stale after 10 s and is waited for up to 5 s; a lock still held then
    // makes the change fail.
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000))
        return false;
    LoadedHive loaded = loadHive(hive);
    if (!change(loaded.root))
        return false;
    if (loaded.damaged) {
        // Keep what could not be read instead of silently dropping it.
        QFile old(path);
        // If the unreadable file cannot be copied aside, the save is abandoned, so its bytes are
        // never overwritten without a copy.
        if (old.open(QIODevice::ReadOnly) && !WriteFileAtomic(path + QLatin1String(".damaged"), old.readAll()))
            return false;
    }
    return WriteFileAtomic(path, QJsonDocument(toJson(loaded.root)).toJson(QJsonDocument::Indented)).ok;
}

struct Location {
    TRegRoot hive;
    QString path;
};

// Where a path of a root lives: one place, or the two of the merged classes root.
std::vector<Location> locations(TRegRoot root, const QString &path)
{
    // The user hive comes first, so its keys and values hide the machine's of the same name.
    if (root == TRegRoot::HKEY_CLASSES_ROOT)
        return {{TRegRoot::HKEY_CURRENT_USER, join(ClassesPrefix, path)},
                {TRegRoot::HKEY_LOCAL_MACHINE, join(ClassesPrefix, path)}};
    return {{root, path}};
}

// Writes of the merged classes root go where the key already is, else to the machine.
Location writeLocation(TRegRoot root, const QString &path)
{
    const std::vector<Location> all = locations(root, path);
    if (all.size() > 1) {
        LoadedHive user = loadHive(all.front().hive);
        if (user.root.find(all.front().path))
            return all.front();
        return all.back();
    }
    return all.front();
}

bool folderWritable(QString path)
{
    // The file itself when it exists, else the nearest existing folder decides.
    if (QFileInfo(path).isFile())
        return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
    // For example, with ~/.config present but Quorant missing, ~/.config decides. Reaching the top
    // without finding anything gives false.
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            return false;
        path = parent;
    }
    return QFileInfo(path).isDir() && ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

} // namespace

TRegistry::TRegistry(TRegRoot root) : FRoot(root) {}

QString TRegistry::HiveFile(TRegRoot root)
{
    switch (root) {
    case TRegRoot::HKEY_CURRENT_USER: return Folders::PerUserDataFolder() + QLatin1String("registry.json");
    case TRegRoot::HKEY_LOCAL_MACHINE: return Folders::AllUsersDataFolder() + QLatin1String("registry.json");
    // The merged root has no file of its own and gets an empty name.
    case TRegRoot::HKEY_CLASSES_ROOT: break;
    }
    return {};
}

bool TRegistry::IsWritable(TRegRoot root)
{
    // Writes to the merged root may land in the machine hive, so the machine hive's writability
    // decides.
    if (root == TRegRoot::HKEY_CLASSES_ROOT)
        return IsWritable(TRegRoot::HKEY_LOCAL_MACHINE);
    return folderWritable(HiveFile(root));
}

void TRegistry::SetRootKey(TRegRoot root)
{
    CloseKey();
    FRoot = root;
}

void TRegistry::CloseKey()
{
    FCurrentPath.clear();
    FWritable = false;
}

QString TRegistry::resolve(const QString &key) const
{
    // For example, with FCurrentPath "Software\X", "Y" resolves to "Software\X\Y", while "\Y"
    // gives "Y".
    const QString cleaned = segments(key).join(QLatin1Char('\\'));
    if (key.startsWith(QLatin1Char('\\')))
        return cleaned;
    return join(FCurrentPath, cleaned);
}

bool TRegistry::KeyExists(const QString &key) const
{
    const QString path = resolve(key);
    for (const Location &l : locations(FRoot, path)) {
        LoadedHive hive = loadHive(l.hive);
        if (hive.root.find(l.path))
            return true;
    }
    return false;
}

bool TRegistry::open(const QString &key, bool canCreate, bool write)
{
    const QString path = resolve(key);
    if (write && !IsWritable(FRoot))
        return false;
    // The leading backslash keeps KeyExists from resolving the path a second time against
    // FCurrentPath.
    if (!KeyExists(QLatin1Char('\\') + path)) {
        // A read-only open never creates a key.
        if (!canCreate || !write)
            return false;
        const Location l = writeLocation(FRoot, path);
        if (!modifyHive(l.hive, [&](Key &root) { return root.create(l.path) != nullptr; }))
            return false;
    }
    FCurrentPath = path;
    FWritable = write;
    return true;
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    return open(key, canCreate, true);
}

bool TRegistry::OpenKeyReadOnly(const QString &key)
{
    return open(key, false, false);
}

bool TRegistry::CreateKey(const QString &key)
{
    const QString path = resolve(key);
    if (path.isEmpty() || !IsWritable(FRoot))
        return false;
    const Location l = writeLocation(FRoot, path);
    return modifyHive(l.hive, [&](Key &root) { return root.create(l.path) != nullptr; });
}

bool TRegistry::DeleteKey(const QString &key)
{
    const QString path = resolve(key);
    QStringList parts = segments(path);
    if (parts.isEmpty() || !IsWritable(FRoot))
        return false;
    bool deleted = false;
    // The key goes with its subkeys from every location; the result is true when at least one hive
    // had it.
    for (const Location &l : locations(FRoot, path)) {
        QStringList lparts = segments(l.path);
        const QString last = lparts.takeLast();
        const QString parentPath = lparts.join(QLatin1Char('\\'));
        deleted |= modifyHive(l.hive, [&](Key &root) {
            Key *parent = root.find(parentPath);
            if (!parent || !parent->child(last))
                return false;
            std::erase_if(parent->keys, [&](const Key &k) { return sameName(k.name, last); });
            return true;
        });
    }
    return deleted;
}

QStringList TRegistry::GetKeyNames() const
{
    QStringList names;
    // Under the merged root the user's names come first, and each name appears once whatever its
    // case.
    for (const Location &l : locations(FRoot, FCurrentPath)) {
        LoadedHive hive = loadHive(l.hive);
        if (Key *k = hive.root.find(l.path))
            for (const Key &child : k->keys)
                if (!names.contains(child.name, Qt::CaseInsensitive))
                    names << child.name;
    }
    return names;
}

bool TRegistry::HasSubKeys() const
{
    return !GetKeyNames().isEmpty();
}

QStringList TRegistry::GetValueNames() const
{
    QStringList names;
    for (const Location &l : locations(FRoot, FCurrentPath)) {
        LoadedHive hive = loadHive(l.hive);
        if (Key *k = hive.root.find(l.path))
            for (const Value &v : k->values)
                if (!names.contains(v.name, Qt::CaseInsensitive))
                    names << v.name;
    }
    return names;
}

namespace {

bool findValue(TRegRoot root, const QString &keyPath, const QString &name, Value &out)
{
    // The first location that holds the value wins.
    for (const Location &l : locations(root, keyPath)) {
        LoadedHive hive = loadHive(l.hive);
        if (Key *k = hive.root.find(l.path)) {
            if (Value *v = k->value(name)) {
                out = *v;
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool TRegistry::ValueExists(const QString &name) const
{
    Value v;
    return findValue(FRoot, FCurrentPath, name, v);
}

TRegDataType TRegistry::GetDataType(const QString &name) const
{
    Value v;
    return findValue(FRoot, FCurrentPath, name, v) ? v.type : TRegDataType::rdUnknown;
}

QString TRegistry::ReadString(const QString &name) const
{
    Value v;
    if (!findValue(FRoot, FCurrentPath, name, v))
        return {};
    // A dword reads as its unsigned decimal, for example 4294967295 for a stored -1; binary data
    // reads as empty.
    if (v.type == TRegDataType::rdInteger)
        return QString::number(v.number);
    if (v.type == TRegDataType::rdBinary)
        return {};
    return v.text;
}

int TRegistry::ReadInteger(const QString &name, int def) const
{
    Value v;
    if (!findValue(FRoot, FCurrentPath, name, v))
        return def;
    if (v.type == TRegDataType::rdInteger)
        return int(v.number);
    bool ok = false;
    // " 42 " gives 42; anything else that is not an integer, including empty text, gives def.
    const int n = v.text.trimmed().toInt(&ok);
    return ok ? n : def;
}

QByteArray TRegistry::ReadBinaryData(const QString &name) const
{
    Value v;
    if (!findValue(FRoot, FCurrentPath, name, v))
        return {};
    return v.type == TRegDataType::rdBinary ? v.binary : v.text.toUtf8();
}

bool TRegistry::writeValue(const QString &name, TRegDataType type, const QString &text, quint32 number,
                           const QByteArray &binary)
{
    // Writing needs a key opened for writing, or no open key and a writable root; the latter
    // writes values of the root key itself.
    if (!FWritable && !(FCurrentPath.isEmpty() && IsWritable(FRoot)))
        return false;
    const Location l = writeLocation(FRoot, FCurrentPath);
    return modifyHive(l.hive, [&](Key &root) {
        Key *k = root.find(l.path);
        // The open key is only a path, so a key removed since it was opened shows up here as a
        // failed write.
        if (!k)
            return false; // deleted meanwhile by someone else
        Value *v = k->value(name);
        // A new value keeps the spelling given; an existing one keeps its own spelling but takes
        // every new field.
        if (!v) {
            k->values.push_back(Value{name, type, {}, 0, {}});
            v = &k->values.back();
        }
        v->type = type;
        v->text = text;
        v->number = number;
        v->binary = binary;
        return true;
    });
}

bool TRegistry::WriteString(const QString &name, const QString &value)
{
    return writeValue(name, TRegDataType::rdString, value, 0, {});
}

bool TRegistry::WriteExpandString(const QString &name, const QString &value)
{
    return writeValue(name, TRegDataType::rdExpandString, value, 0, {});
}

bool TRegistry::WriteInteger(const QString &name, int value)
{
    // The bit pattern is kept, so -1 is stored as 4294967295.
    return writeValue(name, TRegDataType::rdInteger, {}, quint32(value), {});
}

bool TRegistry::WriteBinaryData(const QString &name, const QByteArray &value)
{
    return writeValue(name, TRegDataType::rdBinary, {}, 0, value);
}

bool TRegistry::DeleteValue(const QString &name)
{
    if (!FWritable && !(FCurrentPath.isEmpty() && IsWritable(FRoot)))
        return false;
    bool deleted = false;
    // Under the merged root, both the user copy and the machine copy are removed.
    for (const Location &l : locations(FRoot, FCurrentPath)) {
        deleted |= modifyHive(l.hive, [&](Key &root) {
            Key *k = root.find(l.path);
            if (!k || !k->value(name))
                return false;
            std::erase_if(k->values, [&](const Value &v) { return sameName(v.name, name); });
            return true;
        });
    }
    return deleted;
}

} // namespace Korvex
