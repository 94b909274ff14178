/*
 * Exercises TRegistry, a registry-style store of keys and typed values kept in registry.json hive
 * files. The current user's hive lives under XDG_CONFIG_HOME, and the HKEY_LOCAL_MACHINE hive
 * under the first XDG_CONFIG_DIRS entry. HKEY_CLASSES_ROOT reads Software\Classes from both hives,
 * with the user's entries winning. init gives every test a fresh temporary folder, so no hive
 * carries over between tests. The tests cover typed values, case-insensitive names and paths,
 * nesting and deletion, read-only opening, concurrent writers, out-of-range numbers in a
 * hand-edited hive, and a damaged hive set aside.
 */
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace Korvex;

class tst_Registry : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // Replacing the pointer deletes the previous test's folder together with its hives.
        dir = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", dir->filePath("home").toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", dir->filePath("etc").toLocal8Bit() + ":/nonexistent");
    }

    void typedValuesPersist()
    {
        TRegistry reg;
        // Without the create flag, opening a key that does not exist fails.
        QVERIFY(!reg.OpenKey("Software\\Quorant\\Korvex", false));
        QVERIFY(reg.OpenKey("Software\\Quorant\\Korvex", true));
        QVERIFY(reg.WriteInteger("Handle", 4242));
        QVERIFY(reg.WriteString("MenuCaption", "Open with Korvex"));
        QVERIFY(reg.WriteBinaryData("Blob", QByteArray("\x00\x01\xff", 3)));
        // Writes reach the disk at once: the hive file exists while the key is still open.
        QVERIFY(QFile::exists(dir->filePath("home/Quorant/Korvex/registry.json")));

        TRegistry other; // a fresh reader sees what is on disk
        // A leading backslash and any letter case in the path still find the same key.
        QVERIFY(other.OpenKeyReadOnly("\\SOFTWARE\\quorant\\KORVEX"));
        QCOMPARE(other.ReadInteger("handle"), 4242);
        QCOMPARE(other.GetDataType("Handle"), TRegDataType::rdInteger);
        // An integer reads back through ReadString as its decimal text.
        QCOMPARE(other.ReadString("Handle"), QString("4242"));
        QCOMPARE(other.ReadString("MenuCaption"), QString("Open with Korvex"));
        QCOMPARE(other.ReadBinaryData("Blob"), QByteArray("\x00\x01\xff", 3));
        QCOMPARE(other.ReadString("Missing"), QString());
        QCOMPARE(other.ReadInteger("Missing", 7), 7);
        // Reading a string value as an integer gives the default, here 7.
        QCOMPARE(other.ReadInteger("MenuCaption", 7), 7);
        QVERIFY(!other.WriteString("Nope", "read-only key")); // opened for reading only
        // Names come back in the order in which they were first written.
        QCOMPARE(other.GetValueNames(), QStringList({"Handle", "MenuCaption", "Blob"}));

        // Writing HANDLE overwrites Handle rather than adding a value, which is why the count
        // below stays 3.
        QVERIFY(reg.WriteInteger("HANDLE", -1)); // same value, any case
        // A registry with no key opened reads the default 0.
        QCOMPARE(TRegistry().ReadInteger("x"), 0);
        // Opening the key again rereads the hive, so this instance now sees the other one's -1.
        QVERIFY(other.OpenKeyReadOnly("\\Software\\Quorant\\Korvex"));
        QCOMPARE(other.ReadInteger("Handle"), -1);
        QCOMPARE(other.GetValueNames().size(), 3);
    }

    void keysNestEnumerateAndDelete()
    {
        TRegistry reg;
        QVERIFY(reg.OpenKey("Software\\Quorant\\Korvex", true));
        // A path without a leading backslash is taken relative to the key already open.
        QVERIFY(reg.OpenKey("Associate", true)); // relative to the open key
        QCOMPARE(reg.CurrentPath(), QString("Software\\Quorant\\Korvex\\Associate"));
        QVERIFY(reg.WriteString(".txt", "1"));
        // CreateKey makes the intermediate key too, but GetKeyNames lists only direct children.
        QVERIFY(reg.CreateKey("OtherAssociate\\Deep"));
        QVERIFY(reg.HasSubKeys());
        QCOMPARE(reg.GetKeyNames(), QStringList{"OtherAssociate"});
        QVERIFY(reg.KeyExists("OtherAssociate\\deep"));
        QVERIFY(reg.DeleteValue(".txt"));
        QVERIFY(!reg.ValueExists(".txt"));
        // Deleting a value that is already gone returns false.
        QVERIFY(!reg.DeleteValue(".txt"));

        reg.CloseKey();
        // Deleting a key removes its subkeys with it and leaves its parent in place.
        QVERIFY(reg.DeleteKey("Software\\Quorant\\Korvex\\Associate"));
        QVERIFY(!reg.KeyExists("Software\\Quorant\\Korvex\\Associate\\OtherAssociate"));
        QVERIFY(reg.KeyExists("Software\\Quorant\\Korvex"));
        QVERIFY(!reg.DeleteKey("Software\\Quorant\\Korvex\\Associate"));
    }

    void machineHiveIsSeparateAndMayBeReadOnly()
    {
        TRegistry machine(TRegRoot::HKEY_LOCAL_MACHINE);
        QVERIFY(TRegistry::IsWritable(TRegRoot::HKEY_LOCAL_MACHINE));
        QVERIFY(machine.OpenKey("Software\\Quorant\\Korvex", true));
        QVERIFY(machine.WriteInteger("AssociateForAllUsers", 1));
        QVERIFY(QFile::exists(dir->filePath("etc/Quorant/Korvex/registry.json")));
        // The machine hive is a separate file, so the user hive does not see its keys.
        QVERIFY(!TRegistry().KeyExists("Software\\Quorant\\Korvex"));

        // A machine folder that cannot be made: readable keys stay readable, nothing is written.
        QFile blocker(dir->filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The only configuration entry lies under a plain file, so the machine folder cannot be
        // created.
        qputenv("XDG_CONFIG_DIRS", dir->filePath("blocker/etc").toLocal8Bit());
        QVERIFY(!TRegistry::IsWritable(TRegRoot::HKEY_LOCAL_MACHINE));
        TRegistry locked(TRegRoot::HKEY_LOCAL_MACHINE);
        QVERIFY(!locked.OpenKey("Software", true));
        // No hive exists at this location, so even opening for reading finds no Software key.
        QVERIFY(!locked.OpenKeyReadOnly("Software"));
        QVERIFY(!locked.CreateKey("Software"));
    }

    void classesRootMergesUserOverMachine()
    {
        TRegistry machine(TRegRoot::HKEY_LOCAL_MACHINE);
        QVERIFY(machine.OpenKey("Software\\Classes\\.txt", true));
        // An empty name addresses the key's default value.
        QVERIFY(machine.WriteString("", "txtfile"));
        QVERIFY(machine.OpenKey("\\Software\\Classes\\.log", true));
        QVERIFY(machine.WriteString("", "logfile"));
        TRegistry user;
        QVERIFY(user.OpenKey("Software\\Classes\\.txt", true));
        QVERIFY(user.WriteString("", "Korvex.txt"));

        TRegistry classes(TRegRoot::HKEY_CLASSES_ROOT);
        QVERIFY(classes.OpenKeyReadOnly(".txt"));
        // For .txt the user's entry overrides the machine's; .log exists only in the machine hive
        // and still shows through.
        QCOMPARE(classes.ReadString(""), QString("Korvex.txt"));
        QVERIFY(classes.OpenKeyReadOnly("\\.log"));
        QCOMPARE(classes.ReadString(""), QString("logfile"));
        classes.CloseKey();
        // With no key open, the merged root lists each extension once, although .txt exists in
        // both hives.
        QCOMPARE(classes.GetKeyNames(), QStringList({".txt", ".log"}));
    }

    void concurrentWritersLoseNothing()
    {
        // Two writers (think two running instances) interleave read-modify-writes.
        auto writer = [](const QString &prefix) {
            TRegistry reg;
            if (!reg.OpenKey("Software\\Quorant\\Korvex", true))
                return;
            for (int i = 0; i < 15; ++i)
                reg.WriteInteger(prefix + QString::number(i), i);
        };
        std::unique_ptr<QThread> a(QThread::create(writer, QString("a")));
        std::unique_ptr<QThread> b(QThread::create(writer, QString("b")));
        a->start();
        b->start();
        // Sixty seconds bounds a hang, for example two writers waiting on each other.
        QVERIFY(a->wait(60000));
        QVERIFY(b->wait(60000));
        TRegistry reg;
        QVERIFY(reg.OpenKeyReadOnly("Software\\Quorant\\Korvex"));
        // 30 = 2 writers × 15 values, so neither writer's read-modify-write lost the other's
        // values.
        QCOMPARE(reg.GetValueNames().size(), 30);
    }

    // A hand-edited hive may hold numbers no double word can be: they read as
    // missing, the rest of the hive as written.
    void outOfRangeNumbersReadAsMissing()
    {
        QDir().mkpath(dir->filePath("home/Quorant/Korvex"));
        QFile f(dir->filePath("home/Quorant/Korvex/registry.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"name": "", "values": [
            {"name": "Huge", "type": "dword", "data": 1e300},
            {"name": "Below", "type": "dword", "data": -1e300},
            {"name": "Past", "type": "dword", "data": 4294967296},
            {"name": "Max", "type": "dword", "data": 4294967295},
            {"name": "Negative", "type": "dword", "data": -2},
            {"name": "Text", "type": "string", "data": "kept"}], "keys": []})");
        f.close();
        TRegistry reg;
        // 1e300, -1e300 and 4294967296 (2^32) all lie outside an unsigned 32-bit double word, so
        // they read as missing and give the default.
        for (const char *name : {"Huge", "Below", "Past"}) {
            QVERIFY2(!reg.ValueExists(name), name);
            QCOMPARE(reg.ReadInteger(name, 7), 7);
        }
        // 4294967295 is the largest double word and reads back as its decimal text.
        QCOMPARE(reg.ReadString("Max"), QString("4294967295"));
        QCOMPARE(reg.ReadInteger("Negative"), -2);
        // A write saves the hive again; the string that was not touched is still there afterwards.
        QVERIFY(reg.WriteString("Other", "x"));
        QCOMPARE(reg.ReadString("Text"), QString("kept"));
        // Read as an integer, the double word 4294967295 gives -1, its 32-bit two's-complement
        // value.
        QCOMPARE(reg.ReadInteger("Max"), -1);
    }

    void damagedHiveIsKeptAside()
    {
        QDir().mkpath(dir->filePath("home/Quorant/Korvex"));
        const QString hive = dir->filePath("home/Quorant/Korvex/registry.json");
        QFile f(hive);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The JSON stops partway through, so the hive cannot be parsed.
        f.write("{\"keys\": [ {\"name\": \"Software\"");
        f.close();
        TRegistry reg;
        // The damaged hive reads as empty.
        QVERIFY(!reg.KeyExists("Software"));
        QVERIFY(reg.OpenKey("Software\\Quorant\\Korvex", true));
        QVERIFY(reg.WriteInteger("Handle", 1));
        // After the first write, a .damaged file sits beside the new hive, holding what could not
        // be read.
        QVERIFY(QFile::exists(hive + ".damaged"));
        QCOMPARE(TRegistry().KeyExists("Software\\Quorant\\Korvex"), true);
    }
};

QTEST_GUILESS_MAIN(tst_Registry)
#include "tst_Registry.moc"
