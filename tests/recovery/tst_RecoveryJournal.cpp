// The recovery journal's files: snapshots, edit logs with torn tails, the
// incremental snapshot of a text edited while it is copied, the per-instance
// folder lock and the writer thread.

#include "recovery/EditLogger.h"
#include "recovery/JournalFolder.h"
#include "recovery/JournalFormat.h"
#include "recovery/JournalWriter.h"
#include "platform/FileIdentity.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace Korvex;

namespace {

// Builds a state with non-default values in every field, so a round trip that drops or mixes up a
// field is caught. The optional Disk part is filled only when withDisk is set, with a 20-byte
// hash, the size of the SHA-1 digest the writer records.
TJournalState sample(const QByteArray &text, bool withDisk)
{
    TJournalState s;
    s.FileName = QStringLiteral("/tmp/Папка/файл.txt");
    s.Title = QStringLiteral("файл.txt");
    s.Codepage = 1251;
    s.Bom = true;
    s.LineBreak = 0;
    s.Caret = 7;
    s.Anchor = 3;
    s.FirstLine = 12;
    s.FirstColumn = 4;
    s.Generation = 0xfedcba9876543211ULL;
    if (withDisk)
        s.Disk = TJournalDiskState{{true, 0xffffffffffffff01ULL, 0x8000000000000005ULL, 123456789012LL,
                                    1765812345123456789LL},
                                   QByteArray(20, '\x5a')};
    s.Text = text;
    return s;
}

// Returns an empty array when the file cannot be opened, which ReadSnapshot then rejects.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class tst_RecoveryJournal : public QObject {
    Q_OBJECT
private slots:
    void snapshotRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("withDisk");
        // Empty text with no Disk part checks that the optional part stays absent.
        QTest::newRow("empty, untitled") << QByteArray() << false;
        QTest::newRow("cyrillic, mixed breaks") << QByteArray("Привет\r\nмир\nи\rвсё\r\n") << true;
        QTest::newRow("NUL bytes") << QByteArray("a\0b\0", 4) << true;
        // Over one text record: the text is split and joined again.
        QTest::newRow("17 MB") << QByteArray(17 << 20, 'x') << true;
    }
    void snapshotRoundTrip()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, withDisk);
        const TJournalState in = sample(text, withDisk);
        // The round trip runs entirely in memory: encode, then read.
        const Journal::TReadResult out = Journal::ReadSnapshot(Journal::EncodeSnapshot(in));
        QVERIFY2(out.Ok, qPrintable(out.Error));
        QCOMPARE(out.State.Text, in.Text);
        QCOMPARE(out.State.FileName, in.FileName);
        QCOMPARE(out.State.Title, in.Title);
        QCOMPARE(out.State.Codepage, in.Codepage);
        QCOMPARE(out.State.Bom, in.Bom);
        QCOMPARE(out.State.LineBreak, in.LineBreak);
        QCOMPARE(out.State.Caret, in.Caret);
        QCOMPARE(out.State.Anchor, in.Anchor);
        QCOMPARE(out.State.FirstLine, in.FirstLine);
        QCOMPARE(out.State.FirstColumn, in.FirstColumn);
        QCOMPARE(out.State.Generation, in.Generation);
        // The optional Disk part must be present after reading exactly when it was present before.
        QCOMPARE(out.State.Disk.has_value(), withDisk);
        if (withDisk)
            QVERIFY(*out.State.Disk == *in.Disk);
    }

    // Any cut or flipped byte makes a snapshot unreadable, never half read.
    void damagedSnapshot()
    {
        const QByteArray good = Journal::EncodeSnapshot(sample("Строка один\nСтрока два\n", true));
        // Every proper prefix, including the empty one, is rejected.
        for (qsizetype cut = 0; cut < good.size(); ++cut)
            QVERIFY2(!Journal::ReadSnapshot(QByteArrayView(good).first(cut)).Ok, qPrintable(QString::number(cut)));
        // Flips one bit in every third byte.
        for (qsizetype at = 0; at < good.size(); at += 3) {
            QByteArray bad = good;
            bad[at] = char(bad[at] ^ 0x10);
            QVERIFY2(!Journal::ReadSnapshot(bad).Ok, qPrintable(QString::number(at)));
        }
        // A trailing extra byte is rejected as well.
        QVERIFY(!Journal::ReadSnapshot(good + "x").Ok);
    }

    void logTornTailIsDropped()
    {
        TJournalState state = sample("0123456789", false);
        // Starting from "0123456789": inserting ЖЖ at 10 appends it, and deleting 2 bytes at 0
        // removes "01", giving "23456789ЖЖ".
        const QByteArray head = Journal::EncodeLogStart(state.Generation) + Journal::EncodeInsert(10, "ЖЖ")
                                + Journal::EncodeDelete(0, 2);
        const QByteArray last = Journal::EncodeInsert(0, "tail");
        // Each partial copy of the last record is dropped, yet ApplyLog still succeeds with the
        // earlier edits applied.
        for (qsizetype keep = 0; keep < last.size(); ++keep) {
            TJournalState s = state;
            QVERIFY(Journal::ApplyLog(s, head + last.first(keep)));
            QCOMPARE(s.Text, QByteArray("23456789ЖЖ"));
        }
        TJournalState whole = state;
        QVERIFY(Journal::ApplyLog(whole, head + last));
        // The complete record prepends "tail".
        QCOMPARE(whole.Text, QByteArray("tail23456789ЖЖ"));
    }

    void logOfOtherGenerationOrNonsense()
    {
        const TJournalState state = sample("abc", false);
        TJournalState s = state;
        // A log started for another generation is skipped, not failed: ApplyLog returns true and
        // the text stays "abc".
        QVERIFY(Journal::ApplyLog(s, Journal::EncodeLogStart(state.Generation + 2) + Journal::EncodeDelete(0, 3)));
        QCOMPARE(s.Text, QByteArray("abc"));

        struct TCase {
            const char *name;
            QByteArray records;
        };
        // Each case must fail with an error message: inserting at 4 and deleting 2 bytes from 2
        // both go past the end of "abc".
        const TCase cases[] = {
            {"insert past the end", Journal::EncodeInsert(4, "x")},
            {"delete past the end", Journal::EncodeDelete(2, 2)},
            {"delete of a huge length", Journal::EncodeDelete(1, qint64(1) << 62)},
            {"second start", Journal::EncodeLogStart(state.Generation).mid(8)}, // without the magic
        };
        for (const TCase &c : cases) {
            TJournalState t = state;
            QString error;
            QVERIFY2(!Journal::ApplyLog(t, Journal::EncodeLogStart(state.Generation) + c.records, &error), c.name);
            QVERIFY2(!error.isEmpty(), c.name);
        }
    }

    void logSettingsTakeOver()
    {
        TJournalState s = sample("abc", false);
        TJournalState later = s;
        later.Caret = 2;
        later.Codepage = 866;
        // A settings record written after the edits replaces the caret, the code page and the
        // generation.
        QVERIFY(Journal::ApplyLog(s, Journal::EncodeLogStart(s.Generation) + Journal::EncodeInsert(3, "d")
                                         + Journal::EncodeLogSettings(later)));
        QCOMPARE(s.Text, QByteArray("abcd"));
        QCOMPARE(s.Caret, qint64(2));
        QCOMPARE(s.Codepage, 866);
        QCOMPARE(s.Generation, later.Generation);
    }

    // Edits land before, inside, across and after the part already copied
    // while the snapshot is taken: snapshot plus log is always the text.
    void snapshotWhileEditing()
    {
        // Fixed seeds make every failing case reproducible.
        for (quint32 seed = 1; seed <= 200; ++seed) {
            QRandomGenerator rng(seed);
            QByteArray text;
            for (int i = 0, n = rng.bounded(0, 300); i < n; ++i)
                text.append(char('a' + rng.bounded(26)));
            TEditLogger logger;
            // The snapshot starts at the current text length; pieces are then copied from wherever
            // the logger says, between edits.
            logger.BeginSnapshot(text.size());
            for (int step = 0; step < 400; ++step) {
                const int what = rng.bounded(3);
                // Copies a piece of up to 19 bytes starting at CopyFrom, clipped to the end of the
                // text.
                if (what == 0 && !logger.IsComplete()) {
                    const qint64 from = logger.CopyFrom();
                    const qint64 n = qMin<qint64>(rng.bounded(1, 20), text.size() - from);
                    logger.PieceCopied(QByteArrayView(text).sliced(from, n));
                } else if (what == 1) {
                    const qint64 pos = rng.bounded(int(text.size()) + 1);
                    const QByteArray ins(rng.bounded(1, 6), char('A' + rng.bounded(26)));
                    logger.Inserted(pos, ins);
                    text.insert(pos, ins);
                } else if (!text.isEmpty()) {
                    const qint64 pos = rng.bounded(int(text.size()));
                    const qint64 len = rng.bounded(1, int(text.size() - pos) + 1);
                    logger.Deleted(pos, len);
                    text.remove(pos, len);
                }
                // At every step the logger's length must follow the live text.
                QCOMPARE(logger.Length(), qint64(text.size()));
            }
            // Finishes copying in 7-byte pieces so the snapshot is complete.
            while (!logger.IsComplete()) {
                const qint64 from = logger.CopyFrom();
                logger.PieceCopied(QByteArrayView(text).sliced(from, qMin<qint64>(7, text.size() - from)));
            }
            // Edits after completion are all logged.
            logger.Inserted(text.size(), "END");
            text.append("END");
            TJournalState state;
            state.Generation = seed;
            // The snapshot followed by the logged records must rebuild the final text, "END"
            // included.
            state.Text = logger.TakeSnapshot();
            QVERIFY(Journal::ApplyLog(state, Journal::EncodeLogStart(seed) + logger.TakeRecords()));
            QVERIFY2(state.Text == text, qPrintable(QStringLiteral("seed %1").arg(seed)));
        }
    }

    // Two instances create folders under one root; each one's own folder is left out of its orphan
    // candidates.
    void folderLockTellsLiveFromGone()
    {
        QTemporaryDir root;
        auto live = std::make_unique<TJournalFolder>();
        QVERIFY(live->Create(root.path()));
        TJournalFolder mine;
        QVERIFY(mine.Create(root.path()));
        QVERIFY(live->Path() != mine.Path());
        const QStringList candidates = TJournalFolder::OrphanCandidates(root.path(), mine.Path());
        QCOMPARE(candidates, QStringList{live->Path()});
        {
            TOrphanFolder taken(live->Path());
            // The folder cannot be taken while the instance that created it still holds the lock.
            QVERIFY(!taken.IsLocked()); // its instance still holds the lock
        }
        {
            QFile journal(live->Path() + QStringLiteral("doc-1.kxj"));
            QVERIFY(journal.open(QIODevice::WriteOnly));
        }
        // Destroying the folder object releases its lock but leaves the folder and the journal
        // file in place.
        live.reset(); // the instance is gone; its folder stays
        TOrphanFolder taken(candidates[0]);
        QVERIFY(taken.IsLocked());
        // Only the first taker gets the lock, and a second TOrphanFolder fails.
        TOrphanFolder second(candidates[0]);
        QVERIFY(!second.IsLocked()); // another starting instance does not take it too
        // A folder that still holds a journal file is not removed.
        taken.RemoveIfEmpty();
        QVERIFY(QFile::exists(candidates[0] + QStringLiteral("doc-1.kxj")));
        QFile::remove(candidates[0] + QStringLiteral("doc-1.kxj"));
        // With the journal gone, the folder is now empty and is removed.
        taken.RemoveIfEmpty();
        QVERIFY(!QDir(candidates[0]).exists());
    }

    // The writer works in the background, so results are checked only after WaitIdle.
    void writerWritesInOrder()
    {
        QTemporaryDir dir;
        const QString snap = dir.filePath(QStringLiteral("doc-1.kxj"));
        const QString log = dir.filePath(QStringLiteral("doc-1.kxl"));
        const QString file = dir.filePath(QStringLiteral("file.txt"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("on disk");
        }
        const TFileIdentity id = TFileIdentity::Of(file);
        TJournalState state = sample("base", false);
        state.FileName = file;
        // The Disk part carries the file identity with an empty hash; the writer fills in the
        // hash.
        state.Disk = TJournalDiskState{id, {}};
        TJournalWriter writer;
        writer.WriteSnapshot(snap, state);
        writer.AppendLog(log, Journal::EncodeLogStart(state.Generation) + Journal::EncodeInsert(4, "+1"), true);
        writer.AppendLog(log, Journal::EncodeInsert(6, "+2"), false);
        writer.WaitIdle();
        QVERIFY(writer.TakeErrors().isEmpty());
        Journal::TReadResult read = Journal::ReadSnapshot(readFile(snap));
        QVERIFY(read.Ok);
        // The writer took the hash of the file as it was recorded.
        QCOMPARE(read.State.Disk->Hash, QCryptographicHash::hash("on disk", QCryptographicHash::Sha1));
        // Both appended logs apply in order on top of "base": "+1" at 4, then "+2" at 6.
        QVERIFY(Journal::ApplyLog(read.State, readFile(log)));
        QCOMPARE(read.State.Text, QByteArray("base+1+2"));
        // A changed file has no hash of the recorded state.
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
            f.write("!");
        }
        // Appending "!" changes the file, so its identity no longer matches and no hash is
        // returned.
        QVERIFY(TJournalWriter::HashIfUnchanged(file, id).isEmpty());
        // Remove is queued like other writes, so the files are checked only after WaitIdle.
        writer.Remove({snap, log});
        writer.WaitIdle();
        QVERIFY(!QFile::exists(snap) && !QFile::exists(log));
    }
};

// No widgets are used, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(tst_RecoveryJournal)
#include "tst_RecoveryJournal.moc"
