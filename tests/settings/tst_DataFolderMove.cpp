/*
 * Runs the move of the data folder from the all-users configuration folder to the per-user one,
 * end to end. The XDG variables place both folders inside a temporary directory. The test stages
 * options, MRU and plain files there, along with machine-wide association keys. It then calls
 * MoveDataFolderToPerUser with callbacks that log their order and the data folder current at each
 * call. Afterwards it checks the new folder, the storages' file names, the copied files and keys,
 * and that a second call finds nothing to move.
 */
#include "TestFiles.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "settings/AppXmlStorage.h"
#include "settings/DataFolderMove.h"
#include "settings/uOptions.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Korvex;

using KorvexTest::ReadFile;
using KorvexTest::WriteFile;

namespace {

} // namespace

class tst_DataFolderMove : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Both paths end in a slash, because DataFolder() is compared against them and file names are
    // appended directly.
    QString perUser() const { return dir.filePath("home/Quorant/Korvex/"); }
    QString allUsers() const { return dir.filePath("etc/Quorant/Korvex/"); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // XDG_CONFIG_HOME is the per-user configuration root and XDG_CONFIG_DIRS lists the
        // system-wide roots. The test expects the two data folders below home and etc.
        qputenv("XDG_CONFIG_HOME", dir.filePath("home").toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", dir.filePath("etc").toLocal8Bit());
    }

    void movesEverythingToThePerUserFolder()
    {
        WriteFile(allUsers() + "options.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration><App><Theme>Blue</Theme></App>"
                  "<ShortCuts><acFileOpen><Main>Ctrl+O</Main></acFileOpen></ShortCuts></Configuration>\n");
        WriteFile(allUsers() + "mru.xml", "<MRU><cbFind><Count>1</Count><Item0>needle</Item0></cbFind></MRU>");
        WriteFile(allUsers() + "filetypes.cfg", "old file types");
        WriteFile(allUsers() + "print.cfg", "print settings");
        WriteFile(allUsers() + "history.cfg", "history");
        // Associations are written under the machine root, with .txt stored as an integer. The
        // per-user copy is expected to hold it as the string "1".
        TRegistry machine(TRegRoot::HKEY_LOCAL_MACHINE);
        QVERIFY(machine.OpenKey("Software\\Quorant\\Korvex\\Associate", true));
        QVERIFY(machine.WriteInteger(".txt", 1));
        QVERIFY(machine.OpenKey("OtherAssociate", true));
        QVERIFY(machine.WriteString(".log", "Log file"));

        // With an empty setting the data folder is looked up. Only the all-users folder holds
        // files at this point, and the test expects it to be chosen.
        Folders::SetDataFolder({});
        QCOMPARE(Folders::DataFolder(), allUsers());
        TAppXmlStorage options("Configuration"), mru("MRU");
        options.SetFileName(Folders::DataFolder() + "options.xml");
        mru.SetFileName(Folders::DataFolder() + "mru.xml");
        QVERIFY(options.Reload());
        QVERIFY(mru.Reload());
        TOptions settings;
        settings.LoadSettings(options);
        QCOMPARE(settings.App.Theme, QString("Blue"));

        QStringList steps;
        TDataFolderMove move;
        move.Options = &settings;
        move.OptionsStorage = &options;
        move.MruStorage = &mru;
        // Each callback records its step. The print-settings load and the file-types save also
        // record the data folder, which shows that loads run before the switch and saves after it.
        move.LoadPrintSettings = [&] { steps << "load print in " + Folders::DataFolder(); };
        move.LoadAutocorrect = [&] { steps << "load autocorrect"; };
        move.SaveLists = [&] { steps << "lists"; };
        move.SaveFileTypes = [&] {
            steps << "file types in " + Folders::DataFolder();
            // New content here lets the test tell the file this save wrote apart from a copy of
            // the old one.
            WriteFile(Folders::DataFolder() + "filetypes.cfg", "new file types");
        };
        move.SavePrintSettings = [&] { steps << "print"; };
        move.SaveAutocorrect = [&] { steps << "autocorrect"; };
        QVERIFY(MoveDataFolderToPerUser(move));

        QCOMPARE(steps, QStringList({"load print in " + allUsers(), "load autocorrect", "lists",
                                     "file types in " + perUser(), "print", "autocorrect"}));
        QCOMPARE(Folders::DataFolder(), perUser());
        QCOMPARE(options.FileName(), perUser() + "options.xml");

        TAppXmlStorage moved("Configuration");
        moved.SetFileName(perUser() + "options.xml");
        QVERIFY(moved.Reload());
        QCOMPARE(moved.ReadString("App\\Theme"), QString("Blue"));
        QCOMPARE(moved.ReadString("ShortCuts\\acFileOpen\\Main"), QString("Ctrl+O"));
        // ShowHints was not in the source file, so its presence shows the new options file holds
        // more than the old file's content.
        QVERIFY(moved.PathExists("Customize\\ShowHints"));
        TAppXmlStorage movedMru("MRU");
        movedMru.SetFileName(perUser() + "mru.xml");
        QVERIFY(movedMru.Reload());
        QCOMPARE(movedMru.ReadStringList("cbFind", QStringList()), QStringList{"needle"});
        QCOMPARE(ReadFile(perUser() + "filetypes.cfg"), QByteArray("new file types"));
        QCOMPARE(ReadFile(perUser() + "print.cfg"), QByteArray("print settings"));
        QCOMPARE(ReadFile(perUser() + "history.cfg"), QByteArray("history"));
        // The all-users copy keeps its old content, so the move leaves the source files in place.
        QCOMPARE(ReadFile(allUsers() + "filetypes.cfg"), QByteArray("old file types"));

        TRegistry user;
        QVERIFY(user.OpenKeyReadOnly("Software\\Quorant\\Korvex\\Associate"));
        QCOMPARE(user.GetDataType(".txt"), TRegDataType::rdString);
        QCOMPARE(user.ReadString(".txt"), QString("1"));
        QVERIFY(user.OpenKeyReadOnly("OtherAssociate"));
        QCOMPARE(user.ReadString(".log"), QString("Log file"));

        // The next start takes the per-user folder, and there is nothing left to move.
        Folders::SetDataFolder({});
        QCOMPARE(Folders::DataFolder(), perUser());
        // The same move object is reused, and the call returns false when there is nothing left to
        // move.
        QVERIFY(!MoveDataFolderToPerUser(move));
    }
};

QTEST_GUILESS_MAIN(tst_DataFolderMove)
#include "tst_DataFolderMove.moc"
