/*
 * Runs the background file finder over temporary folders and checks what it reports. The `collect`
 * helper turns each BeginFile, Find, EndFile and Terminated signal into a text line, so a whole
 * search can be compared as one list. `waitForEnd` then pumps the event loop until the finder
 * reports it has ended. The tests cover the folder walk, file masks, text encodings,
 * keyboard-layout search, searching a given list of files, excerpts of very long lines, input the
 * finder refuses, and stopping one search before starting the next.
 */
#include "TestFiles.h"
#include "encodings/Codepage.h"
#include "search/QNFileFinder.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

using Korvex::TFileSearchInfo;
using Korvex::TFileSearchSource;
using Korvex::TQNFileFinder;
using KorvexTest::WriteFile;

namespace {

// What a search delivered, as lines "B name", "name:line:column:length", "E name".
struct TCollected {
    // One entry per signal, in the order they arrived, so the test also checks that a file's
    // matches come between its B and E lines.
    QStringList events;
    QList<TFileSearchInfo> matches;
    // How many times Terminated fired; `waitForEnd` treats any count other than exactly one as a
    // failure.
    int terminated = 0;
};

// Connects every reporting signal of `ff` to lambdas that append to `c`. `c` is captured by
// reference, so it must outlive `ff`. `rel` strips `root` from names, so "/tmp/x/sub/c.txt" is
// recorded as "sub/c.txt".
void collect(TQNFileFinder &ff, TCollected &c, const QString &root)
{
    const auto rel = [root](const QString &name) { return name.startsWith(root) ? name.mid(root.size()) : name; };
    QObject::connect(&ff, &TQNFileFinder::BeginFile, &ff, [&c, rel](const QString &f) { c.events << "B " + rel(f); });
    QObject::connect(&ff, &TQNFileFinder::EndFile, &ff, [&c, rel](const QString &f) { c.events << "E " + rel(f); });
    QObject::connect(&ff, &TQNFileFinder::Find, &ff, [&c, rel](const TFileSearchInfo &i) {
        c.events << QStringLiteral("%1:%2:%3:%4").arg(rel(i.FileName)).arg(i.Line).arg(i.Column).arg(i.Length);
        c.matches << i;
    });
    QObject::connect(&ff, &TQNFileFinder::Terminated, &ff, [&c] { ++c.terminated; });
}

// Pumps events in slices of 50 ms until Terminated arrives or `ms` runs out. It returns true only
// if exactly one Terminated came and the finder is no longer enabled.
bool waitForEnd(TQNFileFinder &ff, TCollected &c, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!c.terminated && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return c.terminated == 1 && !ff.Enabled();
}

// Produces the raw bytes of `text` in the named codec, to build files in encodings other than
// UTF-8.
QByteArray encode(const QString &text, const char *codec)
{
    QStringEncoder e(codec);
    return e.encode(text);
}

} // namespace

class tst_FileFinder : public QObject {
    Q_OBJECT

private slots:
    // Test mode for QStandardPaths keeps any settings or data the code under test writes away from
    // the user's real locations.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A tree with a link loop, a link to a folder, a link to a file, a FIFO and
    // an unreadable folder: every regular file reachable without following folder
    // links is searched once, in name order, and nothing blocks.
    void walkSkipsLinksToFoldersFifosAndUnreadableFolders()
    {
        // The mask "*.*;*.TXT" lets through Makefile, which has no dot in its name, and skip.bin.
        // Only the links, the FIFO and the locked folder are left out of the expected list.
        QTemporaryDir tmp;
        const QString root = tmp.path() + "/";
        WriteFile(root + "b.txt", "needle\nno\nneedle needle\n");
        WriteFile(root + "a.txt", "x needle\n");
        WriteFile(root + "Makefile", "needle:\n");
        WriteFile(root + "skip.bin", "needle\n");
        WriteFile(root + "sub/c.txt", "needle\n");
        WriteFile(root + "sub/deep/d.txt", "\tneedle\n");
        WriteFile(root + "locked/e.txt", "needle\n");
        WriteFile(root + "outside/f.txt", "needle\n");
        QVERIFY(QFile::link(root, root + "sub/loop"));             // a loop back to the top
        QVERIFY(QFile::link(root + "outside", root + "dirlink"));   // a folder behind a link
        QVERIFY(QFile::link(root + "a.txt", root + "sub/alink.txt")); // a file behind a link
        QCOMPARE(::mkfifo(QFile::encodeName(root + "fifo.txt").constData(), 0644), 0);
        // The temporary folder itself must be readable and enterable, or nothing below it could be
        // walked.
        QCOMPARE(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(root + "locked").constData(), 0), 0);

        // The superuser can read a folder with mode 0, so the locked-folder case only means
        // something once those rights are dropped.
        KorvexTest::TWithoutRootRights noRoot;
        if (!noRoot.PermissionsApply())
            QSKIP("cannot give up the superuser's rights");

        TQNFileFinder ff;
        TCollected c;
        collect(ff, c, root);
        ff.SearchString = "needle";
        ff.Folder = tmp.path();
        ff.Mask = "*.*;*.TXT";
        ff.Recursive = true;
        QVERIFY(ff.Start());
        // Any part of the walk that blocked, such as opening the FIFO, would show here as a
        // timeout.
        QVERIFY(waitForEnd(ff, c));
        // Names sort by their bytes ("Makefile" before "a.txt"); subfolders are
        // walked where they sort.
        const QStringList expected = {
            "B Makefile",       "Makefile:1:1:6",       "E Makefile",
            "B a.txt",          "a.txt:1:3:6",          "E a.txt",
            "B b.txt",          "b.txt:1:1:6",          "b.txt:3:1:6", "b.txt:3:8:6", "E b.txt",
            "B outside/f.txt",  "outside/f.txt:1:1:6",  "E outside/f.txt",
            "B skip.bin",       "skip.bin:1:1:6",       "E skip.bin",
            "B sub/alink.txt",  "sub/alink.txt:1:3:6",  "E sub/alink.txt",
            "B sub/c.txt",      "sub/c.txt:1:1:6",      "E sub/c.txt",
            "B sub/deep/d.txt", "sub/deep/d.txt:1:2:6", "E sub/deep/d.txt",
        };
        // In b.txt, "needle needle" yields columns 1 and 8, because the first word and its blank
        // take 7 characters. In d.txt the tab counts as a single column, so the match is at 2.
        QCOMPARE(c.events, expected);
        // Ten matches: one in each of seven files, plus three in b.txt.
        QCOMPARE(ff.GetResultCount(), 10);
    }

    void maskAndDepth_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("recursive");
        QTest::addColumn<QStringList>("files");
        // All four files contain "end" once, so the list of matching file names is exactly the
        // list of files the mask and depth let through.
        QTest::newRow("top only") << "*.*" << false << QStringList{"a.pas", "b.dpr", "c.txt"};
        QTest::newRow("two masks, subfolders") << "*.pas;*.dpr" << true
                                               << QStringList{"a.pas", "b.dpr", "sub/d.pas"};
        // Text before "|" is a label and is ignored; only "*.pas" filters.
        QTest::newRow("filter text") << "Pascal files|*.pas" << true << QStringList{"a.pas", "sub/d.pas"};
        // The blank after ";" becomes part of the second mask, and " *.dpr" matches nothing, so
        // b.dpr is not searched.
        QTest::newRow("blank after ;") << "*.pas; *.dpr" << false << QStringList{"a.pas"};
    }
    void maskAndDepth()
    {
        QFETCH(QString, mask);
        QFETCH(bool, recursive);
        QFETCH(QStringList, files);
        QTemporaryDir tmp;
        const QString root = tmp.path() + "/";
        for (const char *f : {"a.pas", "b.dpr", "c.txt", "sub/d.pas"})
            WriteFile(root + f, "begin end.\n");
        TQNFileFinder ff;
        TCollected c;
        collect(ff, c, root);
        // Upper-case "END" still finds "end", so the default search ignores case.
        ff.SearchString = "END";
        ff.Folder = tmp.path();
        ff.Mask = mask;
        ff.Recursive = recursive;
        QVERIFY(ff.Start());
        QVERIFY(waitForEnd(ff, c));
        QStringList found;
        for (const TFileSearchInfo &i : c.matches)
            found << i.FileName.mid(root.size());
        QCOMPARE(found, files);
    }

    // Byte-order marks decide UTF-8 and UTF-16; bytes that are not UTF-8 are read
    // as the editor's automatic choice reads them. Columns count characters.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        const QString text = QString::fromUtf8("первая строка\r\nab\tПривет, мир\r\n");
        QTest::newRow("utf-8") << text.toUtf8() << 2 << 4;
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << 2 << 4;
        QTest::newRow("utf-16 le") << QByteArray("\xFF\xFE") + encode(text, "UTF-16LE") << 2 << 4;
        QTest::newRow("utf-16 be") << QByteArray("\xFE\xFF") + encode(text, "UTF-16BE") << 2 << 4;
        // The single-byte codepages get three lines of text, with the match on the third.
        const QString longer = QString::fromUtf8(
            "Съешь же ещё этих мягких французских булок, да выпей чаю.\n"
            "Широкая электрификация южных губерний даст мощный толчок подъёму сельского хозяйства.\n"
            "ab\tПривет, мир\n");
        QTest::newRow("windows-1251") << encode(longer, "windows-1251") << 3 << 4;
        QTest::newRow("koi8-r") << encode(longer, "KOI8-R") << 3 << 4;
        QTest::newRow("cp866") << encode(longer, "IBM866") << 3 << 4;
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(int, column);
        QTemporaryDir tmp;
        WriteFile(tmp.path() + "/f.txt", bytes);
        TQNFileFinder ff;
        TCollected c;
        collect(ff, c, tmp.path() + "/");
        // The lower-case search text finds "Привет", and Length 6 counts characters, not the 12
        // bytes they take in UTF-8.
        ff.SearchString = QString::fromUtf8("привет");
        ff.Folder = tmp.path();
        QVERIFY(ff.Start());
        QVERIFY(waitForEnd(ff, c));
        QCOMPARE(c.matches.size(), 1);
        const TFileSearchInfo &m = c.matches.first();
        QCOMPARE(m.Line, line);
        QCOMPARE(m.Column, column);
        QCOMPARE(m.Length, 6);
        // `Text` is the whole matched line decoded to Unicode, without its CR LF.
        QCOMPARE(m.Text, QString::fromUtf8("ab\tПривет, мир"));
    }

    // Either keyboard layout's characters, in plain text only.
    void anyLayout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("anyLayout");
        QTest::addColumn<bool>("regExp");
        QTest::addColumn<int>("matches");
        // The file holds "Привет" and the literal "ghbdtn". With the option on, both lines match.
        QTest::newRow("on") << "ghbdtn" << true << false << 2;
        QTest::newRow("off") << "ghbdtn" << false << false << 1;
        // A regular expression ignores the option, so only the literal line matches.
        QTest::newRow("not with a regular expression") << "ghbdtn" << true << true << 1;
    }
    void anyLayout()
    {
        QFETCH(QString, text);
        QFETCH(bool, anyLayout);
        QFETCH(bool, regExp);
        QTemporaryDir tmp;
        WriteFile(tmp.path() + "/f.txt", QString::fromUtf8("Привет\nghbdtn\n").toUtf8());
        TQNFileFinder ff;
        TCollected c;
        collect(ff, c, tmp.path() + "/");
        ff.SearchString = text;
        ff.AnyLayout = anyLayout;
        ff.RegExp = regExp;
        ff.Folder = tmp.path();
        QVERIFY(ff.Start());
        QVERIFY(waitForEnd(ff, c));
        QTEST(int(c.matches.size()), "matches");
    }

    // The list mode searches a snapshot instead of the file when one is given: an
    // untitled document, or a file with unsaved changes. A listed file that is
    // gone is skipped.
    void listSearchesSnapshots()
    {
        QTemporaryDir tmp;
        const QString saved = tmp.path() + "/saved.txt";
        WriteFile(saved, "old word\n");
        WriteFile(tmp.path() + "/plain.txt", "x\nthe word\n");
        TQNFileFinder ff;
        TCollected c;
        collect(ff, c, tmp.path() + "/");
        ff.SearchString = "word";
        // In list mode, `Folder` and `Mask` are not set; only `FileList` decides what is searched.
        ff.FindInList = true;
        ff.FileList = {{"Untitled1", true, "a word\r\nword"},
                       {saved, true, "new\nnew word\n"},
                       {tmp.path() + "/gone.txt", false, {}},
                       {tmp.path() + "/plain.txt", false, {}}};
        QVERIFY(ff.Start());
        QVERIFY(waitForEnd(ff, c));
        QCOMPARE(c.events, (QStringList{"B Untitled1", "Untitled1:1:3:4", "Untitled1:2:1:4", "E Untitled1",
                                        "B saved.txt", "saved.txt:2:5:4", "E saved.txt", "B plain.txt",
                                        "plain.txt:2:5:4", "E plain.txt"}));
    }

    // A huge line keeps only an excerpt around each match, with the true column.
    void longLineKeepsExcerpts()
    {
        QTemporaryDir tmp;
        // 3 << 20 is 3,145,728 bytes of 'x' on one line.
        QByteArray line(3 << 20, 'x');
        const qsizetype at[] = {10, 1'500'000, (3 << 20) - 7};
        for (qsizetype p : at)
            line.replace(p, 5, "MATCH");
        // Inserted at byte 20, after the first MATCH (bytes 10 to 14), so only the two later
        // matches shift. They move by four bytes but only two characters.
        line.insert(20, QString::fromUtf8("ёж").toUtf8()); // two characters, four bytes
        WriteFile(tmp.path() + "/min.js", "first\n" + line + "\n");
        TQNFileFinder ff;
        TCollected c;
        collect(ff, c, tmp.path() + "/");
        ff.SearchString = "match";
        ff.Folder = tmp.path();
        QVERIFY(ff.Start());
        QVERIFY(waitForEnd(ff, c));
        QCOMPARE(c.matches.size(), 3);
        // The first match is at byte 10, which is column 11. The others are at byte p + 4, which
        // is column p + 3, since the two inserted letters take two bytes each.
        const int columns[] = {11, 1'500'000 + 3, (3 << 20) - 7 + 3};
        for (int i = 0; i < 3; ++i) {
            const TFileSearchInfo &m = c.matches.at(i);
            QCOMPARE(m.Line, 2);
            QCOMPARE(m.Column, columns[i]);
            QVERIFY(m.Text.toUtf8().size() <= Korvex::FileSearchExcerptBytes);
            // `TextColumn` is the column of the excerpt's first character, so `Column -
            // TextColumn` indexes the match inside `Text`.
            QCOMPARE(m.Text.mid(m.Column - m.TextColumn, m.Length), QStringLiteral("MATCH"));
        }
    }

    void invalidInputIsRefused()
    {
        TQNFileFinder ff;
        QString error;
        ff.SearchString = "a(b";
        ff.RegExp = true;
        QVERIFY(!ff.Start(&error));
        // The error text is only checked to be non-empty here; the dialog test checks one exact
        // message.
        QVERIFY(!error.isEmpty());
        QVERIFY(!ff.Enabled());
        ff.SearchString = "ab";
        ff.Mask = "*.c;[x";
        QVERIFY(!ff.Start(&error));
        // The position counts within the bad piece "[x", not the whole mask. 3 is one past its
        // last character, counting from 1, and "[ab" gives 4 in the dialog test.
        QCOMPARE(error, QStringLiteral("'[x' is an invalid mask at (3)"));
        // An empty result from CheckMask means the mask is valid.
        QVERIFY(!TQNFileFinder::CheckMask("*.c").size());
    }

    // A stopped search reports at once and leaves nothing behind: a new search
    // shows only its own results.
    void stopThenNewSearchShowsNoStaleResults()
    {
        QTemporaryDir tmp;
        QByteArray body;
        // Every file has 2000 matching lines, so 400 files give 800,000 matches. A search that was
        // not really stopped would reach that number.
        for (int i = 0; i < 2000; ++i)
            body += "old line with stale text\n";
        for (int i = 0; i < 400; ++i)
            WriteFile(tmp.path() + QStringLiteral("/f%1.txt").arg(i, 3, 10, QLatin1Char('0')), body);
        WriteFile(tmp.path() + "/zz.txt", "fresh\n");
        TQNFileFinder ff;
        TCollected c;
        collect(ff, c, tmp.path() + "/");
        ff.SearchString = "stale";
        ff.Folder = tmp.path();
        QVERIFY(ff.Start());
        QElapsedTimer t;
        t.start();
        while (c.matches.isEmpty() && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QVERIFY(!c.matches.isEmpty());
        // Terminated is checked without pumping events, so Stop must report it before it returns.
        ff.Stop();
        QCOMPARE(c.terminated, 1);
        QVERIFY(!ff.Enabled());
        // The count the finder keeps equals the matches delivered, so no result queued before Stop
        // reached the test afterwards.
        QCOMPARE(ff.GetResultCount(), c.matches.size());
        QVERIFY(c.matches.size() < 800'000);

        // The connections still point at `c`, so resetting it in place collects the second
        // search's events.
        c = {};
        ff.SearchString = "fresh";
        QVERIFY(ff.Start());
        QVERIFY(waitForEnd(ff, c));
        QCOMPARE(c.events, (QStringList{"B zz.txt", "zz.txt:1:1:5", "E zz.txt"}));
        // The count starts over with each Start, so nothing from the stopped search is left.
        QCOMPARE(ff.GetResultCount(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_FileFinder)
#include "tst_FileFinder.moc"
