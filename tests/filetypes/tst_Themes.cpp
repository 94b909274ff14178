/*
 * Tests theme handling: colour identifiers, the highlighter registry, loading and saving theme
 * files, and themes that set only part of the properties. Further cases cover the fallback to the
 * built-in Default theme, case-sensitive attribute names, the uncoloured General highlighter, font
 * size steps, saving changes as a user copy, reporting of damaged files and font heights.
 * themeText and item build theme files in the stored text form with CRLF line ends. Registry
 * builds the same highlighter registry the application uses, and its attr fetches one attribute
 * for a check. Theme attributes reach the highlighters only when ApplyAttributes runs.
 */
#include "TestFiles.h"
#include "filetypes/QNHighlighter.h"
#include "filetypes/QNHighlighters.h"
#include "filetypes/QNSynEditTheme.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

using KorvexTest::ReadFile;
using KorvexTest::WriteFile;

namespace {

// A theme file with the given theme properties and attribute items.
QByteArray themeText(const QByteArray &properties, const QList<QByteArray> &items)
{
    // The theme object takes the given property lines, and a highlighters object follows with an
    // Attributes collection.
    QByteArray t = "object TQNSynEditTheme\r\n" + properties + "end\r\nobject TQNHighlighters\r\n  Attributes = <";
    for (qsizetype i = 0; i < items.size(); ++i)
        t += "\r\n    item\r\n" + items.at(i) + "    end";
    t += items.isEmpty() ? ">\r\nend\r\n" : ">\r\nend\r\n";
    return t;
}

QByteArray item(const char *name, const char *fg, int style = 0)
{
    // One attribute item: its name, no background, the given foreground identifier and a numeric
    // style, which defaults to 0.
    return QByteArray("      Name = '") + name + "'\r\n      Background = clNone\r\n      Foreground = " + fg
        + "\r\n      IntegerStyle = " + QByteArray::number(style) + "\r\n";
}

// The command module's set-up: every highlighter registered, General as default, sorted.
struct Registry {
    // Declared before hl, so owner is constructed first and destroyed last.
    QObject owner;
    TQNHighlighters hl;
    Registry() { hl.RegisterAll(CreateHighlighters(&owner)); }
    THighlighterAttribute *attr(const char *language, const char *name)
    {
        // FindByName answers an unknown name with the Default highlighter, so a wrong language
        // name yields a General attribute rather than null.
        return hl.FindByName(QString::fromLatin1(language))->Attribute(QString::fromLatin1(name));
    }
};

} // namespace

class tst_Themes : public QObject {
    Q_OBJECT

private slots:
    void init() { QStandardPaths::setTestModeEnabled(true); }

    void colourIdents_data()
    {
        // Each row pairs a colour value with the identifier it is written as. Values without a
        // name are written as plain decimal (0x1E1E1E is 1973790), and values with the top bit set
        // come out negative.
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("named rgb") << int(0x000080) << "clMaroon";
        QTest::newRow("system") << int(clWindow) << "clWindow";
        QTest::newRow("none") << int(clNone) << "clNone";
        QTest::newRow("plain rgb") << int(0x1E1E1E) << "1973790";
        QTest::newRow("negative") << int(0xFF0000FF) << "-16776961";
    }
    void colourIdents()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(ColorToIdent(value), text);
        TColor back = 0;
        // The identifier must parse back to the same value.
        QVERIFY(IdentToColor(text, back));
        QCOMPARE(back, value);
    }

    void registrySetUp()
    {
        Registry r;
        // After registration, General is the first entry.
        QCOMPARE(r.hl.List.at(0).first, QStringLiteral("General"));
        // The original 23 keep their names and order; the newer ones follow.
        const QStringList expected{"C/C++", "Fortran", "General", "Java", "Object Pascal", "Visual Basic",
                                   "Cascading Style Sheet", "HTML", "JavaScript", "PHP", "MS VBScript", "XML",
                                   "MS-DOS Batch", "Perl", "Python", "SQL", "x86 Assembly", "Borland Forms", "INI",
                                   "Inno Setup Script", "SynGen Msg", "C#", "Resource",
                                   "Shell Script", "Makefile", "CMake", "Markdown", "JSON", "YAML", "Diff", "Lua",
                                   "Rust", "Go"};
        QStringList created;
        for (const TQNHighlighter *h : CreateHighlighters(&r.owner))
            created << h->LanguageName;
        QCOMPARE(created, expected);
        // Each created highlighter is registered once, and each can be found by its exact name.
        QCOMPARE(r.hl.List.size(), expected.size());
        for (const QString &name : expected)
            QCOMPARE(r.hl.FindByName(name)->LanguageName, name);
        // An exact-case lookup is required: "c/c++" gets the Default highlighter, just as the name
        // "Default" does.
        QCOMPARE(r.hl.FindByName("c/c++"), r.hl.Default); // exact names only
        QCOMPARE(r.hl.FindByName("Default"), r.hl.Default);
        // Sorted without regard to case; the first entry swapped places with the general one.
        QCOMPARE(r.hl.List.at(1).first, QStringLiteral("C#"));
        QCOMPARE(r.hl.List.at(2).first, QStringLiteral("C/C++"));
        QCOMPARE(r.hl.List.at(4).first, QStringLiteral("CMake"));
        QCOMPARE(r.hl.List.at(7).first, QStringLiteral("Borland Forms"));
        QCOMPARE(r.hl.List.at(9).first, QStringLiteral("HTML"));
        QCOMPARE(r.hl.IndexOfHighlighter(r.hl.Default), 0);
        // Every attribute name the highlighters use is in the table exactly once.
        QCOMPARE(r.hl.AddAttribute("Comment", clRed, clRed, 1), -1);
        // Every attribute of every registered highlighter must be in the shared table.
        for (const auto &entry : r.hl.List)
            for (const THighlighterAttribute &a : entry.second->Attributes)
                QVERIFY2(r.hl.IndexOfAttribute(a.Name) >= 0, qPrintable(a.Name));
    }

    void defaultThemeRoundTripsTheSample()
    {
        const QString sample = QStringLiteral(KORVEX_TEST_DATA "/filetypes/default-theme.cfg");
        TQNSynEditTheme th;
        th.FileName = sample;
        QCOMPARE(th.LoadFromFile(), QString());
        // The theme's name is the base name of its file.
        QCOMPARE(th.Name, QStringLiteral("default-theme"));
        QCOMPARE(th.Highlighters.Attributes.size(), 1);
        QTemporaryDir dir;
        th.FileName = dir.filePath("Copy.cfg");
        QVERIFY(th.SaveToFile().ok);
        // Saving under another file name renames the theme after that file.
        QCOMPARE(th.Name, QStringLiteral("Copy"));
        // The saved text matches the sample byte for byte.
        QCOMPARE(ReadFile(th.FileName), ReadFile(sample));
        // The built-in theme writes the same text, with all 53 attributes.
        TQNSynEditTheme fresh;
        QCOMPARE(fresh.Highlighters.Attributes.size(), 53);
        const QByteArray all = fresh.SaveToBytes();
        const QByteArray s = ReadFile(sample);
        // The built-in theme's output must begin with the sample's text, up to the start of the
        // sample's Assembler item.
        QVERIFY(all.startsWith(s.left(s.indexOf("      Name = 'Assembler'"))));
    }

    void shippedThemesLoadAndRoundTrip()
    {
        const QDir themes(QStringLiteral(KORVEX_SOURCE_DATA "/Themes"));
        const QStringList files = themes.entryList({"*.cfg"}, QDir::Files);
        QVERIFY(files.size() >= 4);
        for (const QString &file : files) {
            TQNSynEditTheme th;
            th.FileName = themes.filePath(file);
            QCOMPARE(th.LoadFromFile(), QString());
            QCOMPARE(th.Highlighters.Attributes.size(), 53);
            QVERIFY2(th.Gutter.Visible && th.Gutter.ShowLineNumbers, qPrintable(file));
            // Each shipped theme saved again gives exactly the bytes of its file.
            QCOMPARE(th.SaveToBytes(), ReadFile(themes.filePath(file)));
        }
    }

    void partialThemeKeepsTheRest()
    {
        QTemporaryDir dir;
        // Red sets the background and selection colours, Comment red with style 2 and String blue.
        WriteFile(dir.filePath("Red.cfg"),
                  themeText("  Color = clBlack\r\n  SelectedColor.Background = clRed\r\n  SelectedColor.Foreground = clYellow\r\n",
                            {item("Comment", "clRed", 2), item("String", "clBlue")}));
        // Green sets only the right edge and Comment green with style 0.
        WriteFile(dir.filePath("Green.cfg"), themeText("  RightEdgeAt = 80\r\n", {item("Comment", "clGreen")}));

        Registry r;
        TQNSynEditTheme th;
        th.SetHighlighters(r.hl);
        QVERIFY(LoadThemeByName(th, dir.path(), "Red"));
        // ApplyAttributes copies the theme's attribute table into the registered highlighters;
        // until it runs, they keep their old colours.
        th.Highlighters.ApplyAttributes();
        QCOMPARE(r.attr("C/C++", "Comment")->Foreground, clRed);
        QCOMPARE(r.attr("C/C++", "String")->Foreground, clBlue);

        QVERIFY(LoadThemeByName(th, dir.path(), "Green"));
        th.Highlighters.ApplyAttributes();
        QCOMPARE(th.Name, QStringLiteral("Green"));
        QCOMPARE(r.attr("C/C++", "Comment")->Foreground, clGreen);
        // Green's Comment item carries style 0, which replaces Red's style 2.
        QCOMPARE(r.attr("C/C++", "Comment")->Style, 0);
        QCOMPARE(r.attr("C/C++", "String")->Foreground, clBlue); // not in Green's table
        // Properties the file leaves out keep the previous theme's values.
        QCOMPARE(th.Color, clBlack);
        QCOMPARE(th.SelectedBackground, clRed);
        QCOMPARE(th.SelectedForeground, TColor(clYellow));
        QCOMPARE(th.RightEdgeAt, 80);
    }

    // Covers the theme name "Default", empty names, missing files and damaged files.
    void defaultNameAlwaysMeansTheBuiltInTheme()
    {
        QTemporaryDir dir;
        WriteFile(dir.filePath("Default.cfg"), themeText("  Color = clBlack\r\n", {}));
        WriteFile(dir.filePath("Broken.cfg"), "object TQNSynEditTheme\r\n  Colour = 1\r\nend\r\n");
        TQNSynEditTheme th;
        // A non-default colour, so the reset to the built-in theme can be seen.
        th.Color = clRed;
        // Default.cfg exists here, yet the name Default loads the built-in theme and returns
        // false.
        QVERIFY(!LoadThemeByName(th, dir.path(), "Default"));
        QCOMPARE(th.Color, clWindow);
        QCOMPARE(th.Name, QStringLiteral("Default"));
        // The built-in theme's file name carries no folder.
        QCOMPARE(th.FileName, QStringLiteral("Default.cfg"));
        // An empty name, a missing file and a file with an unknown property all return false and
        // reset to the built-in theme.
        for (const QString &name : {QStringLiteral(""), QStringLiteral("Missing"), QStringLiteral("Broken")}) {
            th.Color = clRed;
            QVERIFY(!LoadThemeByName(th, dir.path(), name));
            QCOMPARE(th.Color, clWindow);
            QCOMPARE(th.Name, QStringLiteral("Default"));
        }
    }

    void attributeNamesAreCaseSensitive()
    {
        Registry r;
        TQNSynEditTheme th;
        th.SetHighlighters(r.hl);
        // "comment" does not match "Comment", so Java's Comment keeps its foreground clNone and
        // style 2, while "Reserved Word" matches and is applied.
        th.Highlighters.Attributes = {{"comment", clNone, clRed, 1}, {"Reserved Word", clNone, clNavy, 1}};
        th.Highlighters.ApplyAttributes();
        QCOMPARE(r.attr("Java", "Comment")->Foreground, clNone);
        QCOMPARE(r.attr("Java", "Comment")->Style, 2);
        QCOMPARE(r.attr("Java", "Reserved Word")->Foreground, clNavy);
    }

    void generalIsNeverColoured()
    {
        Registry r;
        TQNSynEditTheme th;
        th.SetHighlighters(r.hl);
        th.Highlighters.Attributes = {{"Comment", clYellow, clRed, 3}, {"Reserved Word", clNone, clNavy, 1}};
        // The spy counts AttributesChanged from the General highlighter.
        QSignalSpy changed(r.hl.Default, &TQNHighlighter::AttributesChanged);
        th.Highlighters.ApplyAttributes();
        // General still signals once, even though none of its attributes gets a colour or style.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!r.hl.Default->Attributes.isEmpty());
        for (const THighlighterAttribute &a : r.hl.Default->Attributes) {
            QCOMPARE(a.Foreground, clNone);
            QCOMPARE(a.Background, clNone);
            QCOMPARE(a.Style, 0);
        }
        // Other highlighters do receive the theme's colours.
        QCOMPARE(r.attr("C/C++", "Comment")->Background, clYellow);
    }

    void fontSizeCommands()
    {
        TQNSynEditTheme th;
        // The built-in size is 10 points; steps stop at 30 going up and at 8 going down.
        QCOMPARE(th.Font.Size(), 10);
        QVERIFY(th.StepFontSize(+1));
        QCOMPARE(th.Font.Size(), 11);
        // A relative path, so this checks that the current folder got no Default.cfg.
        QVERIFY(!QFile::exists("Default.cfg")); // stepping writes nothing by itself
        for (int i = 0; i < 40; ++i)
            th.StepFontSize(+1);
        // Forty steps up still stop at 30, and a further step returns false.
        QCOMPARE(th.Font.Size(), 30);
        QVERIFY(!th.CanIncreaseFont());
        QVERIFY(!th.StepFontSize(+1));
        for (int i = 0; i < 40; ++i)
            th.StepFontSize(-1);
        QCOMPARE(th.Font.Size(), 8);
        QVERIFY(!th.CanDecreaseFont());
    }

    // A theme the user changes is written to the user's themes folder, never over
    // the shipped file, and from then on that copy is the one loaded by its name.
    void changesGoToTheUsersCopy_data()
    {
        // A shipped theme, one in a subfolder, and Default, which has no shipped file.
        QTest::addColumn<QString>("name");
        QTest::newRow("shipped theme") << "Dark";
        QTest::newRow("theme in a subfolder") << "More/Paper";
        QTest::newRow("built-in theme") << "Default";
    }
    void changesGoToTheUsersCopy()
    {
        QFETCH(QString, name);
        QTemporaryDir program, user;
        const QString shippedFile = program.filePath(name + ".cfg");
        const QByteArray shipped = themeText("  Color = clBlack\r\n", {item("Comment", "clRed")});
        if (name != "Default")
            WriteFile(shippedFile, shipped);
        TQNSynEditTheme th;
        // Only Default returns false, because it is the built-in theme and has no file.
        QCOMPARE(LoadThemeByName(th, program.path(), name, user.path()), name != "Default");
        // The shipped text sets no gutter properties, so line numbers start hidden.
        QVERIFY(!th.LineNumbersShown());
        th.SetLineNumbersShown(true);
        // Two steps from 10 give the 12 checked after reloading.
        QVERIFY(th.StepFontSize(+2));
        QVERIFY(th.SaveUserCopy(user.path()).ok);
        QCOMPARE(th.Name, name);
        // The copy keeps the theme's relative name inside the user folder, subfolder included.
        QCOMPARE(th.FileName, user.filePath(name + ".cfg"));
        if (name != "Default")
            QCOMPARE(ReadFile(shippedFile), shipped);
        // Nothing is written into the program folder, not even for the built-in theme.
        QVERIFY(!QFile::exists(program.filePath("Default.cfg")));

        TQNSynEditTheme again;
        QVERIFY(LoadThemeByName(again, program.path(), name, user.path()));
        QCOMPARE(again.Name, name);
        QVERIFY(again.LineNumbersShown());
        QCOMPARE(again.Font.Size(), 12);
        // The built-in theme saved as a user copy keeps the built-in background.
        QCOMPARE(again.Color, name == "Default" ? clWindow : clBlack);
        // Without the user's folder the shipped theme (or the built-in one) is as it was.
        TQNSynEditTheme original;
        // Without the user folder, the original theme loads unchanged.
        LoadThemeByName(original, program.path(), name);
        QVERIFY(!original.LineNumbersShown());
        QCOMPARE(original.Font.Size(), 10);

        th.SetLineNumbersShown(false);
        // Hiding line numbers clears both gutter flags.
        QVERIFY(!th.Gutter.Visible && !th.Gutter.ShowLineNumbers);
    }

    // A damaged theme file gives the built-in theme and names the file.
    void damagedThemeNamesItsFile()
    {
        QTemporaryDir program, user;
        // Dark is cut to its first 40 bytes. Soft is damaged in the user folder and valid in the
        // program folder.
        WriteFile(program.filePath("Dark.cfg"), themeText("  Color = clBlack\r\n", {}).left(40));
        WriteFile(user.filePath("Soft.cfg"), "object TQNSynEditTheme\r\n  Colour = 1\r\nend\r\n");
        WriteFile(program.filePath("Soft.cfg"), themeText("  Color = clBlack\r\n", {}));
        for (const QString name : {"Dark", "Soft"}) {
            TQNSynEditTheme th;
            th.Color = clRed;
            QString damaged;
            QVERIFY(!LoadThemeByName(th, program.path(), name, user.path(), &damaged));
            QCOMPARE(th.Name, QStringLiteral("Default"));
            QCOMPARE(th.Color, clWindow);
            // The user's damaged Soft is reported instead of a fallback to the shipped one, and
            // the path named is the damaged file.
            QCOMPARE(damaged, (name == "Dark" ? program : user).filePath(name + ".cfg"));
        }
        QString none;
        TQNSynEditTheme th;
        // A missing file is not damaged, so the path stays empty.
        QVERIFY(!LoadThemeByName(th, program.path(), "Missing", user.path(), &none));
        QVERIFY(none.isEmpty());
    }

    // A font stored by its cell height (positive Height) keeps a sensible size.
    void fontHeights_data()
    {
        // A negative height is a character height and a positive one a cell height: -13 and 16
        // both give 10 points, 40 gives 26, and 0 gives the default 10.
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("points");
        QTest::newRow("character height") << -13 << 10;
        QTest::newRow("cell height") << 16 << 10;
        QTest::newRow("large cell height") << 40 << 26;
        QTest::newRow("no height") << 0 << 10;
    }
    void fontHeights()
    {
        QFETCH(int, height);
        QFETCH(int, points);
        QTemporaryDir dir;
        WriteFile(dir.filePath("Cell.cfg"),
                  themeText("  Font.Height = " + QByteArray::number(height) + "\r\n", {}));
        TQNSynEditTheme th;
        QVERIFY(LoadThemeByName(th, dir.path(), "Cell"));
        // The stored height is kept exactly as read.
        QCOMPARE(th.Font.Height, height);
        QCOMPARE(th.Font.Size(), points);
        // Every one of these sizes can be stepped up and down.
        QVERIFY(th.CanIncreaseFont() && th.CanDecreaseFont());
        QVERIFY(th.StepFontSize(+1));
        QCOMPARE(th.Font.Size(), points + 1);
    }
};

QTEST_GUILESS_MAIN(tst_Themes)
#include "tst_Themes.moc"
