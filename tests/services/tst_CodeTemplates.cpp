/*
 * Tests the code template services: parsing and writing template library text, decoding library
 * files as UTF-8 or a legacy code page, importing templates under renamed duplicates, validating
 * templates, finding the template name before the caret, expanding a body with indent, selection
 * and macros, and merging data folders. Each data-driven test has a _data function that builds
 * rows and a test function that fetches them. Template lists are compared through describe, so a
 * failing comparison prints both sides as readable text. initTestCase turns on QStandardPaths test
 * mode before any test runs.
 */
#include "services/CodeTemplates.h"
#include "services/DataFiles.h"
#include "services/QNAutoComplete.h"
#include "tools/ParameterMacros.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Korvex;

// Lets TCodeTemplates serve as a QTest column type, which addColumn and QFETCH require.
Q_DECLARE_METATYPE(Korvex::TCodeTemplates)

namespace {

// Builds a template from its fields in the order name, description, body, to keep data rows short.
TCodeTemplate tpl(const QString &name, const QString &description, const QStringList &body)
{
    return TCodeTemplate{name, description, body};
}

// Flattens templates into one string so QCOMPARE can print both sides on a mismatch; each template
// becomes {name|description|body}, with body lines joined by a literal backslash-n, so the body
// {"x","y"} prints as x\ny.
QString describe(const TCodeTemplates &templates)
{
    QStringList parts;
    for (const TCodeTemplate &t : templates)
        parts << QStringLiteral("{%1|%2|%3}").arg(t.Name, t.Description, t.Body.join(QStringLiteral("\\n")));
    return parts.join(QLatin1Char(' '));
}

// Creates any missing parent folders before writing. A failed QVERIFY here returns only from this
// helper: the test is marked failed but the caller keeps running.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class tst_CodeTemplates : public QObject {
    Q_OBJECT

private slots:
    // Test mode moves standard locations into test folders, so nothing here reads or writes the
    // user's real settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void parse_data();
    void parse();
    void header_data();
    void header();
    void roundTrip();
    void legacyLibrary();
    void importAppendsZeros();
    void check_data();
    void check();
    void nameBeforeCaret_data();
    void nameBeforeCaret();
    void expand_data();
    void expand();
    void selectionKeepsItsMacros();
    void dataFoldersShadowAndSort();
};

// The expected values show the library format: a header line, the body lines, then one empty line
// that ends each template and is not part of its body.
void tst_CodeTemplates::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TCodeTemplates>("expected");

    QTest::newRow("separator dropped") << "[a | A]\r\nx\r\ny\r\n\r\n[b | B]\r\nz\r\n\r\n"
                                       << TCodeTemplates{tpl("a", "A", {"x", "y"}), tpl("b", "B", {"z"})};
    // The final template may end with neither an empty line nor a line break and still keeps its
    // last line.
    QTest::newRow("last template without empty line keeps its last line")
        << "[a | A]\r\nx\r\n\r\n[b | B]\r\nz" << TCodeTemplates{tpl("a", "A", {"x"}), tpl("b", "B", {"z"})};
    QTest::newRow("last line ended by a break only") << "[b | B]\r\nz\r\n" << TCodeTemplates{tpl("b", "B", {"z"})};
    // The text has five line breaks after the header, giving the lines x, "", "", "". Only the one
    // separator line is dropped, which leaves x, "", "".
    QTest::newRow("exactly one empty line dropped")
        << "[a | A]\nx\n\n\n\n" << TCodeTemplates{tpl("a", "A", {"x", "", ""})};
    QTest::newRow("empty lines inside kept") << "[a | A]\nx\n\ny\n\n" << TCodeTemplates{tpl("a", "A", {"x", "", "y"})};
    QTest::newRow("leading empty lines read as written")
        << "[a | A]\r\n\r\n\r\nx\r\n\r\n" << TCodeTemplates{tpl("a", "A", {"", "", "x"})};
    // A lone CR, a lone LF and a CRLF each end a line.
    QTest::newRow("mixed breaks") << "[a | A]\rx\ny\r\n\r\n" << TCodeTemplates{tpl("a", "A", {"x", "y"})};
    // A header that follows a header directly ends the previous template with an empty body.
    QTest::newRow("empty body") << "[a | A]\r\n\r\n[b | B]\r\n[c | C]"
                                << TCodeTemplates{tpl("a", "A", {}), tpl("b", "B", {}), tpl("c", "C", {})};
    // Text whose first line is not a header yields no templates at all, even if headers follow
    // later.
    QTest::newRow("first line not a header") << "text\r\n[a | A]\r\nx\r\n\r\n" << TCodeTemplates{};
    QTest::newRow("empty text") << "" << TCodeTemplates{};
}

void tst_CodeTemplates::parse()
{
    QFETCH(QString, text);
    QFETCH(TCodeTemplates, expected);
    QCOMPARE(describe(ParseTemplateLibrary(text)), describe(expected));
}

// The rows show the header rules. A bar splits name from description only when blanks or tabs
// surround it; without such a bar, the first blank splits them; and only one closing bracket is
// removed.
void tst_CodeTemplates::header_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    QTest::newRow("bar without blanks is part of the name") << "[a|b]" << "a|b" << "";
    QTest::newRow("bar between blanks") << "[a | b]" << "a" << "b";
    // Tabs count as blanks around the bar, and of "b]]" only the last bracket is removed, leaving
    // "b]".
    QTest::newRow("tabs, a second bracket stays") << "[a\t|\tb]]" << "a" << "b]";
    QTest::newRow("name only") << "[a]" << "a" << "";
    QTest::newRow("no bar") << "[for loop over items]" << "for" << "loop over items";
    // A header without a closing bracket is still read.
    QTest::newRow("no closing bracket") << "[a | b c" << "a" << "b c";
    QTest::newRow("empty description") << "[a | ]" << "a" << "";
}

void tst_CodeTemplates::header()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QString gotName, gotDescription;
    ParseTemplateHeader(line, gotName, gotDescription);
    QCOMPARE(gotName, name);
    QCOMPARE(gotDescription, description);
}

// The templates cover leading and trailing empty body lines, an empty body, an empty description,
// brackets at the end of a name and a description, indentation, and non-ASCII text.
void tst_CodeTemplates::roundTrip()
{
    const TCodeTemplates templates{
        tpl("for", "for loop", {"for (|;;) {", "", "}"}),
        tpl("lead", "starts empty", {"", "", "x"}),
        tpl("trail", "ends empty", {"x", "", ""}),
        tpl("none", "", {}),
        tpl("br]", "ends in a bracket]", {"  indented", "\ttab"}),
        tpl("cyr", "Кириллица", {"привет <@date>"}),
    };
    const QString text = TemplateLibraryText(templates);
    // Written text uses CRLF breaks, a "[name | description]" header, and an empty line after each
    // template.
    QVERIFY(text.startsWith(QLatin1String("[for | for loop]\r\nfor (|;;) {\r\n\r\n}\r\n\r\n[lead")));
    QCOMPARE(describe(ParseTemplateLibrary(text)), describe(templates));

    QTemporaryDir dir;
    // The "sub" folder does not exist yet, so the write has to create it for the test to pass.
    const QString path = dir.filePath(QStringLiteral("sub/x.dci"));
    QVERIFY(WriteTemplateLibrary(path, templates).ok);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file carries no UTF-8 byte order mark and holds exactly the UTF-8 bytes of the library
    // text.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(bytes, text.toUtf8());
    // 1251 is the fallback code page. The file is valid UTF-8, so it reads back unchanged.
    const TTemplateLibraryRead read = ReadTemplateLibrary(path, 1251);
    QVERIFY2(read.Error.isEmpty(), qPrintable(read.Error));
    QCOMPARE(describe(read.Templates), describe(templates));
}

void tst_CodeTemplates::legacyLibrary()
{
    // "[и | д]" CR LF "ж" in Windows-1251: not UTF-8, so read in the legacy page.
    const QByteArray cp1251("[\xE8 | \xE4]\r\n\xE6\r\n\r\n");
    QCOMPARE(describe(ParseTemplateLibrary(DecodeTemplateLibrary(cp1251, 1251))),
             describe({tpl(QStringLiteral("и"), QStringLiteral("д"), {QStringLiteral("ж")})}));
    // Valid UTF-8 wins over the legacy page; a mark is skipped.
    QCOMPARE(DecodeTemplateLibrary(QByteArray("\xEF\xBB\xBF[\xD0\xB8]"), 1251), QStringLiteral("[и]"));

    QTemporaryDir dir;
    // A missing file yields no templates and an error text naming that file.
    const TTemplateLibraryRead missing = ReadTemplateLibrary(dir.filePath(QStringLiteral("none.dci")), 1251);
    QVERIFY(missing.Templates.isEmpty());
    QVERIFY(missing.Error.contains(QLatin1String("none.dci")));
}

// Name clashes are resolved by appending "0", and case is ignored when comparing names. On the
// first import, "A" clashes with "a" and becomes "A0", while "c" is new. On the second import, "A"
// becomes "A0", which is now taken, so it becomes "A00"; "c" becomes "c0".
void tst_CodeTemplates::importAppendsZeros()
{
    TCodeTemplates list{tpl("a", "first", {"1"}), tpl("b", "", {})};
    const TCodeTemplates other{tpl("A", "imported", {"2"}), tpl("c", "", {})};
    ImportTemplates(list, other);
    ImportTemplates(list, other);
    QStringList names;
    for (const TCodeTemplate &t : list)
        names << t.Name;
    QCOMPARE(names, (QStringList{"a", "b", "A0", "c", "A00", "c0"}));
    // Entry 4 is "A00"; a renamed template keeps the body it was imported with.
    QCOMPARE(list[4].Body, QStringList{"2"});
}

// An empty "mentions" value means no error is expected; otherwise the error text has to contain
// it.
void tst_CodeTemplates::check_data()
{
    QTest::addColumn<TCodeTemplates>("templates");
    QTest::addColumn<QString>("mentions");

    // A "[" that does not begin a body line is accepted.
    QTest::newRow("fine") << TCodeTemplates{tpl("a", "d e", {"x [y]", " [z"})} << "";
    QTest::newRow("blank in name") << TCodeTemplates{tpl("a b", "", {})} << "\"a b\"";
    QTest::newRow("tab in name") << TCodeTemplates{tpl("a\tb", "", {})} << "\"a\tb\"";
    QTest::newRow("empty name") << TCodeTemplates{tpl("", "", {"x"})} << "name";
    // A body line beginning with "[" would be read back as a header. The error names the template
    // and gives the line's 1-based number within its body.
    QTest::newRow("body line opens a header")
        << TCodeTemplates{tpl("ok", "", {}), tpl("arr", "", {"x", "[0] = 1"})} << "Line 2 of the template \"arr\"";
}

void tst_CodeTemplates::check()
{
    QFETCH(TCodeTemplates, templates);
    QFETCH(QString, mentions);
    const QString error = CheckTemplates(templates);
    if (mentions.isEmpty())
        QCOMPARE(error, QString());
    else
        QVERIFY2(error.contains(mentions), qPrintable(error));
}

// The name is the run of characters that ends at the caret, which is the end of the line. Blanks,
// tabs, parentheses, dots and braces stop the run, and letters of any script join it.
void tst_CodeTemplates::nameBeforeCaret_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");

    QTest::newRow("after blanks") << "    for" << "for";
    QTest::newRow("after a tab") << "\tfor" << "for";
    QTest::newRow("after a parenthesis") << "call(for" << "for";
    QTest::newRow("after a dot") << "obj.for" << "for";
    QTest::newRow("after a brace") << "{for" << "for";
    QTest::newRow("a letter joins the name") << "xfor" << "xfor";
    // When the character right before the caret is a stop character or a blank, there is no name.
    QTest::newRow("stop character before the caret") << "f(" << "";
    QTest::newRow("blank before the caret") << "for " << "";
    QTest::newRow("whole line") << "for" << "for";
    QTest::newRow("Cyrillic") << " цикл" << "цикл";
}

void tst_CodeTemplates::nameBeforeCaret()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    QCOMPARE(TQNAutoComplete::NameBeforeCaret(line), name);
}

// lineBeforeName is the text in front of the template name on its line; IndentFor turns it into
// the indent for the body's later lines. caret is the expected offset of the caret in the inserted
// text.
void tst_CodeTemplates::expand_data()
{
    QTest::addColumn<QStringList>("body");
    QTest::addColumn<QString>("lineBeforeName");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("lineBreak");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");

    const QStringList loop{"for (|;;) {", "\tbody", "}"};
    // The first line follows the name and gets no indent; later lines get the indent in front of
    // their own text. The caret 5 is where the bar stood in "for (".
    QTest::newRow("behind blanks") << loop << "        " << "" << "\r\n"
                                   << "for (;;) {\r\n        \tbody\r\n        }" << 5;
    QTest::newRow("behind tabs") << loop << "\t\t" << "" << "\n" << "for (;;) {\n\t\t\tbody\n\t\t}" << 5;
    // The indent keeps tabs and turns other characters into blanks, so "x=\t" gives two blanks and
    // a tab. The caret is 6: "a" and the break take 2 characters, the indent 3, and "b" 1.
    QTest::newRow("behind text") << QStringList{"a", "b|"} << "x=\t" << "" << "\n" << "a\n  \tb" << 6;
    // Without a marker the caret goes to the end of the text, here after all 3 characters.
    QTest::newRow("no marker: caret at the end")
        << QStringList{"x", "y"} << "" << "" << "\r" << "x\ry" << 3;
    // The selection replaces the marker, and the caret lands after it: 3 characters of "<b>" plus
    // 4 of "word" gives 7.
    QTest::newRow("selection at the marker") << QStringList{"<b>|</b>"} << "" << "word" << "\n" << "<b>word</b>" << 7;
    QTest::newRow("selection after a text without marker")
        << QStringList{"<br>"} << "" << "word" << "\n" << "<br>word" << 8;
    // Leading empty lines and one trailing empty line are dropped, so only "x" is inserted, with
    // the caret at 1.
    QTest::newRow("leading empty lines and final break left out")
        << QStringList{"", "", "x|", ""} << "  " << "" << "\n" << "x" << 1;
    // Empty lines inside the body get no indent.
    QTest::newRow("empty lines inside not indented")
        << QStringList{"a", "", "b"} << "  " << "" << "\n" << "a\n\n  b" << 6;
    // Only the first bar is the marker; a later bar is kept as text.
    QTest::newRow("second bar stays") << QStringList{"a|b|c"} << "" << "" << "\n" << "ab|c" << 1;
    // The macro is expanded after indenting: with the file name /tmp/a.txt the last line becomes a
    // tab followed by ".txt!".
    QTest::newRow("macro on the last line")
        << QStringList{"x|", "<@fileext>!"} << "\t" << "" << "\r\n" << "x\r\n\t.txt!" << 1;
}

void tst_CodeTemplates::expand()
{
    QFETCH(QStringList, body);
    QFETCH(QString, lineBeforeName);
    QFETCH(QString, selection);
    QFETCH(QString, lineBreak);
    QFETCH(QString, text);
    QFETCH(int, caret);
    // HasDocument and FileName are the context that the file macros read.
    TMacroContext context;
    context.HasDocument = true;
    context.FileName = QStringLiteral("/tmp/a.txt");
    const TTemplateInsertion result =
        TQNAutoComplete::Expand(tpl("t", "", body), TQNAutoComplete::IndentFor(lineBeforeName), selection, lineBreak,
                                [&](const QString &s) { return ExpandMacros(s, context); });
    QCOMPARE(result.Text, text);
    QCOMPARE(result.Caret, qsizetype(caret));
}

// The selection is inserted as written, while the template's own date macro is expanded.
void tst_CodeTemplates::selectionKeepsItsMacros()
{
    TMacroContext context;
    const auto macros = [&](const QString &s) { return ExpandMacros(s, context); };
    const TTemplateInsertion result =
        TQNAutoComplete::Expand(tpl("b", "", {"<b>|</b><!-- <@date> -->"}), QString(), QStringLiteral("<@date>"),
                                QStringLiteral("\n"), macros);
    const QString today = ExpandMacros(QStringLiteral("<@date>"), context);
    // If the macro did not expand, both sides would contain the same literal text and the
    // comparison below could not tell the two cases apart.
    QVERIFY(today != QLatin1String("<@date>"));
    QCOMPARE(result.Text, QStringLiteral("<b><@date></b><!-- %1 -->").arg(today));
    // The caret falls after "<b>" (3 characters) plus the 7-character selection.
    QCOMPARE(result.Caret, qsizetype(3 + 7));
}

// The folders are passed in priority order. A file present in both is listed once, with only the
// first folder's path. Names sort without regard to case (a, b, C, Sub). A subfolder present in
// both becomes one entry that holds both paths.
void tst_CodeTemplates::dataFoldersShadowAndSort()
{
    QTemporaryDir dir;
    const QString user = dir.filePath(QStringLiteral("user")), shipped = dir.filePath(QStringLiteral("shipped"));
    writeFile(user + QStringLiteral("/b.txt"), "user b");
    writeFile(user + QStringLiteral("/Sub/u.txt"), "u");
    writeFile(shipped + QStringLiteral("/b.txt"), "shipped b");
    writeFile(shipped + QStringLiteral("/a.txt"), "a");
    writeFile(shipped + QStringLiteral("/C.txt"), "c");
    writeFile(shipped + QStringLiteral("/Sub/s.txt"), "s");

    const QList<TDataFolderEntry> entries = ListDataFolders({user, shipped});
    QStringList names;
    for (const TDataFolderEntry &e : entries)
        names << e.Name;
    QCOMPARE(names, (QStringList{"a.txt", "b.txt", "C.txt", "Sub"}));
    QCOMPARE(entries[1].Paths, QStringList{QDir(user).absoluteFilePath(QStringLiteral("b.txt"))});
    QVERIFY(entries[3].IsFolder);
    QCOMPARE(entries[3].Paths.size(), 2);
    // Listing the two Sub paths merges u.txt and s.txt into 2 entries.
    QCOMPARE(ListDataFolders(entries[3].Paths).size(), 2);
}

// Creates a QCoreApplication without a GUI and runs the test object's slots.
QTEST_GUILESS_MAIN(tst_CodeTemplates)
#include "tst_CodeTemplates.moc"
