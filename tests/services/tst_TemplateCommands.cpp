// Code templates in real documents: Ctrl+J, the named (HTML) templates, the
// template editor and documents made from template files.
#include "TestFiles.h"
#include "../documents/TestHost.h"
#include "documents/Editor.h"
#include "documents/EditorControl.h"
#include "documents/EditorFactory.h"
#include "documents/PromptService.h"
#include "filetypes/FileTypeModule.h"
#include "platform/Folders.h"
#include "services/EditAutocompleteDialog.h"
#include "services/QNAutoComplete.h"
#include "services/TemplatePopup.h"
#include "settings/uOptions.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace KorvexTest;

namespace {

const QByteArray Library = "[for | counting loop]\r\n"
                           "for (|;;) {\r\n"
                           "\tx;\r\n"
                           "}\r\n"
                           "\r\n"
                           "[m | macro on the last line]\r\n"
                           "a|\r\n"
                           "<@fileext>\r\n"
                           "\r\n"
                           "[fold | second name starting with f]\r\n"
                           "fold";

} // namespace

class tst_TemplateCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TTestHost> FHost;
    std::unique_ptr<Korvex::TOptions> FOptions;
    std::unique_ptr<TFileTypeModule> FModule;
    QStringList FWarnings;

    QString path(const QString &name) const { return FDir->filePath(name); }
    // Returns the active editor's edit control, so it is only usable once open() or OpenFile has
    // made an editor active.
    static TEditorControl *se() { return static_cast<TEditorControl *>(ActiveEditor->GetEditControl()); }
    // Files under the program folder that init() sets up; the shipped template library lives here.
    QString programFile(const QString &name) const { return path(QStringLiteral("program/") + name); }
    // Files under the data folder that init() sets up; the template editor writes the user's copy
    // of a library here.
    QString userFile(const QString &name) const { return path(QStringLiteral("data/") + name); }

    // Opens text as a file of the given name; "^" marks the caret.
    void open(QByteArray text, const QString &name = QStringLiteral("t.txt"))
    {
        // Every caller passes exactly one "^". Its index is a byte offset into the UTF-8 text, the
        // same unit textWithCaret uses: "ф(For^" gives 6, because "ф" takes two bytes.
        const qsizetype caret = text.indexOf('^');
        text.remove(caret, 1);
        WriteFile(path(name), text);
        // The file is opened as code page 65001 (UTF-8). false opens the file itself;
        // newDocumentFromTemplate passes true to open a template file instead.
        QVERIFY(EditorManager->OpenFile(path(name), 65001, false));
        // Points the first file type at the t.dci library and makes that type current. The editor
        // then reapplies it, so the document's Ctrl+J reads this library.
        FModule->FT.Items[0].Autocomplete = QStringLiteral("t.dci");
        FModule->FT.SelectCurrent(&FModule->FT.Items[0]);
        ActiveEditor->ApplyFileType();
        se()->SetCaretPosition(caret);
    }
    // The text with "^" at the caret.
    static QByteArray textWithCaret()
    {
        // Inverse of open(): puts "^" back at the caret's byte offset, so results compare as one
        // string.
        QByteArray text = se()->Utf8View().toByteArray();
        return text.insert(se()->CaretPosition(), '^');
    }

private slots:
    // Qt's test mode sends standard locations to test-only folders for the whole run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // Every test function starts from a new temporary tree, with data and program folders
        // inside it and the shipped library written into program/Autocomplete.
        FDir = std::make_unique<QTemporaryDir>();
        FHost = std::make_unique<TTestHost>();
        QDir().mkpath(path("data"));
        Korvex::Folders::SetDataFolder(path("data"));
        Korvex::Folders::SetProgramFolder(path("program") + '/');
        WriteFile(programFile("Autocomplete/t.dci"), Library);
        FOptions = std::make_unique<Korvex::TOptions>();
        Korvex::Options = FOptions.get();
        FModule = std::make_unique<TFileTypeModule>();
        EditorManager = std::make_shared<TEditorFactory>();
        FWarnings.clear();
        // Every prompt is recorded and answered with OK instead of blocking, so tests can assert
        // on the warning texts.
        Korvex::TPromptService::SetAnswerer([this](const QString &text, QMessageBox::StandardButtons, QMessageBox::Icon) {
            FWarnings << text;
            return QMessageBox::Ok;
        });
    }

    void cleanup()
    {
        // Teardown runs roughly in reverse of init(). Editors are closed first, the global Options
        // pointer is cleared before its owner is destroyed, and the temporary folder goes last.
        EditorManager->CloseAll();
        FHost.reset();
        ReleaseGlobalReferences();
        Korvex::TPromptService::SetAnswerer({});
        FModule.reset();
        Korvex::Options = nullptr;
        FOptions.reset();
        FDir.reset();
    }

    // Continuation lines are indented to the column where the name starts. Blanks and tabs are
    // kept, and other characters become spaces: "ф(" gives two spaces, counted in characters, not
    // bytes. Matching ignores case ("For"), and the document's own line break replaces the
    // library's CRLF.
    void ctrlJ_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("behind blanks") << QByteArray("x\n    for^") << QByteArray("x\n    for (^;;) {\n    \tx;\n    }");
        QTest::newRow("behind tabs") << QByteArray("\t\tfor^ y") << QByteArray("\t\tfor (^;;) {\n\t\t\tx;\n\t\t} y");
        QTest::newRow("after a parenthesis, Cyrillic before")
            << QByteArray("ф(For^") << QByteArray("ф(for (^;;) {\n  \tx;\n  }");
        QTest::newRow("document's own line break") << QByteArray("a\r\nfor^\r\n")
                                                   << QByteArray("a\r\nfor (^;;) {\r\n\tx;\r\n}\r\n");
        // "<@fileext>" expands to the document's extension, ".txt" for t.txt, and the macro line
        // gets the same indent.
        QTest::newRow("macro on the last line") << QByteArray("  m^") << QByteArray("  a^\n  .txt");
        // The letter makes the word "xm", which no template has, so nothing changes.
        QTest::newRow("a letter before the name") << QByteArray("xm^") << QByteArray("xm^");
    }

    void ctrlJ()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        open(text);
        QTest::keyClick(se(), Qt::Key_J, Qt::ControlModifier);
        // If Ctrl+J opened the template list rather than expanding, it is closed so the text is
        // compared as it stands.
        if (auto *popup = se()->parentWidget()->findChild<TTemplatePopup *>())
            popup->close();
        QCOMPARE(textWithCaret(), expected);
        // One undo step takes the expansion back.
        if (expected != text) {
            se()->undo();
            QCOMPARE(se()->Utf8View().toByteArray(), QByteArray(text).remove(text.indexOf('^'), 1));
        }
    }

    void prefixOpensTheList()
    {
        // "fo" is a prefix of both "for" and "fold", so Ctrl+J opens the list and the text stays
        // unchanged.
        open("  fo^");
        QTest::keyClick(se(), Qt::Key_J, Qt::ControlModifier);
        auto *popup = se()->parentWidget()->findChild<TTemplatePopup *>();
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->CurrentName(), QStringLiteral("for"));
        // The list holds all three templates in library order, with "for" current. Down then
        // selects "m", and Return expands it at the prefix.
        QCOMPARE(popup->findChild<QTreeWidget *>()->topLevelItemCount(), 3);
        QCOMPARE(textWithCaret(), QByteArray("  fo^"));
        QTest::keyClick(popup->findChild<QTreeWidget *>(), Qt::Key_Down);
        QTest::keyClick(popup->findChild<QTreeWidget *>(), Qt::Key_Return);
        QCOMPARE(textWithCaret(), QByteArray("  a^\n  .txt"));
    }

    void namedTemplateWrapsTheSelection()
    {
        // Named lookup ignores case, so "fontbold" finds "FontBold". "|" splits a body around the
        // selection, and the caret ends after the wrapped text.
        Korvex::TQNAutoComplete html;
        html.SetTemplates({{QStringLiteral("FontBold"), QString(), {QStringLiteral("<b>|</b>")}},
                           {QStringLiteral("Break"), QString(), {QStringLiteral("<br>")}}});
        open("x <@date> y");
        // Bytes 2 to 9 select "<@date>", which is seven bytes long.
        se()->SetSelectionPositions(2, 9);
        ActiveEditCommands->ExpandNamed(html, QStringLiteral("fontbold"));
        // The selected text is the user's: its "<@date>" stays as typed.
        QCOMPARE(textWithCaret(), QByteArray("x <b><@date>^</b> y"));

        ActiveEditCommands->ExpandNamed(html, QStringLiteral("NoSuchTemplate"));
        QCOMPARE(textWithCaret(), QByteArray("x <b><@date>^</b> y"));
        se()->SetSelectionPositions(0, 1);
        // "Break" has no "|", so its text goes before the selected "x" and the caret lands after
        // the selection.
        ActiveEditCommands->ExpandNamed(html, QStringLiteral("Break"));
        QCOMPARE(textWithCaret(), QByteArray("<br>x^ <b><@date></b> y"));
    }

    void editorWritesTheUserCopy()
    {
        WriteFile(path("import.dci"), "[for | imported]\r\nx\r\n\r\n[new | one]\r\ny\r\n");
        // The dialog reads the shipped library (three templates) with code page 1251. WritePath
        // points into the data folder, not the program folder.
        TdlgEditAutocomplete dialog(QStringLiteral("t.dci"), 1251);
        QCOMPARE(dialog.WritePath(), userFile("Autocomplete/t.dci"));
        QCOMPARE(dialog.Templates().size(), 3);
        dialog.OnChooseFile = [this](bool save, QString &fileName) {
            fileName = path(save ? "export.dci" : "import.dci");
            return true;
        };
        // Clashing names get "0" appended until they are unique. The first import adds "for0" and
        // "new". The second adds "for00", because "for0" is taken, and "new0".
        dialog.ImportLibrary();
        dialog.ImportLibrary();
        QStringList names;
        for (const Korvex::TCodeTemplate &t : dialog.Templates())
            names << t.Name;
        QCOMPARE(names, (QStringList{"for", "m", "fold", "for0", "new", "for00", "new0"}));

        // A name taken (ignoring case) is refused; Cancel adds nothing.
        QStringList answers{"FOR", "fresh"};
        dialog.OnAskTemplate = [&answers](const QString &, QString &name, QString &) {
            if (answers.isEmpty())
                return false;
            name = answers.takeFirst();
            return true;
        };
        dialog.AddTemplate();
        QCOMPARE(FWarnings, QStringList{"Record \"FOR\" already exist in list."});
        QCOMPARE(dialog.Templates().last().Name, QStringLiteral("fresh"));
        QCOMPARE(dialog.CurrentIndex(), 7);

        // A body line starting with "[" would split the template on reading: OK refuses it.
        dialog.findChild<TEditorControl *>(QStringLiteral("edCode"))->setText(QStringLiteral("ok\n[x] = 1"));
        dialog.accept();
        QCOMPARE(FWarnings.size(), 2);
        QVERIFY2(FWarnings.last().contains(QLatin1String("Line 2 of the template \"fresh\"")),
                 qPrintable(FWarnings.last()));
        QVERIFY(!QFile::exists(dialog.WritePath()));

        // The two trailing line breaks survive as two empty body lines, as the read-back below
        // shows.
        dialog.findChild<TEditorControl *>(QStringLiteral("edCode"))->setText(QStringLiteral("ok\n\n"));
        dialog.SelectTemplate(0);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The shipped library stays as it was; the user's copy reads back as edited.
        QCOMPARE(ReadFile(programFile("Autocomplete/t.dci")), Library);
        // The saved file is read back with the same code page and must equal the dialog's list
        // exactly.
        const Korvex::TTemplateLibraryRead read = Korvex::ReadTemplateLibrary(dialog.WritePath(), 1251);
        QCOMPARE(read.Templates, dialog.Templates());
        QCOMPARE(read.Templates.last().Body, (QStringList{"ok", "", ""}));

        // The user's copy now shadows the shipped one in documents.
        open("new0^");
        QTest::keyClick(se(), Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(textWithCaret(), QByteArray("y^"));
    }

    void newDocumentFromTemplate()
    {
        // Opening with true makes a new untitled document from the file. Its type hint is the file
        // name, and its macros are expanded: "<@fileext>" is empty for the unnamed document and
        // "<@linenumber>" gives 1.
        WriteFile(programFile("Templares/page.html"), "<p><@fileext></p>\n<!-- <@linenumber> -->\n");
        QVERIFY(EditorManager->OpenFile(programFile("Templares/page.html"), 65001, true));
        QVERIFY(ActiveEditor->GetFileName().isEmpty());
        QCOMPARE(ActiveEditor->GetTypeHint(), QStringLiteral("page.html"));
        QCOMPARE(se()->Utf8View().toByteArray(), QByteArray("<p></p>\n<!-- 1 -->\n"));
    }
};

QTEST_MAIN(tst_TemplateCommands)
#include "tst_TemplateCommands.moc"
