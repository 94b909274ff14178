/*
 * Tests the theme working set, which merges a shipped and a user themes folder into one list.
 * Edits, deletes and additions stay in working copies and reach the user folder only when Apply
 * runs; a set dropped without Apply changes no file. The same case also checks drop reordering,
 * the filter order of file types and the tab width check. Each case gets its own numbered pair of
 * folders from init inside one temporary directory. initTestCase points HOME there, so files sent
 * to the desktop trash also land inside it.
 */
#include "TestFiles.h"
#include "filetypes/FilterOrder.h"
#include "filetypes/QNFileTypes.h"
#include "filetypes/ThemeWorkingSet.h"

#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using KorvexTest::ReadFile;
using KorvexTest::WriteFile;

class tst_ThemeWorkingSet : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Paths of the current round's folders, set anew by init before every case and every data row.
    QString shipped, user;

    // Entry names in the set's own order, for comparing against an expected list.
    QStringList names(const TThemeWorkingSet &set)
    {
        QStringList list;
        for (const auto &e : set.Entries())
            list << e.Name;
        return list;
    }

    // Where the desktop trash keeps a file deleted by this run.
    QString trashed(const QString &name)
    {
        // Hidden lets the search also match names that start with a dot. The first match under a
        // Trash/files folder is returned, and an empty string when there is none.
        QDirIterator it(dir.path(), {name}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (const QString path = it.next(); path.contains("/Trash/files/"))
                return path;
        return {};
    }

private slots:
    void initTestCase()
    {
        // Makes QStandardPaths use its test locations for the whole run.
        QStandardPaths::setTestModeEnabled(true);
        // The desktop trash of this run lives in the temporary folder.
        qputenv("HOME", dir.path().toUtf8());
        // Without XDG_DATA_HOME, the data home and the trash under it follow HOME.
        qunsetenv("XDG_DATA_HOME");
    }

    void init()
    {
        // The temporary directory lasts the whole run, so the counter keeps files left by earlier
        // cases out of the next one: round 1 uses "1/shipped" and "1/user", round 2 uses "2/…",
        // and so on.
        static int round = 0;
        const QString base = dir.filePath(QString::number(++round));
        shipped = base + "/shipped";
        user = base + "/user";
        WriteFile(shipped + "/Dark.cfg", "shipped dark");
        WriteFile(shipped + "/classic.cfg", "shipped classic");
        // Shipped, yet never listed: none of the expected name lists holds Default.
        WriteFile(shipped + "/Default.cfg", "not listed");
        WriteFile(shipped + "/Sub/Deep.cfg", "shipped deep");
        WriteFile(user + "/Dark.cfg", "user dark");
        WriteFile(user + "/Mine.cfg", "user mine");
    }

    void listsMergedSortedUserFirst()
    {
        TThemeWorkingSet set(shipped, user);
        QVERIFY(set.Open());
        // Sorting ignores case, so "classic" comes before "Dark". Dark exists in both folders but
        // is listed once.
        QCOMPARE(names(set), QStringList({"classic", "Dark", "Mine", "Sub/Deep"}));
        const auto &dark = set.Entries().at(1);
        QVERIFY(dark.Shipped && dark.User);
        // Dark has a user copy, so its working copy holds the user's text and not the shipped one.
        QCOMPARE(ReadFile(set.WorkingCopy(1)), QByteArray("user dark"));
        // Index 0 is classic, which exists only in the shipped folder. Dark (index 1) has a user
        // copy and Mine (index 2) is user-only, so both can be deleted.
        QVERIFY(!set.CanDelete(0)); // shipped only
        QVERIFY(set.CanDelete(1) && set.CanDelete(2));
    }

    // A theme of a subfolder is listed by its relative name, the one the Themes
    // menu selects it by, and its edits go to the same subfolder of the user's.
    void subfolderThemesKeepTheirPlace()
    {
        WriteFile(user + "/Sub/Night.cfg", "user night");
        WriteFile(user + "/Sub/Inner/Moon.cfg", "user moon");
        TThemeWorkingSet set(shipped, user);
        QVERIFY(set.Open());
        QCOMPARE(names(set), QStringList({"classic", "Dark", "Mine", "Sub/Deep", "Sub/Inner/Moon", "Sub/Night"}));
        // Lookup ignores case: "sub/deep" finds "Sub/Deep" at index 3.
        const int deep = set.IndexOf("sub/deep");
        QCOMPARE(deep, 3);
        QVERIFY(!set.CanDelete(deep));
        QCOMPARE(ReadFile(set.WorkingCopy(set.IndexOf("Sub/Inner/Moon"))), QByteArray("user moon"));
        // The edit goes into the user folder's Sub subfolder, and the shipped file stays as it
        // was. An empty list from Apply means nothing failed.
        WriteFile(set.WorkingCopy(deep), "edited deep");
        QCOMPARE(set.Apply(), QStringList());
        QCOMPARE(ReadFile(user + "/Sub/Deep.cfg"), QByteArray("edited deep"));
        QCOMPARE(ReadFile(shipped + "/Sub/Deep.cfg"), QByteArray("shipped deep"));

        // Deleting the user's copy brings the shipped one back.
        TThemeWorkingSet again(shipped, user);
        QVERIFY(again.Open());
        // A fresh set now sees the user copy written above, so the same entry can be deleted.
        QVERIFY(again.CanDelete(deep));
        QCOMPARE(ReadFile(again.WorkingCopy(deep)), QByteArray("edited deep"));
        // Delete returns the same index because the shipped theme stays listed, and its working
        // copy falls back to the shipped text.
        QCOMPARE(again.Delete(deep), deep);
        QCOMPARE(ReadFile(again.WorkingCopy(deep)), QByteArray("shipped deep"));
        QCOMPARE(again.Apply(), QStringList());
        QVERIFY(!QFile::exists(user + "/Sub/Deep.cfg"));
    }

    void namesChecked_data()
    {
        // Each row gives a proposed name, whether CheckNewName must refuse it, and for an accepted
        // name the form it must be left in.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("taken");
        QTest::newRow("parent path") << "../x" << true << "";
        QTest::newRow("slash") << "a/b" << true << "";
        QTest::newRow("backslash") << "a\\b" << true << "";
        QTest::newRow("control") << QString("a\x01z") << true << "";
        QTest::newRow("tab") << QString("a\tz") << true << "";
        QTest::newRow("leading dot") << ".hidden" << true << "";
        QTest::newRow("blank") << "   " << true << "";
        // Refused because "Mine" is already listed; the comparison ignores case.
        QTest::newRow("listed, other case") << "mine" << true << "";
        // Refused even though Default is not in the list.
        QTest::newRow("built-in") << "DEFAULT" << true << "";
        // CheckNewName trims the name it is given in place: "  Night Sky  " must come back as
        // "Night Sky".
        QTest::newRow("trimmed") << "  Night Sky  " << false << "Night Sky";
        QTest::newRow("inner dot") << "v1.2" << false << "v1.2";
    }

    void namesChecked()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        QFETCH(QString, taken);
        TThemeWorkingSet set(shipped, user);
        QVERIFY(set.Open());
        const QString problem = set.CheckNewName(name);
        QCOMPARE(!problem.isEmpty(), refused);
        // Only an accepted name is compared, since a refused one may be left in any form.
        if (!refused)
            QCOMPARE(name, taken);
    }

    // Nothing reaches the folders before Apply; a cancelled page drops the set.
    void cancelLeavesFiles()
    {
        {
            TThemeWorkingSet set(shipped, user);
            QVERIFY(set.Open());
            // Mine exists only in the user folder, so deleting it removes the entry and Delete
            // returns -1. Dark stays at index 1 because only entries after Mine moved.
            QCOMPARE(set.Delete(2), -1); // Mine: a user theme leaves the list
            QCOMPARE(set.Delete(1), 1);  // Dark: the shipped one shows again
            QCOMPARE(ReadFile(set.WorkingCopy(1)), QByteArray("shipped dark"));
            QVERIFY(set.Add("New", "new theme") >= 0);
        }
        // The set was destroyed without Apply, so the user's files keep their old text and New.cfg
        // was never written.
        QCOMPARE(ReadFile(user + "/Mine.cfg"), QByteArray("user mine"));
        QCOMPARE(ReadFile(user + "/Dark.cfg"), QByteArray("user dark"));
        QVERIFY(!QFile::exists(user + "/New.cfg"));
    }

    void applyTrashesDeletedAndWritesChangedOnly()
    {
        TThemeWorkingSet set(shipped, user);
        QVERIFY(set.Open());
        // classic is shipped-only, so this edit is what makes Apply write a user copy of it.
        WriteFile(set.WorkingCopy(0), "edited classic");
        set.Delete(2);
        // After Mine is deleted, its name may be added again. The new entry sorts back to index 2,
        // after classic and Dark.
        QCOMPARE(set.Add("Mine", "a new mine"), 2); // the same name again, after the delete
        QCOMPARE(set.Apply(), QStringList());
        QCOMPARE(ReadFile(user + "/classic.cfg"), QByteArray("edited classic"));
        QCOMPARE(ReadFile(shipped + "/classic.cfg"), QByteArray("shipped classic"));
        QCOMPARE(ReadFile(user + "/Mine.cfg"), QByteArray("a new mine"));
        QCOMPARE(ReadFile(user + "/Dark.cfg"), QByteArray("user dark"));
        // The old "Mine" went to the trash, not into nothing.
        QCOMPARE(ReadFile(trashed("Mine.cfg")), QByteArray("user mine"));
        // An unchanged shipped theme gets no user copy.
        TThemeWorkingSet again(shipped, user);
        QVERIFY(again.Open());
        QCOMPARE(again.Apply(), QStringList());
        // The user folder holds only classic, Dark and Mine. A second Apply with no edits wrote no
        // copy of any shipped theme.
        QCOMPARE(QDir(user).entryList(QDir::Files).size(), 3);
    }

    void dropOrder_data()
    {
        // Each row gives one selection flag per entry, the drop target index (-1 meaning below the
        // last entry) and the order expected afterwards.
        QTest::addColumn<QList<bool>>("selected");
        QTest::addColumn<int>("target");
        QTest::addColumn<QStringList>("expected");
        // Dropped onto A, the selected B and D go ahead of A, with D first. Dropped below the last
        // entry (next row), they keep their order: A, C, E, B, D.
        QTest::newRow("B, D onto A") << QList<bool>{false, true, false, true, false} << 0
                                     << QStringList{"D", "B", "A", "C", "E"};
        QTest::newRow("B, D below the last") << QList<bool>{false, true, false, true, false} << -1
                                             << QStringList{"A", "C", "E", "B", "D"};
        QTest::newRow("onto itself") << QList<bool>{false, false, true, false, false} << 2
                                     << QStringList{"A", "B", "C", "D", "E"};
        QTest::newRow("nothing selected") << QList<bool>{false, false, false, false, false} << 0
                                          << QStringList{"A", "B", "C", "D", "E"};
    }

    void dropOrder()
    {
        QFETCH(QList<bool>, selected);
        QFETCH(int, target);
        QFETCH(QStringList, expected);
        QStringList names{"A", "B", "C", "D", "E"};
        DropSelectedEntries(names, selected, target);
        QCOMPARE(names, expected);
        // The selection list must still have one flag per entry after the move.
        QCOMPARE(selected.size(), names.size());
    }

    void filterOrderKeepsDefaultAndCurrent()
    {
        TQNFileTypes types;
        for (const char *name : {"A", "B", "C"}) {
            TFileTypeItem item;
            item.Name = name;
            types.Items << item;
        }
        // Items already holds a "Default" item ahead of the three appended ones, so index 2 is B.
        types.SelectCurrent(&types.Items[2]); // B
        // Names in the order match ignoring case, so "b" places B.
        ApplyFilterOrder(types, {"C", "b", "A"});
        QStringList order;
        for (const auto &item : types.Items)
            order << item.Name;
        // Default stays first whatever the order says.
        QCOMPARE(order, QStringList({"Default", "C", "B", "A"}));
        // The current item follows B to its new place.
        QCOMPARE(types.Current()->Name, QString("B"));
    }

    void tabWidth_data()
    {
        QTest::addColumn<QString>("text");
        // Accepted widths run from 1 to 64, and surrounding blanks are ignored.
        QTest::addColumn<int>("width"); // 0: refused
        QTest::newRow("not a number") << "x" << 0;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("absurd") << "9999" << 0;
        QTest::newRow("negative") << "-4" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("lowest") << "1" << 1;
        QTest::newRow("highest, blanks") << " 64 " << 64;
        QTest::newRow("above") << "65" << 0;
    }

    void tabWidth()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        // Starts at -1 so that a value CheckTabWidth fails to write cannot pass for a valid width.
        int value = -1;
        const QString problem = CheckTabWidth(text, &value);
        QCOMPARE(problem.isEmpty(), width > 0);
        if (width > 0)
            QCOMPARE(value, width);
    }
};

QTEST_GUILESS_MAIN(tst_ThemeWorkingSet)
#include "tst_ThemeWorkingSet.moc"
