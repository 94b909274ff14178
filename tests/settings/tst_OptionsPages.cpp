/*
 * Tests the options dialog and its pages. TdlgOptions builds its tree from TOptionsPageEntry
 * items, each holding an index, a caption and a factory; on accept it saves the changed pages and
 * on cancel it saves none. Pages read and write the global Options and AutoCorrect, which
 * initTestCase creates and which stay in place between tests. The General page reaches the main
 * windows only through TGeneralPageServices; services() replaces those calls with counters and a
 * fixed list of encodings. init resets the counters and removes autocorrect.cfg from the temporary
 * data folder before each test.
 */
#include "TestFiles.h"
#include "app/Translation.h"
#include "platform/Folders.h"
#include "settings/AutoCorrect.h"
#include "settings/OptionsAutocorrectForm.h"
#include "settings/OptionsDialog.h"
#include "settings/OptionsGeneralForm.h"
#include "settings/uOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Korvex;
using KorvexTest::ReadFile;
using KorvexTest::WriteFile;

namespace {

// A page that records when it is saved.
class TRecordingPage : public TfrmOptions
{
public:
    TRecordingPage(QWidget *parent, int index, QList<int> *saved) : TfrmOptions(parent), FIndex(index), FSaved(saved)
    {
        // The checkbox is a child control, so toggling it is a change the page can notice once
        // WatchForChanges has run in LoadPage.
        box = new QCheckBox(this);
    }
    void LoadPage() override { WatchForChanges(); }
    // Records the page index in the shared list and returns no message. FSaved must not be null
    // whenever this runs.
    QString SavePage() override
    {
        *FSaved << FIndex;
        return {};
    }
    QCheckBox *box;

private:
    int FIndex;
    QList<int> *FSaved;
};

// A page that would like more room than it needs.
class TWidePage : public TfrmOptions
{
public:
    TWidePage(QWidget *parent, int wanted) : TfrmOptions(parent), FWanted(wanted) {}
    void LoadPage() override {}
    QString SavePage() override { return {}; }
    // The preferred width can exceed what the dialog or screen offers, while the small minimum
    // lets the page still be squeezed.
    QSize sizeHint() const override { return {FWanted, 300}; }
    QSize minimumSizeHint() const override { return {200, 100}; }

private:
    int FWanted;
};

// Entries with an empty name and code 0 act as separators, and "Edit..." opens the encoding
// editor. When the box falls back to "Autoselect", Default becomes 65535.
const QList<QPair<QString, int>> Choices{{"Autoselect", 65535}, {"Windows-1251", 1251}, {"", 0},
                                         {"KOI8-R", 20866},     {"", 0},              {"Edit...", 0}};

} // namespace

class tst_OptionsPages : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // DataFolder is set with a trailing slash in initTestCase, so the file name can be appended
    // directly.
    QString cfg() const { return Folders::DataFolder() + "autocorrect.cfg"; }

    // What the General page asked of the windows.
    int informed = 0;
    int editEncodings = 0;
    bool confirmEdit = false;

    // The callbacks count their calls; EditEncodings answers with confirmEdit, which stands for
    // confirming or cancelling the editor, and FormatDateTime returns a marked preview so the
    // label can be checked.
    TGeneralPageServices services()
    {
        TGeneralPageServices s;
        s.EncodingChoices = [] { return Choices; };
        s.EditEncodings = [this](QWidget *) {
            ++editEncodings;
            return confirmEdit;
        };
        s.Inform = [this](QWidget *, const QString &) { ++informed; };
        s.FormatDateTime = [](const QString &format) { return "preview of " + format; };
        return s;
    }

    template<class T>
    T *child(QWidget *page, const char *name)
    {
        // qFatal stops the whole run when a named control is missing, instead of letting a null
        // pointer crash a later line.
        T *found = page->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The data folder must exist before any test writes autocorrect.cfg into it.
        Folders::SetDataFolder(dir.filePath("data/"));
        QDir().mkpath(dir.filePath("data"));
        // Options is parented to the test object; AutoCorrect has no parent and is deleted in
        // cleanupTestCase.
        Options = new TOptions(this);
        AutoCorrect = new TAutoCorrect;
    }

    void cleanupTestCase()
    {
        delete AutoCorrect;
        AutoCorrect = nullptr;
    }

    void init()
    {
        informed = editEncodings = 0;
        confirmEdit = false;
        QFile::remove(cfg());
    }

    void okSavesChangedPagesInTreeOrderCancelNone()
    {
        for (const bool ok : {true, false}) {
            QList<int> saved;
            QList<TOptionsPageEntry> entries;
            // The tree is ordered by index, not by list order: rows 0 to 3 are indices 0, 2, 4 and
            // 6.
            for (int index : {6, 0, 4, 2})
                entries << TOptionsPageEntry{index, "Page",
                                             [index, &saved](QWidget *parent) -> TfrmOptions * {
                                                 return new TRecordingPage(parent, index, &saved);
                                             }};
            TdlgOptions dialog(nullptr, entries);
            // Three pages opened and changed, the one at tree row 1 never opened.
            for (int row : {3, 0, 2})
                static_cast<TRecordingPage *>(dialog.Page(row))->box->toggle();
            if (ok)
                dialog.accept();
            else
                dialog.reject();
            // On OK the changed pages are saved in tree order, {0, 4, 6}, whatever order they were
            // changed in.
            QCOMPARE(saved, ok ? (QList<int>{0, 4, 6}) : QList<int>());
        }
    }

    // The page list shows every page name whole, in English and Russian; a wide
    // page makes the dialog grow, as far as the screen allows, not the list shrink.
    void pageListKeepsItsWidth()
    {
        const QString russian = QStringLiteral(KORVEX_SOURCE_DATA "/Language/Russian.lng");
        for (const TLanguageInfo &language : {TLanguageInfo{BuiltInLanguageId, "English", QString()},
                                              TLanguageInfo{1049, "Russian", russian}}) {
            QVERIFY(TTranslation::Switch(language));
            QList<TOptionsPageEntry> entries;
            int index = 0;
            for (const char *caption : {"General", "Associate", "File Types", "Themes", "Run", "Spell Check",
                                        "Autocorrect", "Customize"})
                entries << TOptionsPageEntry{index++, caption, [](QWidget *parent) -> TfrmOptions * {
                                                 // FSaved is null here; this dialog is never
                                                 // accepted, so SavePage never runs.
                                                 return new TRecordingPage(parent, 0, nullptr);
                                             }};
            // One page asks for more room than the dialog has, one for more than the screen.
            for (const int wanted : {760, 5000})
                entries << TOptionsPageEntry{index++, "Wide", [wanted](QWidget *parent) -> TfrmOptions * {
                                                 return new TWidePage(parent, wanted);
                                             }};
            TdlgOptions dialog(nullptr, entries);
            dialog.SelectRow(0);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            auto *tree = dialog.findChild<QTreeWidget *>("TV");
            const int listWidth = tree->width();
            const QRect screen = dialog.screen()->availableGeometry();
            for (int row = 0; row < dialog.PageCount(); ++row) {
                dialog.SelectRow(row);
                // Waiting lets the layout settle after the page switch before widths are measured.
                QTest::qWait(0);
                QCOMPARE(tree->width(), listWidth);
                const int nameWidth = static_cast<QAbstractItemView *>(tree)->sizeHintForColumn(0);
                QVERIFY2(nameWidth <= tree->viewport()->width(), qPrintable(language.Name));
                QVERIFY(!tree->horizontalScrollBar()->isVisible());
                // The frame must stay on the available screen even for the 5000-wide page.
                QVERIFY2(screen.contains(dialog.frameGeometry()), qPrintable(QString::number(dialog.width())));
            }
            // The first wide page fits beside the list, as far as the screen goes.
            QVERIFY2(dialog.width() >= std::min(760 + listWidth, screen.width() - 10),
                     qPrintable(QString::number(dialog.width())));
        }
        // English is restored so that later tests see the built-in captions.
        QVERIFY(TTranslation::Switch({BuiltInLanguageId, "English", QString()}));
    }

    // With autocorrection off the running list still holds the built-in entry;
    // the page shows the file and writes it only when its rows changed.
    void autocorrectOffKeepsTheFile()
    {
        // CRLF line ends let the test check that an untouched file keeps its exact bytes.
        const QByteArray file("teh=the\r\nadn=and\r\nwiht=with\r\n");
        WriteFile(cfg(), file);
        Options->Autocorrect.SetEnable(false);
        // The running list is set to something else, so the rows shown can only have come from the
        // file.
        AutoCorrect->SetEntries({"internat=internet"});

        auto open = [](TdlgOptions &dialog) {
            return static_cast<TfrmOptionsAutocorrect *>(dialog.Page(0));
        };
        const QList<TOptionsPageEntry> entries{
            {6, "Autocorrect", [](QWidget *parent) { return new TfrmOptionsAutocorrect(parent); }}};
        {
            TdlgOptions dialog(nullptr, entries);
            TfrmOptionsAutocorrect *page = open(dialog);
            QCOMPARE(page->Entries(), (QStringList{"teh=the", "adn=and", "wiht=with"}));
            dialog.accept();
            // Accepting without changing any row leaves the file byte for byte as it was.
            QCOMPARE(ReadFile(cfg()), file);
        }
        {
            // Changed switches, same rows: the file stays as it is.
            TdlgOptions dialog(nullptr, entries);
            TfrmOptionsAutocorrect *page = open(dialog);
            child<QCheckBox>(page, "chkIgnoreCase")->click();
            QVERIFY(page->Modified());
            dialog.accept();
            QCOMPARE(ReadFile(cfg()), file);
            QVERIFY(Options->Autocorrect.IgnoreCase());
            // Even with the file unchanged, accepting loads its rows into the running list, while
            // autocorrection stays off.
            QCOMPARE(AutoCorrect->Entries(), (QStringList{"teh=the", "adn=and", "wiht=with"}));
        }
        {
            // An edited row is active and in the file, with autocorrection still off.
            TdlgOptions dialog(nullptr, entries);
            TfrmOptionsAutocorrect *page = open(dialog);
            // Changes the replacement in the "adn" row and deletes the "wiht" row, which leaves
            // {"teh=the", "adn=AND"}.
            page->Grid()->item(1, 1)->setText("AND");
            page->Grid()->setCurrentCell(2, 0);
            child<QPushButton>(page, "bnDelete")->click();
            QVERIFY(page->Modified());
            dialog.accept();
            QCOMPARE(AutoCorrect->Entries(), page->Entries());
            QVERIFY(!Options->Autocorrect.Enable());
        }
        QStringList written;
        QVERIFY(TAutoCorrect::ReadFile(cfg(), written));
        QCOMPARE(written, AutoCorrect->Entries());
        QCOMPARE(written, (QStringList{"teh=the", "adn=AND"}));
    }

    void autocorrectRowsAreChecked_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<bool>("valid");
        // Duplicate words are errors, and letter case only makes two words equal when IgnoreCase
        // is set.
        QTest::newRow("distinct") << QStringList{"a=1", "b=2"} << false << true;
        QTest::newRow("same word twice") << QStringList{"a=1", "a=2"} << false << false;
        QTest::newRow("case twins, case counts") << QStringList{"a=1", "A=2"} << false << true;
        QTest::newRow("case twins, case ignored") << QStringList{"a=1", "A=2"} << true << false;
        QTest::newRow("replacement without a word") << QStringList{"=x"} << false << false;
        // A row with neither a word nor a replacement is dropped, not reported as an error.
        QTest::newRow("empty row is dropped") << QStringList{"="} << false << true;
    }

    void autocorrectRowsAreChecked()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, ignoreCase);
        TAutoCorrect::WriteFile(cfg(), rows);
        Options->Autocorrect.SetIgnoreCase(ignoreCase);
        TfrmOptionsAutocorrect page(nullptr);
        page.LoadPage();
        // An empty Validate result means the rows were accepted.
        QTEST(page.Validate().isEmpty(), "valid");
    }

    void codepageOutsideTheChoicesSurvives()
    {
        // 28595 is not in Choices, so the box shows "Autoselect", yet the value must survive a
        // save in which the user never touches the box.
        Options->Codepage.Default = 28595; // stored, but not among the choices
        // 20866 does match the KOI8-R entry, so that one is shown.
        Options->Codepage.Console = 20866;
        Options->App.SetAlwaysShowTabs(false);
        Options->App.RestoreSession = true;
        const QList<TOptionsPageEntry> entries{
            {0, "General", [this](QWidget *parent) { return new TfrmOptionsMain(parent, services()); }}};
        {
            TdlgOptions dialog(nullptr, entries);
            QWidget *page = dialog.Page(0);
            QCOMPARE(child<QComboBox>(page, "cbDefCP")->currentText(), QString("Autoselect"));
            QCOMPARE(child<QComboBox>(page, "cbConCP")->currentText(), QString("KOI8-R"));
            child<QCheckBox>(page, "chkShowTabs")->click();
            QVERIFY(child<QCheckBox>(page, "chkRestoreSession")->isChecked());
            child<QCheckBox>(page, "chkRestoreSession")->click();
            dialog.accept();
        }
        QVERIFY(Options->App.AlwaysShowTabs());
        QVERIFY(!Options->App.RestoreSession);
        QCOMPARE(Options->Codepage.Default, 28595);
        QCOMPARE(Options->Codepage.Console, 20866);
        QCOMPARE(informed, 0); // tabs need no restart
        {
            // Chosen by the user, the box's entry is stored.
            TdlgOptions dialog(nullptr, entries);
            auto *box = child<QComboBox>(dialog.Page(0), "cbDefCP");
            box->setCurrentIndex(1);
            // setCurrentIndex does not emit activated, which QComboBox only emits on user
            // interaction, so the test emits it by hand.
            emit box->activated(1);
            dialog.accept();
        }
        QCOMPARE(Options->Codepage.Default, 1251);
    }

    void codepageBoxSpecialEntries()
    {
        Options->Codepage.Default = 1251;
        Options->App.OneInstance = false;
        TfrmOptionsMain page(nullptr, services());
        page.LoadPage();
        auto *box = child<QComboBox>(&page, "cbDefCP");
        auto *oneInstance = child<QCheckBox>(&page, "chkOneInst");
        QCOMPARE(box->currentText(), QString("Windows-1251"));
        // A separator stands for "Autoselect".
        box->setCurrentIndex(2);
        emit box->activated(2);
        QCOMPARE(box->currentIndex(), 0);
        // "Edit...", cancelled: nothing reloaded, the box shows "Autoselect".
        oneInstance->setChecked(true);
        box->setCurrentIndex(5);
        emit box->activated(5);
        QCOMPARE(editEncodings, 1);
        QCOMPARE(box->currentIndex(), 0);
        QVERIFY(oneInstance->isChecked());
        // Confirmed: every control shows the stored settings again.
        confirmEdit = true;
        box->setCurrentIndex(5);
        emit box->activated(5);
        QCOMPARE(editEncodings, 2);
        QCOMPARE(box->currentIndex(), 0);
        // After a confirmed edit the checkbox shows the stored false again, which undoes the
        // unsaved tick.
        QVERIFY(!oneInstance->isChecked());
        // Single instance needs a restart: said once.
        oneInstance->setChecked(true);
        QCOMPARE(page.SavePage(), QString());
        QCOMPARE(informed, 1);
        QVERIFY(Options->App.OneInstance);
        // The box was left on "Autoselect", so its code 65535 is stored.
        QCOMPARE(Options->Codepage.Default, 65535);
    }

    void generalPageStoresEverySetting()
    {
        Options->App.IntType = TInterfaceType::itMDI;
        Options->App.FileNotifyType = TFileChangedAction::fcaDisabled;
        Options->Codepage.Auto = true;
        Options->Editor.DateTimeFormat = "dd.MM.yyyy";
        TfrmOptionsMain page(nullptr, services());
        page.LoadPage();
        QVERIFY(child<QRadioButton>(&page, "rbMDI")->isChecked());
        // The buttons are numbered by position: rgFileNotify0 is fcaDisabled and rgFileNotify2 is
        // fcaPromptReload.
        QVERIFY(child<QRadioButton>(&page, "rgFileNotify0")->isChecked());
        QCOMPARE(child<QLineEdit>(&page, "edDateTimeFormat")->text(), QString("dd.MM.yyyy"));
        QCOMPARE(child<QLabel>(&page, "lblDateTime")->text(), QString("preview of dd.MM.yyyy"));
        // The preview follows each edit of the format, not only a save.
        QTest::keyClick(child<QLineEdit>(&page, "edDateTimeFormat"), Qt::Key_Backspace);
        QCOMPARE(child<QLabel>(&page, "lblDateTime")->text(), QString("preview of dd.MM.yyy"));
        child<QRadioButton>(&page, "rbSDI")->setChecked(true);
        child<QRadioButton>(&page, "rgFileNotify2")->setChecked(true);
        child<QCheckBox>(&page, "chkAutodefaultCP")->setChecked(false);
        child<QLineEdit>(&page, "edDateTimeFormat")->setText("hh:mm");
        page.SavePage();
        QCOMPARE(Options->App.IntType, TInterfaceType::itSDI);
        QCOMPARE(Options->App.FileNotifyType, TFileChangedAction::fcaPromptReload);
        QVERIFY(!Options->Codepage.Auto);
        QCOMPARE(Options->Editor.DateTimeFormat, QString("hh:mm"));
        // These changes lead to exactly one notice.
        QCOMPARE(informed, 1);
    }
};

// QTEST_MAIN creates a QApplication, which the dialog and page widgets need.
QTEST_MAIN(tst_OptionsPages)
#include "tst_OptionsPages.moc"
