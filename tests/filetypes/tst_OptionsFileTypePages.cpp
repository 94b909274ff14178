/*
 * Qt Test checks of the File Types and Themes options pages, driven through a TdlgOptions over a
 * TFileTypeModule. initTestCase points the data folder, program folder, HOME and message prompts
 * at a temporary folder. Before every test, init rebuilds the files: a program filetypes.cfg with
 * one Pascal type, a shipped theme, and a user theme "A" that is selected. The page services stand
 * in for the name dialog: they answer with typeName and record what the page's name check says
 * about three fixed bad names. The tests check that edits reach the files and the module only on
 * OK, and that shipped or Default entries are never written.
 */
#include "TestFiles.h"
#include "documents/PromptService.h"
#include "filetypes/FileTypeModule.h"
#include "filetypes/OptionsFileTypeForm.h"
#include "filetypes/OptionsThemesForm.h"
#include "filetypes/QNColorButton.h"
#include "filetypes/QNHighlighter.h"
#include "filetypes/QNThemeMenus.h"
#include "platform/Folders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QDirIterator>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Korvex;
using KorvexTest::ReadFile;
using KorvexTest::WriteFile;

// The File Types and Themes pages in the options dialog, over a data folder and
// a program folder of their own.
class tst_OptionsFileTypePages : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Recreated by init and dropped by cleanup, so every test starts from freshly loaded files.
    std::unique_ptr<TFileTypeModule> module;
    // Text of every prompt the code under test raised. All prompts are answered with Ok.
    QStringList warnings;
    QString typeName;          // what the input dialog answers
    QStringList nameProblems;  // what the check said about the names tried

    // The data-folder copy that OK writes. Tests compare it before and after to show that nothing
    // was written.
    QString typesFile() const { return Folders::DataFolder() + "filetypes.cfg"; }
    QString userTheme(const QString &name) const { return module->UserThemesFolder() + "/" + name + ".cfg"; }

    // The stub first runs the page's check on "../x", "a/b" and "default" and records each message
    // (empty means accepted), then answers typeName. It reports success only if the check accepts
    // that name, so a refused name behaves like a cancelled dialog.
    TFileTypePageServices fileTypeServices()
    {
        TFileTypePageServices s;
        s.AskName = [this](QWidget *, const QString &, const QString &, const std::function<QString(const QString &)> &check,
                           QString &name) {
            for (const QString &tried : {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("default")})
                nameProblems << check(tried);
            name = typeName;
            return check(name).isEmpty();
        };
        return s;
    }

    // The Themes page reuses the same stub, so theme names face the same three bad names.
    TThemePageServices themeServices()
    {
        TThemePageServices s;
        s.AskName = fileTypeServices().AskName;
        return s;
    }

    // File Types is listed first and Themes second; typesPage and themesPage rely on this order
    // when they cast Page(0) and Page(1).
    std::unique_ptr<TdlgOptions> dialog()
    {
        QList<TOptionsPageEntry> pages{
            {2, "File Types", [this](QWidget *p) { return new TfrmOptionsFileType(p, module.get(), fileTypeServices()); }},
            {3, "Themes", [this](QWidget *p) { return new TfrmOptionsThemes(p, module.get(), themeServices()); }},
        };
        return std::make_unique<TdlgOptions>(nullptr, pages);
    }

    TfrmOptionsFileType *typesPage(TdlgOptions &d) { return static_cast<TfrmOptionsFileType *>(d.Page(0)); }
    TfrmOptionsThemes *themesPage(TdlgOptions &d) { return static_cast<TfrmOptionsThemes *>(d.Page(1)); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The desktop trash of this run lives in the temporary folder.
        qputenv("HOME", dir.path().toUtf8());
        // With XDG_DATA_HOME unset, the freedesktop trash location is derived from the HOME set
        // above.
        qunsetenv("XDG_DATA_HOME");
        Folders::SetDataFolder(dir.filePath("data") + "/");
        Folders::SetProgramFolder(dir.filePath("program") + "/");
        // Answering every prompt with Ok keeps the tests from blocking on a modal box, and records
        // the text for counting.
        TPromptService::SetAnswerer([this](const QString &text, QMessageBox::StandardButtons, QMessageBox::Icon) {
            warnings << text;
            return QMessageBox::Ok;
        });
    }

    // Both folders are removed so that files written by an earlier test cannot leak in. The pages
    // then show a Default type at index 0 and Pascal at index 1.
    void init()
    {
        QDir(dir.filePath("data")).removeRecursively();
        QDir(dir.filePath("program")).removeRecursively();
        TQNFileTypes types;
        TFileTypeItem pascal;
        pascal.Name = "Pascal";
        pascal.Filter = "Pascal (*.pas)|*.pas";
        pascal.TabWidth = 2;
        types.Items << pascal;
        QDir().mkpath(dir.filePath("program"));
        QVERIFY(types.SaveToFile(dir.filePath("program/filetypes.cfg")).ok);
        module = std::make_unique<TFileTypeModule>();
        module->LoadFileTypes();
        TQNSynEditTheme theme;
        WriteFile(module->ThemesFolder() + "/Shipped.cfg", theme.SaveToBytes());
        WriteFile(userTheme("A"), theme.SaveToBytes());
        // Makes "A" the theme in use, so the Themes page opens on it.
        module->SelectTheme("A");
        warnings.clear();
        nameProblems.clear();
    }

    void cleanup() { module.reset(); }

    // A tab width that cannot be stored keeps the dialog open and writes nothing.
    void tabWidthRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not a number") << "x";
        QTest::newRow("zero") << "0";
        QTest::newRow("absurd") << "9999";
    }

    // The refused text stays in the combo box, so accept cannot close the dialog and its result
    // stays Rejected. There must be exactly one warning.
    void tabWidthRefused()
    {
        QFETCH(QString, text);
        const QByteArray before = ReadFile(typesFile());
        auto d = dialog();
        TfrmOptionsFileType *page = typesPage(*d);
        page->cbTabWidth->setEditText(text);
        QVERIFY(page->Modified());
        d->accept();
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(ReadFile(typesFile()), before);
        // Nor may another type be shown while this one cannot be stored.
        QVERIFY(!page->ShowTypeFields(1));
        QCOMPARE(page->cbFT->currentIndex(), 0);
    }

    void addedTypeReachesFileOnOkOnly()
    {
        // The first pass rejects the dialog and the second accepts it, with the same steps in
        // both.
        for (const bool ok : {false, true}) {
            const QByteArray before = ReadFile(typesFile());
            auto d = dialog();
            TfrmOptionsFileType *page = typesPage(*d);
            // The tab width is changed on Pascal before AddType switches the page away, so index 1
            // checks that the Pascal edit survives the switch.
            page->ShowTypeFields(1);
            page->cbTabWidth->setEditText("8");
            // The padded answer must appear trimmed as "Lua".
            typeName = "  Lua ";
            page->AddType();
            QCOMPARE(page->cbFT->currentText(), QString("Lua"));
            QVERIFY(!nameProblems.at(2).isEmpty()); // "default" is taken
            ok ? d->accept() : d->reject();
            if (!ok) {
                QCOMPARE(ReadFile(typesFile()), before);
                continue;
            }
            QCOMPARE(d->result(), int(QDialog::Accepted));
            QVERIFY(warnings.isEmpty());
            const TQNFileTypes &shared = module->FT;
            QCOMPARE(shared.Items.size(), 3);
            QCOMPARE(shared.Items.at(1).TabWidth, 8);
            // A new type gets a catch-all filter built from its name.
            QCOMPARE(shared.Items.at(2).Filter, QString("Lua (*.*)|*.*"));
            QVERIFY(ReadFile(typesFile()).contains("Lua (*.*)|*.*"));
        }
    }

    void defaultTypeCannotBeDeleted()
    {
        auto d = dialog();
        TfrmOptionsFileType *page = typesPage(*d);
        // The delete button is enabled only for entries after Default. Deleting Pascal leaves just
        // Default, both in the combo box and in the page's working copy tmpFT.
        page->ShowTypeFields(0);
        QVERIFY(!page->bnDelete->isEnabled());
        page->ShowTypeFields(1);
        QVERIFY(page->bnDelete->isEnabled());
        page->DeleteType();
        QCOMPARE(page->cbFT->count(), 1);
        QCOMPARE(page->tmpFT.Items.size(), 1);
    }

    // Switching to "Default" and back keeps the edits of the theme shown before.
    void themeEditKeptAcrossDefault()
    {
        auto d = dialog();
        TfrmOptionsThemes *page = themesPage(*d);
        const int a = page->cbTheme->findText("A");
        QCOMPARE(page->ShownEntry(), a);
        QVERIFY(page->PC->isEnabled());
        page->seGutterWidth->setValue(123);
        // Entry 0 is the built-in Default theme: its editing tabs are disabled and the read-only
        // label shows.
        page->SelectThemeEntry(0, true);
        QVERIFY(!page->PC->isEnabled());
        QVERIFY(page->lblReadOnly->isVisibleTo(page));
        page->SelectThemeEntry(a, true);
        QCOMPARE(page->seGutterWidth->value(), 123);
        // Nothing reaches A's file before OK.
        QVERIFY(!ReadFile(userTheme("A")).contains("Width = 123"));
        d->accept();
        QVERIFY(ReadFile(userTheme("A")).contains("Width = 123"));
        QCOMPARE(module->TH.Name, QString("A"));
        QCOMPARE(module->TH.Gutter.Width, 123);
    }

    // A shipped theme is never written: its edits become the user's copy.
    void shippedThemeEditGoesToUserCopy()
    {
        const QByteArray shipped = ReadFile(module->ThemesFolder() + "/Shipped.cfg");
        auto d = dialog();
        TfrmOptionsThemes *page = themesPage(*d);
        const int s = page->cbTheme->findText("Shipped");
        page->SelectThemeEntry(s, true);
        QVERIFY(page->lblReadOnly->isVisibleTo(page));
        QVERIFY(!page->bnDelete->isEnabled());
        page->seRightEdge->setValue(80);
        // Marks the page modified explicitly after the spin box edit.
        page->SetModified();
        d->accept();
        QCOMPARE(ReadFile(module->ThemesFolder() + "/Shipped.cfg"), shipped);
        QVERIFY(ReadFile(userTheme("Shipped")).contains("RightEdgeAt = 80"));
    }

    void deleteHappensOnOkOnly()
    {
        for (const bool ok : {false, true}) {
            auto d = dialog();
            TfrmOptionsThemes *page = themesPage(*d);
            page->SelectThemeEntry(page->cbTheme->findText("A"), true);
            page->DeleteTheme();
            QCOMPARE(page->cbTheme->findText("A"), -1);
            QVERIFY(QFile::exists(userTheme("A")));
            ok ? d->accept() : d->reject();
            // The dialog is destroyed before the file is checked.
            d.reset();
            QCOMPARE(QFile::exists(userTheme("A")), !ok);
        }
        // The theme in use was deleted: the built-in one takes its place.
        QCOMPARE(module->TH.Name, QString("Default"));
        // Finds every A.cfg under the temporary folder. Exactly one must sit in the trash's files
        // folder: the accepted delete moved the file there, and the rejected pass moved nothing.
        QDirIterator it(dir.path(), {"A.cfg"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QStringList trashed;
        while (it.hasNext())
            if (const QString path = it.next(); path.contains("/Trash/files/"))
                trashed << path;
        QCOMPARE(trashed.size(), 1);
    }

    // A theme kept in a subfolder is listed by the name the Themes menu gives
    // it; its edits reach the same subfolder of the user's folder, and OK makes
    // it the theme in use with its menu entry checked.
    void subfolderThemeAgreesWithMenu()
    {
        TQNSynEditTheme paper;
        WriteFile(module->ThemesFolder() + "/More/Paper.cfg", paper.SaveToBytes());
        QMenu menu;
        menu.addAction("&Default");
        menu.addSeparator();
        // Selects the subfolder theme through the menu set-up, so "More/Paper" is in use before
        // the dialog opens.
        module->SetUpTheme(&menu, "More/Paper");
        QCOMPARE(module->TH.Name, QString("More/Paper"));
        auto d = dialog();
        TfrmOptionsThemes *page = themesPage(*d);
        QStringList listed;
        for (int i = 0; i < page->cbTheme->count(); ++i)
            listed << page->cbTheme->itemText(i);
        // Default comes first and the rest follow in name order, with the subfolder theme named by
        // its relative path.
        QCOMPARE(listed, QStringList({"Default", "A", "More/Paper", "Shipped"}));
        QCOMPARE(page->cbTheme->currentText(), QString("More/Paper"));
        page->seRightEdge->setValue(72);
        d->accept();
        QVERIFY(ReadFile(module->UserThemesFolder() + "/More/Paper.cfg").contains("RightEdgeAt = 72"));
        QCOMPARE(module->TH.Name, QString("More/Paper"));
        QCOMPARE(module->TH.RightEdgeAt, 72);
        QMenu *more = nullptr;
        // The subfolder becomes a "More" submenu that holds just the one checked entry.
        for (QAction *a : menu.actions())
            if (a->text() == "More")
                more = a->menu();
        QVERIFY(more);
        QCOMPARE(more->actions().size(), 1);
        QVERIFY(more->actions().at(0)->isChecked());
    }

    // An attribute's colour can be switched off again: unchecked, it is clNone
    // in the preview, the saved theme and the theme in use, and shows unchecked
    // when the page opens again. Switched on, it gets a real colour.
    void attributeColorSwitchedOff()
    {
        TQNSynEditTheme a;
        // Saves A with a red Comment foreground, then reselects A so the module loads it.
        a.Highlighters.Attributes[a.Highlighters.IndexOfAttribute("Comment")].Foreground = clRed;
        WriteFile(userTheme("A"), a.SaveToBytes());
        module->SelectTheme("A");
        // Looks up the row by exact text. A missing item gives row -1.
        const auto commentRow = [](TfrmOptionsThemes *page) {
            return page->lbAttributes->row(page->lbAttributes->findItems("Comment", Qt::MatchExactly).value(0));
        };
        // An empty result from LoadFromFile means the file loaded. Otherwise a blank item is
        // returned, so the comparisons below fail.
        const auto savedComment = [this] {
            TQNSynEditTheme saved;
            saved.FileName = userTheme("A");
            return saved.LoadFromFile().isEmpty()
                ? saved.Highlighters.Attributes.at(saved.Highlighters.IndexOfAttribute("Comment"))
                : TQNAttributeItem();
        };
        {
            auto d = dialog();
            TfrmOptionsThemes *page = themesPage(*d);
            page->lbAttributes->setCurrentRow(commentRow(page));
            QVERIFY(page->chkAttrFore->isChecked());
            QVERIFY(page->cbAttrFore->isEnabled());
            QCOMPARE(page->cbAttrFore->Selected(), clRed);
            QVERIFY(!page->chkAttrBack->isChecked());
            page->chkAttrFore->setChecked(false);
            QVERIFY(!page->cbAttrFore->isEnabled());
            // page->TH is the page's working theme, which the preview uses, so the change shows
            // there before OK.
            TQNHighlighter *cpp = page->TH.Highlighters.FindByName("C/C++");
            QCOMPARE(cpp->Attribute("Comment")->Foreground, clNone);
            d->accept();
        }
        QCOMPARE(savedComment().Foreground, clNone);
        QCOMPARE(module->HL.FindByName("C/C++")->Attribute("Comment")->Foreground, clNone);
        {
            auto d = dialog();
            TfrmOptionsThemes *page = themesPage(*d);
            page->lbAttributes->setCurrentRow(commentRow(page));
            QVERIFY(!page->chkAttrFore->isChecked());
            QVERIFY(!page->cbAttrFore->isEnabled());
            page->chkAttrFore->setChecked(true);
            // Switching the colour back on starts from the theme's font colour.
            QCOMPARE(page->cbAttrFore->Selected(), page->TH.Font.Color);
            // The same holds for the colours the Others tab switches.
            auto *chkLine = page->findChild<QCheckBox *>("chkActiveLine");
            QVERIFY(!chkLine->isChecked());
            chkLine->setChecked(true);
            QVERIFY(page->TH.ActiveLineColor != clNone);
            d->accept();
        }
        QCOMPARE(savedComment().Foreground, module->TH.Font.Color);
        QCOMPARE(savedComment().Background, clNone);
        QVERIFY(module->TH.ActiveLineColor != clNone);
    }

    // For themes, all three trial names must be refused, "default" included. nameProblems is
    // cleared each pass so the count stays at 3.
    void addedThemeNamesChecked()
    {
        for (const bool ok : {false, true}) {
            auto d = dialog();
            TfrmOptionsThemes *page = themesPage(*d);
            typeName = " B ";
            page->AddTheme();
            QCOMPARE(nameProblems.size(), 3);
            for (const QString &problem : nameProblems)
                QVERIFY(!problem.isEmpty());
            nameProblems.clear();
            QCOMPARE(page->cbTheme->currentText(), QString("B"));
            QVERIFY(page->PC->isEnabled());
            ok ? d->accept() : d->reject();
            d.reset();
            // The new theme's file exists only after OK.
            QCOMPARE(QFile::exists(userTheme("B")), ok);
        }
        // After the accepted pass, the added theme is the one in use.
        QCOMPARE(module->TH.Name, QString("B"));
    }
};

QTEST_MAIN(tst_OptionsFileTypePages)
#include "tst_OptionsFileTypePages.moc"
