// The session store: its text round trip, damaged files, and the check of a
// stored session's files before a start reopens them.
#include "marks/Session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

TSessionItem item(const QString &name, int codepage = 65001, int line = 1, int col = 1)
{
    TSessionItem result;
    result.Filename = name;
    result.Codepage = codepage;
    result.Line = result.BlockBeginLine = result.BlockEndLine = line;
    result.Col = result.BlockBeginCol = result.BlockEndCol = col;
    return result;
}

// An unreadable fixture gives an empty array, so the failure shows up in the Loaded checks below.
QByteArray fixture()
{
    QFile file(QStringLiteral(KORVEX_TEST_DATA "/session/session.cfg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// On a failed open, QVERIFY returns from this helper only, and the caller keeps running.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class tst_Session : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // What is written reads back the same, names with quotes, Cyrillic and
    // spaces included; the place, code page, read mode and active tab survive.
    void roundTrip()
    {
        TSession session;
        session.Items << item(QStringLiteral("/tmp/a b/it's.txt"), 1251, 40, 7)
                      << item(QStringLiteral("/tmp/Документы/письмо.txt"), 866, 1, 1)
                      << item(QStringLiteral("/tmp/big.log"), 65001, 0, 1);
        session.Items[0].BlockBeginLine = 38;
        session.Items[0].TopLine = 30;
        session.Items[0].LeftChar = 4;
        session.Items[1].ReadMode = true;
        session.Active = 1;
        TSession read;
        QCOMPARE(read.FromText(session.ToText()), TSession::TLoadResult::Loaded);
        QCOMPARE(read.Items, session.Items);
        QCOMPARE(read.Active, 1);

        // The fixture is what the program writes: reading and writing keep it byte for byte.
        QCOMPARE(read.FromText(fixture()), TSession::TLoadResult::Loaded);
        QCOMPARE(read.Items.size(), 2);
        QCOMPARE(read.Items[1].Filename, QStringLiteral("/home/user/письмо.txt"));
        QCOMPARE(read.Items[1].Codepage, 1251);
        QVERIFY(read.Items[1].ReadMode);
        QCOMPARE(read.Items[0].TopLine, 3);
        QCOMPARE(read.Active, 1);
        // Comparing line lists makes a failure name the first differing line; the '\r' of each
        // line stays on its piece.
        QCOMPARE(read.ToText().split('\n'), fixture().split('\n'));
    }

    // A damaged text gives an empty session, whatever was read before the fault.
    void damagedText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("active");
        const QByteArray good = fixture();
        QTest::newRow("fixture") << good << true << 2 << 1;
        // Empty input does not load, and Active falls to -1.
        QTest::newRow("empty") << QByteArray() << false << 0 << -1;
        // The text is cut just before the second item's code page, partway through that item.
        QTest::newRow("cut in the second item") << good.left(good.indexOf("Codepage = 1251")) << false << 0 << -1;
        QTest::newRow("another list") << QByteArray(good).replace("TSession", "THistoryMarks") << false << 0 << -1;
        QTest::newRow("unknown property") << QByteArray(good).replace("ReadMode = True", "Colour = True") << false
                                          << 0 << -1;
        QTest::newRow("text for a number") << QByteArray(good).replace("Line = 2\r\n", "Line = 'two'\r\n") << false << 0
                                           << -1;
        // Subtracting one from sizeof keeps the embedded zero bytes and drops the literal's
        // terminating zero.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe object TSession\x01", sizeof("\x00\xff\xfe object TSession\x01") - 1) << false << 0 << -1;
        // An Active index past the two items still loads both items, but Active becomes -1.
        QTest::newRow("active past the end") << QByteArray(good).replace("Active = 1", "Active = 7") << true << 2
                                             << -1;
        QTest::newRow("negative active") << QByteArray(good).replace("Active = 1", "Active = -3") << true << 2 << -1;
        // Active 0 with no items is out of range, so it becomes -1 even though the text loads.
        QTest::newRow("no items") << QByteArray("object TSession\n  Active = 0\nend\n") << true << 0 << -1;
    }
    void damagedText()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, loaded);
        TSession session;
        // A stale item set before each load shows that a failed load empties the session instead
        // of keeping what was there.
        session.Items << item(QStringLiteral("/old"));
        QString error;
        QCOMPARE(session.FromText(text, &error) == TSession::TLoadResult::Loaded, loaded);
        // An error text is expected exactly when loading fails.
        QCOMPARE(error.isEmpty(), loaded);
        QTEST(int(session.Items.size()), "items");
        QTEST(session.Active, "active");
    }

    // The session file itself: missing, a folder, a pipe (never waited on), too large.
    void sessionFileKinds()
    {
        QTemporaryDir dir;
        TSession session;
        QCOMPARE(session.LoadFromFile(dir.filePath(QStringLiteral("none.cfg"))), TSession::TLoadResult::Missing);
        const QString folder = dir.filePath(QStringLiteral("folder.cfg"));
        QVERIFY(QDir().mkpath(folder));
        QString error;
        QCOMPARE(session.LoadFromFile(folder, &error), TSession::TLoadResult::Damaged);
        QVERIFY2(error.contains(QLatin1String("folder")), qPrintable(error));
        const QString pipe = dir.filePath(QStringLiteral("pipe.cfg"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // Opening a FIFO for reading blocks until a writer opens it, so returning here shows the
        // pipe is refused without being opened for reading.
        QCOMPARE(session.LoadFromFile(pipe, &error), TSession::TLoadResult::Damaged);
        QVERIFY2(error.contains(QLatin1String("pipe")), qPrintable(error));
        const QString huge = dir.filePath(QStringLiteral("huge.cfg"));
        // The valid fixture comes first, but the trailing MaxFileSize spaces make the file exceed
        // the limit, so it counts as damaged.
        writeAll(huge, fixture() + QByteArray(TSession::MaxFileSize, ' '));
        QCOMPARE(session.LoadFromFile(huge), TSession::TLoadResult::Damaged);
        const QString good = dir.filePath(QStringLiteral("session.cfg"));
        writeAll(good, fixture());
        QCOMPARE(session.LoadFromFile(good), TSession::TLoadResult::Loaded);
        QCOMPARE(session.Items.size(), 2);
    }

    // Before a start opens anything: vanished files are named once, non-files
    // are refused with the reason, the active document keeps its mark.
    void plan_data()
    {
        QTest::addColumn<QStringList>("names"); // relative to the temporary folder unless absolute
        QTest::addColumn<int>("active");
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<int>("openActive");
        QTest::addColumn<QStringList>("vanished");
        QTest::addColumn<int>("refused");
        QTest::newRow("all there") << QStringList{"a.txt", "b.txt", "c.txt"} << 2 << QStringList{"a.txt", "b.txt", "c.txt"}
                                   << 2 << QStringList{} << 0;
        QTest::newRow("vanished before the active one")
            << QStringList{"gone.txt", "a.txt", "also-gone.txt", "b.txt"} << 3 << QStringList{"a.txt", "b.txt"} << 1
            << QStringList{"gone.txt", "also-gone.txt"} << 0;
        QTest::newRow("active one vanished") << QStringList{"a.txt", "gone.txt"} << 1 << QStringList{"a.txt"} << -1
                                             << QStringList{"gone.txt"} << 0;
        QTest::newRow("link to a vanished file") << QStringList{"dangling", "a.txt"} << 1 << QStringList{"a.txt"} << 0
                                                 << QStringList{"dangling"} << 0;
        QTest::newRow("folder, pipe, device")
            << QStringList{"folder", "a.txt", "pipe", "/dev/null"} << 1 << QStringList{"a.txt"} << 0 << QStringList{}
            << 3;
        QTest::newRow("empty, relative and repeated names")
            << QStringList{"", "#relative.txt", "a.txt", "./a.txt", "b.txt"} << 4 << QStringList{"a.txt", "b.txt"} << 1
            << QStringList{} << 0;
    }
    void plan()
    {
        QFETCH(QStringList, names);
        QFETCH(int, active);
        QTemporaryDir dir;
        for (const char *name : {"a.txt", "b.txt", "c.txt"})
            writeAll(dir.filePath(QLatin1String(name)), "text\n");
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("folder"))));
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
        // The link points at a file that is never created, so it dangles.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere.txt")), dir.filePath(QStringLiteral("dangling"))));
        // Empty and absolute names are kept as they are, a leading '#' is stripped to leave a
        // relative name, and all other names are placed in the temporary folder.
        const auto path = [&dir](const QString &name) {
            if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
                return name;
            if (name.startsWith(QLatin1Char('#')))
                return name.mid(1);
            return dir.filePath(name);
        };
        TSession session;
        for (const QString &name : names)
            session.Items << item(path(name));
        session.Active = active;

        // In the "vanished before the active one" row, entries 0 and 2 vanish, and the active
        // index 3 (b.txt) becomes 1, its place among the two files that open.
        const TSessionPlan plan = PlanSessionRestore(session);
        QStringList open;
        for (const TSessionItem &entry : plan.Open)
            open << QDir(dir.path()).relativeFilePath(entry.Filename);
        QTEST(open, "open");
        QTEST(plan.Active, "openActive");
        QStringList vanished;
        for (const QString &name : plan.Vanished)
            vanished << QDir(dir.path()).relativeFilePath(name);
        QTEST(vanished, "vanished");
        // Each refused entry carries a reason that names its kind: folder, pipe or device.
        QTEST(int(plan.Refused.size()), "refused");
        for (const QString &why : plan.Refused)
            QVERIFY2(why.contains(QLatin1String("folder")) || why.contains(QLatin1String("pipe"))
                         || why.contains(QLatin1String("device")),
                     qPrintable(why));
    }
};

QTEST_GUILESS_MAIN(tst_Session)
#include "tst_Session.moc"
