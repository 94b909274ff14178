// The korvex program itself, started as a separate process in a private home.
// KORVEX_STARTUP_BENCH makes a shown main window print "first-shown-ms" and end,
// so a window that should not appear is caught and no run hangs. Where a test must
// see inside a running instance, window_probe (the same main window, answering on
// stdin) stands in for it.

#include "platform/Registry.h"
#include "settings/AppXmlStorage.h"
#include "ChildReports.h"
#include "WindowProbe.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <csignal>

using WindowProbe::WaitLine;

class tst_StartupProcess : public QObject {
    Q_OBJECT
private:
    QTemporaryDir FHome;
    TChildReports FChildReports;

    QProcessEnvironment Environment(bool quitWhenShown) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), FHome.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), FHome.filePath(QStringLiteral("etc")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), FHome.filePath(QStringLiteral("share")));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), FHome.filePath(QStringLiteral("system")) + QStringLiteral(":/usr/share"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FHome.filePath(QStringLiteral("run")));
        if (quitWhenShown)
            env.insert(QStringLiteral("KORVEX_STARTUP_BENCH"), QStringLiteral("1"));
        else
            env.remove(QStringLiteral("KORVEX_STARTUP_BENCH"));
        return env;
    }

    std::unique_ptr<QProcess> Korvex(const QStringList &arguments, bool quitWhenShown = true,
                                     const QProcessEnvironment &extra = {})
    {
        auto proc = std::make_unique<QProcess>();
        QProcessEnvironment env = Environment(quitWhenShown);
        for (const QString &name : extra.keys())
            env.insert(name, extra.value(name));
        proc->setProcessEnvironment(env);
        proc->setWorkingDirectory(FHome.path());
        proc->start(QStringLiteral(KORVEX_PATH), arguments);
        return proc;
    }

    std::unique_ptr<QProcess> WindowProbe(const QStringList &arguments, const QString &folder = {})
    {
        auto proc = std::make_unique<QProcess>();
        proc->setProcessEnvironment(Environment(false));
        proc->setWorkingDirectory(folder.isEmpty() ? FHome.path() : folder);
        proc->start(QStringLiteral(WINDOW_PROBE_PATH), arguments);
        return proc;
    }

    // The open documents of a window probe as "doc:<file>@<line>:<column>".
    static QStringList Documents(QProcess *p)
    {
        p->write("docs\n");
        QStringList docs;
        for (QString line = WaitLine(p, QStringLiteral("doc")); line.startsWith(QLatin1String("doc:"));
             line = WaitLine(p, QStringLiteral("doc")))
            docs << line;
        return docs;
    }

    static QString Ask(QProcess *p, const QByteArray &command, const QString &answer)
    {
        p->write(command + '\n');
        return WaitLine(p, answer, 5000);
    }

    static void Close(QProcess *p)
    {
        p->write("close\n");
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitCode(), 0);
    }

    QStringList StoredList(const QString &path) const
    {
        Korvex::TAppXmlStorage xml(QStringLiteral("Configuration"));
        xml.SetFileName(DataFolder() + QStringLiteral("/options.xml"));
        xml.Reload();
        return xml.ReadStringList(path, QStringList{QStringLiteral("<none>")});
    }

    QString WriteTextFile(const QString &name)
    {
        QDir().mkpath(FHome.filePath(QStringLiteral("work")));
        const QString path = FHome.filePath(QStringLiteral("work/") + name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("1\n2\n3\n4\n5\n");
        return path;
    }

    QString DataFolder() const { return FHome.filePath(QStringLiteral("config/Quorant/Korvex")); }

    void WriteOneInstance(bool on)
    {
        QDir().mkpath(DataFolder());
        QFile f(DataFolder() + QStringLiteral("/options.xml"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration><App><OneInstance>")
                + (on ? "TRUE" : "FALSE") + "</OneInstance></App></Configuration>\n");
    }

    static qint64 RecordedHandle()
    {
        Korvex::TRegistry reg;
        if (!reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Quorant\\Korvex")))
            return -1;
        return reg.ReadInteger(QStringLiteral("Handle"), -1);
    }

    static void Stop(QProcess *p)
    {
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

private slots:
    // A child's sanitizer finding fails the case that started it.
    void cleanup()
    {
        FChildReports.Verify();
    }

    void initTestCase()
    {
        QVERIFY(FHome.isValid());
        QDir().mkpath(FHome.filePath(QStringLiteral("run")));
        QFile::setPermissions(FHome.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // This process reads the registry the programs write.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FHome.filePath(QStringLiteral("config"))));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(FHome.filePath(QStringLiteral("etc"))));
    }

    // Every case starts without the documents an earlier case left open.
    void init() { QFile::remove(DataFolder() + QStringLiteral("/session.cfg")); }

    // Single-instance mode on: a second start hands its file to the running instance
    // and ends without a window.
    void secondStartHandsOver()
    {
        WriteOneInstance(true);
        auto first = Korvex({}, false);
        QVERIFY(first->waitForStarted(10000));
        QTRY_COMPARE_WITH_TIMEOUT(RecordedHandle(), first->processId(), 30000);
        QFile file(FHome.filePath(QStringLiteral("note.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        auto second = Korvex({QStringLiteral("note.txt")});
        QVERIFY(second->waitForFinished(30000));
        QCOMPARE(second->exitCode(), 0);
        QVERIFY2(!second->readAllStandardOutput().contains("first-shown-ms"), "the second start showed a window");
        const bool running = first->state() == QProcess::Running;
        const qint64 handle = RecordedHandle();
        const qint64 firstPid = first->processId();
        Stop(first.get());
        QVERIFY(running);
        QCOMPARE(handle, firstPid);
    }

    // Single-instance mode off: the second start runs on its own and records itself.
    void oneInstanceOffRunsEveryStart()
    {
        WriteOneInstance(false);
        auto first = Korvex({}, false);
        QVERIFY(first->waitForStarted(10000));
        QTRY_COMPARE_WITH_TIMEOUT(RecordedHandle(), first->processId(), 30000);
        auto second = Korvex({});
        QVERIFY(second->waitForStarted(10000));
        const qint64 secondPid = second->processId();
        QVERIFY(second->waitForFinished(30000));
        const bool shown = second->readAllStandardOutput().contains("first-shown-ms");
        Stop(first.get());
        QVERIFY(shown);
        QCOMPARE(RecordedHandle(), secondPid); // overwritten, and left when it ended
    }

    void plainStartShowsTheWindow()
    {
        auto proc = Korvex({});
        QVERIFY(proc->waitForFinished(30000));
        QCOMPARE(proc->exitCode(), 0);
        QVERIFY2(proc->readAllStandardOutput().contains("first-shown-ms"), proc->readAllStandardError().constData());
    }

    // What only some commands need is loaded when first used, not with the
    // program: the cipher libraries and Qt's network module (the instances talk
    // over plain sockets).
    void startLoadsNoLibrariesOfLaterFeatures()
    {
        WriteOneInstance(false);
        auto proc = Korvex({}, false);
        QVERIFY(proc->waitForStarted(10000));
        QTRY_COMPARE_WITH_TIMEOUT(RecordedHandle(), proc->processId(), 30000);
        QFile maps(QStringLiteral("/proc/%1/maps").arg(proc->processId()));
        const QByteArray mapped = maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
        Stop(proc.get());
        QVERIFY(mapped.contains("libQt6Widgets"));
        for (const char *library : {"libcrypto++", "libbotan", "libQt6Network"})
            QVERIFY2(!mapped.contains(library), library);
    }

    // "-a" and "-al" end the process without a window, also with no associations recorded.
    void removeAssociationsEndsWithoutWindow_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("-a") << QStringLiteral("-a");
        QTest::newRow("-al") << QStringLiteral("-al");
    }

    void removeAssociationsEndsWithoutWindow()
    {
        QFETCH(QString, option);
        auto proc = Korvex({option});
        QVERIFY(proc->waitForFinished(30000));
        QCOMPARE(proc->exitStatus(), QProcess::NormalExit);
        QCOMPARE(proc->exitCode(), 0);
        QVERIFY2(!proc->readAllStandardOutput().contains("first-shown-ms"), "a window was shown");
    }

    // "-al" where the system folders cannot be written (here: under a plain file,
    // which stops root too) says why and fails, so a package script notices.
    void removeForAllUsersWithoutRightsFails()
    {
        QFile blocker(FHome.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("XDG_DATA_DIRS"), blocker.fileName() + QStringLiteral("/share"));
        auto proc = Korvex({QStringLiteral("-al")}, true, extra);
        QVERIFY(proc->waitForFinished(30000));
        QCOMPARE(proc->exitStatus(), QProcess::NormalExit);
        QVERIFY(proc->exitCode() != 0);
        const QByteArray error = proc->readAllStandardError();
        QVERIFY2(error.contains("permission") && error.contains("blocker"), error.constData());
        QVERIFY2(!proc->readAllStandardOutput().contains("first-shown-ms"), "a window was shown");
    }

    // "-a" ends at once: it does not take the running instance's place in "Handle".
    void removeAssociationsLeavesHandle()
    {
        WriteOneInstance(false);
        auto first = Korvex({}, false);
        QVERIFY(first->waitForStarted(10000));
        QTRY_COMPARE_WITH_TIMEOUT(RecordedHandle(), first->processId(), 30000);
        auto remove = Korvex({QStringLiteral("-a")});
        QVERIFY(remove->waitForFinished(30000));
        const qint64 handle = RecordedHandle();
        const qint64 firstPid = first->processId();
        Stop(first.get());
        QCOMPARE(handle, firstPid);
    }

    // Several files of a later start, with their places, open in the running
    // window; a name that does not exist yet opens as a new file.
    void handOverOpensSeveralFilesAtTheirPlaces()
    {
        WriteOneInstance(true);
        const QString a = WriteTextFile(QStringLiteral("a.txt"));
        const QString b = WriteTextFile(QStringLiteral("b.txt"));
        const QString work = QFileInfo(a).absolutePath();
        auto first = WindowProbe({});
        QVERIFY2(!WaitLine(first.get(), QStringLiteral("ready")).isEmpty(), first->readAllStandardError().constData());
        auto second = WindowProbe({QStringLiteral("a.txt:3:2"), QStringLiteral("+4"), QStringLiteral("b.txt"),
                                   QStringLiteral("new.txt")},
                                  work);
        QVERIFY(second->waitForFinished(30000));
        QCOMPARE(second->exitCode(), 3);
        const QStringList expected{QStringLiteral("doc:%1@3:2").arg(a), QStringLiteral("doc:%1@4:1").arg(b),
                                   QStringLiteral("doc:%1/new.txt@1:1").arg(work)};
        QTRY_COMPARE_WITH_TIMEOUT(Documents(first.get()), expected, 10000);
        Close(first.get());
        QVERIFY(!QFileInfo::exists(work + QStringLiteral("/new.txt"))); // closed untouched: never written
    }

    // The running instance does not answer (here: stopped): the new start runs
    // itself and opens its file instead of dropping it.
    void unansweredHandOverOpensTheFileItself()
    {
        WriteOneInstance(true);
        const QString a = WriteTextFile(QStringLiteral("a.txt"));
        auto first = WindowProbe({});
        QVERIFY(!WaitLine(first.get(), QStringLiteral("ready")).isEmpty());
        ::kill(pid_t(first->processId()), SIGSTOP);
        auto second = WindowProbe({QStringLiteral("a.txt:2")}, QFileInfo(a).absolutePath());
        const QString ready = WaitLine(second.get(), QStringLiteral("ready"));
        const QStringList docs = ready.isEmpty() ? QStringList{} : Documents(second.get());
        ::kill(pid_t(first->processId()), SIGCONT);
        Stop(first.get());
        Stop(second.get());
        QVERIFY2(!ready.isEmpty(), "the second start ended without opening its file");
        QCOMPARE(docs, QStringList{QStringLiteral("doc:%1@2:1").arg(a)});
    }

    // One instance adds a favourite folder: it is published in options.xml at once,
    // the other instance takes it, and that one's later exit keeps it.
    void favouriteFoldersFollowOtherInstance()
    {
        WriteOneInstance(false);
        auto first = WindowProbe({});
        QVERIFY(!WaitLine(first.get(), QStringLiteral("ready")).isEmpty());
        auto second = WindowProbe({});
        QVERIFY(!WaitLine(second.get(), QStringLiteral("ready")).isEmpty());
        const QString folder = FHome.filePath(QStringLiteral("work"));
        QDir().mkpath(folder);

        second->write("fav " + QFile::encodeName(folder) + '\n');
        QTRY_COMPARE_WITH_TIMEOUT(Ask(first.get(), "favs", QStringLiteral("favs:")), QStringLiteral("favs:") + folder,
                                  10000);
        QCOMPARE(StoredList(QStringLiteral("FavoriteFolders")), QStringList{folder});
        Close(second.get());
        Close(first.get()); // exits last, writing its own settings
        QCOMPARE(StoredList(QStringLiteral("Explorer\\FavoriteFolders")), QStringList{folder});
        QCOMPARE(StoredList(QStringLiteral("FavoriteFolders")), QStringList{folder});
    }
};

QTEST_GUILESS_MAIN(tst_StartupProcess)
#include "tst_StartupProcess.moc"
