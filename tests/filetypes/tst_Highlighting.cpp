/*
 * Qt Test checks of the editor highlighting layer. Most tests build the highlighters with a
 * Registry, pick one with FindByName, install it on an off-screen QsciScintilla with
 * SetEditorHighlighter, force styling with colourise, and map the style at a byte position back to
 * an attribute name. Other tests cover the Default highlighter, theme settings reaching the editor
 * styles, fonts given by cell height, restyling after edits, an editor that outlives its
 * highlighters, file-type editor options, and the help keyword at the caret. Every test builds its
 * own objects, so no state passes between tests.
 */
#include "filetypes/QNEditorHighlighting.h"
#include "filetypes/QNFileTypeCommands.h"
#include "filetypes/QNFileTypes.h"
#include "filetypes/QNHighlighter.h"
#include "filetypes/QNHighlighters.h"
#include "filetypes/QNSynEditTheme.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTest>

namespace {

// One expected styled position: the first occurrence of needle (after skipping
// `skip` earlier ones) is coloured by the named attribute.
struct Probe {
    // A byte string looked up with indexOf in the UTF-8 sample, so only its first occurrence is
    // probed.
    QByteArray needle;
    // The expected attribute Name, compared as text with what attributeAt returns.
    QString attribute;
};

// owner is declared before hl, so it exists when CreateHighlighters receives it and is destroyed
// only after hl.
struct Registry {
    QObject owner;
    TQNHighlighters hl;
    Registry() { hl.RegisterAll(CreateHighlighters(&owner)); }
};

// SCI_GETSTYLEAT takes a byte position, not a character index, so callers pass offsets taken from
// UTF-8 byte arrays.
int styleAt(QsciScintilla &ed, long pos)
{
    return int(ed.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos));
}

void colourise(QsciScintilla &ed)
{
    // The range 0 to -1 styles the whole document at once. The editor is never shown, so without
    // this call the bytes could keep style 0 and every probe would fail.
    ed.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
}

// A negative attribute index means the style belongs to no attribute. The raw style number is
// returned as "<style N>" so a failed comparison shows which style was actually found.
QString attributeAt(QsciScintilla &ed, TQNHighlighter *h, long pos)
{
    const int a = h->AttributeOfStyle(styleAt(ed, pos));
    return a < 0 ? QStringLiteral("<style %1>").arg(styleAt(ed, pos)) : h->Attributes.at(a).Name;
}

} // namespace

// Registers the probe list with the meta-type system, which QTest::addColumn needs for a column of
// this type.
Q_DECLARE_METATYPE(QList<Probe>)

class tst_Highlighting : public QObject {
    Q_OBJECT

private slots:
    // One row per language. The row name doubles as the language name that the test looks up and
    // compares with LanguageName, so it must match exactly. Every sample is plain ASCII, so byte
    // offsets and character offsets agree.
    void everyLanguageColoursItsSample_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<Probe>>("probes");
        // The text is kept as a QByteArray so that indexOf yields byte offsets, the unit Scintilla
        // positions use.
        auto row = [](const char *language, const char *text, QList<Probe> probes) {
            QTest::newRow(language) << QString::fromLatin1(language) << QByteArray(text) << probes;
        };
        // Worked probe: "#include <stdio.h>\n" is 19 bytes, so "int" is found at byte 19 and must
        // carry Reserved Word. "{" first occurs after "main()", not inside the include line.
        row("C/C++", "#include <stdio.h>\nint main() { // hi\n  return 42; /* c */ }\n",
            {{"#include", "Preprocessor"}, {"int", "Reserved Word"}, {"// hi", "Comment"}, {"42", "Number"},
             {"main", "Identifier"}, {"{", "Symbol"}, {"/* c", "Comment"}});
        row("Fortran", "program hello\n  ! a comment\n  print *, 'Hi'\n  x = 35\nend program\n",
            {{"program", "Reserved Word"}, {"! a", "Comment"}, {"'Hi'", "String"}, {"35", "Number"}});
        row("Java", "/** doc */\npublic class A { String s = \"x\"; // c\n int n = 7; }\n",
            {{"/** doc", "Documentation"}, {"public", "Reserved Word"}, {"\"x\"", "String"}, {"// c", "Comment"},
             {"7", "Number"}});
        row("Object Pascal", "{$R *.res}\nprogram P;\nbegin\n  WriteLn('Hi'); // c\n  x := $FF;\nend.\n",
            {{"{$R", "Directive"}, {"program", "Reserved Word"}, {"'Hi'", "String"}, {"// c", "Comment"},
             {"$FF", "Hexadecimal"}, {"WriteLn", "Identifier"}});
        row("Visual Basic", "Dim x As Integer ' note\nx = 42\nMsgBox \"Hi\"\n",
            {{"Dim", "Reserved Word"}, {"' note", "Comment"}, {"42", "Number"}, {"\"Hi\"", "String"}});
        row("Cascading Style Sheet", "body { color: red; } /* c */\n",
            {{"body", "Key"}, {"color", "Property"}, {"red", "Value"}, {"/* c", "Comment"}});
        row("HTML", "<html><body class=\"x\">Hi &amp; <!-- c --></body></html>\n",
            {{"body", "Reserved Word"}, {"class", "Identifier"}, {"\"x\"", "Value"}, {"&amp;", "Escape Ampersand"},
             {"<!-- c", "Comment"}});
        row("JavaScript", "var x = 'a'; // c\nfunction f() { return 10; }\n",
            {{"var", "Reserved Word"}, {"'a'", "String"}, {"// c", "Comment"}, {"10", "Number"}});
        row("PHP", "<?php\n$x = 'a'; // c\necho 42;\n?>\n",
            {{"$x", "Variable"}, {"'a'", "String"}, {"// c", "Comment"}, {"echo", "Reserved Word"}, {"42", "Number"}});
        row("MS VBScript", "Dim s ' c\ns = \"x\"\nIf s = 1 Then\nEnd If\n",
            {{"Dim", "Reserved Word"}, {"' c", "Comment"}, {"\"x\"", "String"}, {"1", "Number"}});
        row("XML", "<?xml version=\"1.0\"?>\n<root a=\"v\"><!-- c --><![CDATA[x]]>&lt;</root>\n",
            {{"root", "Element Name"}, {"a=", "Attribute Name"}, {"\"v\"", "Attribute Value"}, {"<!-- c", "Comment"},
             {"<![CDATA[", "CDATA Section"}, {"&lt;", "Entity Reference"}, {"<?xml", "Processing Instruction"}});
        row("MS-DOS Batch", "@echo off\nrem comment\nset X=%PATH%\n:label\n",
            {{"echo", "Key"}, {"rem comment", "Comment"}, {"%PATH%", "Variable"}, {":label", "Identifier"}});
        row("Perl", "my $x = 'a'; # c\nprint 42;\n",
            {{"my", "Reserved Word"}, {"$x", "Variable"}, {"'a'", "String"}, {"# c", "Comment"}, {"42", "Number"}});
        row("Python", "def f():\n    '''doc'''\n    return 'a' # c\nx = 42\n",
            {{"def", "Reserved Word"}, {"'''doc", "Documentation"}, {"'a'", "String"}, {"# c", "Comment"},
             {"42", "Number"}});
        row("SQL", "SELECT name FROM t -- c\nWHERE id = 42 AND s = 'x';\n",
            {{"SELECT", "Reserved Word"}, {"-- c", "Comment"}, {"42", "Number"}, {"'x'", "String"}});
        row("x86 Assembly", "mov eax, 10h ; c\nlabel: db 'x'\n",
            {{"mov", "Reserved Word"}, {"; c", "Comment"}, {"'x'", "String"}, {"10h", "Number"}});
        // The "=" probe lands on the first one, in "Caption = ", and "0A0B" checks the inside of
        // the braced Data block.
        row("Borland Forms", "object Form1: TForm1\n  Caption = 'Hi'\n  Width = 320\n  Data = {\n  0A0B }\nend\n",
            {{"object", "Key"}, {"Form1", "Identifier"}, {"'Hi'", "String"}, {"320", "Number"}, {"=", "Symbol"},
             {"0A0B", "Comment"}, {"end", "Key"}});
        row("INI", "; c\n[Section]\nkey=value\n",
            {{"; c", "Comment"}, {"[Section]", "Section"}, {"key", "Key"}, {"=", "Symbol"}});
        row("Inno Setup Script", "[Setup]\nAppName=My App\n; c\n[Files]\nSource: \"a.exe\"; DestDir: \"{app}\"\n",
            {{"[Setup]", "Section"}, {"AppName", "Reserved Word"}, {"; c", "Comment"}, {"Source", "Key"},
             {"\"a.exe\"", "String"}});
        // The line break inside "{first\nline}" checks that a braced comment carries over to the
        // next line: "line}" is on line two.
        row("SynGen Msg", "TSynSampleSyn {first\nline}\ntk\nKEYS\nbegin\n|><|\n'x'\n",
            {{"TSynSampleSyn", "Identifier"}, {"line}", "Comment"}, {"KEYS", "Key"}, {"|><|", "Terminator"},
             {"'x'", "String"}});
        row("C#", "#region R\nusing System; // c\nclass A { string s = \"x\"; int n = 5; }\n",
            {{"#region", "Preprocessor"}, {"using", "Reserved Word"}, {"// c", "Comment"}, {"\"x\"", "String"},
             {"5", "Number"}});
        row("Resource", "#include \"res.h\"\nIDD_MAIN DIALOG 0, 0, 100, 50\nBEGIN // c\nEND\n",
            {{"#include", "Directive"}, {"DIALOG", "Reserved Word"}, {"BEGIN", "Reserved Word"}, {"// c", "Comment"},
             {"100", "Number"}, {"IDD_MAIN", "Identifier"}});
        row("Shell Script", "#!/bin/sh\n# c\nif [ -n $HOME ]; then echo 'a' 42; fi\n",
            {{"# c", "Comment"}, {"if", "Reserved Word"}, {"$HOME", "Variable"}, {"'a'", "String"},
             {"42", "Number"}});
        row("Makefile", "# c\nCC = gcc\nall: main.o\n\t$(CC) -o x main.o\n",
            {{"# c", "Comment"}, {"=", "Symbol"}, {"all", "Key"}, {"$(CC)", "Variable"}});
        row("CMake", "# c\nset(NAME \"x\")\nif(WIN32)\nendif()\nmessage(${NAME} 42)\n",
            {{"# c", "Comment"}, {"set", "Function"}, {"\"x\"", "String"}, {"if", "Reserved Word"},
             {"${NAME}", "Variable"}});
        // The "# " needle matches at byte 0, the heading marker, not a later "#".
        row("Markdown", "# Title\n\nSome **bold** and *it* text.\n\n> quote\n\nSee `code` and [link](http://x).\n",
            {{"# ", "Section"}, {"**bold", "Key"}, {"*it", "Documentation"}, {"> quote", "Comment"},
             {"`code", "String"}, {"[link", "Value"}});
        row("JSON", "{\"name\": \"x\", \"n\": 42, \"ok\": true}\n",
            {{"{", "Symbol"}, {"\"name\"", "Property"}, {"\"x\"", "String"}, {"42", "Number"},
             {"true", "Reserved Word"}});
        row("YAML", "# c\nname: value\ncount: 42\n---\nflag: true\n",
            {{"# c", "Comment"}, {"name", "Key"}, {"42", "Number"}, {"---", "Section"}, {"true", "Reserved Word"}});
        row("Diff", "diff -u a b\n--- a\n+++ b\n@@ -1 +1 @@\n-old\n+new\n",
            {{"diff -u", "Reserved Word"}, {"--- a", "Section"}, {"@@", "Directive"}, {"-old", "Removed Line"},
             {"+new", "Added Line"}});
        row("Lua", "-- c\nlocal x = 'a' .. 42\nfor k, v in pairs(t) do print(v) end\n",
            {{"-- c", "Comment"}, {"local", "Reserved Word"}, {"'a'", "String"}, {"42", "Number"},
             {"pairs", "Function"}, {"=", "Symbol"}});
        row("Rust", "/// doc\nfn main() { let s: String = \"x\"; let n: u8 = 42; println!(\"{}\", 'c'); } // c\n",
            {{"/// doc", "Documentation"}, {"fn", "Reserved Word"}, {"String", "Data Type"}, {"\"x\"", "String"},
             {"42", "Number"}, {"println!", "Preprocessor"}, {"'c'", "Character"}, {"main", "Identifier"},
             {"// c", "Comment"}});
        row("Go", "package main\n// c\nfunc main() { s := `raw`; var n int = 42; r := 'x' }\n",
            {{"package", "Reserved Word"}, {"// c", "Comment"}, {"`raw`", "String"}, {"int", "Data Type"},
             {"42", "Number"}, {"'x'", "Character"}, {"main", "Identifier"}});
    }
    // Fails on the first probe that misses. QVERIFY2 prints the needle when it does not occur in
    // the sample at all.
    void everyLanguageColoursItsSample()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, text);
        QFETCH(QList<Probe>, probes);
        Registry r;
        TQNHighlighter *h = r.hl.FindByName(language);
        // Guards against a lookup that returned some other highlighter than the one the row names.
        QCOMPARE(h->LanguageName, language);
        QsciScintilla ed;
        ed.setText(QString::fromUtf8(text));
        SetEditorHighlighter(&ed, h);
        // A language highlighter must put a QsciLexer on the editor, and EditorHighlighter must
        // then report that same highlighter.
        QVERIFY(ed.lexer());
        QCOMPARE(EditorHighlighter(&ed), h);
        colourise(ed);
        for (const Probe &p : probes) {
            const long pos = text.indexOf(p.needle);
            QVERIFY2(pos >= 0, p.needle.constData());
            QCOMPARE(attributeAt(ed, h, pos), p.attribute);
        }
    }

    // C/C++ is installed before Default to show that switching to Default removes an installed
    // lexer and its styles, not just that an editor starts unstyled.
    void generalColoursNothing()
    {
        Registry r;
        QsciScintilla ed;
        const QByteArray text = "int main() { // x\n  return 'a'; }\n";
        ed.setText(QString::fromUtf8(text));
        SetEditorHighlighter(&ed, r.hl.FindByName("C/C++"));
        SetEditorHighlighter(&ed, r.hl.Default);
        QVERIFY(!ed.lexer());
        colourise(ed);
        // Every byte of the C sample, including the comment and the character literal, must stay
        // at style 0.
        for (long pos = 0; pos < text.size(); ++pos)
            QCOMPARE(styleAt(ed, pos), 0);
        // Printable ASCII counts as word characters: "main()" is one word.
        const long end = ed.SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, 4L, 1L);
        // Worked example: "int main()" puts 'm' at byte 4. With Default the word runs through
        // "main()" and ends at the space before " {", byte 10.
        QCOMPARE(end, long(text.indexOf(" {")));
        // Other highlighters get the usual word characters back.
        SetEditorHighlighter(&ed, r.hl.FindByName("Java"));
        // With Java installed, the same call stops at "()", byte 8.
        QCOMPARE(ed.SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, 4L, 1L), long(text.indexOf("()")));
    }

    void themeAndAttributesReachTheEditor()
    {
        Registry r;
        TQNSynEditTheme th;
        th.SetHighlighters(r.hl);
        // A family name that no system has, forcing the font fallback checked below.
        th.Font.Name = QStringLiteral("No Such Font Family Anywhere");
        th.Font.SetSize(14);
        // 0x1E1E1E and white read the same in either byte order, so the comparisons below do not
        // depend on how the colour is packed.
        th.Color = 0x1E1E1E;
        th.Font.Color = clWhite;
        QsciScintilla ed;
        ed.setText("int x; // c\n");
        // The theme is applied before any highlighter is installed, so the checks below show that
        // a lexer installed later still takes on the theme's font and colours.
        ApplyTo(th, &ed);
        TQNHighlighter *cpp = r.hl.FindByName("C/C++");
        SetEditorHighlighter(&ed, cpp);

        // Font fallback: the system's fixed font at the theme's size; the stored name stays.
        const QFont f = ed.lexer()->font(0);
        QCOMPARE(f.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        QCOMPARE(f.pointSize(), 14);
        QCOMPARE(th.Font.Name, QStringLiteral("No Such Font Family Anywhere"));
        QCOMPARE(ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, 0L), long(0x1E1E1E));
        QCOMPARE(ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, 0L), long(0xFFFFFF));

        // Selecting new attributes recolours editors that already show the highlighter.
        th.Highlighters.Attributes = {{"Comment", clNone, clRed, 3}};
        th.Highlighters.ApplyAttributes();
        colourise(ed);
        // "int x; " is 7 bytes, so byte 7 is the first "/" of the comment.
        const int commentStyle = styleAt(ed, 7);
        QCOMPARE(cpp->Attributes.at(cpp->AttributeOfStyle(commentStyle)).Name, QStringLiteral("Comment"));
        QCOMPARE(ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, commentStyle), long(clRed));
        QCOMPARE(ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, commentStyle), long(0x1E1E1E));
        // The control keeps Qt's weight (negated), so ask the lexer for the style's font.
        QVERIFY(ed.lexer()->font(commentStyle).bold());
        QVERIFY(ed.lexer()->font(commentStyle).italic());
        QVERIFY(ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, commentStyle));

        // A later theme change reaches the installed lexer too.
        int fired = 0;
        // ApplyTo must call the callback exactly once for this change.
        th.OnThemeChange = [&] { ++fired; };
        th.Color = clWhite;
        th.ActiveLineColor = clYellow;
        th.RightEdgeAt = 80;
        ApplyTo(th, &ed);
        QCOMPARE(fired, 1);
        // The comment style's background follows the new theme colour, even though the attribute
        // was set earlier.
        QCOMPARE(ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, commentStyle), long(0xFFFFFF));
        QVERIFY(ed.SendScintilla(QsciScintillaBase::SCI_GETCARETLINEVISIBLE));
        QCOMPARE(ed.edgeColumn(), 80);
        QCOMPARE(ed.edgeMode(), QsciScintilla::EdgeLine);

        // Gutter: hidden in the built-in theme, line numbers when a theme shows them.
        QCOMPARE(ed.marginWidth(0), 0);
        th.Gutter.Visible = true;
        th.Gutter.ShowLineNumbers = true;
        ApplyTo(th, &ed);
        QVERIFY(ed.marginLineNumbers(0));
        // Only a lower bound is checked against the theme's gutter width.
        QVERIFY(ed.marginWidth(0) >= th.Gutter.Width);
        // Caret shapes follow the insert and overwrite modes.
        QCOMPARE(ed.SendScintilla(QsciScintillaBase::SCI_GETCARETSTYLE), long(QsciScintillaBase::CARETSTYLE_LINE));
        // Passing true switches from the line caret to the block caret.
        ApplyCaretShape(th, &ed, true);
        QCOMPARE(ed.SendScintilla(QsciScintillaBase::SCI_GETCARETSTYLE), long(QsciScintillaBase::CARETSTYLE_BLOCK));
    }

    // A theme font stored by cell height gets the point size whose cell is that tall.
    void cellHeightFonts_data()
    {
        QTest::addColumn<int>("height");
        QTest::newRow("16 pixels") << 16;
        QTest::newRow("21 pixels") << 21;
        QTest::newRow("40 pixels") << 40;
    }
    // The check goes back to pixels at 96 DPI (96/72 pixels per point) and measures ascent plus
    // descent. For example, a 12 pt font gets 16 px and should give a cell of about 16.
    void cellHeightFonts()
    {
        QFETCH(int, height);
        TQNFont font;
        font.Height = height;
        const QFont f = ToQFont(font);
        // QFont::pointSize returns -1 for a font sized in pixels, so this also catches a
        // conversion that kept pixels.
        QVERIFY2(f.pointSize() > 1, qPrintable(QString::number(f.pointSize())));
        QFont pixels = f;
        pixels.setPixelSize(qRound(f.pointSizeF() * 96.0 / 72.0));
        const QFontMetricsF metrics(pixels);
        // Whole points (and hinted metrics) leave about a pixel either way.
        QVERIFY2(qAbs(metrics.ascent() + metrics.descent() - height) <= 2.0,
                 qPrintable(QStringLiteral("%1 pt, cell %2").arg(f.pointSize()).arg(metrics.ascent() + metrics.descent())));
    }

    // In SynGen Msg a "{" opens a comment that lasts until "}", even across lines. This test
    // checks that styling is redone for the lines after an edit.
    void stylingFollowsEdits()
    {
        Registry r;
        TQNHighlighter *msg = r.hl.FindByName("SynGen Msg");
        QsciScintilla ed;
        const QByteArray text = "KEYS\nbegin\nend\n";
        ed.setText(QString::fromUtf8(text));
        SetEditorHighlighter(&ed, msg);
        colourise(ed);
        QCOMPARE(attributeAt(ed, msg, text.indexOf("begin")), QStringLiteral("Identifier"));
        ed.insertAt("{ ", 0, 4); // opens a comment that runs to the end
        colourise(ed);
        const QByteArray now = ed.text().toUtf8();
        QCOMPARE(attributeAt(ed, msg, now.indexOf("begin")), QStringLiteral("Comment"));
        QCOMPARE(attributeAt(ed, msg, now.indexOf("KEYS")), QStringLiteral("Key"));
        ed.insertAt("}", 1, 5);
        colourise(ed);
        QCOMPARE(attributeAt(ed, msg, ed.text().toUtf8().indexOf("end")), QStringLiteral("Identifier"));
    }

    // The Registry in the inner scope destroys the installed highlighter while the editor lives
    // on.
    void editorOutlivesTheHighlighters()
    {
        QsciScintilla ed;
        ed.setText("int x; // c\n");
        {
            Registry r;
            SetEditorHighlighter(&ed, r.hl.FindByName("x86 Assembly"));
            QVERIFY(EditorHighlighter(&ed));
        }
        // The editor must stop reporting a highlighter that no longer exists.
        QVERIFY(!EditorHighlighter(&ed));
        TQNSynEditTheme th;
        ApplyTo(th, &ed); // must not touch the destroyed highlighter
        // Rendering the widget makes it paint with whatever lexer state is left.
        ed.grab();
    }

    void applyFileTypeSetsEditorOptions()
    {
        Registry r;
        QsciScintilla ed;
        TFileTypeItem t = TQNFileTypes::DefaultItem();
        t.Highlighter = QStringLiteral("Python");
        t.UseTab = false;
        // SmartTab shows up as two editor settings: Tab indents and Backspace unindents.
        t.SmartTab = true;
        t.AutoIndent = false;
        t.TabWidth = 8;
        QCOMPARE(ApplyFileType(&ed, t, r.hl)->LanguageName, QStringLiteral("Python"));
        QVERIFY(!ed.indentationsUseTabs());
        QVERIFY(ed.tabIndents());
        QVERIFY(ed.backspaceUnindents());
        QVERIFY(!ed.autoIndent());
        QCOMPARE(ed.tabWidth(), 8);
        t.Highlighter = QStringLiteral("Default"); // no such language: the general highlighter
        QCOMPARE(ApplyFileType(&ed, t, r.hl), r.hl.Default);
        QVERIFY(!ed.lexer());
    }

    // The caret is placed by its byte offset in the line; rows after non-ASCII
    // text tell a byte offset, a code-point index and a UTF-16 index apart.
    void helpKeywordAtCaret_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caretBefore");
        QTest::addColumn<QString>("word");
        const QString pascal = QString::fromUtf8("x := Длина(s) + Copy(s, 1);\n");
        QTest::newRow("on a Cyrillic word") << pascal << "x := " << QString::fromUtf8("Длина");
        QTest::newRow("inside a Cyrillic word") << pascal << QString::fromUtf8("x := Дл") << QString::fromUtf8("Длина");
        QTest::newRow("after Cyrillic text") << pascal << QString::fromUtf8("x := Длина(s) + ") << "Copy";
        QTest::newRow("end of a word after Cyrillic") << pascal << QString::fromUtf8("x := Длина(s) + Co") << "Copy";
        QTest::newRow("right of the caret") << pascal << QString::fromUtf8("x := Длина(s) +") << "Copy";
        QTest::newRow("after a character outside the BMP")
            << QString::fromUtf8("😀 ab cd\n") << QString::fromUtf8("😀 ab ") << "cd";
        QTest::newRow("second line") << QString::fromUtf8("Ёж\nЁж Copy\n") << QString::fromUtf8("Ёж\nЁж ") << "Copy";
        QTest::newRow("nothing to the right") << pascal << QString::fromUtf8("x := Длина(s) + Copy(s, 1);") << "";
    }
    // The caret byte offset is the UTF-8 length of caretBefore. For "x := Дл" that is 5 + 2×2 = 9
    // bytes, while the QString is 7 long. For "😀 ab " it is 4 + 4 = 8 bytes against 6 UTF-16
    // units.
    void helpKeywordAtCaret()
    {
        QFETCH(QString, text);
        QFETCH(QString, caretBefore);
        QFETCH(QString, word);
        QsciScintilla ed;
        ed.setText(text);
        // In "nothing to the right" the caret sits just before the newline, so no word is found
        // and the expected result is empty.
        ed.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, long(caretBefore.toUtf8().size()));
        QCOMPARE(HelpKeyword(&ed), word);
    }
};

// QTEST_MAIN makes a QApplication when Qt Widgets is linked, which the QsciScintilla widgets need.
QTEST_MAIN(tst_Highlighting)
#include "tst_Highlighting.moc"
