/*
 * Tests that TOptions survives a trip through TAppXmlStorage, both in memory and on disk under the
 * temporary folder. setEverything moves every property away from its default and compareEverything
 * checks each of them, so most tests write with one TOptions and storage and read into fresh ones.
 * Other tests cover how the XML is laid out, how lenient reading is, damaged and truncated files,
 * old single-byte files, and keys that TOptions does not own. Favourite folders are covered both
 * as a list type and as a list kept in two places in the file. initTestCase switches
 * QStandardPaths to test mode before any test touches storage.
 */
#include "TestFiles.h"
#include "settings/AnsiText.h"
#include "settings/AppXmlStorage.h"
#include "settings/FavoriteFolders.h"
#include "settings/uOptions.h"

#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Korvex;

using KorvexTest::ReadFile;
using KorvexTest::WriteFile;

namespace {

// Every property away from its default.
void setEverything(TOptions &o)
{
    o.App.IntType = TInterfaceType::itSDI;
    o.App.OneInstance = true;
    o.App.FileNotifyType = TFileChangedAction::fcaPromptReload;
    // The angle brackets make the saved Theme need XML escaping; roundTripsEveryGroup looks for
    // the escaped form "Dark &lt;night&gt;".
    o.App.Theme = "Dark <night>";
    // A four-digit value lets everyTruncationKeepsWhatWasRead tell a whole value (1049) from one
    // cut short ("10").
    o.App.Language = 1049;
    o.App.SetTopMost(true);
    o.App.FormState = TWindowState::wsMaximized;
    o.App.SetAlwaysShowTabs(true);
    o.App.RestoreSession = false;
    o.Editor.SetViewAllChars(true);
    o.Editor.DateTimeFormat = "yyyy-MM-dd 'at' HH:mm";
    o.Run.SaveAction = TRunSaveAction::rsaNoPrompt;
    o.Export.ExtCopyAsText = true;
    o.Export.ExtCreateFragment = true;
    o.Codepage.Auto = false;
    o.Codepage.Default = 1251;
    o.Codepage.Console = 866;
    o.Codepage.UserList = {"Cyrillic (Windows)", "DOS 866"};
    o.Codepage.ConvertPreview = true;
    // The braced lists set the flags of each group in order; AnyLayout is set on its own below for
    // both groups, so every flag that compareEverything checks ends up true.
    o.Search = {true, true, true, true, true, true, true, true};
    o.FileSearch = {true, true, true, true, true, true, TWhereSearch::wsOpen};
    o.Search.AnyLayout = o.FileSearch.AnyLayout = true;
    // The ampersand and both kinds of quote must be escaped as &amp;, &quot; and &apos;;
    // roundTripsEveryGroup checks the Item0 and Item1 text for this.
    o.Explorer.SetFavoriteFolders({"/home/me/R&D", "/tmp/\"quoted\" 'x'"});
    o.Print.Mode = TPrintMode::pmResizeToWidth;
    o.Print.MaxPages = 7;
    o.Sort.Direction = TSortDirection::sdDescend;
    o.Sort.IgnoreCase = true;
    o.Sort.RemoveDublicates = true;
    // Spell.SetAuto(true) below switches word wrap off (see wordWrapAndAutoSpellExcludeEachOther),
    // which is why WordWrap is never set here but is still compared.
    o.Autocorrect.SetEnable(true);
    o.Autocorrect.SetIgnoreCase(true);
    o.Autocorrect.SetMaintainCase(true);
    o.Spell.SpellChecker = TSpellChecker::scAspell;
    o.Spell.StdDictionary = "/usr/share/dict/words";
    o.Spell.ASpellDictionaries = {"en_GB", "ru"};
    o.Spell.FromCursor = o.Spell.IgnoreNum = o.Spell.IgnoreCase = o.Spell.IgnoreSingleChars = o.Spell.Grammar = true;
    o.Spell.SetAuto(true);
    o.Spell.CheckAttributes = {"Comment"};
    o.CharTable.ToClipboard = true;
    o.Customize.SetLargeIcons(true);
    o.Customize.SetShowHints(true);
}

// QCOMPARE returns from this helper on the first mismatch and the calling test is still marked
// failed, so later fields are not checked after a failure.
void compareEverything(const TOptions &a, const TOptions &b)
{
    QCOMPARE(a.App.IntType, b.App.IntType);
    QCOMPARE(a.App.OneInstance, b.App.OneInstance);
    QCOMPARE(a.App.FileNotifyType, b.App.FileNotifyType);
    QCOMPARE(a.App.Theme, b.App.Theme);
    QCOMPARE(a.App.Language, b.App.Language);
    QCOMPARE(a.App.TopMost(), b.App.TopMost());
    QCOMPARE(a.App.FormState, b.App.FormState);
    QCOMPARE(a.App.AlwaysShowTabs(), b.App.AlwaysShowTabs());
    QCOMPARE(a.App.RestoreSession, b.App.RestoreSession);
    QCOMPARE(a.Editor.WordWrap(), b.Editor.WordWrap());
    QCOMPARE(a.Editor.ViewAllChars(), b.Editor.ViewAllChars());
    QCOMPARE(a.Editor.DateTimeFormat, b.Editor.DateTimeFormat);
    QCOMPARE(a.Run.SaveAction, b.Run.SaveAction);
    QCOMPARE(a.Export.ExtCopyAsText, b.Export.ExtCopyAsText);
    QCOMPARE(a.Export.ExtCreateFragment, b.Export.ExtCreateFragment);
    QCOMPARE(a.Codepage.Auto, b.Codepage.Auto);
    QCOMPARE(a.Codepage.Default, b.Codepage.Default);
    QCOMPARE(a.Codepage.Console, b.Codepage.Console);
    QCOMPARE(a.Codepage.UserList, b.Codepage.UserList);
    QCOMPARE(a.Codepage.ConvertPreview, b.Codepage.ConvertPreview);
    const TSearchOptions &s = a.Search, &t = b.Search;
    // Each group's flags are compared as one list, so a failure prints the whole group at once.
    QCOMPARE(QList<bool>({s.CaseSensitive, s.FromCaret, s.WholeWords, s.RegExp, s.ReplaceShowCount, s.OutputNewTab,
                          s.Backwards, s.EscapeSequ, s.AnyLayout}),
             QList<bool>({t.CaseSensitive, t.FromCaret, t.WholeWords, t.RegExp, t.ReplaceShowCount, t.OutputNewTab,
                          t.Backwards, t.EscapeSequ, t.AnyLayout}));
    const TFileSearchOptions &f = a.FileSearch, &g = b.FileSearch;
    QCOMPARE(QList<bool>({f.CaseSensitive, f.WholeWords, f.RegExp, f.Recursive, f.OutputNewTab, f.GroupByFile,
                          f.AnyLayout}),
             QList<bool>({g.CaseSensitive, g.WholeWords, g.RegExp, g.Recursive, g.OutputNewTab, g.GroupByFile,
                          g.AnyLayout}));
    QCOMPARE(f.Where, g.Where);
    QCOMPARE(a.Explorer.FavoriteFolders(), b.Explorer.FavoriteFolders());
    QCOMPARE(a.Print.Mode, b.Print.Mode);
    QCOMPARE(a.Print.MaxPages, b.Print.MaxPages);
    QCOMPARE(a.Sort.Direction, b.Sort.Direction);
    QCOMPARE(a.Sort.IgnoreCase, b.Sort.IgnoreCase);
    QCOMPARE(a.Sort.RemoveDublicates, b.Sort.RemoveDublicates);
    QCOMPARE(a.Autocorrect.Enable(), b.Autocorrect.Enable());
    QCOMPARE(a.Autocorrect.IgnoreCase(), b.Autocorrect.IgnoreCase());
    QCOMPARE(a.Autocorrect.MaintainCase(), b.Autocorrect.MaintainCase());
    const TSpellOptions &p = a.Spell, &q = b.Spell;
    QCOMPARE(p.SpellChecker, q.SpellChecker);
    QCOMPARE(p.StdDictionary, q.StdDictionary);
    QCOMPARE(p.ASpellDictionaries, q.ASpellDictionaries);
    QCOMPARE(QList<bool>({p.FromCursor, p.IgnoreNum, p.IgnoreCase, p.IgnoreSingleChars, p.Grammar, p.Auto()}),
             QList<bool>({q.FromCursor, q.IgnoreNum, q.IgnoreCase, q.IgnoreSingleChars, q.Grammar, q.Auto()}));
    QCOMPARE(p.CheckAttributes, q.CheckAttributes);
    QCOMPARE(a.CharTable.ToClipboard, b.CharTable.ToClipboard);
    QCOMPARE(a.Customize.LargeIcons(), b.Customize.LargeIcons());
    QCOMPARE(a.Customize.ShowHints(), b.Customize.ShowHints());
}

// Expected start of every file this storage writes: a UTF-8 declaration followed by the root
// element. Tests also put it in front of handwritten bodies.
const QByteArray Header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration>\n";

} // namespace

class tst_Options : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // The Quorant/Korvex subfolders do not exist inside the temporary folder before the first
    // Flush.
    QString file(const QString &name = "options.xml") const { return dir.filePath("Quorant/Korvex/" + name); }

private slots:
    // Test mode points QStandardPaths at test locations, so the user's real settings folders are
    // not used.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void roundTripsEveryGroup()
    {
        // Written, flushed, then read by a second storage that has its own Reload, so the values
        // really pass through the file and not through memory.
        TOptions written;
        setEverything(written);
        TAppXmlStorage storage("Configuration");
        storage.SetFileName(file()); // folders are created by the write
        written.SaveSettings(storage);
        QVERIFY(storage.Flush().ok);

        TAppXmlStorage again("Configuration");
        again.SetFileName(file());
        QVERIFY(again.Reload());
        TOptions read;
        read.LoadSettings(again);
        compareEverything(written, read);

        // Beyond values, the text layout is fixed: two-space indentation, TRUE/FALSE for booleans,
        // enum names for enums, and lists as Count plus Item0, Item1 and so on.
        const QByteArray xml = ReadFile(file());
        QVERIFY(xml.startsWith(Header));
        for (const char *piece :
             {"  <App>\n    <IntType>itSDI</IntType>\n    <OneInstance>TRUE</OneInstance>\n",
              "<FileNotifyType>fcaPromptReload</FileNotifyType>", "<Theme>Dark &lt;night&gt;</Theme>",
              "<WordWrap>FALSE</WordWrap>", "<Where>wsOpen</Where>", "<Item0>/home/me/R&amp;D</Item0>",
              "<Item1>/tmp/&quot;quoted&quot; &apos;x&apos;</Item1>", "<Count>2</Count>", "<Mode>pmResizeToWidth</Mode>",
              "<SpellChecker>scAspell</SpellChecker>", "<CharTable>\n    <ToClipboard>TRUE</ToClipboard>",
              "<Customize>\n    <LargeIcons>TRUE</LargeIcons>\n    <ShowHints>TRUE</ShowHints>\n  </Customize>\n"})
            QVERIFY2(xml.contains(piece), piece);
    }

    void writesDefaultsOfEveryProperty()
    {
        TOptions defaults;
        // The storage has no file name, so SaveSettings only fills the in-memory tree, which is
        // then inspected directly.
        TAppXmlStorage storage("Configuration");
        defaults.SaveSettings(storage);
        QStringList groups = storage.ElementNames({});
        // Groups appear in the order SaveSettings writes them, including Encrypt, which
        // setEverything never touches.
        QCOMPARE(groups, QStringList({"App", "Editor", "Run", "Export", "Codepage", "Search", "FileSearch", "Explorer",
                                      "Print", "Sort", "Autocorrect", "Spell", "CharTable", "Encrypt", "Customize"}));
        QCOMPARE(storage.ElementNames("App"), QStringList({"IntType", "OneInstance", "FileNotifyType", "Theme",
                                                           "Language", "TopMost", "FormState", "AlwaysShowTabs",
                                                           "RestoreSession"}));
        // The element exists with empty text, so the empty default is returned instead of the
        // fallback "x".
        QCOMPARE(storage.ReadString("App\\Theme", "x"), QString());
        // The last session is reopened unless the user switches it off.
        QCOMPARE(storage.ReadString("App\\RestoreSession"), QString("TRUE"));
        // An empty favourites list is still written, as a Count of 0 with no items.
        QCOMPARE(storage.ReadString("Explorer\\FavoriteFolders\\Count"), QString("0"));
        QCOMPARE(storage.ReadStringList("Spell\\CheckAttributes", QStringList()),
                 QStringList({"Comment", "Text", "String", "Documentation"}));
        QCOMPARE(storage.ReadInteger("Codepage\\Default", -1), AnsiText::SystemCodepage());
        // Detection is on unless a stored value says otherwise.
        QCOMPARE(storage.ReadString("Codepage\\Auto"), QString("TRUE"));
        // Overwriting the stored default and loading again shows that the stored value beats the
        // default of true.
        storage.WriteString("Codepage\\Auto", "FALSE");
        TOptions stored;
        stored.LoadSettings(storage);
        QVERIFY(!stored.Codepage.Auto);
    }

    void listShrinkDeletesSurplusItems()
    {
        TAppXmlStorage storage("MRU");
        // Three items and then one: the second write must remove Item1 and Item2, not just change
        // Count.
        storage.WriteStringList("cbSearchText", {"a", "b", "c"});
        storage.WriteStringList("cbSearchText", {"z"});
        QCOMPARE(storage.ElementNames("cbSearchText"), QStringList({"Count", "Item0"}));
        QCOMPARE(storage.ReadStringList("cbSearchText", QStringList()), QStringList({"z"}));
        // An empty list leaves only Count behind.
        storage.WriteStringList("cbSearchText", {});
        QCOMPARE(storage.ElementNames("cbSearchText"), QStringList({"Count"}));
    }

    void readsValues_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("oneInstance");
        // intType holds the enum as an int; the rows show itSDI as 1 and itMDI as 0.
        QTest::addColumn<int>("intType");
        QTest::addColumn<int>("maxPages");
        QTest::addColumn<QStringList>("userList");
        // Start values: OneInstance true, itSDI, MaxPages 5, UserList {"keep"}.
        QTest::newRow("missing elements keep values") << QByteArray() << true << 1 << 5 << QStringList{"keep"};
        QTest::newRow("YES and names in any case")
            << QByteArray("<App><OneInstance>no</OneInstance><IntType>ITMDI</IntType></App>") << false << 0 << 5
            << QStringList{"keep"};
        QTest::newRow("Y / N") << QByteArray("<App><OneInstance>N</OneInstance></App>") << false << 1 << 5
                               << QStringList{"keep"};
        QTest::newRow("unknown values keep")
            << QByteArray("<App><OneInstance>maybe</OneInstance><IntType>itTabbed</IntType></App>"
                          "<Print><MaxPages>lots</MaxPages></Print>"
                          "<Codepage><UserList><Count>x</Count></UserList></Codepage>")
            << true << 1 << 5 << QStringList{"keep"};
        QTest::newRow("list present is replaced")
            << QByteArray("<Codepage><UserList><Count>2</Count><Item0>A</Item0><Item1>B &amp; C</Item1>"
                          "</UserList></Codepage>")
            << true << 1 << 5 << QStringList{"A", "B & C"};
        QTest::newRow("empty list element clears")
            << QByteArray("<Codepage><UserList/></Codepage>") << true << 1 << 5 << QStringList{};
        // The huge Count is not trusted as written: the result is the one stored item followed by
        // one empty string.
        QTest::newRow("hostile count")
            << QByteArray("<Codepage><UserList><Count>2000000000</Count><Item0>A</Item0></UserList></Codepage>")
            << true << 1 << 5 << QStringList{"A", ""};
    }
    void readsValues()
    {
        QFETCH(QByteArray, body);
        // Each row's body is wrapped in Header and the closing root tag, so every row is a
        // well-formed file.
        WriteFile(dir.filePath("values.xml"), Header + body + "</Configuration>\n");
        TAppXmlStorage storage("Configuration");
        storage.SetFileName(dir.filePath("values.xml"));
        // LoadError is printed if the file fails to parse.
        QVERIFY2(storage.Reload(), qPrintable(storage.LoadError()));
        TOptions o;
        // Values that differ from the defaults are set before loading, so the rows can tell a
        // value that was kept from one that was replaced.
        o.App.OneInstance = true;
        o.App.IntType = TInterfaceType::itSDI;
        o.Print.MaxPages = 5;
        o.Codepage.UserList = {"keep"};
        o.LoadSettings(storage);
        QTEST(o.App.OneInstance, "oneInstance");
        QTEST(int(o.App.IntType), "intType");
        QTEST(o.Print.MaxPages, "maxPages");
        QTEST(o.Codepage.UserList, "userList");
    }

    // A short list never stored stays unwritten, so that a later start still sees a
    // first start; a stored one, even empty, is kept and written back.
    void userListStoredOnceSet()
    {
        TOptions fresh;
        TAppXmlStorage storage("Configuration");
        fresh.SaveSettings(storage);
        // ConvertPreview in the same group shows that Codepage was written and only UserList was
        // left out.
        QVERIFY(!storage.PathExists("Codepage\\UserList"));
        QVERIFY(storage.PathExists("Codepage\\ConvertPreview"));

        // Writing an empty list counts as storing it: after loading, UserListStored is set, and
        // the next save writes Count 0.
        storage.WriteStringList("Codepage\\UserList", {});
        TOptions read;
        read.LoadSettings(storage);
        QVERIFY(read.Codepage.UserListStored);
        QCOMPARE(read.Codepage.UserList, QStringList());
        TAppXmlStorage again("Configuration");
        read.SaveSettings(again);
        QCOMPARE(again.ReadString("Codepage\\UserList\\Count"), QString("0"));
    }

    // The favourite folders' test: one folder however its trailing separator or
    // dots are written, two when the letter case differs; the settings change
    // only when the list does.
    void favoriteFolders()
    {
        TFavoriteFolders folders({"/home/me/Work", "/tmp"});
        QCOMPARE(folders.IndexOf("/home/me/Work/"), 0);
        // Paths are compared after "x/.." is resolved and a trailing separator is ignored, but
        // with letter case kept.
        QCOMPARE(folders.IndexOf("/home/me/x/../Work"), 0);
        QCOMPARE(folders.IndexOf("/home/me/work"), -1);
        QCOMPARE(folders.IndexOf("/TMP"), -1);
        // A parent of a stored folder does not count as a match.
        QCOMPARE(folders.IndexOf("/home/me"), -1);
        QCOMPARE(folders.IndexOf(""), -1);
        // Add returns false when the folder is already present, so "/tmp/" is refused while "/Tmp"
        // is added.
        QVERIFY(!folders.Add("/tmp/"));
        QVERIFY(folders.Add("/Tmp"));
        QVERIFY(folders.Add("/srv"));
        // Remove follows the same case-sensitive test, so only the exact "/home/me/Work" is
        // removed.
        QVERIFY(!folders.Remove("/HOME/me/work"));
        QVERIFY(folders.Remove("/home/me/Work"));
        QVERIFY(folders.Remove("/Tmp"));
        QCOMPARE(folders.Folders(), QStringList({"/tmp", "/srv"}));

        TOptions o;
        QSignalSpy changed(&o, &TOptions::FavoriteFoldersChanged);
        folders.Store(&o);
        QCOMPARE(TFavoriteFolders::Load(&o).Folders(), QStringList({"/tmp", "/srv"}));
        // Storing the same list again emits nothing, which leaves exactly one signal.
        folders.Store(&o);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toBool(), false); // the user's change: published to the others
    }

    void damagedFileIsKeptUntilSettingsAreSaved()
    {
        const QString path = dir.filePath("damaged.xml");
        // The file breaks off inside the Language value "10", after Theme was complete.
        const QByteArray damaged = Header + "<App><Theme>Blue</Theme><Language>10";
        WriteFile(path, damaged);
        TAppXmlStorage storage("Configuration");
        storage.SetFileName(path);
        // Reload reports failure but still leaves the part read before the break, which
        // LoadSettings then uses.
        QVERIFY(!storage.Reload());
        QVERIFY(!storage.LoadError().isEmpty());
        TOptions o;
        o.LoadSettings(storage);
        // What was read before the damage counts; the value cut short does not.
        QCOMPARE(o.App.Theme, QStringLiteral("Blue"));
        QCOMPARE(o.App.Language, 0);

        o.Explorer.SetFavoriteFolders({"/x"});
        // Saving only the favourites for sync refuses to touch a damaged file; the bytes on disk
        // stay exactly as they were.
        QVERIFY(!o.SaveFavoriteFoldersForSync(storage));
        QCOMPARE(ReadFile(path), damaged);

        // A full save replaces the damaged file, but first keeps its bytes in a ".damaged" copy
        // beside it.
        o.SaveSettings(storage);
        QVERIFY(storage.Flush().ok);
        QCOMPARE(ReadFile(path + ".damaged"), damaged);
        // The rewritten file now parses, with the new favourites and the Theme saved from the
        // partial read.
        QVERIFY(storage.Reload());
        QCOMPARE(storage.ReadStringList("Explorer\\FavoriteFolders", QStringList()), QStringList{"/x"});
        QCOMPARE(storage.ReadString("App\\Theme"), QStringLiteral("Blue"));

        // A second damaged start keeps the first copy and adds a numbered one;
        // reading the same damage again does not copy it twice.
        const QByteArray second = Header + "<App><Theme>Green</Th";
        WriteFile(path, second);
        QVERIFY(!storage.Reload());
        // ".damaged" already exists, so the copy of the second damage gets the suffix ".1".
        QVERIFY(storage.KeepDamagedCopy().ok);
        QCOMPARE(storage.DamagedCopy(), path + ".damaged.1");
        // Reloading the same damage and flushing again must not produce a third copy.
        QVERIFY(!storage.Reload());
        QVERIFY(storage.Flush().ok);
        QCOMPARE(ReadFile(path + ".damaged"), damaged);
        QCOMPARE(ReadFile(path + ".damaged.1"), second);
        QVERIFY(!QFile::exists(path + ".damaged.2"));
    }

    // A file cut anywhere gives every value either as written or as its default,
    // never half a value ("10" of "1049"); cut after the last value, nothing is lost.
    void everyTruncationKeepsWhatWasRead()
    {
        TOptions written;
        setEverything(written);
        TAppXmlStorage storage("Configuration");
        storage.SetFileName(dir.filePath("full.xml"));
        written.SaveSettings(storage);
        QVERIFY(storage.Flush().ok);
        const QByteArray full = ReadFile(dir.filePath("full.xml"));
        const TOptions defaults;
        const QString cut = dir.filePath("cut.xml");
        int restored = 0;
        // Cuts end before the root's closing tag is whole: one after it leaves a sound file.
        for (qsizetype n = 1; n < full.trimmed().size(); n += 3) {
            WriteFile(cut, full.left(n));
            TAppXmlStorage damaged("Configuration");
            damaged.SetFileName(cut);
            // Every cut must fail to load, whatever partial tree it leaves.
            QVERIFY(!damaged.Reload());
            TOptions o;
            o.LoadSettings(damaged);
            // Each checked value is either the default or the written one, never a value cut
            // short.
            QVERIFY(o.App.Theme == defaults.App.Theme || o.App.Theme == written.App.Theme);
            QVERIFY2(o.App.Language == 0 || o.App.Language == 1049, qPrintable(QString::number(o.App.Language)));
            QVERIFY(o.Print.MaxPages == defaults.Print.MaxPages || o.Print.MaxPages == 7);
            QVERIFY(o.Editor.DateTimeFormat.isEmpty() || o.Editor.DateTimeFormat == written.Editor.DateTimeFormat);
            QVERIFY(o.Spell.StdDictionary.isEmpty() || o.Spell.StdDictionary == written.Spell.StdDictionary);
            // now counts how many of four written values were restored; it must never fall as the
            // cut grows and must reach 4 by the end.
            const int now = int(o.App.Theme == written.App.Theme) + int(o.App.Language == 1049)
                + int(o.Print.MaxPages == 7) + int(o.Spell.StdDictionary == written.Spell.StdDictionary);
            QVERIFY(now >= restored); // a longer piece never knows less
            restored = now;
        }
        QCOMPARE(restored, 4);
        // Cutting at the last "</" removes only the root's closing tag: loading fails, yet every
        // value is present.
        WriteFile(cut, full.left(full.lastIndexOf("</")));
        TAppXmlStorage nearlyWhole("Configuration");
        nearlyWhole.SetFileName(cut);
        QVERIFY(!nearlyWhole.Reload());
        TOptions o;
        o.LoadSettings(nearlyWhole);
        compareEverything(o, written);
    }

    void readsOldFilesInTheAnsiCodepage()
    {
        const QByteArray saved = qgetenv("KORVEX_ANSI_CODEPAGE");
        // The environment variable fixes the single-byte codepage AnsiText uses to 1251; the scope
        // guard puts the old value back even if a check returns early.
        qputenv("KORVEX_ANSI_CODEPAGE", "1251");
        auto restore = qScopeGuard([&] { qputenv("KORVEX_ANSI_CODEPAGE", saved); });
        const QString text = QString::fromUtf8("Тема – №");
        const QString path = dir.filePath("old.xml");
        // The file claims iso-8859-1 and uses CRLF line ends, but its Theme bytes are encoded in
        // the ANSI codepage.
        WriteFile(path, "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Configuration>\r\n  <App>\r\n    <Theme>"
                           + AnsiText::Encode(text) + "</Theme>\r\n  </App>\r\n</Configuration>\r\n");
        TAppXmlStorage storage("Configuration");
        storage.SetFileName(path);
        QVERIFY2(storage.Reload(), qPrintable(storage.LoadError()));
        // One byte per character shows the Theme text really was stored in a single-byte encoding.
        QCOMPARE(AnsiText::Encode(text).size(), text.size());
        // The text is read back correctly, so it was decoded with the ANSI codepage rather than
        // the encoding the file declares.
        QCOMPARE(storage.ReadString("App\\Theme"), text);
        // Flushing rewrites the file as UTF-8, starting with Header.
        QVERIFY(storage.Flush().ok);
        QVERIFY(ReadFile(path).startsWith(Header));
        QVERIFY(ReadFile(path).contains(text.toUtf8()));
    }

    void valuesSurviveTheFile_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("escapes") << "a & b < c > d \" e ' f";
        // Bare CR, bare LF and CRLF must all come back unchanged, not be normalised.
        QTest::newRow("line ends") << "one\r\ntwo\nthree\r";
        QTest::newRow("blanks") << "  padded  ";
        // The emoji is outside the Basic Multilingual Plane, so it is a surrogate pair in QString.
        QTest::newRow("unicode") << QString::fromUtf8("日本 😀");
    }
    void valuesSurviveTheFile()
    {
        QFETCH(QString, value);
        TAppXmlStorage storage("MRU");
        storage.SetFileName(dir.filePath("mru.xml"));
        storage.WriteStringList("cbFind", {value});
        QVERIFY(storage.Flush().ok);
        TAppXmlStorage again("MRU");
        again.SetFileName(dir.filePath("mru.xml"));
        QVERIFY(again.Reload());
        QCOMPARE(again.ReadStringList("cbFind", QStringList()), QStringList{value});
    }

    void elementNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "acFileOpen" << "acFileOpen";
        QTest::newRow("dotted") << "frmProject.ColumnFilename" << "frmProject.ColumnFilename";
        // Each character that may not appear in an XML name becomes '_': the space, the '&' and
        // the space give three underscores, while dots are kept.
        QTest::newRow("blank and amp") << "Search & Replace" << "Search___Replace";
        QTest::newRow("leading digit") << "1st" << "_st";
        // An empty name still becomes a legal one-character name.
        QTest::newRow("empty") << "" << "_";
    }
    void elementNames()
    {
        QFETCH(QString, text);
        QTEST(TAppXmlStorage::ElementName(text), "name");
    }

    void wordWrapAndAutoSpellExcludeEachOther()
    {
        TOptions o;
        QSignalSpy wrap(&o, &TOptions::WordWrapChanged);
        QSignalSpy spell(&o, &TOptions::SpellAutoChanged);
        // Wrap on (first signal); auto spell then switches wrap off (second signal); wrap on again
        // switches auto spell off (third signal).
        o.Editor.SetWordWrap(true);
        o.Spell.SetAuto(true);
        QVERIFY(!o.Editor.WordWrap());
        QVERIFY(o.Spell.Auto());
        o.Editor.SetWordWrap(true);
        QVERIFY(!o.Spell.Auto());
        QCOMPARE(wrap.size(), 3);
        QCOMPARE(wrap.last().at(0).toBool(), true);
        QCOMPARE(spell.last().at(0).toBool(), false);
    }

    // The favourites are written under the top-level FavoriteFolders and under
    // Explorer\FavoriteFolders, so a second instance can pick them up from the file.
    void favouriteFoldersAreKeptTwiceAndSynchronised()
    {
        const QString path = dir.filePath("sync.xml");
        TOptions first;
        TAppXmlStorage storage("Configuration");
        storage.SetFileName(path);
        first.SaveSettings(storage);
        QSignalSpy changed(&first, &TOptions::FavoriteFoldersChanged);
        first.Explorer.SetFavoriteFolders({"/a&b", "/c"});
        QCOMPARE(changed.size(), 1);
        // false marks a change made by the user, which is to be passed on to the other instances.
        QCOMPARE(changed.last().at(0).toBool(), false);
        QVERIFY(first.SaveFavoriteFoldersForSync(storage));

        TOptions second;
        TAppXmlStorage other("Configuration");
        other.SetFileName(path);
        QSignalSpy reloaded(&second, &TOptions::FavoriteFoldersChanged);
        // The second instance reads the list straight from the file through its own storage.
        second.ReloadFavoriteFolders(other);
        QCOMPARE(second.Explorer.FavoriteFolders(), QStringList({"/a&b", "/c"}));
        QCOMPARE(reloaded.size(), 1);
        QCOMPARE(reloaded.last().at(0).toBool(), true); // no echo back to the others

        // After a full save, both copies of the list in the file hold the same folders.
        first.SaveSettings(storage);
        QVERIFY(storage.Flush().ok);
        QVERIFY(other.Reload());
        QCOMPARE(other.ReadStringList("FavoriteFolders", QStringList()), QStringList({"/a&b", "/c"}));
        QCOMPARE(other.ReadStringList("Explorer\\FavoriteFolders", QStringList()), QStringList({"/a&b", "/c"}));
    }

    void assignCopiesEverything()
    {
        TOptions source;
        setEverything(source);
        TOptions copy;
        copy.Assign(source);
        compareEverything(source, copy);
    }

    void otherStoredValuesSurviveASettingsSave()
    {
        const QString path = dir.filePath("other.xml");
        TAppXmlStorage storage("Configuration");
        storage.SetFileName(path);
        // Keys that TOptions does not own, including a dotted name at the top level, are written
        // before the settings save and must still be there after it.
        storage.WriteString("ShortCuts\\acFileOpen\\Main", "Ctrl+O");
        storage.WriteInteger("frmProject.ColumnFilename", 150);
        storage.WriteString("Toolbars\\tbStandart\\DockedTo", "+");
        TOptions().SaveSettings(storage);
        QVERIFY(storage.Flush().ok);
        QVERIFY(storage.Reload());
        QCOMPARE(storage.ReadString("ShortCuts\\acFileOpen\\Main"), QString("Ctrl+O"));
        QCOMPARE(storage.ReadInteger("frmProject.ColumnFilename", 0), 150);
        // Forward slashes are accepted as path separators as well as backslashes.
        QCOMPARE(storage.ReadString("Toolbars/tbStandart/DockedTo"), QString("+"));
        // Deleting a subtree removes only that branch; its parent Toolbars stays.
        storage.DeleteSubTree("Toolbars\\tbStandart");
        QVERIFY(!storage.PathExists("Toolbars\\tbStandart"));
        QVERIFY(storage.PathExists("Toolbars"));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, since nothing here needs widgets.
QTEST_GUILESS_MAIN(tst_Options)
#include "tst_Options.moc"
