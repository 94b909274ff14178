/*
 * Tests the history mark lists in two layers. THistoryMarks is the list itself: newest entry
 * first, a maximum count, and a stored text form that loads back with a Loaded or Damaged result.
 * THistoryLists keeps the named lists in one folder. It writes them in the background, sets
 * damaged files aside, removes entries by name, batches writes, and tells other instances through
 * OnNotify. The last case starts the probe program as a second instance sharing the folders, with
 * TSynchronize passing notices between the two. After each case, cleanup fails it if a child
 * process reported a sanitizer finding.
 */
#include "app/Synchronize.h"
#include "marks/HistoryLists.h"
#include "marks/HistoryMarks.h"
#include "ChildReports.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Gives an empty array when the file cannot be opened.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Inside a helper, a failed QVERIFY records the failure and returns from the helper only.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

THistoryMarkItem entry(const QString &name, int line = 1)
{
    THistoryMarkItem item;
    item.Filename = name;
    item.Line = line;
    return item;
}

// A list file of n entries "/t/0" .. "/t/n-1" with a maximum.
QByteArray listText(int n, int maxItems)
{
    // Inserted from n-1 down to 0, so the newest-first list starts with "/t/0". The maximum of 100
    // keeps every entry.
    THistoryMarks marks;
    marks.SetMaxItems(100);
    for (int i = n - 1; i >= 0; --i)
        marks.FindOrInsert(QStringLiteral("/t/%1").arg(i)).Filename = QStringLiteral("/t/%1").arg(i);
    QByteArray text = marks.ToText();
    // The maximum is rewritten in the text afterwards, so a file can carry a value that
    // SetMaxItems would not keep, such as 0.
    text.replace("MaxItems = 100", "MaxItems = " + QByteArray::number(maxItems));
    return text;
}

} // namespace

class tst_HistoryMarks : public QObject {
    Q_OBJECT
    TChildReports FChildReports;
private slots:
    // A child's sanitizer finding fails the case that started it.
    void cleanup()
    {
        FChildReports.Verify();
    }

    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Files recorded one after another, newest first in the list.
    void findOrInsert_data()
    {
        // With the default maximum of 20, recording f1 to f21 drops f1. A repeated name moves to
        // the front, and names that differ in letter case stay separate entries.
        QTest::addColumn<QStringList>("recorded");
        QTest::addColumn<QStringList>("expected");
        QStringList many, kept;
        for (int i = 1; i <= 21; ++i)
            many << QStringLiteral("/d/f%1").arg(i);
        for (int i = 21; i >= 2; --i)
            kept << QStringLiteral("/d/f%1").arg(i);
        QTest::newRow("21st drops the oldest") << many << kept;
        QTest::newRow("same file twice") << QStringList{"/d/a", "/d/b", "/d/a"} << QStringList{"/d/a", "/d/b"};
        QTest::newRow("letter case differs") << QStringList{"/d/Readme", "/d/README"}
                                             << QStringList{"/d/README", "/d/Readme"};
    }
    void findOrInsert()
    {
        QFETCH(QStringList, recorded);
        QFETCH(QStringList, expected);
        THistoryMarks marks;
        for (const QString &name : recorded) {
            THistoryMarkItem &item = marks.FindOrInsert(name);
            // FindOrInsert hands back a cleared entry even when the name was already listed.
            QCOMPARE(item, THistoryMarkItem{}); // a fresh entry, whatever was there
            item.Filename = name;
        }
        QCOMPARE(marks.FileNames(), expected);
    }

    void setMaxItemsDropsFromTheEnd()
    {
        THistoryMarks marks;
        for (const char *name : {"/c", "/b", "/a"})
            marks.FindOrInsert(QString::fromLatin1(name)).Filename = QString::fromLatin1(name);
        // The entries were inserted as /c, /b, /a, giving /a, /b, /c; a maximum of 2 drops /c from
        // the end.
        marks.SetMaxItems(2);
        QCOMPARE(marks.FileNames(), (QStringList{"/a", "/b"}));
        // A maximum below one is raised to 1.
        marks.SetMaxItems(0);
        QCOMPARE(marks.MaxItems(), 1);
        QCOMPARE(marks.FileNames(), QStringList{"/a"});
    }

    // The stored form: Items then MaxItems, every number, enumeration and flag,
    // strings only when set, CRLF line ends.
    void storedForm()
    {
        THistoryMarks marks;
        THistoryMarkItem &item = marks.FindOrInsert(QStringLiteral("/texts/readme.txt"));
        item.Filename = QStringLiteral("/texts/readme.txt");
        item.Line = 12;
        item.Col = 5;
        item.BlockBeginLine = 12;
        item.BlockBeginCol = 5;
        item.BlockEndLine = 14;
        item.BlockEndCol = 2;
        item.TopLine = 3;
        item.LeftChar = 7;
        item.DateTime = QStringLiteral("14.06.2008 10:15:02");
        item.ReadMode = true;
        const QByteArray expected = "object THistoryMarks\r\n"
                                    "  Items = <\r\n"
                                    "    item\r\n"
                                    "      Filename = '/texts/readme.txt'\r\n"
                                    "      Line = 12\r\n"
                                    "      Col = 5\r\n"
                                    "      BlockBeginLine = 12\r\n"
                                    "      BlockBeginCol = 5\r\n"
                                    "      BlockEndLine = 14\r\n"
                                    "      BlockEndCol = 2\r\n"
                                    "      TopLine = 3\r\n"
                                    "      LeftChar = 7\r\n"
                                    "      DateTime = '14.06.2008 10:15:02'\r\n"
                                    "      MarkType = mtBookmark\r\n"
                                    "      Priority = mpDone\r\n"
                                    "      ReadMode = True\r\n"
                                    "    end>\r\n"
                                    "  MaxItems = 20\r\n"
                                    "end\r\n";
        QCOMPARE(marks.ToText(), expected);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.cfg"));
        // SaveToFile reports success through its ok field.
        QVERIFY(marks.SaveToFile(path).ok);
        THistoryMarks read;
        QCOMPARE(read.LoadFromFile(path), THistoryMarks::TLoadResult::Loaded);
        QCOMPARE(read.Items, marks.Items);
    }

    // What a load does to the entries in memory.
    void load_data()
    {
        // Each row gives a file's text, the names expected afterwards, and the load result. Memory
        // holds /mem/a and /mem/b before each load.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("result");
        const QStringList memory{"/mem/a", "/mem/b"};
        QTest::newRow("maximum of the file") << listText(8, 5) << QStringList{"/t/0", "/t/1", "/t/2", "/t/3", "/t/4"}
                                             << int(THistoryMarks::TLoadResult::Loaded);
        // A file maximum of 0 is raised to 1, which keeps only /t/0.
        QTest::newRow("maximum below one") << listText(3, 0) << QStringList{"/t/0"}
                                           << int(THistoryMarks::TLoadResult::Loaded);
        // An empty Items list leaves the entries already in memory.
        QTest::newRow("no entries keeps memory")
            << QByteArray("object THistoryMarks\r\n  Items = <>\r\n  MaxItems = 20\r\nend\r\n") << memory
            << int(THistoryMarks::TLoadResult::Loaded);
        QByteArray cut = listText(3, 20);
        // The cut falls inside the third entry's file name, so only /t/0 and /t/1 were read before
        // the damage.
        cut.truncate(cut.indexOf("'/t/2'") + 3);
        QTest::newRow("damaged keeps what was read") << cut << QStringList{"/t/0", "/t/1"}
                                                     << int(THistoryMarks::TLoadResult::Damaged);
        QTest::newRow("garbage keeps memory") << QByteArray("\x01\x02 not a list") << memory
                                              << int(THistoryMarks::TLoadResult::Damaged);
        QTest::newRow("another class") << QByteArray("object TPrint\r\nend\r\n") << memory
                                       << int(THistoryMarks::TLoadResult::Damaged);
    }
    void load()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, expected);
        QFETCH(int, result);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.cfg"));
        writeAll(path, text);
        THistoryMarks marks;
        // Inserted b first, so memory lists /mem/a ahead of /mem/b.
        for (const char *name : {"/mem/b", "/mem/a"})
            marks.FindOrInsert(QString::fromLatin1(name)).Filename = QString::fromLatin1(name);
        QCOMPARE(int(marks.LoadFromFile(path)), result);
        QCOMPARE(marks.FileNames(), expected);
    }

    // A damaged list file is moved aside under the numbered scheme of damaged
    // settings, never overwritten by the next write.
    void damagedFileSetAside()
    {
        QTemporaryDir dir;
        THistoryLists lists;
        lists.SetFolder(dir.path());
        const QString path = lists.FileName(THistoryLists::hlFavorites);
        // The unnumbered name is already taken, so the damaged file must go to ".damaged.1".
        writeAll(dir.filePath(QStringLiteral("favorites.cfg.damaged")), "an older copy");
        QByteArray damaged = listText(2, 20);
        // Dropping the last 10 bytes damages the list while its two entries stay readable.
        damaged.chop(10);
        writeAll(path, damaged);
        int notifications = 0;
        lists.OnNotify = [&] { ++notifications; };

        lists.LoadAll();
        const QString aside = dir.filePath(QStringLiteral("favorites.cfg.damaged.1"));
        QCOMPARE(lists.DamagedCopy(THistoryLists::hlFavorites), aside);
        QCOMPARE(readAll(aside), damaged);
        QCOMPARE(readAll(dir.filePath(QStringLiteral("favorites.cfg.damaged"))), QByteArray("an older copy"));
        QCOMPARE(lists.List(THistoryLists::hlFavorites).FileNames(), (QStringList{"/t/0", "/t/1"}));
        // Loading, even with a damaged file set aside, sends no notification.
        QCOMPARE(notifications, 0);

        // Writes run in the background, so WaitForWrites must finish before the file is read.
        lists.Record(THistoryLists::hlFavorites, entry(QStringLiteral("/new")));
        lists.WaitForWrites();
        QCOMPARE(readAll(aside), damaged);
        THistoryMarks written;
        QCOMPARE(written.LoadFromFile(path), THistoryMarks::TLoadResult::Loaded);
        QCOMPARE(written.FileNames(), (QStringList{"/new", "/t/0", "/t/1"}));
        QCOMPARE(notifications, 1);
    }

    // Deleting goes by name: the exact name, else the name ignoring letter case.
    void removeByName()
    {
        QTemporaryDir dir;
        THistoryLists lists;
        lists.SetFolder(dir.path());
        // Newest first, the list becomes /d/a, /d/A, /d/b.
        for (const char *name : {"/d/b", "/d/A", "/d/a"})
            lists.Record(THistoryLists::hlFavorites, entry(QString::fromLatin1(name)));
        // The exact match wins, so "/d/A" removes only that entry.
        QVERIFY(lists.Remove(THistoryLists::hlFavorites, QStringLiteral("/d/A")));
        QCOMPARE(lists.List(THistoryLists::hlFavorites).FileNames(), (QStringList{"/d/a", "/d/b"}));
        // No exact match for "/D/B", so the entry matching it ignoring case is removed.
        QVERIFY(lists.Remove(THistoryLists::hlFavorites, QStringLiteral("/D/B")));
        QVERIFY(!lists.Remove(THistoryLists::hlFavorites, QStringLiteral("/d/c")));
        lists.WaitForWrites();
        THistoryMarks written;
        written.LoadFromFile(lists.FileName(THistoryLists::hlFavorites));
        QCOMPARE(written.FileNames(), QStringList{"/d/a"});
    }

    // Closing many documents writes each list and tells the others once.
    void batchWritesOnce()
    {
        QTemporaryDir dir;
        THistoryLists lists;
        lists.SetFolder(dir.path());
        int notifications = 0;
        lists.OnNotify = [&] { ++notifications; };
        {
            // While the batch exists, records neither write the file nor notify.
            THistoryBatch batch(&lists);
            for (int i = 0; i < 200; ++i)
                lists.Record(THistoryLists::hlHistory, entry(QStringLiteral("/f/%1").arg(i), i + 1));
            lists.WaitForWrites();
            QVERIFY(!QFile::exists(lists.FileName(THistoryLists::hlHistory)));
            QCOMPARE(notifications, 0);
        }
        // The single notification may arrive only after the batch ends, hence the retrying
        // compare.
        QTRY_COMPARE(notifications, 1);
        lists.WaitForWrites();
        // The batch's write produced no second notification.
        QCOMPARE(notifications, 1);
        // Only the changed list is written.
        QVERIFY(!QFile::exists(lists.FileName(THistoryLists::hlFavorites)));
        THistoryMarks written;
        written.LoadFromFile(lists.FileName(THistoryLists::hlHistory));
        QCOMPARE(written.Count(), 20);
        QCOMPARE(written.Items.first().Line, 200);
    }

    // Two instances on one data folder see each other's new entries: the other
    // one waits for this one's entry, then records its own.
    void twoInstancesShareEntries()
    {
        QTemporaryDir data, runtime;
        THistoryLists lists;
        lists.SetFolder(data.path());
        // Notices between instances go through the shared runtime folder; on a notice, the lists
        // reload.
        Korvex::TSynchronize sync(runtime.path());
        lists.OnNotify = [&] { sync.Notify(); };
        sync.ReloadLists = [&] { lists.LoadAll(); };
        QProcess other;
        other.start(QStringLiteral(PROBE_PATH), {data.path(), runtime.path(), QStringLiteral("/here.txt"),
                                                 QStringLiteral("/there.txt")});
        // Waits for the probe's "ready", printed after its first load, so the probe's reload can
        // pick up the entry recorded next.
        QVERIFY(other.waitForReadyRead(10000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("ready"));

        lists.Record(THistoryLists::hlHistory, entry(QStringLiteral("/here.txt"), 3));
        // The probe's favorite arrives only through a reload caused by its notice.
        QTRY_VERIFY_WITH_TIMEOUT(lists.Find(THistoryLists::hlFavorites, QStringLiteral("/there.txt")), 10000);
        QCOMPARE(lists.Find(THistoryLists::hlFavorites, QStringLiteral("/there.txt"))->Line, 42);
        QVERIFY(lists.Find(THistoryLists::hlHistory, QStringLiteral("/here.txt")));
        QTRY_COMPARE_WITH_TIMEOUT(other.state(), QProcess::NotRunning, 10000);
        // The probe exits with 1 when its 20-second timer runs out and with 2 on wrong arguments;
        // 0 means it saw this entry and recorded its own.
        QCOMPARE(other.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_HistoryMarks)
#include "tst_HistoryMarks.moc"
