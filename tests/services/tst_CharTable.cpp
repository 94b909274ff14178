/*
 * Tests the character table: which code page it shows for a document, the hint and caption for a
 * code, and what a click on a cell does. For each test, init makes a fresh temporary folder, test
 * host, options object and editor factory and sets the globals Options and EditorManager. cleanup
 * deletes any open table window, closes the editors and then releases these objects in turn, so
 * the globals never point at freed ones. Documents are opened from bytes written to a temporary
 * file in a given code page, and clicks are simulated at the centre of a table cell. Every prompt
 * is answered No, so no message box waits for input.
 */
#include "TestFiles.h"
#include "../documents/TestHost.h"

#include "documents/Editor.h"
#include "documents/EditorControl.h"
#include "documents/EditorFactory.h"
#include "documents/PromptService.h"
#include "encodings/TextFile.h"
#include "platform/Folders.h"
#include "services/CharTable.h"
#include "services/CharTableForm.h"
#include "settings/AppXmlStorage.h"
#include "settings/uOptions.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using KorvexTest::WriteFile;

// The character table: which page it shows, its captions, and what a click
// puts into the active document or on the clipboard.
class tst_CharTable : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TTestHost> FHost;
    std::unique_ptr<Korvex::TOptions> FOptions;

    // Casts the active editor's control, so it is only usable after open has made an editor
    // active.
    static TEditorControl *se() { return static_cast<TEditorControl *>(ActiveEditor->GetEditControl()); }
    void open(const QByteArray &bytes, TCodepage codepage)
    {
        const QString name = FDir->filePath("t.txt");
        WriteFile(name, bytes);
        QVERIFY(EditorManager->OpenFile(name, Korvex::ChosenCodepage(codepage), false));
    }
    static void clickCode(int code)
    {
        TfrmCharTable *table = TfrmCharTable::Instance();
        // CellRect locates the cell for a code, and the mouse is moved there before the click
        // lands on its centre.
        const QPoint at = table->sgTable->CellRect(code).center();
        QTest::mouseMove(table->sgTable, at);
        QTest::mouseClick(table->sgTable, Qt::LeftButton, {}, at);
    }

private slots:
    // Test mode makes QStandardPaths use test locations instead of the user's real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        FHost = std::make_unique<TTestHost>();
        // The data folder lies inside the temporary directory and is set before the options object
        // is created.
        Korvex::Folders::SetDataFolder(FDir->filePath("data"));
        FOptions = std::make_unique<Korvex::TOptions>();
        Korvex::Options = FOptions.get();
        EditorManager = std::make_shared<TEditorFactory>();
        Korvex::TPromptService::SetAnswerer(
            [](const QString &, QMessageBox::StandardButtons, QMessageBox::Icon) { return QMessageBox::No; });
    }

    void cleanup()
    {
        // The table window is deleted first, while editors, host and options still exist.
        if (TfrmCharTable *table = TfrmCharTable::Instance())
            delete table;
        EditorManager->CloseAll();
        FHost.reset();
        ReleaseGlobalReferences();
        Korvex::TPromptService::SetAnswerer({});
        Korvex::Options = nullptr;
        FOptions.reset();
        FDir.reset();
    }

    void pageAndCharacters_data()
    {
        QTest::addColumn<int>("documentCodepage");
        QTest::addColumn<int>("legacy");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("hint");

        // The same code 0xC0 gives U+0410 on page 1251 but U+00C0 on page 1252. The rows with
        // 65001 and 1200 show the legacy page instead of the document's.
        QTest::newRow("Cyrillic document page") << 1251 << 1252 << 0xC0 << 1251 << "U+0410";
        QTest::newRow("UTF-8 document shows the legacy page") << 65001 << 1252 << 0xC0 << 1252 << "U+00C0";
        QTest::newRow("DOS page of the document") << 866 << 1252 << 0x80 << 866 << "U+0410";
        QTest::newRow("UTF-16 document, Cyrillic legacy page") << 1200 << 1251 << 0xE0 << 1251 << "U+0430";
        QTest::newRow("ASCII stays itself") << 65001 << 1251 << 0x41 << 1251 << "U+0041";
    }
    void pageAndCharacters()
    {
        QFETCH(int, documentCodepage);
        QFETCH(int, legacy);
        QFETCH(int, code);
        QFETCH(int, page);
        const int shown = Korvex::CharTableCodepage(documentCodepage, legacy);
        QCOMPARE(shown, page);
        // QTEST reads the row's "hint" column directly, so that column is not fetched.
        QTEST(Korvex::CharTableHint(Korvex::CharTableChar(shown, code)), "hint");
    }

    void caption()
    {
        // The decimal is padded to three digits and the hex is two upper-case digits, after five
        // blanks.
        QCOMPARE(Korvex::CharTableCaption(65), QStringLiteral("Char Table - Dec: 065     Hex: 41"));
        QCOMPARE(Korvex::CharTableCaption(255), QStringLiteral("Char Table - Dec: 255     Hex: FF"));
    }

    void clickInsertsIntoTheDocument()
    {
        open("ab\xE0", 1251);
        se()->SetSelectionPositions(0, 1); // "a" is replaced
        ActiveEditCommands->ShowCharTable();
        TfrmCharTable *table = TfrmCharTable::Instance();
        QVERIFY(table && table->isVisible());
        // Before any click, the caption shows code 0.
        QCOMPARE(table->windowTitle(), QStringLiteral("Char Table - Dec: 000     Hex: 00"));

        clickCode(0xC0);
        QCOMPARE(table->windowTitle(), QStringLiteral("Char Table - Dec: 192     Hex: C0"));
        QCOMPARE(table->pnZoomChar->text(), QStringLiteral("А"));
        // The inserted "А" replaced the selected "a", and the third byte, read in page 1251, shows
        // as "а".
        QCOMPARE(se()->text(), QStringLiteral("Аbа"));
        // One undo step brings the "a" back.
        ActiveEditCommands->Undo();
        QCOMPARE(se()->text(), QStringLiteral("abа"));

        // A second call shows the same window.
        ActiveEditCommands->ShowCharTable();
        QCOMPARE(TfrmCharTable::Instance(), table);
    }

    void clickCollectsOnTheClipboard()
    {
        open("x", 1252);
        FOptions->CharTable.ToClipboard = true;
        ActiveEditCommands->ShowCharTable();
        TfrmCharTable *table = TfrmCharTable::Instance();
        // When shown, the checkbox takes its state from the ToClipboard option.
        QVERIFY(table->chkInBuf->isChecked());
        clickCode(0x41);
        clickCode(0xC0);
        // Each click appends to the edit line, the whole line is put on the clipboard, and the
        // document stays unchanged.
        QCOMPARE(table->edLine->text(), QStringLiteral("AÀ"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("AÀ"));
        QCOMPARE(se()->text(), QStringLiteral("x"));

        // Closing stores the choice.
        table->chkInBuf->setChecked(false);
        table->close();
        QVERIFY(!FOptions->CharTable.ToClipboard);
    }

    // The window comes back where the user left it: after closing, and after a
    // restart that reads the settings file again.
    void remembersItsPosition()
    {
        open("x", 1252);
        Korvex::TAppXmlStorage settings(QStringLiteral("Korvex"));
        settings.SetFileName(FDir->filePath("options.xml"));
        // With the host given this storage, the window reads and writes its position there.
        FHost->Settings = &settings;
        ActiveEditCommands->ShowCharTable();
        TfrmCharTable::Instance()->move(123, 77);
        TfrmCharTable::Instance()->close();
        // Waits until the instance is gone, since close need not clear it at once.
        QTRY_VERIFY(!TfrmCharTable::Instance());

        ActiveEditCommands->ShowCharTable();
        QCOMPARE(TfrmCharTable::Instance()->pos(), QPoint(123, 77));
        TfrmCharTable::Instance()->move(140, 90);
        // The program ends with the window open: its last position is kept.
        QVERIFY(settings.Flush());
        delete TfrmCharTable::Instance();

        // A second storage object on the same file stands for a restart, and Reload reads the file
        // anew.
        Korvex::TAppXmlStorage restarted(QStringLiteral("Korvex"));
        restarted.SetFileName(settings.FileName());
        QVERIFY(restarted.Reload());
        FHost->Settings = &restarted;
        ActiveEditCommands->ShowCharTable();
        QCOMPARE(TfrmCharTable::Instance()->pos(), QPoint(140, 90));
        delete TfrmCharTable::Instance();
        // The host's pointer is cleared before both storage objects go out of scope.
        FHost->Settings = nullptr;
    }
};

QTEST_MAIN(tst_CharTable)
#include "tst_CharTable.moc"
