/*
 * Table-driven checks of small helpers that need no window: the numbering of untitled documents,
 * inserting a regular-expression piece at a caret, turning file-type filters into file-dialog name
 * filters and default suffixes, and captions for the recent-files menu. Each helper is called
 * directly with its inputs and compared against an expected value.
 */
#include "app/ComboInsert.h"
#include "app/DialogFilters.h"
#include "app/RecentCaption.h"
#include "app/UntitledNumbers.h"

#include <QTest>

class tst_CommandModuleLogic : public QObject {
    Q_OBJECT
private slots:
    void untitledNumbersReuseLowestFree()
    {
        TUntitledNumbers numbers;
        QCOMPARE(numbers.Allocate(), 1);
        QCOMPARE(numbers.Allocate(), 2);
        QCOMPARE(numbers.Allocate(), 3);
        // After 1, 2 and 3 are taken, releasing 2 makes it the lowest free number again, so the
        // next call returns 2 and the one after it 4.
        numbers.Release(2);
        QCOMPARE(numbers.Allocate(), 2);
        QCOMPARE(numbers.Allocate(), 4);
        numbers.Release(0);   // never handed out: ignored
        numbers.Release(500); // beyond the set: ignored
        QVERIFY(numbers.IsUsed(1));
    }

    void untitledNumbersGrowPastOneWord()
    {
        TUntitledNumbers numbers;
        for (int i = 1; i <= 40; ++i)
            QCOMPARE(numbers.Allocate(), i);
        // Releasing 33 and then 5 still hands back 5 first: the lowest free number wins, not the
        // latest released.
        numbers.Release(33);
        numbers.Release(5);
        QCOMPARE(numbers.Allocate(), 5);
        QCOMPARE(numbers.Allocate(), 33);
        QCOMPARE(numbers.Allocate(), 41);
    }

    void insertPattern_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("newCaret");
        // A single "|" in the piece marks where the caret goes and is dropped: "[|]" becomes "[]"
        // with the caret at 1, between the brackets.
        QTest::newRow("range into empty") << "" << 0 << "[|]" << "[]" << 1;
        QTest::newRow("plain piece") << "" << 0 << "\\d" << "\\d" << 2;
        // Inserted at 1 in "ab", the mark sits one character into the piece, so the caret ends at
        // 1 + 1 = 2.
        QTest::newRow("middle of text") << "ab" << 1 << "{|,\\}" << "a{,\\}b" << 2;
        // A doubled bar is kept as written and does not set the caret, which goes to the end: 1 +
        // 4 = 5.
        QTest::newRow("double bar is literal") << "x" << 1 << "a||b" << "xa||b" << 5;
        // A caret of 9 in a two-character box is treated as 2, so "$" is appended and the caret
        // lands at 3.
        QTest::newRow("caret past end clamps") << "ab" << 9 << "$" << "ab$" << 3;
    }

    void insertPattern()
    {
        QFETCH(QString, box);
        QFETCH(int, caret);
        QFETCH(QString, piece);
        const TComboInsertResult r = InsertPatternAtCaret(box, caret, piece);
        QTEST(r.text, "text");
        QTEST(r.caret, "newCaret");
    }

    // File-type filters as file-dialog name filters: Qt takes the blank-separated
    // masks in the last parentheses.
    void dialogNameFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("nameFilter");
        QTest::newRow("all files, also without a dot") << "Any Files (*.*)|*.*" << "Any Files (*)";
        QTest::newRow("own list replaces the shown one")
            << "C/C++ Files (*.c;*.h)|*.c;*.cpp;*.h" << "C/C++ Files (*.c *.cpp *.h)";
        QTest::newRow("no shown list") << "Makefiles|Makefile;*.mk" << "Makefiles (Makefile *.mk)";
        QTest::newRow("name in any folder") << "Makefiles (*.mk)|*.mk;*/Makefile;*/GNUmakefile"
                                            << "Makefiles (*.mk Makefile GNUmakefile)";
        // The first empty mask ends the list, so "*.html" after ";;" is not used.
        QTest::newRow("masks end at an empty one") << "Web (*.htm)|*.htm;;*.html" << "Web (*.htm)";
        QTest::newRow("no description") << "*.txt;*.log" << "*.txt;*.log (*.txt *.log)";
        QTest::newRow("no masks: every file") << "Nothing|" << "Nothing (*)";
        QTest::newRow("parentheses inside kept") << "C (ANSI) Files|*.c" << "C (ANSI) Files (*.c)";
    }

    void dialogNameFilter()
    {
        QFETCH(QString, filter);
        QTEST(DialogNameFilter(filter), "nameFilter");
    }

    void dialogDefaultSuffix_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("plain") << "cpp" << "cpp";
        QTest::newRow("star mask") << "*" << "";
        QTest::newRow("pattern extension") << "c*" << "";
        QTest::newRow("none") << "" << "";
    }

    void dialogDefaultSuffix()
    {
        QFETCH(QString, extension);
        QTEST(DialogDefaultSuffix(extension), "suffix");
    }

    void recentCaptions_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::newRow("first") << 0 << "/home/u/a.txt" << "&1 a.txt";
        QTest::newRow("ninth") << 8 << "/x/b.c" << "&9 b.c";
        QTest::newRow("tenth is A") << 9 << "/x/c.c" << "&A c.c";
        // Index 10 gets key B; an ampersand in the file name is doubled so it is not taken as an
        // access key.
        QTest::newRow("ampersand doubled") << 10 << "/x/R&D.txt" << "&B R&&D.txt";
    }

    void recentCaptions()
    {
        QFETCH(int, index);
        QFETCH(QString, path);
        QTEST(RecentCaption(index, path), "caption");
    }
};

QTEST_GUILESS_MAIN(tst_CommandModuleLogic)
#include "tst_CommandModuleLogic.moc"
