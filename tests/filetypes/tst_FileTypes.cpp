/*
 * Checks how file names are matched to file types and how the file-type list is read, written and
 * recovered. Each slot ending in "_data" builds rows that the slot of the same name without
 * "_data" fetches one at a time. Mask matching is tested first, through MatchesFilter, MatchesMask
 * and the compiled TMaskList. Then TQNFileTypes is tested: FindByFileName walks Items in order and
 * falls back to the "Default" item, and LoadFromFile either resets to the default list or merges a
 * damaged user list with the shipped one. The help-file and caret-word helpers come last.
 */
#include "TestFiles.h"
#include "filetypes/QNFileTypes.h"
#include "filetypes/QNHelp.h"
#include "filetypes/QNHighlighter.h"
#include "filetypes/QNHighlighters.h"
#include "filetypes/QNMasks.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using KorvexTest::ReadFile;
using KorvexTest::WriteFile;

namespace {

// Sets only Name and Filter, so every other field keeps the value a fresh TFileTypeItem has.
TFileTypeItem type(const QString &name, const QString &filter)
{
    TFileTypeItem t;
    t.Name = name;
    t.Filter = filter;
    return t;
}

} // namespace

class tst_FileTypes : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function; test mode makes QStandardPaths point at test locations
    // instead of the user's real folders.
    void init() { QStandardPaths::setTestModeEnabled(true); }

    // In each filter the text before "|" is a description and the masks after it are separated by
    // ";". Matching ignores case, Cyrillic included.
    void masks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("matched");
        QTest::newRow("star dot ext") << "/src/a.cpp" << "C++|*.cpp" << true;
        QTest::newRow("capitals in the name") << "/SRC/MAIN.CPP" << "C++|*.cpp" << true;
        QTest::newRow("capitals in the mask") << "/src/main.cpp" << "C++|*.CPP" << true;
        QTest::newRow("second mask") << "/a/b.h" << "C|*.c;*.h" << true;
        // An empty mask between the two semicolons ends the list, so "*.h" is never tried.
        QTest::newRow(";; stops the list") << "/a/b.h" << "C|*.c;;*.h" << false;
        QTest::newRow("leading ; stops at once") << "/a/b.c" << "C|;*.c" << false;
        // A mask is matched against the whole path, so a bare name misses unless a star covers the
        // folders before it.
        QTest::newRow("bare name misses a path") << "/home/u/Makefile" << "Make|Makefile" << false;
        QTest::newRow("star bare name hits") << "/home/u/Makefile" << "Make|*Makefile" << true;
        QTest::newRow("exact full path") << "/home/u/Makefile" << "Make|/home/u/Makefile" << true;
        QTest::newRow("question mark one char") << "/x/a.c1" << "|*.c?" << true;
        QTest::newRow("question mark not none") << "/x/a.c" << "|*.c?" << false;
        QTest::newRow("set") << "/x/a.b" << "|*.[abc]" << true;
        QTest::newRow("set miss") << "/x/a.d" << "|*.[abc]" << false;
        QTest::newRow("range") << "/x/f5.txt" << "|*f[0-9].txt" << true;
        QTest::newRow("negated set") << "/x/a.d" << "|*.[!abc]" << true;
        QTest::newRow("negated set miss") << "/x/a.a" << "|*.[!abc]" << false;
        // The range is case-blind too, so "Q" falls inside "[a-z]".
        QTest::newRow("range ignores case") << "/x/Q.txt" << "|*/[a-z].txt" << true;
        // With no "|" the whole filter is read as the mask list.
        QTest::newRow("filter without bar") << "/x/a.pas" << "*.pas;*.dpr" << true;
        QTest::newRow("star in the middle") << "/x/readme.md.txt" << "|*read*.txt" << true;
        QTest::newRow("whole name only") << "/x/a.cpp.bak" << "|*.cpp" << false;
        QTest::newRow("cyrillic ignores case") << "/x/ФАЙЛ.txt" << "|*файл.txt" << true;
    }
    void masks()
    {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QFETCH(bool, matched);
        // The error is checked before the match flag, so a row with a bad mask fails with the
        // reported message rather than a wrong boolean.
        const TMaskResult r = MatchesFilter(name, filter);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.matched, matched);
    }

    // The compiled list of a folder search; "*.*" takes names without a dot only
    // when asked to (file types keep the strict rule).
    void maskList_data()
    {
        // Here the filter is compiled once, and the name is a bare file name rather than a path.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("dotStarOptional");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matched");
        QTest::newRow("first of two") << "*.pas;*.dpr" << true << "a.pas" << true;
        QTest::newRow("second of two") << "*.pas;*.dpr" << true << "b.DPR" << true;
        // The blank after ";" stays in the second mask (" *.dpr"), so "b.dpr" does not match it.
        QTest::newRow("blank after ; belongs to the mask") << "*.pas; *.dpr" << true << "b.dpr" << false;
        QTest::newRow("filter text: part after bar") << "Pascal|*.pas" << true << "a.pas" << true;
        QTest::newRow("filter text: description ignored") << "Pascal|*.pas" << true << "Pascal" << false;
        // Under TMaskDot::Strict, "*.*" needs a literal dot; TrailingDotStarOptional lets a
        // trailing ".*" match nothing, so "Makefile" and "read" are taken.
        QTest::newRow("*.* strict needs a dot") << "*.*" << false << "Makefile" << false;
        QTest::newRow("*.* in a folder search takes Makefile") << "*.*" << true << "Makefile" << true;
        QTest::newRow("*.* takes dotted names") << "*.*" << true << "a.b.c" << true;
        QTest::newRow("name.* takes the bare name") << "read.*" << true << "read" << true;
        QTest::newRow("name.* not another name") << "read.*" << true << "reader" << false;
        QTest::newRow("set and case") << "[ab]*.TXT" << true << "Alpha.txt" << true;
        QTest::newRow("set miss") << "[ab]*.TXT" << true << "c.txt" << false;
    }
    void maskList()
    {
        QFETCH(QString, filter);
        QFETCH(bool, dotStarOptional);
        QFETCH(QString, name);
        QFETCH(bool, matched);
        // dotStarOptional only chooses between the two TMaskDot modes; the rest of the compile is
        // the same.
        const TMaskList list =
            TMaskList::Compile(filter, dotStarOptional ? TMaskDot::TrailingDotStarOptional : TMaskDot::Strict);
        QVERIFY2(list.ok(), qPrintable(list.error()));
        QCOMPARE(list.Matches(name), matched);
    }

    // The position is 1-based and points one past the bad mask: "[ab" is three characters, so it
    // reads (4). A list with any bad mask matches nothing, not even "a.c", which its first mask
    // would take.
    void maskListUnclosedSet()
    {
        const TMaskList list = TMaskList::Compile("*.c;[ab", TMaskDot::TrailingDotStarOptional);
        QCOMPARE(list.error(), QStringLiteral("'[ab' is an invalid mask at (4)"));
        QVERIFY(!list.Matches("a.c"));
    }

    // "*.[ch" has five characters, so the error position is (6).
    void invalidMaskAbandonsTheSearch()
    {
        const TMaskResult r = MatchesMask("/x/a.c", "*.[ch");
        QVERIFY(!r.ok());
        QCOMPARE(r.error, QStringLiteral("'*.[ch' is an invalid mask at (6)"));

        // The broken type comes first, and its error stops the search before "C" is reached. The
        // lookup reports the error and returns Default, although "*.c" would match.
        TQNFileTypes ft;
        ft.Items << type("Broken", "B|*.[ch") << type("C", "C|*.c");
        QString error;
        TFileTypeItem *t = ft.FindByFileName("/x/a.c", &error);
        QCOMPARE(error, QStringLiteral("'*.[ch' is an invalid mask at (6)"));
        QCOMPARE(t->Name, QStringLiteral("Default"));
    }

    // The list always starts with Default at index 0, so the two added types sit at 1 and 2.
    // Swapping them changes which one wins for ".html".
    void firstMatchWinsAndOrderMatters()
    {
        TQNFileTypes ft;
        ft.Items << type("Web", "Web|*.htm;*.html") << type("HTML", "HTML|*.html");
        QCOMPARE(ft.FindByFileName("/site/index.html")->Name, QStringLiteral("Web"));
        ft.Items.swapItemsAt(1, 2);
        QCOMPARE(ft.FindByFileName("/site/index.html")->Name, QStringLiteral("HTML"));
        QCOMPARE(ft.FindByFileName("/site/notes.txt")->Name, QStringLiteral("Default"));
        // An empty name matches no mask and so also gets Default.
        QCOMPARE(ft.FindByFileName(QString())->Name, QStringLiteral("Default"));
    }

    // A "*.*" filter with no description ("Bare") takes nothing. "All|*.*" catches every name that
    // reaches it, so "Late" after it is never chosen.
    void allFilesMaskOnlyWithDescription()
    {
        TQNFileTypes ft;
        ft.Items << type("Bare", "*.*") << type("C", "C|*.c") << type("All", "All|*.*") << type("Late", "L|*.late");
        QCOMPARE(ft.FindByFileName("/x/a.c")->Name, QStringLiteral("C"));
        QCOMPARE(ft.FindByFileName("/x/a.txt")->Name, QStringLiteral("All"));
        QCOMPARE(ft.FindByFileName("/x/a.late")->Name, QStringLiteral("All"));
    }

    // IndexOfName ignores case. It counts Default at 0 and returns -1 for an unknown name.
    void listOperations()
    {
        TQNFileTypes ft;
        ft.Items << type("Pascal", "Pascal Files (*.pas)|*.pas") << type("C", "C|*.c;*.h");
        QCOMPARE(ft.IndexOfName("pascal"), 1);
        QCOMPARE(ft.IndexOfName("DEFAULT"), 0);
        QCOMPARE(ft.IndexOfName("Cobol"), -1);
        // The filter string starts with the all-files entry and then appends each added item's
        // Filter, joined by "|".
        QCOMPARE(ft.GetFilter(), QStringLiteral("Any Files (*.*)|*.*|Pascal Files (*.pas)|*.pas|C|*.c;*.h"));

        int fired = 0;
        // OnSelectCurrent fires on each SelectCurrent call, including the one with nullptr, which
        // leaves Current() null.
        ft.OnSelectCurrent = [&] { ++fired; };
        ft.SelectCurrent(&ft.Items[2]);
        QCOMPARE(ft.Current()->Name, QStringLiteral("C"));
        ft.SelectCurrent(nullptr);
        QVERIFY(!ft.Current());
        QCOMPARE(fired, 2);

        // GetDefault puts a Default item back when the list is empty, so the list holds exactly
        // one item afterwards.
        ft.Items.clear();
        QCOMPARE(ft.GetDefault()->Name, QStringLiteral("Default"));
        QCOMPARE(ft.Items.size(), 1);
    }

    // The extension is taken from the first mask after "|": "*.tar.gz" gives "tar.gz". A filter
    // with no "|" gives an empty string. A lone "*.*" gives "txt", but "*.*" followed by other
    // masks gives "*".
    void defaultExtension_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("ext");
        QTest::newRow("all files") << "Any Files (*.*)|*.*" << "txt";
        QTest::newRow("first mask") << "Pascal (*.pas;*.dpr)|*.pas;*.dpr" << "pas";
        QTest::newRow("no bar") << "*.pas" << "";
        QTest::newRow("double extension") << "Backup|*.tar.gz" << "tar.gz";
        QTest::newRow("all-files mask first among others") << "Mixed|*.*;*.txt" << "*";
    }
    void defaultExtension()
    {
        QFETCH(QString, filter);
        QFETCH(QString, ext);
        QCOMPARE(DefaultExtension(filter), ext);
    }

    // A fresh list must serialize byte for byte like the sample, line endings included. Loading
    // fires OnLoaded once, and saving the result reproduces the same bytes.
    void defaultListRoundTripsTheSample()
    {
        const QString sample = QStringLiteral(KORVEX_TEST_DATA "/filetypes/default-filetypes.cfg");
        TQNFileTypes ft;
        QCOMPARE(ft.SaveToBytes(), ReadFile(sample));
        int loaded = 0;
        ft.OnLoaded = [&] { ++loaded; };
        ft.LoadFromFile(sample);
        QCOMPARE(loaded, 1);
        QTemporaryDir dir;
        QVERIFY(ft.SaveToFile(dir.filePath("filetypes.cfg")).ok);
        QCOMPARE(ReadFile(dir.filePath("filetypes.cfg")), ReadFile(sample));
    }

    // Besides the round trip, every shipped type must name a highlighter that CreateHighlighters
    // registers. The highlighters are parented to owner.
    void shippedListRoundTripsAndNamesHighlighters()
    {
        const QString shipped = QStringLiteral(KORVEX_SOURCE_DATA "/filetypes.cfg");
        TQNFileTypes ft;
        int loaded = 0;
        ft.OnLoaded = [&] { ++loaded; };
        ft.LoadFromFile(shipped);
        QCOMPARE(loaded, 1);
        QVERIFY(ft.Items.size() > 20);
        QCOMPARE(ft.SaveToBytes(), ReadFile(shipped));

        QObject owner;
        TQNHighlighters hl;
        for (TQNHighlighter *h : CreateHighlighters(&owner))
            hl.AddHighlighter(h);
        for (const TFileTypeItem &t : std::as_const(ft.Items))
            QVERIFY2(hl.FindByName(t.Highlighter), qPrintable(t.Name));
        QCOMPARE(ft.FindByFileName("/home/u/main.CPP")->Highlighter, QStringLiteral("C/C++"));
        QCOMPARE(ft.FindByFileName("/home/u/page.html")->Highlighter, QStringLiteral("HTML"));
        QCOMPARE(ft.FindByFileName("/home/u/setup.iss")->Comment, QStringLiteral(";"));
        QCOMPARE(ft.FindByFileName("/home/u/unknown.zzz")->Name, QStringLiteral("Default"));
    }

    // The shipped list picks the type of what people edit on this desktop by the
    // file's name, wherever it lies; near misses keep their old type.
    void shippedTypesByName_data()
    {
        // Each row gives the type name and highlighter the shipped list must choose for a path.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("highlighter");
        QTest::newRow("sh") << "/home/u/bin/build.sh" << "Shell Script" << "Shell Script";
        QTest::newRow("bash") << "/home/u/setup.BASH" << "Shell Script" << "Shell Script";
        QTest::newRow("Makefile") << "/home/u/src/Makefile" << "Makefile" << "Makefile";
        QTest::newRow("makefile") << "/home/u/src/makefile" << "Makefile" << "Makefile";
        QTest::newRow("GNUmakefile") << "/home/u/src/GNUmakefile" << "Makefile" << "Makefile";
        QTest::newRow("mk") << "/home/u/src/rules.mk" << "Makefile" << "Makefile";
        // No mask takes "myMakefile", so it falls to Default and its "General" highlighter.
        QTest::newRow("not a makefile") << "/home/u/src/myMakefile" << "Default" << "General";
        // CMakeLists.txt has to reach the CMake type before the Text type, which would also take
        // ".txt".
        QTest::newRow("CMakeLists.txt before text") << "/home/u/src/CMakeLists.txt" << "CMake" << "CMake";
        QTest::newRow("cmake module") << "/home/u/src/cmake/FindX.cmake" << "CMake" << "CMake";
        QTest::newRow("other txt") << "/home/u/src/OtherLists.txt" << "Text" << "General";
        QTest::newRow("md") << "/home/u/README.md" << "Markdown" << "Markdown";
        QTest::newRow("markdown") << "/home/u/notes.markdown" << "Markdown" << "Markdown";
        QTest::newRow("json") << "/home/u/package.json" << "JSON" << "JSON";
        QTest::newRow("yml") << "/home/u/.gitlab-ci.yml" << "YAML" << "YAML";
        QTest::newRow("yaml") << "/home/u/config.yaml" << "YAML" << "YAML";
        QTest::newRow("diff") << "/home/u/fix.diff" << "Diff" << "Diff";
        QTest::newRow("patch") << "/home/u/0001-fix.patch" << "Diff" << "Diff";
        QTest::newRow("lua") << "/home/u/init.lua" << "Lua" << "Lua";
        QTest::newRow("rust") << "/home/u/src/main.rs" << "Rust" << "Rust";
        QTest::newRow("go") << "/home/u/main.go" << "Go" << "Go";
        QTest::newRow("c stays c") << "/home/u/main.c" << "C/C++" << "C/C++";
    }
    void shippedTypesByName()
    {
        QFETCH(QString, path);
        QFETCH(QString, type);
        QFETCH(QString, highlighter);
        TQNFileTypes ft;
        ft.LoadFromFile(QStringLiteral(KORVEX_SOURCE_DATA "/filetypes.cfg"));
        QString error;
        // The error must stay empty; a bad mask anywhere in the shipped list would abandon the
        // search.
        const TFileTypeItem *found = ft.FindByFileName(path, &error);
        QCOMPARE(error, QString());
        QCOMPARE(found->Name, type);
        QCOMPARE(found->Highlighter, highlighter);
        QObject owner;
        TQNHighlighters hl;
        // RegisterAll takes the whole created list in one call, unlike the AddHighlighter loop
        // above.
        hl.RegisterAll(CreateHighlighters(&owner));
        QCOMPARE(hl.FindByName(highlighter)->LanguageName, highlighter);
    }

    // Each row gives content that the reader cannot accept as a whole.
    void loadFailuresGiveTheDefaultList_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("malformed") << QByteArray("object TQNFileTypes\r\n  Items = <\r\n    item\r\n      Name = 'X");
        QTest::newRow("unknown property") << QByteArray("object TQNFileTypes\r\n  Colour = 5\r\nend\r\n");
        QTest::newRow("wrong kind") << QByteArray("object TQNFileTypes\r\n  Items = <\r\n    item\r\n      TabWidth = 'four'\r\n    end>\r\nend\r\n");
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe garbage", 12);
        QTest::newRow("empty file") << QByteArray();
    }
    // A failed load replaces the items already present with DefaultItem alone and does not fire
    // OnLoaded. It leaves the file on disk unchanged, and a missing file likewise leaves only the
    // one item.
    void loadFailuresGiveTheDefaultList()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("filetypes.cfg");
        WriteFile(path, content);
        TQNFileTypes ft;
        ft.Items << type("C", "C|*.c");
        bool loaded = false;
        ft.OnLoaded = [&] { loaded = true; };
        ft.LoadFromFile(path);
        QVERIFY(!loaded);
        QCOMPARE(ft.Items.size(), 1);
        QCOMPARE(ft.Items.at(0), TQNFileTypes::DefaultItem());
        QCOMPARE(ReadFile(path), content); // left untouched on disk

        ft.LoadFromFile(dir.filePath("missing.cfg"));
        QCOMPARE(ft.Items.size(), 1);
    }

    // A damaged list keeps the user's types read before the damage and takes the
    // shipped types it no longer names from the shipped list.
    void damagedListKeepsWhatWasRead_data()
    {
        // The index counts "    item" markers from 0, so 0 is Default; -1 stands for the last
        // item.
        QTest::addColumn<int>("damagedItem"); // the item the damage falls into
        QTest::addColumn<bool>("garbage");    // garbage in place of the rest, else cut off
        QTest::addColumn<int>("kept");
        QTest::newRow("cut inside the sixth item") << 5 << false << 5;
        QTest::newRow("cut before the first item") << 0 << false << 0;
        QTest::newRow("garbage inside the sixth item") << 5 << true << 5;
        QTest::newRow("cut inside the last item") << -1 << false << -1;
    }
    void damagedListKeepsWhatWasRead()
    {
        QFETCH(int, damagedItem);
        QFETCH(bool, garbage);
        QFETCH(int, kept);
        const QString shippedPath = QStringLiteral(KORVEX_SOURCE_DATA "/filetypes.cfg");
        TQNFileTypes shipped;
        QCOMPARE(shipped.LoadFromFile(shippedPath), QString());
        // The user's list: a type of their own, C/C++ with other tabs, Pascal removed.
        TQNFileTypes user;
        // The user's list is derived from the shipped one: "Mine" goes in at index 1, C/C++ moves
        // to index 4 with a tab width of 2, and Pascal is removed.
        user.Items = shipped.Items;
        user.Items.insert(1, type("Mine", "Mine|*.mine"));
        user.Items[user.IndexOfName("C/C++")].TabWidth = 2;
        QCOMPARE(user.IndexOfName("C/C++"), 4); // after Default, Mine, CMake, Text
        user.Items.removeAt(user.IndexOfName("Pascal"));
        QByteArray text = user.SaveToBytes();
        // For -1 the cut lands in the last item, and every item before it is expected back.
        if (damagedItem < 0)
            damagedItem = kept = int(user.Items.size()) - 1;
        // Each pass finds the next item marker after the last one, ending at the start of item
        // damagedItem.
        qsizetype at = -1;
        for (int i = 0; i <= damagedItem; ++i)
            at = text.indexOf("    item", at + 1);
        // "Name = '" is eight characters, so +9 cuts one character into the item's name.
        at = text.indexOf("Name = '", at) + 9; // within the item's name
        // Either the text stops at the cut, or a garbage line replaces the next 30 bytes and the
        // rest follows.
        text = text.left(at) + (garbage ? QByteArray("@@ garbage\r\n") + text.mid(at + 30) : QByteArray());
        QTemporaryDir dir;
        const QString path = dir.filePath("filetypes.cfg");
        WriteFile(path, text);

        TQNFileTypes ft;
        bool loaded = false;
        ft.OnLoaded = [&] { loaded = true; };
        // Passing the shipped path enables recovery. The returned message names the damaged file
        // in native separators.
        QVERIFY(ft.LoadFromFile(path, shippedPath).contains(QDir::toNativeSeparators(path)));
        QVERIFY(loaded);
        // RecoveredCount is the number of items read before the damage. For the sixth item (index
        // 5) that is five: Default, Mine, CMake, Text and C/C++.
        QCOMPARE(ft.RecoveredCount(), kept);
        for (int i = 0; i < kept; ++i)
            QCOMPARE(ft.Items.at(i), user.Items.at(i));
        QStringList names;
        for (const TFileTypeItem &item : std::as_const(ft.Items))
            names << item.Name;
        // Shipped types are added only when the recovered part does not already name them, so no
        // name appears twice and Pascal comes back.
        QCOMPARE(names.removeDuplicates(), 0);
        for (const TFileTypeItem &item : std::as_const(shipped.Items))
            QVERIFY2(ft.IndexOfName(item.Name) >= 0, qPrintable(item.Name));
        // What the damage hid of the user's own list cannot come back.
        QCOMPARE(ft.IndexOfName("Mine") >= 0, kept > 1);
        QCOMPARE(ft.Items.size(), shipped.Items.size() + (kept > 1 ? 1 : 0));
        QCOMPARE(ReadFile(path), text); // the reader leaves the file alone
        // C/C++ is item 4; its tab width of 2 survives only if it was read before the cut,
        // otherwise the shipped value of 4 applies.
        QCOMPARE(ft.FindByFileName("/src/a.cpp")->TabWidth, kept > 4 ? 2 : 4);
    }

    // An empty "Items = <>" still counts as a successful load, but Default is kept as the only
    // item. The Left and Top properties are accepted.
    void emptyCollectionKeepsTheDefault()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("filetypes.cfg");
        WriteFile(path, "object TQNFileTypes\r\n  Items = <>\r\n  Left = 10\r\n  Top = 20\r\nend\r\n");
        TQNFileTypes ft;
        bool loaded = false;
        ft.OnLoaded = [&] { loaded = true; };
        ft.LoadFromFile(path);
        QVERIFY(loaded);
        QCOMPARE(ft.Items.size(), 1);
        QCOMPARE(ft.Items.at(0).Name, QStringLiteral("Default"));
    }

    // Fields missing from an item keep their defaults: tab width 4, auto indent on and an empty
    // highlighter name.
    void loadedItemsKeepDefaultsForAbsentFields()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("filetypes.cfg");
        WriteFile(path, "object TQNFileTypes\r\n  Items = <\r\n    item\r\n      Name = 'Default'\r\n    end\r\n"
                        "    item\r\n      Name = 'Py'\r\n      Filter = 'Python|*.py'\r\n      Help = '/h/py.html'\r\n"
                        "    end>\r\nend\r\n");
        TQNFileTypes ft;
        ft.LoadFromFile(path);
        QCOMPARE(ft.Items.size(), 2);
        QCOMPARE(ft.Items.at(1).TabWidth, 4);
        QVERIFY(ft.Items.at(1).AutoIndent);
        QCOMPARE(ft.Items.at(1).Highlighter, QString());
        QCOMPARE(ft.Items.at(1).Help, QStringLiteral("/h/py.html"));
    }

    // EnsureFileTypesFile copies the shipped file into the data folder only when no copy is there,
    // and returns the target path. An existing file, even a broken one, is left as it is.
    void shippedFileIsCopiedOnlyWhenMissing()
    {
        QTemporaryDir program, data;
        WriteFile(program.filePath("filetypes.cfg"), "shipped");
        const QString dataFolder = data.filePath("Korvex");
        const QString target = EnsureFileTypesFile(dataFolder, program.path());
        QCOMPARE(target, dataFolder + "/filetypes.cfg");
        QCOMPARE(ReadFile(target), QByteArray("shipped"));
        WriteFile(target, "user's own, even if broken");
        EnsureFileTypesFile(dataFolder, program.path());
        QCOMPARE(ReadFile(target), QByteArray("user's own, even if broken"));
    }

    // The index is 0-based. A word is returned when the caret is inside it or when blanks and
    // punctuation lie before the next word to the right; only blanks to the right, or an index
    // past the end, give an empty string.
    void wordAtCaret_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("word");
        QTest::newRow("inside") << "call WriteLn(x);" << 7 << "WriteLn";
        QTest::newRow("at start") << "call WriteLn(x);" << 5 << "WriteLn";
        QTest::newRow("right after a word") << "call WriteLn(x);" << 4 << "WriteLn";
        QTest::newRow("next run to the right") << "  (  foo42 bar" << 1 << "foo42";
        QTest::newRow("nothing to the right") << "foo;  " << 4 << "";
        QTest::newRow("cyrillic") << "печать(x)" << 2 << "печать";
        QTest::newRow("past the end") << "abc" << 10 << "";
    }
    void wordAtCaret()
    {
        QFETCH(QString, line);
        QFETCH(int, index);
        QFETCH(QString, word);
        QCOMPARE(WordAt(line, index), word);
    }

    // The kind follows the file extension regardless of case; an unknown extension such as ".pdf"
    // gives None.
    void helpKinds()
    {
        QCOMPARE(HelpKindOf("/h/api.CHM"), THelpKind::Chm);
        QCOMPARE(HelpKindOf("/h/api.hlp"), THelpKind::Hlp);
        QCOMPARE(HelpKindOf("/h/index.htm"), THelpKind::Html);
        QCOMPARE(HelpKindOf("/h/index.Html"), THelpKind::Html);
        QCOMPARE(HelpKindOf("/h/manual.pdf"), THelpKind::None);
    }
};

// Runs without a GUI application object, since none of these tests creates widgets.
QTEST_GUILESS_MAIN(tst_FileTypes)
#include "tst_FileTypes.moc"
