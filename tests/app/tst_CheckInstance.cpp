/*
 * Starts the probe program as separate processes that share one runtime folder and one handle file
 * under a temporary directory, then drives them over stdin and reads what they print. Start
 * launches and keeps each process, and WaitLine and StartRunning read its output. init and cleanup
 * bracket every test: init clears the handle file so no test sees an instance recorded by an
 * earlier one, and cleanup asks every live probe to quit. The tests check that a single-instance
 * start hands its arguments over and ends with code 3, which instance receives them, and that
 * notifications and malformed peers are handled.
 */
#include "app/CheckInstance.h"
#include "ChildReports.h"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Korvex;

// Several instances of the probe, all sharing one runtime folder and one "Handle".
class tst_CheckInstance : public QObject {
    Q_OBJECT
private:
    // Created once for the whole test object, so the run folder outlives single tests; only the
    // handle file is reset between them.
    QTemporaryDir FDir;
    QString FFolder;
    QString FHandleFile;
    // Owns every probe started in the current test until cleanup ends and clears them.
    std::vector<std::unique_ptr<QProcess>> FProcs;
    TChildReports FChildReports;

    QProcess *Start(bool oneInstance, const QStringList &extra = {}, const QString &cwd = {})
    {
        auto proc = std::make_unique<QProcess>();
        proc->setProgram(QStringLiteral(PROBE_PATH));
        // The probe reads the runtime folder, the handle file and the single-instance flag first;
        // anything in extra becomes its command line.
        proc->setArguments(QStringList{FFolder, FHandleFile, oneInstance ? QStringLiteral("1") : QStringLiteral("0")}
                           + extra);
        // The working directory matters: the probe makes relative file names absolute against it,
        // as handOver checks.
        proc->setWorkingDirectory(cwd.isEmpty() ? FDir.path() : cwd);
        // Keeps stderr apart from stdout so StartRunning can show it when no ready line comes.
        proc->setProcessChannelMode(QProcess::SeparateChannels);
        proc->start();
        FProcs.push_back(std::move(proc));
        return FProcs.back().get();
    }

    // Waits for a line starting with prefix; returns it, empty after the timeout.
    static QString WaitLine(QProcess *p, const QString &prefix, int timeoutMs = 10000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            // Lines not starting with prefix are read and dropped, so a later wait on the same
            // process never sees them again.
            while (p->canReadLine()) {
                const QString line = QString::fromLocal8Bit(p->readLine()).trimmed();
                if (line.startsWith(prefix))
                    return line;
            }
            if (p->state() == QProcess::NotRunning)
                break;
            // Waits at most the remaining time but at least 1 ms, and wakes as soon as more output
            // arrives.
            p->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
        // A process that ended may still have complete lines buffered; they are searched once more
        // before giving up.
        while (p->canReadLine()) {
            const QString line = QString::fromLocal8Bit(p->readLine()).trimmed();
            if (line.startsWith(prefix))
                return line;
        }
        return {};
    }

    static void StartRunning(QProcess *p)
    {
        QVERIFY2(!WaitLine(p, QStringLiteral("ready")).isEmpty(), qPrintable(p->readAllStandardError()));
    }

private slots:
    void init()
    {
        QVERIFY(FDir.isValid());
        FFolder = FDir.path() + QStringLiteral("/run");
        // The runtime folder is created before any probe starts, since every probe expects it to
        // exist.
        QDir().mkpath(FFolder);
        FHandleFile = FDir.path() + QStringLiteral("/handle");
        QFile::remove(FHandleFile);
    }

    void cleanup()
    {
        for (auto &p : FProcs) {
            if (p->state() != QProcess::NotRunning) {
                // Asks the probe to end through its own stdin command; only one that does not
                // finish in 5 s is killed.
                p->write("quit\n");
                if (!p->waitForFinished(5000))
                    p->kill();
                p->waitForFinished(2000);
            }
        }
        FProcs.clear();
        FChildReports.Verify();
    }

    void handOver_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected");
        // Without arguments the probe receives one entry with an empty name, printed as a bare
        // "open:".
        QTest::newRow("no argument: new document") << QStringList{} << QStringList{"open:"};
        QTest::newRow("missing file made absolute") << QStringList{"nofile.txt"}
                                                    << QStringList{"open:<dir>/sub/nofile.txt"};
        QTest::newRow("existing file made absolute") << QStringList{"a b.txt"}
                                                     << QStringList{"open:<dir>/sub/a b.txt"};
        QTest::newRow("several files, with places")
            << QStringList{"/x/1.txt", "a b.txt:4:2", "+7", "2.txt"}
            << QStringList{"open:/x/1.txt", "open:<dir>/sub/a b.txt@4:2", "open:<dir>/sub/2.txt@7:0"};
        QTest::newRow("switch in upper case is a name") << QStringList{"-A"} << QStringList{"open:<dir>/sub/-A"};
    }

    // A second start with single-instance mode on hands its command line to the
    // running instance and ends without running.
    void handOver()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        const QString sub = FDir.path() + QStringLiteral("/sub");
        QDir().mkpath(sub);
        QFile f(sub + QStringLiteral("/a b.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The probes run in the temporary directory's real path, so the placeholder is filled in
        // only now.
        expected.replaceInStrings(QStringLiteral("<dir>"), FDir.path());

        QProcess *first = Start(true);
        StartRunning(first);
        // The second probe runs in sub, so relative names resolve there.
        QProcess *second = Start(true, arguments, sub);
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitCode(), 3);
        QStringList received;
        // Reads exactly as many open lines as expected, each wait resuming after the previous one.
        for (qsizetype i = 0; i < expected.size(); ++i)
            received << WaitLine(first, QStringLiteral("open:"));
        QCOMPARE(received, expected);
    }

    // Single-instance mode off: every start runs and overwrites the handle; a later
    // start with it on sends to the last one started, even after the first has ended.
    void oneInstanceOffThenOn()
    {
        QProcess *a = Start(false);
        StartRunning(a);
        QProcess *b = Start(false);
        const QString readyB = WaitLine(b, QStringLiteral("ready"));
        QVERIFY(!readyB.isEmpty());
        a->write("quit\n");
        QVERIFY(a->waitForFinished(5000));

        // c starts after a has ended, so only b can receive; the handle file still names b because
        // b started last.
        QProcess *c = Start(true, {QStringLiteral("/tmp/x.txt")});
        QVERIFY(c->waitForFinished(10000));
        QCOMPARE(c->exitCode(), 3);
        QCOMPARE(WaitLine(b, QStringLiteral("open:")), QStringLiteral("open:/tmp/x.txt"));
    }

    // When the last instance has ended, the next start is alone again.
    void mutexEndsWithLastInstance()
    {
        QProcess *a = Start(true);
        StartRunning(a);
        a->write("quit\n");
        QVERIFY(a->waitForFinished(5000));
        // Reaching ready instead of ending with 3 shows this start was alone.
        QProcess *b = Start(true, {QStringLiteral("x")});
        StartRunning(b);
    }

    // The recorded instance has ended while another still runs: the file goes to
    // that one rather than nowhere.
    void recordedInstanceGoneAnotherTakesIt()
    {
        QProcess *a = Start(false);
        StartRunning(a);
        QProcess *b = Start(false);
        StartRunning(b);
        b->write("quit\n");
        QVERIFY(b->waitForFinished(5000));
        // The handle file names b, which has ended, so the file can only reach a.
        QProcess *c = Start(true, {QStringLiteral("/tmp/y.txt")});
        QVERIFY(c->waitForFinished(20000));
        QCOMPARE(c->exitCode(), 3);
        QCOMPARE(WaitLine(a, QStringLiteral("open:")), QStringLiteral("open:/tmp/y.txt"));
    }

    // "-a" removes associations itself, even with an instance running.
    void removeAssociationsIsNotHandedOver()
    {
        QProcess *a = Start(true);
        StartRunning(a);
        QProcess *b = Start(true, {QStringLiteral("-a")});
        StartRunning(b);
    }

    // Notify reaches every instance, the notifying one included, once.
    void synchronizeReachesAll()
    {
        QProcess *a = Start(false);
        StartRunning(a);
        QProcess *b = Start(false);
        StartRunning(b);
        a->write("notify\n");
        // The notifying probe must report the reload too, not only its peer.
        QCOMPARE(WaitLine(a, QStringLiteral("reload")), QStringLiteral("reload"));
        QCOMPARE(WaitLine(b, QStringLiteral("reload")), QStringLiteral("reload"));
    }

    // A malformed peer is dropped and the server keeps working.
    void oversizedMessageIsDropped()
    {
        QProcess *a = Start(true);
        const QString ready = WaitLine(a, QStringLiteral("ready"));
        QVERIFY(!ready.isEmpty());
        // The ready line carries the server handle as its second blank-separated field, and the
        // socket name is built from it.
        const quint32 handle = ready.section(QLatin1Char(' '), 1).toUInt();
        QLocalSocket raw;
        raw.connectToServer(FFolder + QStringLiteral("/%1.sock").arg(handle));
        QVERIFY(raw.waitForConnected(5000));
        // Only this eight-byte header is sent, with no body after it.
        const char head[8] = {char(0x01), char(0x04), 0, 0, 0, 0, char(0x10), 0}; // 1025, 1 MiB
        raw.write(head, 8);
        raw.waitForBytesWritten(5000);
        // Polls until the server has closed the connection on its side.
        QTRY_COMPARE(raw.state(), QLocalSocket::UnconnectedState);
        // The payload is seven bytes, the name with its terminating zero; it is sent as is, so the
        // probe reports it unchanged.
        QVERIFY(SendCopyData(FFolder, handle, OpenFileCopyDataId, QByteArray("ok.txt\0", 7)));
        QCOMPARE(WaitLine(a, QStringLiteral("open:")), QStringLiteral("open:ok.txt"));
    }
};

QTEST_GUILESS_MAIN(tst_CheckInstance)
#include "tst_CheckInstance.moc"
