// File associations on a freedesktop system, in temporary XDG folders: the user's
// data and configuration, and a system data folder holding another application.

#include "XdgFolders.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "shell/DesktopEntry.h"
#include "shell/MimeAppsList.h"
#include "shell/QNFileAssociate.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Korvex;
using KorvexTest::ReadFile;
using KorvexTest::Snapshot;
using KorvexTest::WriteFile;

namespace {

// A second application, written into the temporary system data folder before every test, so that
// it can be the previous default for text/plain.
const QByteArray OtherApp = "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\nMimeType=text/plain;\n";

// Comments, blank lines, a line break of another style, sections of other
// programs and a name written in Latin-1 rather than UTF-8: all of it must come
// back byte for byte.
const QByteArray UserList = "# my defaults\r\n"
                            "[Default Applications]\r\n"
                            "image/png=viewer.desktop;\r\n"
                            "text/plain=other.desktop;\r\n"
                            "\r\n"
                            "[X-Other Tool]\r\n"
                            "text/plain=keep-me.desktop\r\n"
                            "[Added Associations]\r\n"
                            "text/plain=other.desktop;caf\xe9.desktop;viewer.desktop\r\n";

} // namespace

class tst_FileAssociate : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    QString path(const QString &relative) const { return FDir.filePath(relative); }
    QString userList() const { return path("config/mimeapps.list"); }
    // A program path with a blank, so the Exec line written for it must be quoted (see
    // execArgument).
    const QString program = QStringLiteral("/opt/my apps/korvex");

    QStringList listEntries(const QString &section, const QString &type) const
    {
        // Reads the user list afresh on each call and returns the ids given under section for
        // type, in order.
        return TMimeAppsList(ReadFile(userList())).Entries(section, type);
    }

    // One session of the options page: a manager over what is stored now.
    static void apply(const QString &ext, bool on, const QString &program)
    {
        // Each call builds a new manager over the stored state, so one apply sees only what
        // earlier commits wrote, never the in-memory items of another. A failed commit fails the
        // test and prints the reported errors.
        TQNFileAssociate fa(program);
        fa.LoadList();
        fa.SetAssociated(ext, on);
        const TAssociateResult result = fa.Commit();
        QVERIFY2(result.Ok(), qPrintable(result.Errors.join('\n')));
    }

private slots:
    void initTestCase()
    {
        KorvexTest::UseXdgFolders(FDir);
    }

    void init()
    {
        // Every test starts from empty XDG folders with only the other application installed, so
        // files from one test cannot carry into the next.
        for (const char *folder : {"data", "config", "system", "etc"})
            QDir(path(folder)).removeRecursively();
        WriteFile(path("system/applications/other.desktop"), OtherApp);
    }

    void extensionCheck_data()
    {
        QTest::addColumn<QString>("text");
        // expected holds the normalised extension. A missing dot is added and case is kept. A
        // 33-character name is one too many, and separators, wildcards, list characters (; =),
        // brackets, blanks and control characters are refused.
        QTest::addColumn<QString>("expected"); // empty: refused
        QTest::newRow("no dot") << "txt" << ".txt";
        QTest::newRow("dot") << ".txt" << ".txt";
        QTest::newRow("upper case kept") << ".TXT" << ".TXT";
        QTest::newRow("two parts") << ".tar.gz" << ".tar.gz";
        QTest::newRow("cyrillic") << ".текст" << ".текст";
        QTest::newRow("32 characters") << "." + QString(32, 'a') << "." + QString(32, 'a');
        QTest::newRow("33 characters") << "." + QString(33, 'a') << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("dot alone") << "." << "";
        QTest::newRow("slash") << ".a/b" << "";
        QTest::newRow("backslash") << ".a\\b" << "";
        QTest::newRow("star") << ".*" << "";
        QTest::newRow("question") << ".t?t" << "";
        QTest::newRow("semicolon") << ".a;b" << "";
        QTest::newRow("equals") << ".a=b" << "";
        QTest::newRow("brackets") << ".[ab]" << "";
        QTest::newRow("blank") << ".a b" << "";
        QTest::newRow("tab") << ".a\tb" << "";
        QTest::newRow("control") << QString(".a") + QChar(0x01) << "";
        QTest::newRow("line break") << ".a\nb" << "";
    }

    void extensionCheck()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QString ext;
        const QString problem = TQNFileAssociate::CheckExtension(text, &ext);
        // The returned problem is empty exactly when the row expects an accepted extension.
        QCOMPARE(problem.isEmpty(), !expected.isEmpty());
        if (!expected.isEmpty())
            QCOMPARE(ext, expected);
    }

    // ".TXT" after ".txt" is the same extension; other letters than ASCII count.
    void duplicatesIgnoreAsciiCase()
    {
        TQNFileAssociate fa(program);
        QVERIFY(fa.AddExtension(".txt"));
        // AddExtension returns false for an extension already held, comparing ASCII letters
        // without regard to case. IndexOfExt matches the same way, while Ä and ä stay distinct.
        QVERIFY(!fa.AddExtension(".TXT"));
        QCOMPARE(fa.IndexOfExt(".Txt"), 0);
        QVERIFY(fa.AddExtension(".Ä"));
        QVERIFY(fa.AddExtension(".ä")); // not ASCII: a different extension
    }

    void execArgument_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/korvex" << "/usr/bin/korvex %F";
        QTest::newRow("blank") << "/opt/my apps/korvex" << "\"/opt/my apps/korvex\" %F";
        // A quote or dollar gets two backslashes in the written line, and a backslash becomes
        // four: /o/a\b is written as "/o/a\\\\b" %F. The second doubling is the desktop entry
        // string escape applied on top of the Exec quoting.
        QTest::newRow("quote and dollar") << "/o/a\"b$c" << "\"/o/a\\\\\"b\\\\$c\" %F";
        QTest::newRow("backslash") << "/o/a\\b" << "\"/o/a\\\\\\\\b\" %F";
        // A percent is doubled to %% whether or not the path is quoted. A percent by itself does
        // not cause quoting.
        QTest::newRow("percent") << "/o/100%/k" << "/o/100%%/k %F";
        QTest::newRow("percent quoted") << "/o/1 %/k" << "\"/o/1 %%/k\" %F";
    }

    void execArgument()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(DesktopEntry::ExecLine(program), exec);
    }

    // Taking .txt over another application and giving it back.
    void txtOverAnotherApplication()
    {
        WriteFile(userList(), UserList);
        apply(".txt", true, program);

        // Our id goes in front of the old default, which stays second. Our id also leads the added
        // list, and the other program's section is left untouched.
        QCOMPARE(listEntries("Default Applications", "text/plain"),
                 (QStringList{"korvex.desktop", "other.desktop"}));
        QCOMPARE(listEntries("Added Associations", "text/plain").value(0), QString("korvex.desktop"));
        QCOMPARE(listEntries("X-Other Tool", "text/plain"), QStringList{"keep-me.desktop"});
        {
            TRegistry reg;
            // The previous default is recorded under the extension, so that a later release can
            // put it back.
            QVERIFY(reg.OpenKeyReadOnly("\\Software\\Quorant\\Korvex\\Associate"));
            QCOMPARE(reg.ReadString(".txt"), QString("other.desktop"));
        }
        // Our entry starts this program for the type.
        const TMimeAppsList entry(ReadFile(path("data/applications/korvex.desktop")));
        QCOMPARE(entry.Entries("Desktop Entry", "MimeType"), QStringList{"text/plain"});
        QVERIFY(ReadFile(path("data/applications/korvex.desktop")).contains("Exec=\"/opt/my apps/korvex\" %F\n"));
        {
            TQNFileAssociate fa(program);
            fa.LoadList();
            // A fresh manager rebuilds the item from the stored record and lists alone:
            // associated, with the backup and the type found for .txt.
            QCOMPARE(fa.Items.size(), 1);
            QVERIFY(fa.Items[0].Associated);
            QCOMPARE(fa.Items[0].Backup, QString("other.desktop"));
            QCOMPARE(fa.Items[0].MimeType, QString("text/plain"));
        }

        apply(".txt", false, program);
        // Release restores the user list byte for byte, including comments, CR LF breaks, the
        // other section and the Latin-1 name. The desktop entry still lists text/plain.
        QCOMPARE(ReadFile(userList()), UserList);
        QVERIFY(ReadFile(path("data/applications/korvex.desktop")).contains("MimeType=text/plain;"));
    }

    // .txt and .asc share text/plain: it goes back only when neither uses it.
    void sharedTypeIsCounted()
    {
        WriteFile(userList(), UserList);
        apply(".txt", true, program);
        apply(".asc", true, program);
        {
            TQNFileAssociate fa(program);
            fa.LoadList();
            // SharingType lists the other associated extensions with the same MIME type, leaving
            // out the one asked about.
            QCOMPARE(fa.SharingType(".txt"), QStringList{".asc"});
        }
        apply(".txt", false, program);
        // After .txt is released our id is still the default, because .asc still holds text/plain.
        QCOMPARE(listEntries("Default Applications", "text/plain").value(0), QString("korvex.desktop"));
        apply(".asc", false, program);
        QCOMPARE(ReadFile(userList()), UserList);
    }

    // Release takes out only our id; a default someone else set since stays.
    void releaseKeepsNewerDefault()
    {
        WriteFile(userList(), UserList);
        apply(".txt", true, program);
        QByteArray list = ReadFile(userList());
        // Stands in for another program putting its id first after us. Release must then drop only
        // korvex.desktop and must not put other.desktop back over third.desktop.
        list.replace("text/plain=korvex.desktop;other.desktop;", "text/plain=third.desktop;korvex.desktop;");
        WriteFile(userList(), list);
        apply(".txt", false, program);
        QCOMPARE(listEntries("Default Applications", "text/plain"), QStringList{"third.desktop"});
    }

    // No default before us: the backup is written back only while it is installed.
    void backupFromSystemListIfInstalled()
    {
        // The old default comes only from the system list, so the user list gets our id alone.
        // Release then writes other.desktop into the user list while its desktop file is still
        // installed.
        WriteFile(path("etc/mimeapps.list"), "[Default Applications]\ntext/plain=other.desktop;\n");
        apply(".txt", true, program);
        QCOMPARE(listEntries("Default Applications", "text/plain"), QStringList{"korvex.desktop"});
        apply(".txt", false, program);
        QCOMPARE(listEntries("Default Applications", "text/plain"), QStringList{"other.desktop"});

        QFile::remove(userList());
        apply(".txt", true, program);
        QCOMPARE(listEntries("Default Applications", "text/plain"), QStringList{"korvex.desktop"});
        // Once the backup's application is uninstalled, release leaves no default key for the type
        // at all.
        QFile::remove(path("system/applications/other.desktop"));
        apply(".txt", false, program);
        QVERIFY(!TMimeAppsList(ReadFile(userList())).HasKey("Default Applications", "text/plain"));
    }

    // An extension no type knows gets a type of our own, which release removes.
    void unknownExtensionGetsOwnType()
    {
        const QString package = path("data/mime/packages/korvex.xml");
        {
            TQNFileAssociate fa(program);
            // The third argument is the description, whose & and < must be escaped in the XML
            // package.
            fa.SetAssociated(".xyz", true, "Xyz & co <data>");
            QVERIFY(fa.Commit().Ok());
        }
        const QByteArray xml = ReadFile(package);
        QVERIFY2(xml.contains("type=\"application/x-korvex-xyz\""), xml.constData());
        QVERIFY(xml.contains("pattern=\"*.xyz\""));
        QVERIFY(xml.contains("Xyz &amp; co &lt;data"));
        QCOMPARE(listEntries("Default Applications", "application/x-korvex-xyz"), QStringList{"korvex.desktop"});
        // globs2 is built only when update-mime-database is available, so this check runs only
        // when it is found.
        if (!QStandardPaths::findExecutable("update-mime-database").isEmpty())
            QVERIFY(ReadFile(path("data/mime/globs2")).contains("application/x-korvex-xyz:*.xyz"));
        {
            TQNFileAssociate fa(program);
            fa.LoadList();
            QCOMPARE(fa.Items.size(), 1);
            QCOMPARE(fa.Items[0].Description, QString("Xyz & co <data>"));
            QVERIFY(fa.Items[0].Associated);
        }

        apply(".xyz", false, program);
        // Releasing the own type deletes the package file and takes the type out of the user list
        // and out of our desktop entry.
        QVERIFY(!QFile::exists(package));
        QVERIFY(!TMimeAppsList(ReadFile(userList())).HasKey("Default Applications", "application/x-korvex-xyz"));
        QVERIFY(!ReadFile(path("data/applications/korvex.desktop")).contains("x-korvex"));
        if (!QStandardPaths::findExecutable("update-mime-database").isEmpty())
            QVERIFY(!ReadFile(path("data/mime/globs2")).contains("x-korvex"));
    }

    // "Unknown" takes application/octet-stream and remembers its owner; "*" only
    // adds us to the "Open With" lists, which .txt still needs after "*" goes.
    void shellEntries()
    {
        WriteFile(userList(), "[Default Applications]\napplication/octet-stream=other.desktop;\n");
        const QByteArray before = ReadFile(userList());
        {
            TQNFileAssociate fa(program);
            // "Unknown" takes the application/octet-stream default, while "*" only adds our id to
            // the added lists.
            fa.SetShellEntry("Unknown", true);
            fa.SetShellEntry("*", true);
            fa.SetAssociated(".txt", true);
            QVERIFY(fa.Commit().Ok());
            QVERIFY(fa.IsAssociateToUnknown());
        }
        QCOMPARE(listEntries("Default Applications", "application/octet-stream").value(0), QString("korvex.desktop"));
        {
            TRegistry reg;
            // The previous owner of the unknown-type default is recorded under its own subkey,
            // apart from the per-extension records.
            QVERIFY(reg.OpenKeyReadOnly("\\Software\\Quorant\\Korvex\\Associate\\OtherAssociate"));
            QCOMPARE(reg.ReadString("Unknown"), QString("other.desktop"));
        }
        {
            TQNFileAssociate fa(program);
            // A fresh manager reports the "*" entry from stored state alone.
            QVERIFY(fa.IsAssociateToContext());
            fa.SetShellEntry("*", false);
            fa.SetShellEntry("Unknown", false);
            QVERIFY(fa.Commit().Ok());
        }
        // Removing "*" must not take our id out of text/plain's added list, because .txt still
        // needs it.
        QCOMPARE(listEntries("Added Associations", "text/plain").value(0), QString("korvex.desktop"));
        QVERIFY(!listEntries("Added Associations", "application/octet-stream").contains("korvex.desktop"));
        apply(".txt", false, program);
        // After .txt is released too, the list is back to its bytes from before the first commit.
        QCOMPARE(ReadFile(userList()), before);
    }

    // Nothing changed, nothing written; the records and lists stay as they are.
    void commitWithoutChangesWritesNothing()
    {
        WriteFile(userList(), UserList);
        apply(".txt", true, program);
        // Snapshot includes modification times, so even rewriting identical bytes would make it
        // differ.
        const QMap<QString, QByteArray> before = Snapshot(FDir.path());
        TQNFileAssociate fa(program);
        fa.LoadList();
        const TAssociateResult result = fa.Commit();
        QVERIFY(result.Written.isEmpty());
        QCOMPARE(Snapshot(FDir.path()), before);
    }

    // What we did not set stays: a default the user gave us by other means, and
    // "-a" with nothing recorded creates or changes no file.
    void leavesWhatItDidNotWrite()
    {
        WriteFile(userList(), "[Default Applications]\ntext/plain=korvex.desktop;\n");
        const QMap<QString, QByteArray> before = Snapshot(FDir.path());
        TQNFileAssociate fa(program);
        QVERIFY(fa.AddExtension(".txt"));
        fa.Forget(".txt");
        // After Forget the commit writes nothing, and the default that already named
        // korvex.desktop was not recorded by us, so it stays.
        QVERIFY(fa.Commit().Written.isEmpty());
        // With nothing recorded, RemoveRecordedAssociations returns an empty message and touches
        // no file.
        QCOMPARE(RemoveRecordedAssociations(false), QString());
        QCOMPARE(Snapshot(FDir.path()), before);
    }

    // "-a": everything goes back, the records go, our menu entry stays.
    void removeAll()
    {
        WriteFile(userList(), UserList);
        apply(".txt", true, program);
        apply(".xyz", true, program);
        {
            TQNFileAssociate fa(program);
            fa.SetShellEntry("*", true);
            QVERIFY(fa.Commit().Ok());
        }
        TQNFileAssociate fa(program);
        // One commit releases every recorded extension and the "*" entry. The user list returns to
        // its starting bytes, the own-type package and the whole record key go, and the desktop
        // entry remains.
        fa.RemoveAll();
        QVERIFY(fa.Commit().Ok());
        QCOMPARE(ReadFile(userList()), UserList);
        QVERIFY(QFile::exists(path("data/applications/korvex.desktop")));
        QVERIFY(!QFile::exists(path("data/mime/packages/korvex.xml")));
        QVERIFY(!TRegistry().KeyExists("\\Software\\Quorant\\Korvex\\Associate"));
    }

    void desktopSpecificListWarns()
    {
        // The desktop names make the GNOME-specific list apply alongside mimeapps.list. The commit
        // must report exactly one warning naming it. The variable is unset before the checks, so a
        // failing check cannot leave it set for later tests.
        qputenv("XDG_CURRENT_DESKTOP", "X-Test:GNOME");
        WriteFile(path("config/gnome-mimeapps.list"), "[Default Applications]\ntext/plain=other.desktop\n");
        TQNFileAssociate fa(program);
        fa.SetAssociated(".txt", true);
        const TAssociateResult result = fa.Commit();
        qunsetenv("XDG_CURRENT_DESKTOP");
        QCOMPARE(result.Warnings.size(), 1);
        QVERIFY(result.Warnings[0].contains("gnome-mimeapps.list"));
    }

    // The all-users scope is taken only where the system folders can be written.
    void allUsersNeedsWritableFolders()
    {
        TQNFileAssociate fa(program);
        QVERIFY(fa.SetAllUsers(true));
        // For all users, the list is the one in the system configuration folder.
        QCOMPARE(fa.MimeAppsFile(), path("etc/mimeapps.list"));
        // A plain file where a folder is expected makes blocked/etc impossible to create.
        // CanWriteAllUsers then fails and names the path, and SetAllUsers refuses, so the scope
        // stays per user.
        WriteFile(path("blocked"), "a file, not a folder");
        qputenv("XDG_CONFIG_DIRS", path("blocked/etc").toUtf8());
        QString reason;
        QVERIFY(!TQNFileAssociate::CanWriteAllUsers(&reason));
        QVERIFY(reason.contains("blocked"));
        TQNFileAssociate user(program);
        QVERIFY(!user.SetAllUsers(true));
        QVERIFY(!user.AllUsers());
        // Restores the system configuration folder that UseXdgFolders set, for the tests that
        // follow.
        qputenv("XDG_CONFIG_DIRS", path("etc").toUtf8());
    }

    // The shipped entry passes the standard's checker, and so does the copy that
    // starts a program with blanks and quotes in its path.
    void desktopEntryValidates()
    {
        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (package desktop-file-utils)");
        const QString shipped = QStringLiteral(KORVEX_SOURCE_DATA "/korvex.desktop");
        QProcess check;
        check.start(validator, {shipped});
        QVERIFY(check.waitForFinished(30000));
        QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());
        // The output must be empty as well, because the validator can exit with 0 while still
        // printing hints.
        QVERIFY2(check.readAllStandardOutput().trimmed().isEmpty(), "hints or warnings");

        // A path with quotes, blanks and a dollar exercises the Exec escaping of the entry that
        // Commit writes.
        TQNFileAssociate fa("/opt/my \"apps\"/$HOME/korvex");
        fa.SetAssociated(".xyz", true);
        QVERIFY(fa.Commit().Ok());
        check.start(validator, {path("data/applications/korvex.desktop")});
        QVERIFY(check.waitForFinished(30000));
        QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());
    }

    // First start: the entry and the icon go to the user's folders, once.
    void installForUser()
    {
        // In a test run InstallForUserIfMissing installs nothing and reports no error, so only the
        // explicit InstallForUser call below writes files.
        QVERIFY(DesktopEntry::IsBuildTreeOrTestRun()); // ctest runs never install
        QCOMPARE(DesktopEntry::InstallForUserIfMissing(program), QString());
        QVERIFY(!QFile::exists(path("data/applications/korvex.desktop")));

        // Installs into the given data folder from the source data folder, copying the entry with
        // the Exec line for program and the icon unchanged.
        QCOMPARE(DesktopEntry::InstallForUser(program, path("data"), KORVEX_SOURCE_DATA), QString());
        const QByteArray entry = ReadFile(path("data/applications/korvex.desktop"));
        QVERIFY(entry.contains("Exec=\"/opt/my apps/korvex\" %F\n"));
        QVERIFY(entry.contains("Name=Korvex\n"));
        QCOMPARE(ReadFile(path("data/icons/hicolor/scalable/apps/korvex.svg")),
                 ReadFile(KORVEX_SOURCE_DATA "/korvex.svg"));

        // Installed elsewhere already: nothing is added.
        QDir(path("data")).removeRecursively();
        // With an entry and an icon already in a system data folder, the install adds nothing and
        // does not even create the user data folder.
        WriteFile(path("system/applications/korvex.desktop"), OtherApp);
        WriteFile(path("system/icons/hicolor/scalable/apps/korvex.svg"), "<svg/>");
        QCOMPARE(DesktopEntry::InstallForUser(program, path("data"), KORVEX_SOURCE_DATA), QString());
        QVERIFY(!QFile::exists(path("data")));
    }
};

QTEST_GUILESS_MAIN(tst_FileAssociate)
#include "tst_FileAssociate.moc"
