#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Korvex {

enum class TRegRoot { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT };
enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// A small registry of our own: keys with subkeys and typed values (strings,
// double words, binary), kept in one file per hive. HKEY_CURRENT_USER lives in
// the per-user data folder, HKEY_LOCAL_MACHINE in the all-users folder (read-only
// when that cannot be written), and HKEY_CLASSES_ROOT is the merged view of
// "Software\Classes" of both, the current user's entries first. Key and value
// names ignore case; paths use "\" ("Software\Quorant\Korvex"), a leading "\"
// starts at the root, anything else is relative to the open key. Every change is
// a locked read-modify-write of the hive file, replaced atomically, so several
// running instances never lose each other's values. Failures return false or
// an empty value and never throw.
class TRegistry
{
public:
    explicit TRegistry(TRegRoot root = TRegRoot::HKEY_CURRENT_USER);

    TRegRoot RootKey() const { return FRoot; }
    void SetRootKey(TRegRoot root); // closes the open key

    // Opens a key for reading and writing; canCreate creates it with its parents.
    // Fails when the hive cannot be written.
    bool OpenKey(const QString &key, bool canCreate);
    bool OpenKeyReadOnly(const QString &key);
    void CloseKey();
    QString CurrentPath() const { return FCurrentPath; }

    bool KeyExists(const QString &key) const;
    bool CreateKey(const QString &key);
    // Deletes the key with everything below it.
    bool DeleteKey(const QString &key);
    bool HasSubKeys() const;
    QStringList GetKeyNames() const;
    QStringList GetValueNames() const;

    bool ValueExists(const QString &name) const;
    TRegDataType GetDataType(const QString &name) const;
    // Empty when missing; a double word is given in decimal.
    QString ReadString(const QString &name) const;
    // def when missing or not a number.
    int ReadInteger(const QString &name, int def = 0) const;
    QByteArray ReadBinaryData(const QString &name) const;
    bool WriteString(const QString &name, const QString &value);
    bool WriteExpandString(const QString &name, const QString &value);
    bool WriteInteger(const QString &name, int value);
    bool WriteBinaryData(const QString &name, const QByteArray &value);
    bool DeleteValue(const QString &name);

    // Whether keys of the root can be opened for writing.
    static bool IsWritable(TRegRoot root);
    // The file that keeps a hive (HKEY_CLASSES_ROOT has none of its own).
    static QString HiveFile(TRegRoot root);

    struct Key;

private:
    TRegRoot FRoot;
    QString FCurrentPath; // from the root, without a leading "\"
    bool FWritable = false;

    QString resolve(const QString &key) const;
    bool open(const QString &key, bool canCreate, bool write);
    bool writeValue(const QString &name, TRegDataType type, const QString &text, quint32 number,
                    const QByteArray &binary);
};

} // namespace Korvex
