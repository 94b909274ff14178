/*
 * Tests the reader and writer for the text form of object trees, and the binder that maps plain
 * structs onto them. Structs list their fields to an ObjectBinder in Describe. The binder's
 * WriteObject turns them into an ObjectNode, and WriteObjectText renders nodes as bytes.
 * ReadObjectText parses bytes back into nodes, and ReadObject copies a node's values into the
 * bound fields, returning an empty string on success or an error message. Fixtures are compared
 * byte for byte, so the order of the Describe calls and each struct's defaults are part of what is
 * checked.
 */
#include "settings/ObjectBinder.h"
#include "settings/ObjectTextFile.h"
#include "settings/ObjectTextReader.h"
#include "settings/ObjectTextWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Korvex;

namespace {

// Reads a fixture whole. A missing fixture stops the run through qFatal, instead of letting
// comparisons fail against empty data.
QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(KORVEX_TEST_DATA "/settings/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// A file-type entry as its owner will describe it.
struct FileType {
    QString Name, Highlighter, Autocomplete, Filter, CMD, Param, Dir, Output, Comment, Help;
    // A collection item read from text starts from these defaults. defaultType changes only string
    // fields.
    bool AutoIndent = true, UseTab = true, SmartTab = false;
    int TabWidth = 4;

    // Properties are written in the order of these calls, so reordering them changes the bytes
    // compared with filetypes_default.cfg.
    void Describe(ObjectBinder &b)
    {
        b.String("Name", &Name);
        b.Boolean("AutoIndent", &AutoIndent);
        b.Boolean("UseTab", &UseTab);
        b.Boolean("SmartTab", &SmartTab);
        b.Integer("TabWidth", &TabWidth);
        b.String("Highlighter", &Highlighter);
        b.String("Autocomplete", &Autocomplete);
        b.String("Filter", &Filter);
        b.String("CMD", &CMD);
        b.String("Param", &Param);
        b.String("Dir", &Dir);
        b.String("Output", &Output);
        b.String("Comment", &Comment);
        b.String("Help", &Help);
    }
};

struct FileTypes {
    QList<FileType> Items;
    void Describe(ObjectBinder &b)
    {
        // Each item is described to its own binder through the lambda.
        b.Collection<FileType>("Items", &Items, [](FileType &t, ObjectBinder &ib) { t.Describe(ib); });
        // Left and Top are accepted and skipped when read, rather than counting as unknown
        // properties that abort the read.
        b.Ignore("Left");
        b.Ignore("Top");
    }
};

// Matches the single item of filetypes_default.cfg. TabWidth and the flags stay at the FileType
// defaults.
FileType defaultType()
{
    FileType t;
    t.Name = "Default";
    t.Highlighter = "General";
    t.Filter = "Any Files (*.*)|*.*";
    t.Comment = "rem ";
    return t;
}

enum class Pitch { fpDefault, fpVariable, fpFixed };
enum class Caret { ctVerticalLine, ctHorizontalLine, ctHalfBlock, ctBlock };
enum class BorderStyle { gbsNone, gbsMiddle, gbsRight };
// StyleNames serves both Font.Style and Theme.URLStyle, which are written as sets of these names.
const QStringList PitchNames{"fpDefault", "fpVariable", "fpFixed"};
const QStringList CaretNames{"ctVerticalLine", "ctHorizontalLine", "ctHalfBlock", "ctBlock"};
const QStringList StyleNames{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// Colours and other symbolic constants kept as their names, enough for the layout.
void ident(ObjectBinder &b, const QString &name, QString *field, const QString &skipWhen = {})
{
    // Writes the field as a bare identifier. Reading accepts only an identifier and otherwise
    // returns false, leaving the field alone. Without skipWhen, the binder's usual default test
    // decides whether to leave the property out; with it, the property is left out while the field
    // equals that name.
    b.Custom(
        name, [field] { return ObjectValue::Ident(*field); },
        [field](const ObjectValue &v) {
            if (v.kind != ObjectValue::Kind::Identifier)
                return false;
            *field = v.text;
            return true;
        },
        skipWhen.isEmpty() ? ObjectBinder::IsDefault() : [field, skipWhen] { return *field == skipWhen; });
}

struct Font {
    QString Charset = "DEFAULT_CHARSET", Color = "clWindowText", Name = "Courier New";
    int Height = -13, Style = 0;
    Pitch pitch = Pitch::fpDefault;
    void Describe(ObjectBinder &b)
    {
        ident(b, "Charset", &Charset);
        ident(b, "Color", &Color);
        b.Integer("Height", &Height);
        b.String("Name", &Name);
        // Passing fpDefault lets the pitch be left out while it has that value. This is why a
        // theme read from the default file keeps whatever pitch the object already had.
        b.Enum("Pitch", &pitch, PitchNames, std::optional(Pitch::fpDefault));
        b.SetBits("Style", &Style, StyleNames);
    }
};

struct Theme {
    Font font, toolFont;
    int ReadFontSize = 15, RightEdgeAt = 0, URLStyle = 4;
    QString Color = "clWindow", ActiveLineColor = "clNone", SelBack = "clHighlight", SelFore = "clHighlightText";
    QString RightEdgeColor = "clSilver", HighlightBracketsColor = "clNone", URLColor = "clBlue";
    QString ToolColor = "clWhite", ToolActiveLineColor = "clHighlight";
    bool AlwaysShowURL = true;
    Caret InsertCaret = Caret::ctVerticalLine, OverwriteCaret = Caret::ctBlock;
    // The gutter settings sit in an unnamed struct because they are reached only through the
    // nested Gutter property.
    struct {
        bool AutoSize = false, LeadingZeros = false, ShowLineNumbers = false, UseFontStyle = true, Visible = false,
             ZeroStart = false, Gradient = false;
        BorderStyle border = BorderStyle::gbsMiddle;
        QString Color = "clBtnFace", BorderColor = "clWindow", Cursor = "crDefault", GradientStartColor = "clBtnFace",
                GradientEndColor = "clWindow";
        int DigitCount = 4, LeftOffset = 16, RightOffset = 2, Width = 30, LineNumberStart = 1, GradientSteps = 48;
        Font font;
    } gutter;

    void Describe(ObjectBinder &b)
    {
        // Nested writes a sub-object under the given name, described to its own binder.
        b.Nested("Font", [this](ObjectBinder &f) { font.Describe(f); });
        b.Integer("ReadFontSize", &ReadFontSize);
        ident(b, "Color", &Color);
        ident(b, "ActiveLineColor", &ActiveLineColor);
        b.Nested("SelectedColor", [this](ObjectBinder &s) {
            // The selection colours are left out while at their defaults.
            // readsThemeIntoChangedObjects relies on this, since a changed SelBack survives
            // reading the default file.
            ident(s, "Background", &SelBack, "clHighlight");
            ident(s, "Foreground", &SelFore, "clHighlightText");
        });
        b.Integer("RightEdgeAt", &RightEdgeAt);
        ident(b, "RightEdgeColor", &RightEdgeColor);
        b.Nested("Gutter", [this](ObjectBinder &g) {
            g.Boolean("AutoSize", &gutter.AutoSize);
            g.Enum("BorderStyle", &gutter.border, {"gbsNone", "gbsMiddle", "gbsRight"});
            ident(g, "Color", &gutter.Color);
            ident(g, "BorderColor", &gutter.BorderColor);
            ident(g, "Cursor", &gutter.Cursor);
            g.Integer("DigitCount", &gutter.DigitCount);
            g.Nested("Font", [this](ObjectBinder &f) { gutter.font.Describe(f); });
            g.Boolean("LeadingZeros", &gutter.LeadingZeros);
            g.Integer("LeftOffset", &gutter.LeftOffset);
            g.Integer("RightOffset", &gutter.RightOffset);
            g.Boolean("ShowLineNumbers", &gutter.ShowLineNumbers);
            g.Boolean("UseFontStyle", &gutter.UseFontStyle);
            g.Boolean("Visible", &gutter.Visible);
            g.Integer("Width", &gutter.Width);
            g.Boolean("ZeroStart", &gutter.ZeroStart);
            g.Integer("LineNumberStart", &gutter.LineNumberStart);
            g.Boolean("Gradient", &gutter.Gradient);
            ident(g, "GradientStartColor", &gutter.GradientStartColor);
            ident(g, "GradientEndColor", &gutter.GradientEndColor);
            g.Integer("GradientSteps", &gutter.GradientSteps);
        });
        ident(b, "HighlightBracketsColor", &HighlightBracketsColor);
        ident(b, "URLColor", &URLColor);
        b.SetBits("URLStyle", &URLStyle, StyleNames);
        b.Boolean("AlwaysShowURL", &AlwaysShowURL);
        // No default is given for the carets, so both are always written. Reading the default file
        // therefore resets an InsertCaret of ctBlock to ctVerticalLine.
        b.Enum("InsertCaret", &InsertCaret, CaretNames);
        b.Enum("OverwriteCaret", &OverwriteCaret, CaretNames);
        b.Nested("ToolFont", [this](ObjectBinder &f) { toolFont.Describe(f); });
        ident(b, "ToolColor", &ToolColor);
        ident(b, "ToolActiveLineColor", &ToolActiveLineColor);
        b.Ignore("Left");
        b.Ignore("Top");
    }
};

// Attribute{"Assembler"} sets only Name, and the colours and style keep these defaults.
struct Attribute {
    QString Name, Background = "clNone", Foreground = "clNone";
    int IntegerStyle = 0;
};

struct Registry {
    QList<Attribute> Attributes;
    void Describe(ObjectBinder &b)
    {
        b.Collection<Attribute>("Attributes", &Attributes, [](Attribute &a, ObjectBinder &ib) {
            ib.String("Name", &a.Name);
            ident(ib, "Background", &a.Background);
            ident(ib, "Foreground", &a.Foreground);
            ib.Integer("IntegerStyle", &a.IntegerStyle);
        });
    }
};

// Builds a fresh binder, lets describe bind fields to it, and renders one object of class
// className.
QByteArray writeOne(const QString &className, const std::function<void(ObjectBinder &)> &describe)
{
    ObjectBinder b;
    describe(b);
    return WriteObjectText(b.WriteObject(className));
}

// The text of one string property as written, without the "object" frame.
QByteArray writtenString(const QString &value)
{
    // The writer frames a single property as "object T", CRLF, a two-blank indent and "S = ", then
    // CRLF, "end" and CRLF. Cutting exactly those parts leaves the value text, so any change to
    // that framing breaks every writesStrings row.
    ObjectNode node;
    node.className = "T";
    node.properties.push_back({"S", ObjectValue::Str(value)});
    QByteArray text = WriteObjectText(node);
    text.remove(0, QByteArray("object T\r\n  S = ").size());
    text.chop(QByteArray("\r\nend\r\n").size());
    return text;
}

// Returns the parser's error if the text does not parse, and otherwise the binder's result for the
// first object. An empty string means success.
QString readFileTypes(const QByteArray &text, FileTypes &types)
{
    const ObjectTextReadResult parsed = ReadObjectText(text);
    if (!parsed.ok)
        return parsed.error;
    ObjectBinder b;
    types.Describe(b);
    return b.ReadObject(parsed.objects.front());
}

} // namespace

class tst_ObjectText : public QObject
{
    Q_OBJECT

private slots:
    void writesDefaultFileTypesByteForByte()
    {
        FileTypes types;
        types.Items = {defaultType()};
        // A single default item must render exactly as the fixture file.
        QCOMPARE(writeOne("TQNFileTypes", [&](ObjectBinder &b) { types.Describe(b); }),
                 fixture("filetypes_default.cfg"));
    }

    void writesDefaultThemeByteForByte()
    {
        Theme theme;
        Registry registry;
        registry.Attributes = {Attribute{"Assembler"}};
        ObjectBinder tb, rb;
        theme.Describe(tb);
        registry.Describe(rb);
        // Two objects in one text: the theme first, then the highlighters.
        QCOMPARE(WriteObjectText({tb.WriteObject("TQNSynEditTheme"), rb.WriteObject("TQNHighlighters")}),
                 fixture("theme_default.cfg"));
    }

    void readsThemeIntoChangedObjects()
    {
        // The fields are first set to values unlike the fixture and then read. Values present in
        // the file overwrite them, values the writer left out stay, and the collection is
        // replaced.
        Theme theme;
        theme.font.Height = -20;
        theme.font.pitch = Pitch::fpFixed;
        theme.SelBack = "clRed"; // not in the file: must survive
        theme.InsertCaret = Caret::ctBlock;
        Registry registry;
        registry.Attributes = {Attribute{"Old"}, Attribute{"Older"}};
        const ObjectTextReadResult parsed = ReadObjectText(fixture("theme_default.cfg"));
        QVERIFY2(parsed.ok, qPrintable(parsed.error));
        QCOMPARE(parsed.objects.size(), size_t(2));
        ObjectBinder tb, rb;
        theme.Describe(tb);
        registry.Describe(rb);
        QCOMPARE(tb.ReadObject(parsed.objects[0]), QString());
        QCOMPARE(rb.ReadObject(parsed.objects[1]), QString());
        // The file's -13 has overwritten the -20 set above.
        QCOMPARE(theme.font.Height, -13);
        QCOMPARE(theme.font.pitch, Pitch::fpFixed); // left out of the file, so kept
        QCOMPARE(theme.SelBack, QString("clRed"));
        QCOMPARE(theme.InsertCaret, Caret::ctVerticalLine);
        QCOMPARE(theme.URLStyle, 4);
        // The file's single attribute has replaced the two old ones.
        QCOMPARE(registry.Attributes.size(), 1);
        QCOMPARE(registry.Attributes[0].Name, QString("Assembler"));
    }

    void genericTreeRoundTripsSamples_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("file types") << "filetypes_default.cfg";
        QTest::newRow("theme") << "theme_default.cfg";
        QTest::newRow("history") << "history_sample.cfg";
    }
    // Parsing each sample and writing it back must give the original bytes, so the writer's layout
    // matches the fixtures exactly.
    void genericTreeRoundTripsSamples()
    {
        QFETCH(QString, file);
        const QByteArray bytes = fixture(file);
        const ObjectTextReadResult parsed = ReadObjectText(bytes);
        QVERIFY2(parsed.ok, qPrintable(parsed.error));
        QCOMPARE(WriteObjectText(parsed.objects), bytes);
    }

    // Printable runs go in single quotes, while quotes and control characters are written as
    // #codes outside them. A value longer than 64 characters is broken into lines of 64 value
    // characters each, starting on a new line with a four-blank indent and joined by " +". For
    // example, 65 x's give a 64-character line and a one-character line, and 63 z's plus a newline
    // make exactly 64, so #10 ends the first line.
    void writesStrings_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("plain") << "rem " << QByteArray("'rem '");
        QTest::newRow("empty") << "" << QByteArray("''");
        QTest::newRow("quote") << "it's" << QByteArray("'it'#39's'");
        // A value that begins with a quote starts with #39, and the quoted run opens after it.
        QTest::newRow("quote then back-quote") << "'`" << QByteArray("#39'`'");
        QTest::newRow("only controls") << "\r\n" << QByteArray("#13#10");
        QTest::newRow("tab inside") << "a\tb" << QByteArray("'a'#9'b'");
        // Exactly 64 characters still fit on the property line itself.
        QTest::newRow("exactly 64") << QString(64, 'x') << ("'" + QByteArray(64, 'x') + "'");
        QTest::newRow("65 split") << QString(65, 'x')
                                  << ("\r\n    '" + QByteArray(64, 'x') + "' +\r\n    'x'");
        QTest::newRow("128 exactly two lines") << QString(128, 'y')
                                               << ("\r\n    '" + QByteArray(64, 'y') + "' +\r\n    '"
                                                   + QByteArray(64, 'y') + "'");
        QTest::newRow("code ends a line") << (QString(63, 'z') + "\n" + QString(3, 'z'))
                                          << ("\r\n    '" + QByteArray(63, 'z') + "'#10 +\r\n    'zzz'");
    }
    void writesStrings()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, written);
        QCOMPARE(writtenString(value), written);
    }

    void stringsRoundTrip_data()
    {
        QTest::addColumn<QString>("value");
        // This text looks like the written syntax (quotes, #13, +) and must come back as plain
        // characters.
        QTest::newRow("quotes and controls") << QString("'a''b'\r\n\t#13 +");
        QTest::newRow("long with codes") << (QString(70, 'a') + "'" + QString(70, '\x01') + QString(200, 'b'));
        QTest::newRow("non-ASCII") << QString::fromUtf8("Привет, wörld – ✓");
        // The surrogate pair straddles the point where a 64-character line would end, and it must
        // come back joined.
        QTest::newRow("beyond BMP") << (QString(63, 'a') + QString::fromUtf8("😀") + "end");
        // An unpaired surrogate must survive the round trip unchanged.
        QTest::newRow("lone surrogate") << (QString("x") + QChar(0xD800) + "y");
    }
    void stringsRoundTrip()
    {
        QFETCH(QString, value);
        ObjectNode node;
        node.className = "T";
        node.properties.push_back({"S", ObjectValue::Str(value)});
        const ObjectTextReadResult parsed = ReadObjectText(WriteObjectText(node));
        QVERIFY2(parsed.ok, qPrintable(parsed.error));
        QCOMPARE(parsed.objects.front().properties.front().value.text, value);
    }

    void usesTheAnsiCodepage()
    {
        // The code page variable is set only around the write and the read, and restored before
        // any check. A failing QCOMPARE returns at once and would otherwise leave it set for later
        // tests.
        const QByteArray saved = qgetenv("KORVEX_ANSI_CODEPAGE");
        qputenv("KORVEX_ANSI_CODEPAGE", "1251");
        const QString value = QString::fromUtf8("Привет ✓");
        const QByteArray written = writtenString(value);
        const ObjectTextReadResult parsed = ReadObjectText("object T\r\n  S = " + written + "\r\nend\r\n");
        qputenv("KORVEX_ANSI_CODEPAGE", saved);
        // Cyrillic is in the code page; the check mark is not and must not be lost.
        QCOMPARE(written, QByteArray("'\xCF\xF0\xE8\xE2\xE5\xF2 '#10003"));
        QVERIFY(parsed.ok);
        QCOMPARE(parsed.objects.front().properties.front().value.text, value);
    }

    void readsOtherSpellings()
    {
        // The reader accepts forms the writer does not produce: LF-only lines, a "name: class"
        // header with trailing blanks, doubled quotes inside strings, decimal and $-hex #codes,
        // $-hex integers, negative and decimal numbers, ( ) string lists, < > collections with
        // indexed items, and nested objects.
        const QByteArray text = "object Form1: TForm  \n  Caption = 'a''b' + #65 +\n   #$42'c'\n"
                                "  Big = $7FFFFFFF\n  Neg = -5\n  Ratio = 1.5\n  Lines.Strings = (\n    'one'\n"
                                "    'two')\n  Items = <\n    item [0]\n      Name = 'x'\n    end>\n"
                                "  object Child: TButton\n  end\nend\n";
        const ObjectTextReadResult parsed = ReadObjectText(text);
        QVERIFY2(parsed.ok, qPrintable(parsed.error));
        const ObjectNode &node = parsed.objects.front();
        QCOMPARE(node.name, QString("Form1"));
        // 'a''b' gives a'b, #65 gives A, #$42 gives B, and 'c' follows directly with no plus
        // between them.
        QCOMPARE(node.properties.at(0).value.text, QString("a'bABc"));
        QCOMPARE(node.properties.at(1).value.integer, qint64(0x7FFFFFFF));
        QCOMPARE(node.properties.at(2).value.integer, qint64(-5));
        QCOMPARE(node.properties.at(3).value.number, 1.5);
        ObjectNode floats;
        floats.className = "T";
        for (double v : {25.4, 201.08333333333333, -3.0, 0.0})
            floats.properties.push_back({"F", ObjectValue::Float(v)});
        // Floats are written in fixed notation with 18 digits after the point.
        QCOMPARE(WriteObjectText(floats), QByteArray("object T\r\n  F = 25.400000000000000000\r\n"
                                                     "  F = 201.083333333333300000\r\n  F = -3.000000000000000000\r\n"
                                                     "  F = 0.000000000000000000\r\nend\r\n"));
        QCOMPARE(node.properties.at(4).value.list.size(), size_t(2));
        QCOMPARE(node.properties.at(5).value.items.size(), size_t(1));
        QCOMPARE(node.children.size(), size_t(1));
    }

    void malformedTextIsAnError_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blank") << QByteArray(" \r\n ");
        QTest::newRow("no object word") << QByteArray("thing TX\r\nend\r\n");
        QTest::newRow("truncated") << fixture("theme_default.cfg").left(700);
        QTest::newRow("truncated collection") << QByteArray("object T\r\n  Items = <\r\n    item\r\n");
        QTest::newRow("unterminated string") << QByteArray("object T\r\n  S = 'abc\r\nend\r\n");
        QTest::newRow("dangling plus") << QByteArray("object T\r\n  S = 'abc' +\r\nend\r\n");
        QTest::newRow("missing equals") << QByteArray("object T\r\n  S 'abc'\r\nend\r\n");
        QTest::newRow("bad code") << QByteArray("object T\r\n  S = #99999999\r\nend\r\n");
        QTest::newRow("huge number") << QByteArray("object T\r\n  N = 99999999999999999999999\r\nend\r\n");
        QTest::newRow("junk after end") << QByteArray("object T\r\nend\r\n}");
        // Five thousand nested opening parentheses must be rejected with an error.
        QTest::newRow("deep nesting") << ("object T\r\n  L = " + QByteArray(5000, '(') + "\r\nend\r\n");
        // The explicit size of 10 keeps the NUL and the bytes after it in the array.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe object", 10);
    }
    void malformedTextIsAnError()
    {
        QFETCH(QByteArray, text);
        const ObjectTextReadResult parsed = ReadObjectText(text);
        // A failed read must carry a message and return no partial objects.
        QVERIFY(!parsed.ok);
        QVERIFY(!parsed.error.isEmpty());
        QVERIFY(parsed.objects.empty());
    }

    void everyTruncationIsHandled()
    {
        const QByteArray full = fixture("theme_default.cfg");
        int complete = 0;
        for (qsizetype n = 0; n < full.size(); ++n) {
            const ObjectTextReadResult parsed = ReadObjectText(full.left(n));
            // For every prefix, ok must agree with whether any objects came back.
            QCOMPARE(parsed.ok, !parsed.objects.empty());
            if (parsed.ok)
                ++complete;
        }
        // Only cuts right after an object's "end" (before, inside or after its CRLF) leave a whole text.
        QCOMPARE(complete, 5);
    }

    void readerRules()
    {
        FileTypes types;
        FileType custom = defaultType();
        custom.Name = "Pascal";
        custom.TabWidth = 2;
        types.Items = {defaultType(), custom};

        // "<>" leaves the collection alone.
        QCOMPARE(readFileTypes("object X\r\n  Items = <>\r\n  Left = 3\r\nend\r\n", types), QString());
        QCOMPARE(types.Items.size(), 2);

        // A non-empty collection replaces it; new items start from their defaults.
        QCOMPARE(readFileTypes("object X\r\n  Items = <\r\n    item\r\n      Name = 'C'\r\n    end>\r\nend\r\n", types),
                 QString());
        QCOMPARE(types.Items.size(), 1);
        QCOMPARE(types.Items[0].Name, QString("C"));
        // The new item starts from the FileType defaults, not from defaultType, so Comment is
        // empty and TabWidth is 4.
        QCOMPARE(types.Items[0].TabWidth, 4);
        QCOMPARE(types.Items[0].Comment, QString());

        // Names match regardless of case; values of the wrong kind stop the read.
        QCOMPARE(readFileTypes("object X\r\n  items = <\r\n    item\r\n      tabwidth = 8\r\n    end>\r\nend\r\n", types),
                 QString());
        QCOMPARE(types.Items[0].TabWidth, 8);
        QVERIFY(!readFileTypes("object X\r\n  Items = <\r\n    item\r\n      TabWidth = 'x'\r\n    end>\r\nend\r\n", types)
                     .isEmpty());
        QVERIFY(!readFileTypes("object X\r\n  Items = <\r\n    item\r\n      UseTab = Maybe\r\n    end>\r\nend\r\n", types)
                     .isEmpty());
        // 4294967296 does not fit the int field, so it is reported as an error.
        QVERIFY(!readFileTypes("object X\r\n  Items = <\r\n    item\r\n      TabWidth = 4294967296\r\n    end>\r\nend\r\n",
                               types)
                     .isEmpty());
    }

    void unknownPropertyAbortsTheRead()
    {
        FileTypes types;
        types.Items = {defaultType()};
        const QString error = readFileTypes(
            "object X\r\n  Items = <\r\n    item\r\n      Name = 'A'\r\n      Colour = 3\r\n      TabWidth = 9\r\n"
            "    end>\r\nend\r\n",
            types);
        // The error message names the unknown property.
        QVERIFY(error.contains("Colour"));
        // Properties before the unknown one were applied, those after it were not.
        QCOMPARE(types.Items.value(0).Name, QString("A"));
        QCOMPARE(types.Items.value(0).TabWidth, 4);
    }

    void fileHelpers()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("filetypes.cfg");
        // Reading a file that does not exist reports failure.
        QVERIFY(!ReadObjectFile(path).ok);
        FileTypes types;
        types.Items = {defaultType()};
        ObjectBinder b;
        types.Describe(b);
        QVERIFY(WriteObjectFile(path, {b.WriteObject("TQNFileTypes")}).ok);
        const ObjectTextReadResult read = ReadObjectFile(path);
        QVERIFY2(read.ok, qPrintable(read.error));
        // A file written from the default item must parse and render back to the same bytes as the
        // fixture.
        QCOMPARE(WriteObjectText(read.objects), fixture("filetypes_default.cfg"));
    }
};

// The same GUI-less main as in the other test files.
QTEST_GUILESS_MAIN(tst_ObjectText)
#include "tst_ObjectText.moc"
