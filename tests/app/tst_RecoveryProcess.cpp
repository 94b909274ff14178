// Recovery of unsaved documents across real processes: the program's main
// window (window_probe, answering on stdin) is typed into, killed and started
// again in a private home.

#include "WindowProbe.h"
#include "ChildReports.h"
#include "recovery/JournalFormat.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

#include <csignal>

namespace {

// One "mod:" reply line split into its three fields: name, modified flag and codepage.
struct TDoc {
    QString Name;
    bool Modified = false;
    int Codepage = 0;
};

} // namespace

class tst_RecoveryProcess : public QObject {
    Q_OBJECT
private:
    // Recreated in init, so each case runs the probe in a new, empty home.
    std::unique_ptr<QTemporaryDir> FHome;
    TChildReports FChildReports;

    QString DataFolder() const { return WindowProbe::DataFolder(FHome->path()); }
    QString RecoveryFolder() const { return DataFolder() + QStringLiteral("/Recovery"); }

    std::unique_ptr<QProcess> Probe(const QStringList &arguments = {})
    {
        return WindowProbe::Start(FHome->path(), arguments);
    }

    static QString WaitLine(QProcess *p, const QString &prefix) { return WindowProbe::WaitLine(p, prefix); }
    static QString Ask(QProcess *p, const QByteArray &command, const QString &answer)
    {
        return WindowProbe::Ask(p, command, answer);
    }
    static void Send(QProcess *p, const QByteArray &command) { WindowProbe::Send(p, command); }

    static QList<TDoc> Documents(QProcess *p)
    {
        p->write("mods\n");
        QList<TDoc> docs;
        // Reads reply lines with prefix "mod" until the first one without the "mod:" form, which
        // ends the list; for example "mod:/w/a.txt|1|1251" becomes {"/w/a.txt", true, 1251}.
        for (QString line = WaitLine(p, QStringLiteral("mod")); line.startsWith(QLatin1String("mod:"));
             line = WaitLine(p, QStringLiteral("mod"))) {
            const QStringList parts = line.mid(4).split(QLatin1Char('|'));
            // value() gives an empty string for a missing field, so a short line yields an
            // unmodified document with codepage 0 rather than an out-of-range access.
            docs.append({parts.value(0), parts.value(1) == QLatin1String("1"), parts.value(2).toInt()});
        }
        return docs;
    }

    static QByteArray SaveBytes(QProcess *p, int index)
    {
        // The reply is "bytes:" followed by hex; mid(6) drops that six-character prefix before the
        // hex is decoded into the raw bytes a save would write.
        return QByteArray::fromHex(Ask(p, "bytes " + QByteArray::number(index), QStringLiteral("bytes:")).mid(6).toLatin1());
    }

    static void KillHard(QProcess *p)
    {
        // On Unix kill() sends SIGKILL, so the child gets no chance to write anything on exit and
        // only journals written earlier can survive.
        p->kill();
        // A QVERIFY failure here returns from this helper only; the case is still marked failed,
        // but the calling test keeps running.
        QVERIFY(p->waitForFinished(10000));
    }

    QStringList Journals() const
    {
        QStringList found;
        QDirIterator it(RecoveryFolder(), {QStringLiteral("*.kxj")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Journals moved into the damaged folder are set aside, so they are not counted as
            // recoverable.
            if (!path.contains(QLatin1String("/damaged/")))
                found << path;
        }
        return found;
    }

    QString WriteFile(const QString &name, const QByteArray &bytes) const
    {
        return WindowProbe::WriteWorkFile(FHome->path(), name, bytes);
    }

    static QByteArray ReadFile(const QString &path)
    {
        QFile f(path);
        // An unreadable or missing file compares as an empty byte array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Russian letters and ASCII only.
    static QByteArray Cp1251(const QString &text)
    {
        QByteArray bytes;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            // ASCII passes through; Cyrillic А to я maps to 0xC0 plus its offset from А, so Б
            // (U+0411) gives 0xC1, and ё and Ё have their own codes; any other character gives a
            // wrong byte.
            bytes += u < 0x80 ? char(u) : u == u'ё' ? '\xb8' : u == u'Ё' ? '\xa8' : char(0xC0 + (u - u'А'));
        }
        return bytes;
    }

    // The modified documents by name, with what saving each would write.
    static QHash<QString, QByteArray> ModifiedBytes(QProcess *p)
    {
        QHash<QString, QByteArray> result;
        const QList<TDoc> docs = Documents(p);
        // The index passed to "bytes" is the position in the same "mods" list, so the list and the
        // queries must come from one unchanged window state.
        for (int i = 0; i < docs.size(); ++i)
            if (docs[i].Modified)
                result.insert(docs[i].Name, SaveBytes(p, i));
        return result;
    }

    static int IndexOf(QProcess *p, const QString &name)
    {
        const QList<TDoc> docs = Documents(p);
        for (int i = 0; i < docs.size(); ++i)
            if (docs[i].Name == name)
                return i;
        // -1 when no document has that name; the callers either check for it or expect the name to
        // be present.
        return -1;
    }

private slots:
    // A child's sanitizer finding fails the case that started it.
    void cleanup()
    {
        // Runs after every case, so a sanitizer report from any child started by that case fails
        // that case.
        FChildReports.Verify();
    }

    void init()
    {
        FHome = std::make_unique<QTemporaryDir>();
        QVERIFY(FHome->isValid());
        QVERIFY(WindowProbe::PrepareHome(FHome->path()));
    }

    // An untitled Cyrillic document and a modified windows-1251 file survive a
    // kill -9; saving them after the restart writes what a save before the
    // kill would have written, and then nothing is left to recover.
    void killedInstanceRestores()
    {
        const QByteArray original = Cp1251(QStringLiteral("Первая строка текста\r\nВторая строка текста\r\n"));
        const QString file = WriteFile(QStringLiteral("cp1251.txt"), original);
        auto first = Probe({file});
        QList<TDoc> docs = Documents(first.get());
        QCOMPARE(docs.size(), 1);
        // The probe must detect the file as windows-1251 from its bytes, since no codepage is
        // given.
        QCOMPARE(docs[0].Codepage, 1251);
        Send(first.get(), "end");
        Send(first.get(), "type Третья, дописана");
        Send(first.get(), "new");
        Send(first.get(), "type Новый документ: ёжик в тумане");
        const QHash<QString, QByteArray> before = ModifiedBytes(first.get());
        QCOMPARE(before.size(), 2);
        QCOMPARE(before.value(file), original + Cp1251(QStringLiteral("Третья, дописана")));
        // Waiting for "settled" before counting makes sure both journals, one per modified
        // document, are on disk before the hard kill.
        QCOMPARE(Ask(first.get(), "settle", QStringLiteral("settled")), QStringLiteral("settled"));
        QCOMPARE(Journals().size(), 2);
        KillHard(first.get());

        auto second = Probe();
        // The restart reports what it recovered, and the text must name the restored file.
        const QString notice = Ask(second.get(), "notice", QStringLiteral("notice:"));
        QVERIFY2(notice.contains(file), qPrintable(notice));
        // The file by its name; the untitled one may get another number.
        const QHash<QString, QByteArray> after = ModifiedBytes(second.get());
        QCOMPARE(after.value(file), before.value(file));
        QList<QByteArray> afterBytes = after.values(), beforeBytes = before.values();
        std::sort(afterBytes.begin(), afterBytes.end());
        std::sort(beforeBytes.begin(), beforeBytes.end());
        // Comparing sorted byte lists checks the untitled document's content without relying on
        // its name.
        QCOMPARE(afterBytes, beforeBytes);
        QCOMPARE(Documents(second.get())[IndexOf(second.get(), file)].Codepage, 1251);

        // A reply of "saved 1" means the save succeeded, and the file on disk must then hold
        // exactly what the first instance would have saved.
        QCOMPARE(Ask(second.get(), "save " + QByteArray::number(IndexOf(second.get(), file)), QStringLiteral("saved")),
                 QStringLiteral("saved 1"));
        QCOMPARE(ReadFile(file), before.value(file));
        QString untitled;
        for (const QString &name : after.keys())
            if (name != file)
                untitled = name;
        const QString copy = FHome->filePath(QStringLiteral("work/new.txt"));
        // An untitled document needs a target path, passed after the index in the encoding used
        // for file names.
        QCOMPARE(Ask(second.get(), "save " + QByteArray::number(IndexOf(second.get(), untitled)) + ' ' + QFile::encodeName(copy),
                     QStringLiteral("saved")),
                 QStringLiteral("saved 1"));
        QCOMPARE(ReadFile(copy), after.value(untitled));
        QCOMPARE(Ask(second.get(), "settle", QStringLiteral("settled")), QStringLiteral("settled"));
        // Once both documents are saved and the probe has settled, no journal remains.
        QCOMPARE(Journals(), QStringList());
        Send(second.get(), "close");
        QVERIFY(second->waitForFinished(30000));
        QCOMPARE(second->exitCode(), 0);
        // A clean exit leaves no folder behind.
        QCOMPARE(QDir(RecoveryFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }

    void twoKilledInstancesRestoreIntoOne()
    {
        auto a = Probe();
        // Both instances share one home and therefore one recovery folder, each writing its own
        // journals.
        auto b = Probe();
        Send(a.get(), "type Текст первого окна");
        Send(b.get(), "type Текст второго окна");
        QCOMPARE(Ask(a.get(), "settle", QStringLiteral("settled")), QStringLiteral("settled"));
        QCOMPARE(Ask(b.get(), "settle", QStringLiteral("settled")), QStringLiteral("settled"));
        const QByteArray textA = SaveBytes(a.get(), 0), textB = SaveBytes(b.get(), 0);
        QVERIFY(!textA.isEmpty() && textA != textB);
        a->kill();
        b->kill();
        QVERIFY(a->waitForFinished(10000) && b->waitForFinished(10000));

        auto c = Probe();
        // The third instance must bring back both killed instances' documents.
        QList<QByteArray> restored = ModifiedBytes(c.get()).values();
        std::sort(restored.begin(), restored.end());
        QList<QByteArray> expected{textA, textB};
        std::sort(expected.begin(), expected.end());
        QCOMPARE(restored, expected);
        // Killed, not closed, so the restored but unsaved documents keep their journals.
        KillHard(c.get());
        // Both are still kept: nothing was saved.
        QCOMPARE(Journals().size(), 2);
    }

    // A damaged journal is set aside and told; the healthy one beside it comes back.
    void damagedJournalIsSetAside()
    {
        // A folder with no running instance behind it, holding one whole snapshot and one with its
        // last five bytes cut off.
        const QString orphan = RecoveryFolder() + QStringLiteral("/99999-gone/");
        QVERIFY(QDir().mkpath(orphan));
        Korvex::TJournalState state;
        state.Codepage = 65001;
        state.Text = "Уцелевший текст";
        QFile good(orphan + QStringLiteral("doc-1.kxj"));
        QVERIFY(good.open(QIODevice::WriteOnly));
        good.write(Korvex::Journal::EncodeSnapshot(state));
        good.close();
        QFile bad(orphan + QStringLiteral("doc-2.kxj"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(Korvex::Journal::EncodeSnapshot(state).chopped(5));
        bad.close();

        auto p = Probe();
        const QString notice = Ask(p.get(), "notice", QStringLiteral("notice:"));
        // The notice names the file that could not be read.
        QVERIFY2(notice.contains(QLatin1String("doc-2.kxj")), qPrintable(notice));
        const QHash<QString, QByteArray> restored = ModifiedBytes(p.get());
        QCOMPARE(restored.size(), 1);
        QCOMPARE(restored.begin().value(), state.Text);
        // The set-aside copy is named after its folder and file joined by a dash, inside the
        // damaged folder that Journals skips.
        QVERIFY(QFile::exists(RecoveryFolder() + QStringLiteral("/damaged/99999-gone-doc-2.kxj")));
        KillHard(p.get());
    }

    // The file changed on disk after the journal was written: the journalled
    // text comes back, and the first save asks before replacing the file.
    void changedFileAsksBeforeSave()
    {
        const QString file = WriteFile(QStringLiteral("plain.txt"), "one\ntwo\n");
        auto first = Probe({file});
        Send(first.get(), "end");
        Send(first.get(), "type three");
        QCOMPARE(Ask(first.get(), "settle", QStringLiteral("settled")), QStringLiteral("settled"));
        const QByteArray journalled = SaveBytes(first.get(), 0);
        KillHard(first.get());
        // Replaces the file on disk after the kill, so the restored text and the file now differ.
        WriteFile(QStringLiteral("plain.txt"), "changed elsewhere\n");

        auto second = Probe();
        // Sets the probe's reply to the overwrite question before the save is requested.
        Send(second.get(), "answer no");
        const int index = IndexOf(second.get(), file);
        QVERIFY(index >= 0);
        QCOMPARE(SaveBytes(second.get(), index), journalled);
        Send(second.get(), "save " + QByteArray::number(index));
        QVERIFY(!WaitLine(second.get(), QStringLiteral("asked:")).isEmpty());
        // With No the save reports failure and the changed file stays untouched; only the later
        // Yes lets the journalled text replace it.
        QCOMPARE(WaitLine(second.get(), QStringLiteral("saved")), QStringLiteral("saved 0"));
        QCOMPARE(ReadFile(file), QByteArray("changed elsewhere\n"));
        Send(second.get(), "answer yes");
        QCOMPARE(Ask(second.get(), "save " + QByteArray::number(index), QStringLiteral("saved")), QStringLiteral("saved 1"));
        QCOMPARE(ReadFile(file), journalled);
        KillHard(second.get());
    }

    // Shutdown or logout: the journal is written at once and the program ends
    // without a question; the next start has the text.
    void terminationWritesJournalAndEnds()
    {
        auto first = Probe();
        Send(first.get(), "type Набрано перед выходом");
        const QByteArray typed = SaveBytes(first.get(), 0);
        // On Unix terminate() sends SIGTERM; the probe must still exit normally with code 0, and
        // the text typed just before must come back even though no settle was asked.
        first->terminate();
        QVERIFY(first->waitForFinished(10000));
        QCOMPARE(first->exitStatus(), QProcess::NormalExit);
        QCOMPARE(first->exitCode(), 0);

        auto second = Probe();
        QCOMPARE(ModifiedBytes(second.get()).values(), QList<QByteArray>{typed});
        KillHard(second.get());
    }

    void crashWritesBacktrace()
    {
        auto p = Probe();
        ::kill(pid_t(p->processId()), SIGABRT);
        QVERIFY(p->waitForFinished(10000));
        QCOMPARE(p->exitStatus(), QProcess::CrashExit);
        const QByteArray log = ReadFile(DataFolder() + QStringLiteral("/error.log"));
        QVERIFY2(log.contains("crash: signal 6 (ABRT)"), log.constData());
        QVERIFY2(log.contains("window_probe"), log.constData()); // a frame of the program
    }
};

QTEST_GUILESS_MAIN(tst_RecoveryProcess)
#include "tst_RecoveryProcess.moc"
