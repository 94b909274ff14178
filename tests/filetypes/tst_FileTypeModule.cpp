#include "NullEditor.h"
#include "filetypes/FileTypeModule.h"
#include "filetypes/QNEditorHighlighting.h"
#include "filetypes/QNHighlighter.h"
#include "platform/Folders.h"
#include "settings/uOptions.h"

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

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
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
        // The shipped list is read at once; its copy is written once the window is up.
        QVERIFY(!QFile::exists(data.filePath("filetypes.cfg")));
        m.WriteFirstStartCopy();
        QCOMPARE(readAll(data.filePath("filetypes.cfg")), readAll(program.filePath("filetypes.cfg")));
        QVERIFY(m.FT.Items.size() > 20);
        QVERIFY(filter.startsWith("Any Files (*.*)|*.*|"));
        QCOMPARE(m.FT.Current(), m.FT.GetDefault());
        m.SelectFileType("/src/main.cpp");
        QCOMPARE(m.FT.Current()->Name, QStringLiteral("C/C++"));
    }

    // Line numbers and font size are stored in the current theme; a shipped theme
    // and the built-in one get a copy in the user's data folder that shadows them.
    void themeChangesGoToTheUsersCopy()
    {
        QTemporaryDir data;
        Korvex::Folders::SetDataFolder(data.path());
        const QByteArray shippedDark = readAll(program.filePath("Themes/Dark.cfg"));
        int size = 0;
        {
            TFileTypeModule m;
            QMenu menu;
            addFixed(menu);
            m.SetUpTheme(&menu, "Dark");
            QVERIFY(m.LineNumbersShown());
            size = m.TH.Font.Size();
            m.SetLineNumbersShown(false);
            m.IncreaseFont();
            QCOMPARE(m.TH.Font.Size(), size + 1);
            QCOMPARE(readAll(program.filePath("Themes/Dark.cfg")), shippedDark);
            QVERIFY(QFile::exists(data.filePath("Themes/Dark.cfg")));
            m.BuildThemesMenu("Dark");
            QCOMPARE(find(menu, "Dark")->toolTip(), data.filePath("Themes/Dark.cfg"));
            QCOMPARE(menu.actions().size(), 7); // the copy shadows, it adds no entry

            m.SelectTheme("Default");
            QVERIFY(!m.LineNumbersShown());
            m.SetLineNumbersShown(true);
            QVERIFY(QFile::exists(data.filePath("Themes/Default.cfg")));
        }
        TFileTypeModule m;
        m.SelectTheme("Dark");
        QVERIFY(!m.LineNumbersShown());
        QCOMPARE(m.TH.Font.Size(), size + 1);
        m.SelectTheme("Default");
        QVERIFY(m.LineNumbersShown());
        QCOMPARE(m.TH.Color, clWindow); // still the built-in look, not Themes/Default.cfg
    }

    // A damaged file-type list is kept as a numbered copy and replaced by what could
    // be read plus the shipped types; a damaged theme keeps the user's choice.
    void damagedFilesAreKeptAndTold()
    {
        QTemporaryDir data;
        Korvex::Folders::SetDataFolder(data.path());
        Korvex::TOptions options;
        Korvex::Options = &options;
        const QByteArray shipped = readAll(program.filePath("filetypes.cfg"));
        const QByteArray damaged = shipped.left(shipped.indexOf("Name = 'Java'") + 10);
        QStringList told;
        TFileTypeModule m;
        m.OnDamaged = [&](const QString &text) { told << text; };
        for (const QString &copy : {QStringLiteral(".damaged"), QStringLiteral(".damaged.1")}) {
            QVERIFY(writeAll(data.filePath("filetypes.cfg"), damaged));
            told.clear();
            m.LoadFileTypes();
            QCOMPARE(told.size(), 1);
            QVERIFY2(told.at(0).contains(data.filePath("filetypes.cfg") + copy + '"'), qPrintable(told.at(0)));
            QCOMPARE(readAll(data.filePath("filetypes.cfg") + copy), damaged);
            QCOMPARE(readAll(data.filePath("filetypes.cfg")), shipped); // nothing of the user's was lost here
            QCOMPARE(m.FT.FindByFileName("/src/A.java")->Name, QStringLiteral("Java"));
        }
        QCOMPARE(readAll(data.filePath("filetypes.cfg.damaged")), damaged);

        QVERIFY(writeAll(data.filePath("Themes/Soft.cfg"), readAll(program.filePath("Themes/Soft.cfg")).left(100)));
        told.clear();
        m.SelectTheme("Soft");
        QCOMPARE(m.TH.Name, QStringLiteral("Default"));
        QCOMPARE(options.App.Theme, QStringLiteral("Soft"));
        QCOMPARE(told.size(), 1);
        QVERIFY(told.at(0).contains(data.filePath("Themes/Soft.cfg")));
        m.SelectTheme("Dark");
        QCOMPARE(options.App.Theme, QStringLiteral("Dark"));
        Korvex::Options = nullptr;
    }
};

QTEST_MAIN(tst_FileTypeModule)
#include "tst_FileTypeModule.moc"
