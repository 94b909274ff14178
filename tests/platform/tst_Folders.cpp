/*
 * Checks where Folders places the per-user and all-users data folders under the XDG configuration
 * variables, which one DataFolder chooses when either exists, and the program and error-log
 * folders. Every test runs inside one temporary folder. init removes both candidate folders,
 * points XDG_CONFIG_HOME and XDG_CONFIG_DIRS into the temporary folder and clears any data folder
 * set earlier. Results therefore depend only on what the test itself creates.
 */
#include "platform/Folders.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Korvex;

class tst_Folders : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // The expected paths end with a separator, the form in which the Folders functions return
    // them.
    QString perUser() const { return dir.filePath("home/Quorant/Korvex/"); }
    QString allUsers() const { return dir.filePath("etc/Quorant/Korvex/"); }

private slots:
    // Test mode keeps QStandardPaths from using the real user's locations.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        QDir(dir.filePath("home")).removeRecursively();
        QDir(dir.filePath("etc")).removeRecursively();
        qputenv("XDG_CONFIG_HOME", dir.filePath("home").toLocal8Bit());
        // The all-users folder is expected under the first entry of this list.
        qputenv("XDG_CONFIG_DIRS", dir.filePath("etc").toLocal8Bit() + ":/usr/local/etc/xdg");
        // An empty folder clears any override, so DataFolder chooses afresh in each test.
        Folders::SetDataFolder({});
    }

    void locations()
    {
        QCOMPARE(Folders::PerUserDataFolder(), perUser());
        QCOMPARE(Folders::AllUsersDataFolder(), allUsers());
        // With empty variables the XDG defaults apply: ~/.config for the user and /etc/xdg for all
        // users.
        qputenv("XDG_CONFIG_HOME", "");
        qputenv("XDG_CONFIG_DIRS", "");
        QCOMPARE(Folders::PerUserDataFolder(), QDir::homePath() + "/.config/Quorant/Korvex/");
        QCOMPARE(Folders::AllUsersDataFolder(), QString("/etc/xdg/Quorant/Korvex/"));
    }

    void choice_data()
    {
        QTest::addColumn<bool>("userExists");
        QTest::addColumn<bool>("allExists");
        QTest::addColumn<bool>("expectAllUsers");
        QTest::newRow("neither") << false << false << false;
        QTest::newRow("only all-users") << false << true << true;
        QTest::newRow("only per-user") << true << false << false;
        // The per-user folder wins whenever it exists; the all-users folder is chosen only when it
        // alone exists.
        QTest::newRow("both") << true << true << false;
    }
    void choice()
    {
        QFETCH(bool, userExists);
        QFETCH(bool, allExists);
        QFETCH(bool, expectAllUsers);
        if (userExists)
            QVERIFY(QDir().mkpath(perUser()));
        if (allExists)
            QVERIFY(QDir().mkpath(allUsers()));
        QCOMPARE(Folders::DataFolder(), expectAllUsers ? allUsers() : perUser());
        QCOMPARE(Folders::IsPerUserDataFolder(), !expectAllUsers);
        // A first start creates the folder it chose.
        QVERIFY(Folders::CreateDataFolder());
        QVERIFY(QDir(Folders::DataFolder()).exists());
    }

    void programFolder()
    {
        QDir().mkpath(dir.filePath("prog/Themes"));
        Folders::SetProgramFolder(dir.filePath("prog"));
        // A trailing separator is added to the folder that was set.
        QCOMPARE(Folders::ProgramFolder(), dir.filePath("prog/"));
        QCOMPARE(Folders::ErrorLogFolder(), dir.filePath("prog/"));
        Folders::SetProgramFolder(dir.filePath("missing"));
        // When the program folder does not exist, error logs go to the data folder instead.
        QCOMPARE(Folders::ErrorLogFolder(), Folders::DataFolder());
    }
};

QTEST_GUILESS_MAIN(tst_Folders)
#include "tst_Folders.moc"
