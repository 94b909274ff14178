// The last session's documents across real processes: the program's main
// window (window_probe, answering on stdin) opens files, moves around, ends
// cleanly or is killed, and starts again in a private home.

#include "WindowProbe.h"
#include "ChildReports.h"
#include "encodings/TextFile.h"
#include "marks/Session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

namespace {

struct TTab {
    QString File;
    int Codepage = 0;
    QString Caret; // "line:column"
    int Top = 0;
    bool Active = false;
    bool Loading = false;
};

QString describe(const QList<TTab> &tabs)
{
    QStringList lines;
    for (const TTab &tab : tabs)
        lines << QStringLiteral("%1 cp%2 %3 top%4%5").arg(tab.File).arg(tab.Codepage).arg(tab.Caret).arg(tab.Top)
                     .arg(tab.Active ? QStringLiteral(" active") : QString());
    return lines.join(QStringLiteral("; "));
}

// Lines of Russian text, numbered, in UTF-8.
QByteArray russianLines(int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("Строка номер %1: съешь же ещё этих мягких французских булок\n").arg(i).toUtf8();
    return text;
}

} // namespace

class tst_SessionProcess : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> FHome;
    TChildReports FChildReports;
    QString FUtf8, FKoi8, FPlain;

    QString SessionFile() const { return WindowProbe::DataFolder(FHome->path()) + QStringLiteral("/session.cfg"); }

    std::unique_ptr<QProcess> Probe(const QStringList &arguments = {}, const QProcessEnvironment &extra = {})
    {
        return WindowProbe::Start(FHome->path(), arguments, extra);
    }

    QString WriteFile(const QString &name, const QByteArray &bytes) const
    {
        return WindowProbe::WriteWorkFile(FHome->path(), name, bytes);
    }

    static QList<TTab> Tabs(QProcess *p)
    {
        WindowProbe::Send(p, "tabs");
        QList<TTab> tabs;
        for (QString line = WindowProbe::WaitLine(p, QStringLiteral("tab")); line.startsWith(QLatin1String("tab:"));
             line = WindowProbe::WaitLine(p, QStringLiteral("tab"))) {
            const QStringList parts = line.mid(4).split(QLatin1Char('|'));
            tabs.append({parts.value(0), parts.value(1).toInt(), parts.value(2), parts.value(3).toInt(),
                         parts.value(4) == QLatin1String("1"), parts.value(5) == QLatin1String("1")});
        }
        return tabs;
    }

    // The tabs once no file loads in the background any more.
    static QList<TTab> LoadedTabs(QProcess *p)
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            const QList<TTab> tabs = Tabs(p);
            if (std::none_of(tabs.begin(), tabs.end(), [](const TTab &t) { return t.Loading; })
                || waited.hasExpired(30000))
                return tabs;
            QTest::qWait(50);
        }
    }

    static QStringList Files(const QList<TTab> &tabs)
    {
        QStringList files;
        for (const TTab &tab : tabs)
            files << tab.File;
        return files;
    }

    static void Settle(QProcess *p)
    {
        QCOMPARE(WindowProbe::Ask(p, "settle", QStringLiteral("settled")), QStringLiteral("settled"));
    }

    static void Close(QProcess *p)
    {
        WindowProbe::Send(p, "close");
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitCode(), 0);
    }

    static void KillHard(QProcess *p)
    {
        p->kill();
        QVERIFY(p->waitForFinished(10000));
    }

    static void CompareTabs(const QList<TTab> &actual, const QList<TTab> &expected)
    {
        QCOMPARE(describe(actual), describe(expected));
    }

    // Files of the last session written by hand (a session of another start, or a damaged one).
    void WriteSession(const QStringList &files, int active)
    {
        TSession session;
        for (const QString &file : files) {
            TSessionItem item;
            item.Filename = file;
            item.Codepage = 65001;
            session.Items << item;
        }
        session.Active = active;
        QFile f(SessionFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(session.ToText());
    }

private slots:
    // A child's sanitizer finding fails the case that started it.
    void cleanup()
    {
        FChildReports.Verify();
    }

    void init()
    {
        FHome = std::make_unique<QTemporaryDir>();
        QVERIFY(FHome->isValid());
        QVERIFY(WindowProbe::PrepareHome(FHome->path()));
        FUtf8 = WriteFile(QStringLiteral("utf8.txt"), russianLines(300));
        // KOI8-R bytes: detection calls them KOI8-R, the user reads them as 1251 by hand.
        FKoi8 = WriteFile(QStringLiteral("koi8.txt"),
                          Korvex::EncodeTextForSave(russianLines(300), 20866, Korvex::lbAsIs, false).bytes);
        QByteArray plain;
        for (int i = 1; i <= 300; ++i)
            plain += "plain line " + QByteArray::number(i) + " with some words to scroll past\n";
        FPlain = WriteFile(QStringLiteral("plain.txt"), plain);
    }

    // Three files, one read in a code page chosen by hand, carets and scroll
    // positions, a tab dragged, another active: a clean exit and a restart
    // give the same tabs. Then a kill -9 after more moves and an unsaved edit:
    // the next start has them too, and the edited file once, as the journal
    // kept it.
    void keptAtExitAndAfterKill()
    {
        auto first = Probe();
        for (const QString &file : {FUtf8, FKoi8, FPlain})
            WindowProbe::Send(first.get(), "open " + QFile::encodeName(file));
        QCOMPARE(Files(Tabs(first.get())), QStringList({FUtf8, FKoi8, FPlain}));
        WindowProbe::Send(first.get(), "select 1");
        QCOMPARE(Tabs(first.get())[1].Codepage, 20866);
        WindowProbe::Send(first.get(), "reopen 1251");
        WindowProbe::Send(first.get(), "goto 120 4 112");
        WindowProbe::Send(first.get(), "select 0");
        WindowProbe::Send(first.get(), "goto 200 3 193");
        WindowProbe::Send(first.get(), "select 2");
        WindowProbe::Send(first.get(), "goto 50 10 45");
        WindowProbe::Send(first.get(), "move 2 0");
        WindowProbe::Send(first.get(), "select 0");
        const QList<TTab> atExit = Tabs(first.get());
        QCOMPARE(Files(atExit), QStringList({FPlain, FUtf8, FKoi8}));
        QCOMPARE(atExit[2].Codepage, 1251);
        QCOMPARE(atExit[2].Caret, QStringLiteral("120:4"));
        QVERIFY(atExit[1].Active);
        Close(first.get());
        QVERIFY(QFile::exists(SessionFile()));

        auto second = Probe();
        CompareTabs(Tabs(second.get()), atExit);
        // Created in the session's order: plain, utf8, koi8.
        WindowProbe::Send(second.get(), "select 2");
        WindowProbe::Send(second.get(), "goto 10 2 1");
        WindowProbe::Send(second.get(), "type Правка ");
        WindowProbe::Send(second.get(), "select 0");
        WindowProbe::Send(second.get(), "goto 77 1 71");
        Settle(second.get());
        const QList<TTab> atKill = Tabs(second.get());
        QCOMPARE(atKill[0].Caret, QStringLiteral("77:1"));
        QVERIFY(atKill[0].Active);
        KillHard(second.get());

        auto third = Probe();
        const QList<TTab> restored = Tabs(third.get());
        QCOMPARE(Files(restored), Files(atKill));
        QCOMPARE(restored[0].Caret, atKill[0].Caret);
        QCOMPARE(restored[0].Top, atKill[0].Top);
        QVERIFY(restored[0].Active);
        QCOMPARE(restored[1].Caret, atKill[1].Caret);
        QCOMPARE(restored[2].Codepage, 1251);
        // The unsaved edit came back from the journal, in the document the session did not open again.
        WindowProbe::Send(third.get(), "mods");
        int modified = 0;
        for (QString line = WindowProbe::WaitLine(third.get(), QStringLiteral("mod"));
             line.startsWith(QLatin1String("mod:")); line = WindowProbe::WaitLine(third.get(), QStringLiteral("mod")))
            modified += line.startsWith(QStringLiteral("mod:") + FKoi8 + QStringLiteral("|1|1251"));
        QCOMPARE(modified, 1);
        KillHard(third.get());
    }

    // A start with files opens just those, and what is open at its exit is the
    // next plain start's session; with the option off a start opens a new
    // document only, and its exit drops the stored list.
    void startWithFilesAndSwitchedOff()
    {
        auto first = Probe();
        WindowProbe::Send(first.get(), "open " + QFile::encodeName(FUtf8));
        WindowProbe::Send(first.get(), "open " + QFile::encodeName(FPlain));
        Close(first.get());

        auto withFile = Probe({FKoi8});
        QCOMPARE(Files(Tabs(withFile.get())), QStringList{FKoi8});
        WindowProbe::Send(withFile.get(), "open " + QFile::encodeName(FPlain));
        Close(withFile.get());

        auto plain = Probe();
        QCOMPARE(Files(Tabs(plain.get())), QStringList({FKoi8, FPlain}));
        Close(plain.get());

        QFile options(WindowProbe::DataFolder(FHome->path()) + QStringLiteral("/options.xml"));
        QVERIFY(options.open(QIODevice::WriteOnly | QIODevice::Truncate));
        options.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration><App><OneInstance>FALSE</OneInstance>"
                      "<RestoreSession>FALSE</RestoreSession></App></Configuration>\n");
        options.close();
        auto off = Probe();
        const QList<TTab> tabs = Tabs(off.get());
        QCOMPARE(tabs.size(), 1);
        QVERIFY2(!tabs[0].File.startsWith(QLatin1Char('/')), qPrintable(tabs[0].File)); // untitled
        Close(off.get());
        QVERIFY(!QFile::exists(SessionFile()));
    }

    // Files gone since, and names that are no files (a pipe, a device, a
    // folder), are left out without waiting on them; one notice names them.
    // A damaged list opens nothing and says so.
    void vanishedRefusedAndDamaged()
    {
        const QString gone = WriteFile(QStringLiteral("gone.txt"), "soon gone\n");
        const QString pipe = FHome->filePath(QStringLiteral("work/pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        WriteSession({FUtf8, gone, pipe, QStringLiteral("/dev/zero"), FHome->filePath(QStringLiteral("work")), FPlain},
                     5);
        QVERIFY(QFile::remove(gone));
        QElapsedTimer took;
        took.start();
        auto p = Probe();
        const QList<TTab> tabs = Tabs(p.get());
        QCOMPARE(Files(tabs), QStringList({FUtf8, FPlain}));
        QVERIFY(tabs[1].Active);
        QVERIFY2(took.elapsed() < 20000, "the start waited on something");
        const QString notice = WindowProbe::Ask(p.get(), "notice", QStringLiteral("notice:"));
        QVERIFY2(notice.contains(gone) && notice.contains(pipe) && notice.contains(QLatin1String("/dev/zero")),
                 qPrintable(notice));
        KillHard(p.get());

        QFile damaged(SessionFile());
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("object TSession\n  Items = <\n    item\n      Filename = '" + QFile::encodeName(FUtf8)
                      + "'\n      Line = 'x\n");
        damaged.close();
        auto afterDamage = Probe();
        const QList<TTab> none = Tabs(afterDamage.get());
        QCOMPARE(none.size(), 1);
        QVERIFY(!none[0].File.startsWith(QLatin1Char('/')));
        const QString told = WindowProbe::Ask(afterDamage.get(), "notice", QStringLiteral("notice:"));
        QVERIFY2(told.contains(QLatin1String("session.cfg")), qPrintable(told));
        KillHard(afterDamage.get());
    }

    // A file large enough to load in the background gets the session's place
    // once it is loaded, not the history's (a kill records no history).
    void backgroundLoadedFileTakesItsPlace()
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("KORVEX_PROBE_BACKGROUND"), QStringLiteral("65536"));
        const QString big = WriteFile(QStringLiteral("big.txt"), russianLines(3000));
        auto first = Probe({}, env);
        WindowProbe::Send(first.get(), "open " + QFile::encodeName(big));
        QCOMPARE(LoadedTabs(first.get()).value(0).File, big);
        WindowProbe::Send(first.get(), "goto 2900 5 2893");
        Settle(first.get());
        const QList<TTab> before = Tabs(first.get());
        KillHard(first.get());

        auto second = Probe({}, env);
        const QList<TTab> after = LoadedTabs(second.get());
        QCOMPARE(after.size(), 1);
        QCOMPARE(after[0].Caret, QStringLiteral("2900:5"));
        QCOMPARE(after[0].Top, before[0].Top);
        KillHard(second.get());
    }
};

QTEST_GUILESS_MAIN(tst_SessionProcess)
#include "tst_SessionProcess.moc"
