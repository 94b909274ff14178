/*
 * Checks the word replacement list: matching with and without case, carrying a word's capitals
 * into its replacement, the enabled switch, loading from a file, and saving one entry per line.
 * Entries are "key=replacement" strings split at the first equals sign. Correct returns a null
 * QString when nothing applies, and the file tests work inside a temporary folder.
 */
#include "TestFiles.h"
#include "settings/AutoCorrect.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Korvex;
using KorvexTest::ReadFile;
using KorvexTest::WriteFile;

class tst_AutoCorrect : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // Test mode points QStandardPaths at test locations, so the run does not touch the user's real
    // folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void correct_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<bool>("maintainCase");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("expected"); // null: no replacement

        const QStringList list{"teh=the", "Linux=GNU/Linux", "ок=окно", "a=b=c"};
        QTest::newRow("exact") << list << false << false << "teh" << "the";
        QTest::newRow("case differs, case counts") << list << false << false << "Teh" << QString();
        QTest::newRow("case ignored") << list << true << false << "TEH" << "the";
        // With case kept, an all-capital word gives an all-capital replacement and a capitalised
        // word a capitalised one. A word equal to the key, or one in lower case, leaves the
        // replacement as written.
        QTest::newRow("capitals kept") << list << true << true << "TEH" << "THE";
        QTest::newRow("capital first letter kept") << list << true << true << "Teh" << "The";
        QTest::newRow("exact match keeps the replacement as written") << list << true << true << "Linux"
                                                                     << "GNU/Linux";
        QTest::newRow("lower word, capital key") << list << true << true << "linux" << "GNU/Linux";
        QTest::newRow("Cyrillic") << list << true << true << "Ок" << "Окно";
        QTest::newRow("split at the first equals sign") << list << false << false << "a" << "b=c";
        QTest::newRow("part of a key is no match") << list << true << false << "te" << QString();
        // The two keys match each other when case is ignored, and the earlier entry is used.
        QTest::newRow("first entry wins") << QStringList{"x=1", "X=2"} << true << false << "X" << "1";
    }

    void correct()
    {
        QFETCH(QStringList, entries);
        QFETCH(bool, ignoreCase);
        QFETCH(bool, maintainCase);
        QFETCH(QString, word);
        QFETCH(QString, expected);
        TAutoCorrect list;
        list.SetEntries(entries);
        list.SetEnabled(true);
        list.SetIgnoreCase(ignoreCase);
        list.SetMaintainCase(maintainCase);
        const QString result = list.Correct(word);
        // QString() and an empty QString compare equal, so nullness is checked separately to tell
        // "no replacement" from an empty replacement.
        QCOMPARE(result.isNull(), expected.isNull());
        QCOMPARE(result, expected);
    }

    void switchedOffCorrectsNothing()
    {
        TAutoCorrect list;
        // A new list holds one built-in entry and starts switched off, so Correct gives null until
        // it is enabled.
        QCOMPARE(list.Entries(), QStringList{"internat=internet"});
        QVERIFY(list.Correct("internat").isNull());
        list.SetEnabled(true);
        QCOMPARE(list.Correct("internat"), QString("internet"));
    }

    // A missing file leaves the list as it is; an existing one replaces it, whatever its line breaks.
    void loadsTheFile()
    {
        TAutoCorrect list;
        QVERIFY(!list.Load(dir.filePath("missing.cfg")));
        QCOMPARE(list.Entries(), QStringList{"internat=internet"});
        WriteFile(dir.filePath("a.cfg"), "teh=the\r\nadn=and\nwiht=with");
        QVERIFY(list.Load(dir.filePath("a.cfg")));
        QCOMPARE(list.Entries(), (QStringList{"teh=the", "adn=and", "wiht=with"}));
        QVERIFY(!list.Load(dir.path())); // a folder is no list
        // The failed load keeps the three entries read before it.
        QCOMPARE(list.Entries().size(), 3);
    }

    void savesOneEntryALine()
    {
        TAutoCorrect list;
        list.SetEntries({"teh=the", "ок=окно"});
        const QString name = dir.filePath("out/autocorrect.cfg");
        QDir().mkpath(dir.filePath("out"));
        QVERIFY(list.Save(name).ok);
        // Every entry, the last included, ends with a single LF.
        QCOMPARE(ReadFile(name), QByteArray("teh=the\nок=окно\n"));
        QStringList back;
        // The static reader must give back exactly the entries that were saved.
        QVERIFY(TAutoCorrect::ReadFile(name, back));
        QCOMPARE(back, list.Entries());
    }
};

QTEST_GUILESS_MAIN(tst_AutoCorrect)
#include "tst_AutoCorrect.moc"
