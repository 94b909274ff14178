// The key store's hive file: any bytes read as keys and values, a damaged hive is
// set aside whole before the first change, and a change keeps every value that
// could be read before it.
#include "FuzzFile.h"
#include "platform/Registry.h"

#include <QFileInfo>
#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>
#include <vector>

using Korvex::TRegistry;
using Korvex::TRegRoot;

namespace {

// One value as read before the change: its key path from the root, its name and type, and its
// contents read as a string, an integer and binary data.
struct Seen {
    QString key;
    QString name;
    Korvex::TRegDataType type;
    QString text;
    int number;
    QByteArray binary;
};

// The key the check writes; readAll skips it, so it is never among the values compared.
const QString CheckKey = QStringLiteral("KorvexFuzzCheck");

// Keys breadth first from the root, a bounded number of them, with their values.
std::vector<Seen> readAll(TRegRoot root)
{
    std::vector<Seen> seen;
    QStringList queue{QString()};
    TRegistry reg(root);
    // At most 48 keys are visited and 64 values recorded, which bounds the time spent on hives
    // with many keys.
    for (int visited = 0; !queue.isEmpty() && visited < 48; ++visited) {
        // Taking from the front while children go on the back makes the walk breadth first. Child
        // paths join with a backslash, and a root child keeps its bare name.
        const QString key = queue.takeFirst();
        if (key.compare(CheckKey, Qt::CaseInsensitive) == 0 || !reg.OpenKeyReadOnly(QLatin1Char('\\') + key))
            continue;
        for (const QString &name : reg.GetValueNames()) {
            if (seen.size() >= 64)
                break;
            // The default -7 lets a value with no integer reading still compare equal in
            // sameValues.
            seen.push_back({key, name, reg.GetDataType(name), reg.ReadString(name), reg.ReadInteger(name, -7),
                            reg.ReadBinaryData(name)});
        }
        for (const QString &child : reg.GetKeyNames())
            queue << (key.isEmpty() ? child : key + QLatin1Char('\\') + child);
    }
    return seen;
}

bool sameValues(TRegRoot root, const std::vector<Seen> &before)
{
    TRegistry reg(root);
    for (const Seen &v : before) {
        // A key that can no longer be opened counts as a lost value.
        if (!reg.OpenKeyReadOnly(QLatin1Char('\\') + v.key))
            return false;
        if (reg.GetDataType(v.name) != v.type || reg.ReadString(v.name) != v.text
            || reg.ReadInteger(v.name, -7) != v.number || reg.ReadBinaryData(v.name) != v.binary)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Both config locations are set once before any input, so they point into this process's fuzz
    // folder.
    qputenv("XDG_CONFIG_HOME", (FuzzFolder() + QStringLiteral("/home")).toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", (FuzzFolder() + QStringLiteral("/etc")).toLocal8Bit());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString hive = TRegistry::HiveFile(TRegRoot::HKEY_CURRENT_USER);
    const QString damaged = hive + QStringLiteral(".damaged");
    // A leftover copy from an earlier input is removed, so a copy found below was made during this
    // input.
    QFile::remove(damaged);
    QDir().mkpath(QFileInfo(hive).absolutePath());
    {
        QFile file(hive);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const std::vector<Seen> user = readAll(TRegRoot::HKEY_CURRENT_USER);
    // Both roots are read before the first change.
    const std::vector<Seen> classes = readAll(TRegRoot::HKEY_CLASSES_ROOT);

    TRegistry reg;
    // Creating the check key and writing to it must succeed even when the hive is damaged.
    if (!reg.OpenKey(QLatin1Char('\\') + CheckKey, true) || !reg.WriteString(QStringLiteral("v"), QStringLiteral("x")))
        abort();
    if (reg.ReadString(QStringLiteral("v")) != QStringLiteral("x"))
        abort();
    // Every value seen before the write must read back the same after it.
    if (!sameValues(TRegRoot::HKEY_CURRENT_USER, user) || !sameValues(TRegRoot::HKEY_CLASSES_ROOT, classes))
        abort();

    // What could not be read is kept, byte for byte.
    QJsonParseError error{};
    // A JSON object with no parse error is taken as a hive that is not set aside.
    const bool parsed = QJsonDocument::fromJson(bytes, &error).isObject() && error.error == QJsonParseError::NoError;
    QFile aside(damaged);
    // A set-aside copy must hold the input bytes exactly. With no copy, the input must have
    // parsed.
    if (aside.open(QIODevice::ReadOnly)) {
        if (aside.readAll() != bytes)
            abort();
    } else if (!parsed) {
        abort();
    }
    return 0;
}
