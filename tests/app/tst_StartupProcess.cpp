// The korvex program itself, started as a separate process in a private home.
// KORVEX_STARTUP_BENCH makes a shown main window print "first-shown-ms" and end,
// so a window that should not appear is caught and no run hangs.

#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class tst_StartupProcess : public QObject {
    Q_OBJECT
private:
    QTemporaryDir FHome;

    std::unique_ptr<QProcess> Korvex(const QStringList &arguments, bool quitWhenShown = true)
    {
        auto proc = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), FHome.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), FHome.filePath(QStringLiteral("etc")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FHome.filePath(QStringLiteral("run")));
        if (quitWhenShown)
            env.insert(QStringLiteral("KORVEX_STARTUP_BENCH"), QStringLiteral("1"));
        else
            env.remove(QStringLiteral("KORVEX_STARTUP_BENCH"));
        proc->setProcessEnvironment(env);
        proc->setWorkingDirectory(FHome.path());
        proc->start(QStringLiteral(KORVEX_PATH), arguments);
        return proc;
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
};

QTEST_GUILESS_MAIN(tst_StartupProcess)
#include "tst_StartupProcess.moc"
