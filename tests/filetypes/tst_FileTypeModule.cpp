#include "NullEditor.h"
#include "filetypes/FileTypeModule.h"
#include "filetypes/QNEditorHighlighting.h"
#include "filetypes/QNHighlighter.h"
#include "platform/Folders.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <Qsci/qsciscintilla.h>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList captions(const QMenu &menu)
{
    QStringList list;
    for (QAction *a : menu.actions())
        list << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return list;
}

QAction *find(const QMenu &menu, const QString &caption)
{
    for (QAction *a : menu.actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// A menu with the main window's two fixed entries.
void addFixed(QMenu &menu)
{
    menu.addAction(QStringLiteral("&Default"))->setCheckable(true);
    menu.addSeparator();
}


// A document that applies the current file type to its control, as documents do.
class FakeDocument : public TNullEditor
{
public:
    QsciScintilla control;
    TQNHighlighter *highlighter = nullptr;
    int applied = 0;
    int readModeSets = 0;

    QsciScintilla *GetEditControl() const override { return const_cast<QsciScintilla *>(&control); }
    TQNHighlighter *GetHighlighter() const override { return highlighter; }
    void SetHighlighter(TQNHighlighter *h) override
    {
        highlighter = h;
        SetEditorHighlighter(&control, h);
    }
    void SetReadMode(bool) override { ++readModeSets; }
    void ApplyFileType() override
    {
        ++applied;
        highlighter = FileTypeModule->ApplyCurrentFileType(&control);
    }
};

} // namespace

class tst_FileTypeModule : public QObject {
    Q_OBJECT

    QTemporaryDir program;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // A program folder with the shipped themes, a "Default.cfg" and a subfolder.
        QDir dir(program.path());
        QVERIFY(dir.mkpath("Themes/More"));
        const QDir shipped(QStringLiteral(KORVEX_SOURCE_DATA "/Themes"));
        for (const QString &f : shipped.entryList({"*.cfg"}, QDir::Files))
            QVERIFY(QFile::copy(shipped.filePath(f), dir.filePath("Themes/" + f)));
        QVERIFY(QFile::copy(shipped.filePath("Dark.cfg"), dir.filePath("Themes/Default.cfg")));
        QVERIFY(QFile::copy(shipped.filePath("Soft.cfg"), dir.filePath("Themes/More/Paper.cfg")));
        QVERIFY(QFile::copy(QStringLiteral(KORVEX_SOURCE_DATA "/filetypes.cfg"), dir.filePath("filetypes.cfg")));
        Korvex::Folders::SetProgramFolder(program.path());
    }

    void themesMenuAndSelection()
    {
        TFileTypeModule m;
        QMenu menu;
        addFixed(menu);
        m.SetUpTheme(&menu, "Dark");
        QCOMPARE(captions(menu),
                 QStringList({"&Default", "-", "More", "Classic", "Dark", "High Contrast", "Soft"}));
        QCOMPARE(m.TH.Name, QStringLiteral("Dark"));
        QVERIFY(find(menu, "Dark")->isChecked());
        QVERIFY(!menu.actions().at(0)->isChecked());
        const THighlighterAttribute *comment = m.HL.FindByName("C/C++")->Attribute("Comment");
        QCOMPARE(comment->Foreground, RGBColor(106, 153, 85));

        // A theme in a subfolder is selected by its relative name.
        QMenu *more = find(menu, "More")->menu();
        QVERIFY(more);
        QCOMPARE(captions(*more), QStringList({"Paper"}));
        more->actions().at(0)->trigger();
        QCOMPARE(m.TH.Name, QStringLiteral("More/Paper"));
        QVERIFY(more->actions().at(0)->isChecked());
        QVERIFY(!find(menu, "Dark")->isChecked());

        // "&Default" means the built-in theme, never Themes/Default.cfg.
        m.SelectTheme("Default");
        QCOMPARE(m.TH.Name, QStringLiteral("Default"));
        QCOMPARE(m.TH.Color, clWindow);
        QVERIFY(menu.actions().at(0)->isChecked());
        QCOMPARE(comment->Foreground, clNone);
        QCOMPARE(comment->Style, 2);

        // Rebuilding keeps the two fixed entries and does not duplicate the rest.
        m.BuildThemesMenu("Soft");
        QCOMPARE(menu.actions().size(), 7);
        QVERIFY(find(menu, "Soft")->isChecked());
    }

    void highlightMenu()
    {
        TFileTypeModule m;
        QMenu menu;
        addFixed(menu);
        m.SetHighlightMenu(&menu);
        QCOMPARE(menu.actions().size(), 2 + m.HL.List.size() - 1); // every highlighter but General
        QVERIFY(!find(menu, "General"));
        QCOMPARE(menu.actions().at(2)->text(), QStringLiteral("C#"));
        m.UpdateHighlightChecks(m.HL.FindByName("Python"));
        QVERIFY(find(menu, "Python")->isChecked());
        QVERIFY(!menu.actions().at(0)->isChecked());
        m.UpdateHighlightChecks(m.HL.Default);
        QVERIFY(menu.actions().at(0)->isChecked());
        QVERIFY(!find(menu, "Python")->isChecked());
    }

    void activeDocumentFollowsTypeThemeAndMenus()
    {
        QTemporaryDir data;
        Korvex::Folders::SetDataFolder(data.path());
        TFileTypeModule m;
        QMenu themes, highlight;
        addFixed(themes);
        addFixed(highlight);
        m.SetHighlightMenu(&highlight);
        m.LoadFileTypes();
        m.SetUpTheme(&themes, "Default");
        auto doc = std::make_shared<FakeDocument>();
        ActiveEditor = doc;
        int refreshed = 0;
        m.OnRefreshToolWindows = [&] { ++refreshed; };

        m.SelectFileType("/src/page.html");
        QCOMPARE(doc->applied, 1);
        QCOMPARE(doc->highlighter->LanguageName, QStringLiteral("HTML"));
        QVERIFY(doc->control.lexer());
        QVERIFY(find(highlight, "HTML")->isChecked());
        QCOMPARE(doc->control.tabWidth(), m.FT.Current()->TabWidth);

        // The Highlight menu lasts until the type is applied again.
        find(highlight, "Python")->trigger();
        QCOMPARE(doc->highlighter->LanguageName, QStringLiteral("Python"));
        QVERIFY(find(highlight, "Python")->isChecked());
        highlight.actions().at(0)->setChecked(false);
        m.SetHighlighter(m.HL.Default);
        QVERIFY(!doc->control.lexer());
        QVERIFY(highlight.actions().at(0)->isChecked());

        // Selecting a type applies it to the active document each time.
        m.FT.SelectCurrent(m.FT.Current());
        QCOMPARE(doc->applied, 2);

        // Themes reach the open documents (the manager's list is empty here, so only the active one's read mode).
        find(themes, "Dark")->trigger();
        QCOMPARE(doc->readModeSets, 1);
        QCOMPARE(m.TH.Name, QStringLiteral("Dark"));

        // Font commands need a document and respect the limits.
        QVERIFY(m.CanIncreaseFont());
        ActiveEditor.reset();
        QVERIFY(!m.CanIncreaseFont());
        QVERIFY(!m.CanShowHelp());
        // Tool windows refresh only when the theme reaches an editor (no document manager here).
        QCOMPARE(refreshed, 0);
    }

    void fileTypesOnFirstStart()
    {
        QTemporaryDir data;
        Korvex::Folders::SetDataFolder(data.path());
        TFileTypeModule m;
        QString filter;
        m.OnFileTypesLoaded = [&](const QString &f) { filter = f; };
        m.LoadFileTypes();
        QVERIFY(QFile::exists(data.filePath("filetypes.cfg")));
        QVERIFY(m.FT.Items.size() > 20);
        QVERIFY(filter.startsWith("Any Files (*.*)|*.*|"));
        QCOMPARE(m.FT.Current(), m.FT.GetDefault());
        m.SelectFileType("/src/main.cpp");
        QCOMPARE(m.FT.Current()->Name, QStringLiteral("C/C++"));
    }
};

QTEST_MAIN(tst_FileTypeModule)
#include "tst_FileTypeModule.moc"
