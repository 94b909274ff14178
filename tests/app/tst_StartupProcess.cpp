// The korvex program itself, started as a separate process in a private home.
// KORVEX_STARTUP_BENCH makes a shown main window print "first-shown-ms" and end,
// so a window that should not appear is caught and no run hangs.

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

private slots:
    void initTestCase()
    {
        QVERIFY(FHome.isValid());
        QDir().mkpath(FHome.filePath(QStringLiteral("run")));
        QFile::setPermissions(FHome.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
