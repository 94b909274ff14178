/*
 * Drives a TFileWatch on a file in a temporary folder through outside writes, renames and
 * deletions, and through the document's own paused saves, and checks the exact list of reports
 * OnChange hands over. The watch gets a callback that returns the file identity the document last
 * recorded, so an own save counts as known once `known` is updated before Resume. Each case waits
 * with quiet() until neither the watch nor the shared hub has work pending, compares the reports,
 * and then pokes the watch to show that nothing more follows. A second test lets MayReport hold a
 * report back and checks when it is released.
 */
#include "TestFiles.h"

#include "documents/FileWatch.h"
#include "documents/FileWatchHub.h"
#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using Korvex::TFileIdentity;
using Korvex::TFileWatch;
using Korvex::TFileWatchHub;
using KorvexTest::WriteFile;

// What a document's watch reports while other programs, or the document itself,
// write, replace and delete its file.
class tst_FileWatch : public QObject {
    Q_OBJECT

    static void appendTo(const QString &path, const QByteArray &bytes)
    {
        // On failure QVERIFY and QCOMPARE return only from this helper, but they still mark the
        // running test as failed.
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    // Every event the actions caused has been looked at and has settled.
    static bool quiet(const TFileWatch &watch)
    {
        // Lets queued file-system notifications and timers run before the state is read;
        // QTRY_VERIFY repeats this call until both conditions hold.
        QCoreApplication::processEvents();
        // Both the watch's settle wait and the hub's gathering must be over, or a pending
        // notification could still add a report after the comparison.
        return !watch.IsSettling() && !TFileWatchHub::Instance()->IsGathering();
    }

private slots:
    // Test mode keeps any standard paths the watched code touches apart from the user's real
    // folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each row pairs an action with the exact reports it must cause; "changed N" is the file size
    // when the report fired, so an early report on a half-written file would show a smaller N.
    void reports_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("reports");
        // "other" is 5 bytes, so one report at the final size.
        QTest::newRow("rewritten in place") << "rewrite" << QStringList{"changed 5"};
        QTest::newRow("replaced by rename") << "rename" << QStringList{"changed 7"};
        // The file is back before the watch settles, so it counts as one change of 4 bytes
        // ("anew") and not as a deletion.
        QTest::newRow("deleted and made again at once") << "recreate" << QStringList{"changed 4"};
        // Ten appends of 100000 bytes give 1000000, and one report is expected for all of them.
        QTest::newRow("written in ten chunks") << "chunks" << QStringList{"changed 1000000"};
        QTest::newRow("deleted") << "delete" << QStringList{"deleted"};
        // The deletion is told once, and re-creating the file later adds nothing to the list.
        QTest::newRow("deleted, later made again") << "delete later create" << QStringList{"deleted"};
        QTest::newRow("another file in the folder") << "sibling" << QStringList{};
        QTest::newRow("touched to the same state") << "same" << QStringList{};
        QTest::newRow("own save by rename") << "own rename" << QStringList{};
        QTest::newRow("own save in place") << "own in place" << QStringList{};
        QTest::newRow("written while paused, then own save") << "paused" << QStringList{};
    }
    void reports()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, reports);
        QTemporaryDir dir;
        const QString file = dir.filePath("doc.txt");
        WriteFile(file, "old");
        // Captured by reference in the next line, so a later assignment in the own-save branch is
        // what the watch sees from then on.
        std::optional<TFileIdentity> known = TFileIdentity::Of(file);
        TFileWatch watch([&known] { return known; });
        QStringList told;
        watch.OnChange = [&](TFileWatch *, bool deleted) {
            told << (deleted ? QStringLiteral("deleted")
                             : QStringLiteral("changed %1").arg(QFileInfo(file).size()));
        };
        watch.SetFileName(file);
        // Waits for the start of watching to settle, so its events are not mixed with those of the
        // action.
        QTRY_VERIFY(quiet(watch));

        if (action == "rewrite") {
            WriteFile(file, "other");
        } else if (action == "rename") {
            WriteFile(dir.filePath("tmp"), "renamed");
            // std::rename returns 0 on success and puts a new file in the document's place.
            QCOMPARE(std::rename(qPrintable(dir.filePath("tmp")), qPrintable(file)), 0);
        } else if (action == "recreate") {
            QVERIFY(QFile::remove(file));
            WriteFile(file, "anew");
        } else if (action == "chunks") {
            // Another program writes 1 MB in ten pieces, a moment apart.
            WriteFile(file, "");
            // Counts appended pieces; the timer stops itself after the tenth.
            int pieces = 0;
            QTimer writer;
            QObject::connect(&writer, &QTimer::timeout, [&] {
                appendTo(file, QByteArray(100000, 'x'));
                if (++pieces == 10)
                    writer.stop();
            });
            // Pieces come a third of SettleMs apart, so each one lands before the watch would
            // settle; the single expected report at the full size shows the wait restarts with
            // each write.
            writer.start(TFileWatch::SettleMs / 3);
            // The ten pieces take about ten thirds of SettleMs, so the default QTRY timeout is
            // raised to 10 seconds.
            QTRY_COMPARE_WITH_TIMEOUT(pieces, 10, 10000);
        } else if (action.startsWith("delete")) {
            QVERIFY(QFile::remove(file));
            if (action == "delete later create") {
                // Waits for the deletion report before the file comes back, so the re-creation
                // happens after the deletion was told.
                QTRY_COMPARE(told, reports);
                WriteFile(file, "back again");
            }
        } else if (action == "sibling") {
            // Write, rename and delete of other names in the same folder; none of them may be
            // reported for doc.txt.
            WriteFile(dir.filePath("other.txt"), "x");
            QCOMPARE(std::rename(qPrintable(dir.filePath("other.txt")), qPrintable(dir.filePath("o2.txt"))), 0);
            QVERIFY(QFile::remove(dir.filePath("o2.txt")));
        } else if (action == "same") {
            // Opened for writing and closed without a change.
            QFile f(file);
            // The file is closed when f leaves the scope, without any byte written.
            QVERIFY(f.open(QIODevice::Append));
        } else {
            // The document's own save: paused, written, recorded, resumed.
            watch.Pause();
            // In this case someone else writes while paused, and the test waits until that write
            // has settled, still while paused.
            if (action == "paused") {
                WriteFile(file, "someone else");
                QTRY_VERIFY(quiet(watch));
            }
            if (action == "own in place")
                WriteFile(file, "saved here");
            else
                QVERIFY(Korvex::WriteFileAtomic(file, "saved by rename").ok);
            // Recorded before Resume, so the identity the watch asks for already matches the saved
            // file when it looks again.
            known = TFileIdentity::Of(file);
            watch.Resume();
        }
        QTRY_VERIFY(quiet(watch));
        QTRY_COMPARE(told, reports);
        // Nothing more follows once everything settled, even after a second look.
        watch.Poke();
        QTRY_VERIFY(quiet(watch));
        // A plain compare, since the wait just above has already let every event through.
        QCOMPARE(told, reports);
        // Only cases that ended in a change check that the watch keeps working: appending "!" must
        // bring exactly one more report.
        if (!reports.isEmpty() && reports.last().startsWith("changed")) {
            // A later change is told again.
            appendTo(file, "!");
            QTRY_COMPARE(told.size(), reports.size() + 1);
        }
    }

    // A report held back while a question is open comes once the question is
    // answered, and what was written meanwhile is part of it.
    void heldWhileAsking()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("doc.txt");
        WriteFile(file, "old");
        const std::optional<TFileIdentity> known = TFileIdentity::Of(file);
        TFileWatch watch([&known] { return known; });
        bool asking = true;
        int told = 0;
        // Reports may go out only while no question is open.
        watch.MayReport = [&] { return !asking; };
        watch.OnChange = [&](TFileWatch *, bool) {
            ++told;
            // Inside the report a new question opens and the file changes again; QTRY_VERIFY spins
            // the event loop until the watch has started settling on that write.
            asking = true;
            // A second write while this report's question is open.
            appendTo(file, "more");
            QTRY_VERIFY(watch.IsSettling());
            asking = false;
        };
        watch.SetFileName(file);
        WriteFile(file, "new");
        // The first write is seen and settling before the question is kept open.
        QTRY_VERIFY(watch.IsSettling());
        QTest::qWait(2 * TFileWatch::SettleMs); // the question stays open a while
        QCOMPARE(told, 0);
        asking = false;
        // Releasing the question lets the held report through, once.
        QTRY_COMPARE(told, 1);
        QTRY_VERIFY(quiet(watch));
        // After all settles the count is still one, so the write made during the report does not
        // bring a second report.
        QCOMPARE(told, 1);
    }
};

// Creates a QCoreApplication without a GUI and runs the private slots; the moc include supplies
// the Q_OBJECT code of this class.
QTEST_GUILESS_MAIN(tst_FileWatch)
#include "tst_FileWatch.moc"
