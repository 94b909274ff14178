/*
 * Checks find, find all, replace and the related navigation on a document opened in the real
 * editor control. Each test gets a fresh temporary folder, a TTestHost that records notifications
 * and the Results page, new options installed as the global Korvex::Options, and a new
 * TEditorFactory, and the global search state is cleared so that no test inherits the last search.
 * The dialogs are never run modally: TdlgSearch::SetRunner installs a lambda that fills the
 * dialog's widgets and returns the pressed button, and TdlgConfReplace::SetAnswerer replies to
 * each confirmation from FConfirmAnswers and records its question. cleanup undoes these steps
 * roughly in reverse order.
 */
#include "TestFiles.h"
#include "TestHost.h"

#include "documents/Editor.h"
#include "documents/EditorControl.h"
#include "documents/EditorFactory.h"
#include "documents/SearchText.h"
#include "encodings/TextFile.h"
#include "platform/Folders.h"
#include "search/ConfirmReplaceDialog.h"
#include "search/QNCombosMRU.h"
#include "search/ReplaceDialog.h"
#include "settings/AppXmlStorage.h"
#include "settings/uOptions.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerpascal.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using KorvexTest::ReadFile;
using KorvexTest::WriteFile;

// Search and replace in a document, through the real editor control, the
// dialogs answered by runners instead of modal loops.
class tst_DocumentSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FDir;
    // Records what the document code reports: notifications, the Results page and, where a test
    // sets it, the history storage.
    std::unique_ptr<TTestHost> FHost;
    std::unique_ptr<Korvex::TOptions> FOptions;
    // Replies to replace confirmations, taken from the front; once the list is empty the answerer
    // returns Cancel.
    QList<int> FConfirmAnswers;
    // The label of each confirmation dialog in the order shown, so a test can check both the
    // number of questions and their text.
    QStringList FConfirmQuestions;

    QString path(const QString &name) const { return FDir->filePath(name); }
    static TEditor *active() { return static_cast<TEditor *>(ActiveEditor.get()); }
    static TEditorControl *se() { return static_cast<TEditorControl *>(ActiveEditor->GetEditControl()); }
    // Refers to the global options, which init points at FOptions; it is valid only between init
    // and cleanup.
    static Korvex::TSearchOptions &options() { return Korvex::Options->Search; }

    // Opens UTF-8 text as a file (line breaks as given).
    void open(const QByteArray &text, const QString &name = QStringLiteral("t.txt"))
    {
        WriteFile(path(name), text);
        // Codepage 65001 reads the bytes as UTF-8, so the positions the tests use are byte offsets
        // into the content as written.
        QVERIFY(EditorManager->OpenFile(path(name), Korvex::ChosenCodepage(65001), false));
    }
    // The buffer as raw UTF-8, so every position compared is in bytes; for example "привет" spans
    // 12 of them.
    QByteArray text() const { return se()->Utf8View().toByteArray(); }
    // Ordered as (start, end) whichever end the caret is at, so a backward selection compares the
    // same as a forward one.
    QPair<qsizetype, qsizetype> selection() const { return {se()->SelectionStartPosition(), se()->SelectionEndPosition()}; }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        FHost = std::make_unique<TTestHost>();
        // The data folder lies inside the per-test temporary folder, so anything stored there goes
        // away when FDir is reset.
        Korvex::Folders::SetDataFolder(path("data"));
        FOptions = std::make_unique<Korvex::TOptions>();
        // The global is pointed at this test's options; cleanup sets it back to null before
        // FOptions is freed, so it never dangles.
        Korvex::Options = FOptions.get();
        EditorManager = std::make_shared<TEditorFactory>();
        // These globals survive from one test to the next, and find, find next and replace all
        // read them.
        LastSearchText.clear();
        LastReplaceText.clear();
        SearchSelectedOnly = FindAllMode = ReplaceAllMode = false;
        FConfirmAnswers.clear();
        FConfirmQuestions.clear();
        // Records the question, then answers with the next queued reply, or Cancel once none are
        // left.
        TdlgConfReplace::SetAnswerer([this](TdlgConfReplace &d) {
            FConfirmQuestions << d.lblConf->text();
            return FConfirmAnswers.isEmpty() ? int(TdlgConfReplace::ResultCancel) : FConfirmAnswers.takeFirst();
        });
    }

    void cleanup()
    {
        // The editors are closed while the host still exists, before the host and the global
        // references are released.
        EditorManager->CloseAll();
        FHost.reset();
        ReleaseGlobalReferences();
        // Some runners capture a test's locals by reference, so both hooks are cleared before
        // those locals go out of scope.
        TdlgSearch::SetRunner({});
        TdlgConfReplace::SetAnswerer({});
        Korvex::Options = nullptr;
        FOptions.reset();
        FDir.reset();
    }

    void find_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("flags"); // c: case, w: whole words, r: regex, h: from caret, b: backwards,
                                            // l: any keyboard layout
        QTest::addColumn<int>("caret");
        // A start of -1 means the search must fail with a not-found notification; length is then
        // ignored.
        QTest::addColumn<int>("start"); // -1: not found
        QTest::addColumn<int>("length");

        // Caret at 7 is past the only match; searching from the caret wraps round and finds "foo"
        // at 0.
        QTest::newRow("from caret wraps to text above") << QByteArray("foo bar") << "foo" << "h" << 7 << 0 << 3;
        // Backwards from caret 2, the "foo" at 0 ends past the caret and does not count, so the
        // search wraps to the end and finds the one at 8.
        QTest::newRow("from caret, backwards, wraps to the end") << QByteArray("foo bar foo") << "foo" << "hb" << 2
                                                                 << 8 << 3;
        QTest::newRow("not from caret starts at the top") << QByteArray("foo foo") << "foo" << "" << 5 << 0 << 3;
        // Backwards without "from caret" starts at the end of the text and ignores caret 1, so the
        // later "foo" at 4 is found first.
        QTest::newRow("not from caret, backwards, starts at the end") << QByteArray("foo foo x") << "foo" << "b" << 1
                                                                      << 4 << 3;
        QTest::newRow("not from caret never wraps") << QByteArray("x") << "foo" << "" << 0 << -1 << 0;
        // Without c the search ignores case, Cyrillic included: six two-byte letters give a
        // 12-byte match at byte 2, after "a ".
        QTest::newRow("capitals find Cyrillic small letters") << QStringLiteral("a привет").toUtf8() << "ПРИВЕТ"
                                                              << "" << 0 << 2 << 12;
        // The 11-letter word takes 22 bytes and is followed by a space, so the standalone word
        // starts at 23.
        QTest::newRow("whole words skip a longer Cyrillic word")
            << QStringLiteral("приветствие привет").toUtf8() << "привет" << "w" << 0 << 23 << 12;
        // With a regular expression the whole-words flag has no effect, so "foo" matches inside
        // "foobar".
        QTest::newRow("whole words ignored by regular expressions") << QByteArray("foobar") << "foo" << "wr" << 0 << 0
                                                                    << 3;
        // The Latin-letter search finds the capitalised 12-byte Cyrillic word at 23, and the
        // whole-words flag still skips the longer word in front of it.
        QTest::newRow("any layout, whole words") << QStringLiteral("приветствие Привет").toUtf8() << "ghbdtn" << "wl"
                                                 << 0 << 23 << 12;
        QTest::newRow("any layout off by a regular expression") << QStringLiteral("привет").toUtf8() << "ghbdtn"
                                                                << "rl" << 0 << -1 << 0;
        // The match takes only the two blanks at 2; "$" stops before the CR LF, so the match stays
        // within its line.
        QTest::newRow("regular expression inside one line") << QByteArray("ab  \r\ncd") << "\\s+$" << "r" << 0 << 2
                                                            << 2;
    }

    void find()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, search);
        QFETCH(QString, flags);
        QFETCH(int, caret);
        QFETCH(int, start);
        QFETCH(int, length);

        open(content);
        se()->SetCaretPosition(caret);
        options().CaseSensitive = flags.contains(u'c');
        options().WholeWords = flags.contains(u'w');
        options().RegExp = flags.contains(u'r');
        options().AnyLayout = flags.contains(u'l');
        LastSearchText = search;
        // The last two arguments carry the b and h flags; the first two are the same for every
        // row.
        const bool found = active()->DoSearchReplace(false, true, flags.contains(u'b'), flags.contains(u'h'));
        QCOMPARE(found, start >= 0);
        if (start >= 0) {
            QCOMPARE(selection(), qMakePair(qsizetype(start), qsizetype(start + length)));
        } else {
            QCOMPARE(FHost->Notifications.value(0), QStringLiteral("Text \"%1\" not found.").arg(search));
        }
    }

    // An unbalanced parenthesis gives one notification with the error position, and not the
    // not-found message.
    void invalidPatternIsToldWithItsPosition()
    {
        open("a(b");
        options().RegExp = true;
        LastSearchText = QStringLiteral("ж(b");
        QVERIFY(!active()->DoSearchReplace(false, true, false, true));
        QCOMPARE(FHost->Notifications.size(), 1);
        QVERIFY2(FHost->Notifications[0].contains(QLatin1String("at character 4")), qPrintable(FHost->Notifications[0]));
        QVERIFY(!FHost->Notifications[0].contains(QLatin1String("not found")));
    }

    void findNextContinuesAndWraps()
    {
        open("a1 a2\na3");
        LastSearchText = QStringLiteral("a");
        options().FromCaret = false;
        QList<qsizetype> starts;
        for (int i = 0; i < 4; ++i) {
            active()->FindNext();
            starts << selection().first;
        }
        // "a1 a2\na3" has matches at 0, 3 and 6; the fourth Find Next wraps back to 0, then Find
        // Prev wraps from 0 to 6 and goes on to 3.
        QCOMPARE(starts, (QList<qsizetype>{0, 3, 6, 0}));
        active()->FindPrev();
        QCOMPARE(selection().first, qsizetype(6));
        active()->FindPrev();
        QCOMPARE(selection().first, qsizetype(3));
    }

    void dialogTakesSearchText_data()
    {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("selectedOnly");

        // In "alpha beta\ngamma", 0..7 selects "alpha b"; 0..14 crosses the line break at 10, so
        // the word at caret 14, "gamma", is taken and selected-only is ticked; caret 8 with no
        // selection lies in "beta".
        QTest::newRow("one-line selection") << 0 << 7 << "alpha b" << false;
        QTest::newRow("selection over lines: word at the caret") << 0 << 14 << "gamma" << true;
        QTest::newRow("no selection: word at the caret") << 8 << 8 << "beta" << false;
    }

    void dialogTakesSearchText()
    {
        QFETCH(int, anchor);
        QFETCH(int, caret);
        QFETCH(QString, expected);
        QFETCH(bool, selectedOnly);

        open("alpha beta\ngamma");
        se()->SetSelectionPositions(anchor, caret);
        QString seen;
        bool ticked = false, enabled = false, disabledWhenEmpty = false;
        // Records what the dialog was given, empties the text to check that both find buttons are
        // disabled, then cancels so that no search runs.
        TdlgSearch::SetRunner([&](TdlgSearch &d) {
            seen = d.cbSearchText->currentText();
            ticked = d.chkSelectedOnly->isChecked();
            enabled = d.bnFind->isEnabled();
            d.cbSearchText->setEditText(QString());
            disabledWhenEmpty = !d.bnFind->isEnabled() && !d.bnFindAll->isEnabled();
            return int(TdlgSearch::ResultCancel);
        });
        active()->Find();
        QCOMPARE(seen, expected);
        QCOMPARE(ticked, selectedOnly);
        QVERIFY(enabled);
        QVERIFY(disabledWhenEmpty);
    }

    void replaceAnsweredNoThenYes()
    {
        open("cat cat");
        options().FromCaret = false;
        // From the top, the "cat" at 0 is declined and the one at 4 is replaced, giving "cat dog"
        // after two identical questions.
        FConfirmAnswers = {TdlgConfReplace::ResultNo, TdlgConfReplace::ResultYes};
        TdlgSearch::SetRunner([](TdlgSearch &d) {
            d.cbSearchText->setEditText(QStringLiteral("cat"));
            static_cast<TdlgReplace &>(d).cbReplaceText->setEditText(QStringLiteral("dog"));
            return int(TdlgSearch::ResultOk);
        });
        active()->Replace();
        QCOMPARE(text(), QByteArray("cat dog"));
        QCOMPARE(FConfirmQuestions, QStringList(2, QStringLiteral("Replace \"cat\"?")));
        // The caret stays at the last occurrence reached.
        QCOMPARE(se()->CaretPosition(), qsizetype(7));
        // The replacement is kept for later use, and a single replace leaves replace-all mode off.
        QCOMPARE(LastReplaceText, QStringLiteral("dog"));
        QVERIFY(!ReplaceAllMode);
        // Undo brings back "cat cat" as it was before the replace.
        active()->Undo();
        QCOMPARE(text(), QByteArray("cat cat"));
    }

    void replaceAllKeepsViewAndCounts_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("flags"); // r: regex, e: escapes
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("expected");
        // The number of replacements the notification must report, which may differ from the
        // number of changed texts.
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("modified");

        QByteArray many;
        for (int i = 0; i < 200; ++i)
            many += "line x\n";
        QTest::newRow("many lines") << "x" << "yy" << "" << many << QByteArray(many).replace("x", "yy") << 200 << true;
        // Both matches are replaced and counted, but since the text is the same the document stays
        // unmodified.
        QTest::newRow("replacement equal to the text leaves it unmodified")
            << "ab" << "ab" << "" << QByteArray("ab ab") << QByteArray("ab ab") << 2 << false;
        // Trailing blanks are removed on three lines ("a  ", "b\t" before its CR LF, " c "); the
        // empty line and every line break stay.
        QTest::newRow("trailing blanks removed, lines kept") << "\\s+$" << "" << "r"
                                                             << QByteArray("a  \nb\t\r\n\n c \n")
                                                             << QByteArray("a\nb\r\n\n c\n") << 3 << true;
        QTest::newRow("groups") << "(\\w+)=(\\w+)" << "$2=$1" << "r" << QByteArray("a=b c=d")
                                << QByteArray("b=a d=c") << 2 << true;
        // With escapes, "\\n" inserts the document's own line break: LF here, and CR LF in the
        // next row.
        QTest::newRow("escaped line break is the document's, LF") << "," << "\\n" << "e" << QByteArray("a,b\n")
                                                                  << QByteArray("a\nb\n") << 1 << true;
        QTest::newRow("escaped line break is the document's, CR LF") << "," << "\\n" << "e"
                                                                     << QByteArray("a,b\r\n") << QByteArray("a\r\nb\r\n")
                                                                     << 1 << true;
        // The expected text shows "\\t" becoming a tab and "\\065" becoming "A".
        QTest::newRow("escaped tab and code") << "-" << "\\t\\065" << "e" << QByteArray("a-b") << QByteArray("a\tAb")
                                              << 1 << true;
    }

    void replaceAllKeepsViewAndCounts()
    {
        QFETCH(QString, search);
        QFETCH(QString, replacement);
        QFETCH(QString, flags);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, expected);
        QFETCH(int, count);
        QFETCH(bool, modified);

        open(content);
        const int lines = se()->lines();
        se()->resize(400, 200);
        // Capped at the last line, so short documents are not scrolled past their end.
        se()->setFirstVisibleLine(std::min(50, lines - 1));
        // A backward selection, anchor 3 and caret 1; both are checked afterwards to be restored
        // exactly.
        se()->SetSelectionPositions(3, 1);
        const int top = se()->firstVisibleLine();
        // Fills in the replace dialog and returns ResultAll, so every match is replaced without
        // confirmation and the count is reported.
        TdlgSearch::SetRunner([&](TdlgSearch &d) {
            auto &r = static_cast<TdlgReplace &>(d);
            r.cbSearchText->setEditText(search);
            r.cbReplaceText->setEditText(replacement);
            r.chkRegExp->setChecked(flags.contains(u'r'));
            r.chkEscape->setChecked(flags.contains(u'e'));
            r.chkReportCount->setChecked(true);
            r.chkFromCaret->setChecked(false);
            return int(TdlgSearch::ResultAll);
        });
        active()->Replace();
        QCOMPARE(text(), expected);
        QCOMPARE(se()->AnchorPosition(), qsizetype(3));
        QCOMPARE(se()->CaretPosition(), qsizetype(1));
        QCOMPARE(se()->firstVisibleLine(), top);
        QCOMPARE(static_cast<TEditor *>(active())->IsModified(), modified);
        QCOMPARE(FConfirmQuestions, QStringList());
        // The count is of the replacements made, equal texts included.
        QVERIFY2(FHost->Notifications.value(0).startsWith(
                     QStringLiteral("Replaced %1 occurences of \"%2\" with \"").arg(count).arg(search)),
                 qPrintable(FHost->Notifications.value(0)));
        // Undo is checked only when something changed, because an unmodified pass leaves nothing
        // to undo.
        if (modified) {
            // One undo step takes the whole pass back.
            active()->Undo();
            QCOMPARE(text(), content);
        }
    }

    // In "жж f foo", "fo*" matches "f" at column 4 with length 1 and "foo" at column 6 with length
    // 3; each Cyrillic letter counts as one column.
    void findAllListsEveryMatchWithItsLength()
    {
        open("x\nжж f foo\n");
        options().RegExp = true;
        // Anchor 1, caret 0: the listing must leave both exactly where they are.
        se()->SetSelectionPositions(1, 0);
        TdlgSearch::SetRunner([](TdlgSearch &d) {
            d.cbSearchText->setEditText(QStringLiteral("fo*"));
            d.chkRegExp->setChecked(true);
            return int(TdlgSearch::ResultAll);
        });
        active()->Find();
        // The listing runs on a worker; the caret and view stay where they were.
        QCOMPARE(selection(), qMakePair(qsizetype(0), qsizetype(1)));
        // Ends counts finished listings; the lines arrive from a worker, hence the waiting
        // compare.
        QTRY_COMPARE(FHost->Results.Ends, 1);
        const QString file = path("t.txt");
        QCOMPARE(FHost->Results.Lines,
                 (QStringList{"Find text \"fo*\"", file + ":2:4:1:жж f foo", file + ":2:6:3:жж f foo",
                              "Finded 2 occurences of \"fo*\"."}));
        QCOMPARE(FHost->Results.Caption, QStringLiteral("Find text \"fo*\""));
        QVERIFY(FHost->Results.Shown);
        QCOMPARE(selection(), qMakePair(qsizetype(0), qsizetype(1)));
        QCOMPARE(se()->AnchorPosition(), qsizetype(1));
        // Find Next repeats the listing onto the same page.
        active()->FindNext();
        QTRY_COMPARE(FHost->Results.Ends, 2);
        // Four lines from the first run plus three from the second: the repeat adds its two
        // matches and a summary to the same page, with no new heading.
        QCOMPARE(FHost->Results.Lines.size(), 7);
        QCOMPARE(FHost->Results.Lines.last(), QStringLiteral("Finded 2 occurences of \"fo*\"."));
    }

    void findAllKeepsAnExcerptOfALongLine()
    {
        // 2000 "x", then "ж", a space and two "fo", then 2000 "y": one very long line.
        open(QByteArray(2000, 'x') + QStringLiteral("ж fo fo").toUtf8() + QByteArray(2000, 'y'));
        LastSearchText = QStringLiteral("fo");
        FindAllMode = true;
        active()->DoSearchReplace(false, true, false, true);
        QTRY_COMPARE(FHost->Results.Ends, 1);
        QCOMPARE(FHost->Results.Lines.size(), 3);
        // Columns count on along the line; the excerpt starts 512 bytes before its match.
        const QString first = FHost->Results.Lines[0], second = FHost->Results.Lines[1];
        // The first "fo" is at byte 2003 and column 2003, since "ж" counts as one column but two
        // bytes; 2003 − 512 = 1491 gives 1-based column 1492; the second "fo" is at 2006, giving
        // 1495.
        QVERIFY2(first.contains(QLatin1String(":1:2003:2:")) && first.endsWith(QLatin1String("(from column 1492)")),
                 qPrintable(first.right(60)));
        QVERIFY2(second.contains(QLatin1String(":1:2006:2:")) && second.endsWith(QLatin1String("(from column 1495)")),
                 qPrintable(second.right(60)));
        // Far shorter than the 4000-plus-byte line, so only an excerpt is listed.
        QVERIFY(first.size() < 1200);
    }

    void findAllColumnsCountAsTheEditorDoes()
    {
        // Invalid bytes, Cyrillic and a character outside the BMP before the
        // matches: every listed column is the one the editor gives the match.
        const QByteArray content = QByteArray("\xC3(x \x80\x80zq ") + QStringLiteral("жё\U0001F600 zq zq").toUtf8() +
                                   QByteArray("\xED\xA0\x80 zq\r\nzq \xEF\xBF\xBF zq\rzq");
        open(content);
        LastSearchText = QStringLiteral("zq");
        FindAllMode = true;
        active()->DoSearchReplace(false, true, false, false);
        QTRY_COMPARE(FHost->Results.Ends, 1);
        const QByteArray buffer = text();
        QStringList expected;
        // Steps past each match by 2, so every non-overlapping "zq" gets the line and column that
        // the editor gives it.
        for (qsizetype at = buffer.indexOf("zq"); at >= 0; at = buffer.indexOf("zq", at + 2))
            expected << QStringLiteral("%1:%2").arg(se()->LineFromPosition(at)).arg(se()->ColumnFromPosition(at));
        QStringList listed;
        for (const QString &line : std::as_const(FHost->Results.Lines)) {
            // Strips the file path and its colon, then splits; the summary line does not start
            // with the path and is skipped.
            const QStringList parts = line.mid(path("t.txt").size() + 1).split(QLatin1Char(':'));
            if (line.startsWith(path("t.txt")))
                listed << parts[0] + QLatin1Char(':') + parts[1];
        }
        QCOMPARE(listed.size(), 7);
        QCOMPARE(listed, expected);
    }

    void findAllListsTheTextAsItWasAndCanBeCancelled()
    {
        QByteArray many;
        for (int i = 0; i < 100000; ++i)
            many += "foo foo foo\n";
        open(many);
        LastSearchText = QStringLiteral("foo");
        FindAllMode = true;

        // Cancel ends the listing with what it had so far, and nothing comes after.
        active()->DoSearchReplace(false, true, false, false);
        // The listing hands the host a callable Cancel; calling it at once ends the listing with
        // zero found.
        QVERIFY(FHost->Results.Cancel);
        FHost->Results.Cancel();
        QCOMPARE(FHost->Results.Ends, 1);
        QCOMPARE(FHost->Results.Lines, QStringList{"Finded 0 occurences of \"foo\"."});
        // Events are pumped afterwards to show that no late lines or second end arrive after the
        // cancel.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(FHost->Results.Lines.size(), 1);
        QCOMPARE(FHost->Results.Ends, 1);

        // Unhindered, every one of them arrives, in order, and editing the
        // document once the listing has begun does not change what it lists.
        FHost->Results.Lines.clear();
        active()->DoSearchReplace(false, true, false, false);
        QTRY_VERIFY_WITH_TIMEOUT(!FHost->Results.Lines.isEmpty(), 20000);
        // Replacing the whole text after the first lines have arrived must not change what is
        // listed, since the listing reads the text as it was when it began.
        se()->setText(QStringLiteral("bar"));
        QTRY_COMPARE_WITH_TIMEOUT(FHost->Results.Ends, 2, 20000);
        const QString file = path("t.txt");
        // 100000 lines of three "foo" each give 300000 match lines plus one summary.
        QCOMPARE(FHost->Results.Lines.size(), 300000 + 1);
        QCOMPARE(FHost->Results.Lines[0], file + ":1:1:3:foo foo foo");
        QCOMPARE(FHost->Results.Lines[299999], file + ":100000:9:3:foo foo foo");
        QCOMPARE(FHost->Results.Lines.last(), QStringLiteral("Finded 300000 occurences of \"foo\"."));
        se()->setModified(false); // closes without asking
    }

    void quickFindFromCaretWithoutWrap()
    {
        open("Abc xabc");
        se()->SetSelectionPositions(3, 1);
        LastSearchText = QStringLiteral("ABC");
        // With anchor 3 and caret 1 the search is case-insensitive and finds "abc" at 5, not the
        // "Abc" at 0, and it does not wrap, so "ABCD" fails.
        QVERIFY(active()->QuickFind());
        QCOMPARE(selection(), qMakePair(qsizetype(5), qsizetype(8)));
        LastSearchText = QStringLiteral("ABCD");
        QVERIFY(!active()->QuickFind());
        // The fast-search box follows the find dialog's layout option.
        LastSearchText = QStringLiteral("фи");
        QVERIFY(!active()->QuickFind());
        options().AnyLayout = true;
        // With any layout on, the same search matches two bytes at 5.
        QVERIFY(active()->QuickFind());
        QCOMPARE(selection(), qMakePair(qsizetype(5), qsizetype(7)));
    }

    void wordSearch()
    {
        open("foo bar_foo foo, xfoo foo");
        se()->SetCaretPosition(1);
        active()->FindWordNext();
        // From caret 1 inside the first "foo", whole-word search skips "bar_foo" and finds "foo"
        // at 12, then at 22, skipping "xfoo".
        QCOMPARE(selection(), qMakePair(qsizetype(12), qsizetype(15)));
        active()->FindWordNext();
        QCOMPARE(selection(), qMakePair(qsizetype(22), qsizetype(25)));
        active()->FindWordNext();
        // None further: the caret goes back to where it was.
        QCOMPARE(selection(), qMakePair(qsizetype(22), qsizetype(22)));
        active()->FindWordPrev();
        QCOMPARE(selection(), qMakePair(qsizetype(12), qsizetype(15)));
    }

    void matchingTokens_data()
    {
        QTest::addColumn<QString>("lexer");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("expected");

        // Here "{" is at 8 and its "}" at 27, while 20 and 22 hold the "(" and ")" around "1".
        const QByteArray c = "int f() { if (a) { g(1); } }";
        QTest::newRow("brace to its closer") << "cpp" << c << 8 << 27;
        QTest::newRow("caret just after a closer") << "cpp" << c << 28 << 8;
        QTest::newRow("closer back to its bracket") << "cpp" << c << 22 << 20;
        // "begin" at 0 pairs with the final "end" at 37, skipping the "case" at 20 and its "end"
        // at 32; "if" at 8 pairs with "then" at 13; caret 11 is on "x", which has no partner.
        const QByteArray pas = "begin\n  if x then\n  case y of\n  end;\nend.";
        QTest::newRow("begin to end over a nested case") << "pascal" << pas << 0 << 37;
        QTest::newRow("end back to case") << "pascal" << pas << 32 << 20;
        QTest::newRow("if to then") << "pascal" << pas << 8 << 13;
        QTest::newRow("no match leaves the caret") << "pascal" << pas << 11 << 11;
    }

    void matchingTokens()
    {
        QFETCH(QString, lexer);
        QFETCH(QByteArray, content);
        QFETCH(int, caret);
        QFETCH(int, expected);

        open(content);
        // The lexer is parented to the control, which therefore frees it.
        if (lexer == u"cpp")
            se()->setLexer(new QsciLexerCPP(se()));
        else
            se()->setLexer(new QsciLexerPascal(se()));
        se()->SetCaretPosition(caret);
        active()->GotoMatchingToken();
        QCOMPARE(se()->CaretPosition(), qsizetype(expected));
    }

    void historiesStoredAcrossDialogs()
    {
        Korvex::TAppXmlStorage storage(QStringLiteral("MRU"));
        FHost->History = &storage;
        open("abc");
        // Three dialog runs with "one", "two", "one", so the history must show the repeat once,
        // most recent first.
        for (const QString &typed : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("one")}) {
            TdlgSearch::SetRunner([&](TdlgSearch &d) {
                d.cbSearchText->setEditText(typed);
                return int(TdlgSearch::ResultOk);
            });
            active()->Find();
        }
        QStringList seen;
        TdlgSearch::SetRunner([&](TdlgSearch &d) {
            seen = d.cbSearchText->Items();
            return int(TdlgSearch::ResultCancel);
        });
        active()->Find();
        QCOMPARE(seen, (QStringList{"one", "two"}));
        // The history is written to the storage under the combo's name, in the same order the
        // dialog shows.
        QCOMPARE(storage.ReadStringList(QStringLiteral("cbSearchText"), QStringList()), (QStringList{"one", "two"}));
    }

    void insertPattern_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("caret");

        // The combo holds "ab" with the cursor at 1. For tags 1 and 23 the bar marks where the
        // caret goes and is dropped, along with the backslash before "}"; for tag 50 the bar stays
        // and the caret goes after the 13 inserted characters, at 14; for a plain piece the caret
        // goes after it.
        QTest::newRow("range puts the caret inside") << 1 << "[|]" << "a[]b" << 2;
        QTest::newRow("n to m times") << 23 << "{|,\\}" << "a{,}b" << 2;
        QTest::newRow("alternation bar kept") << 50 << "(FTP|HTTP)://" << "a(FTP|HTTP)://b" << 14;
        QTest::newRow("plain piece") << 30 << "\\w" << "a\\wb" << 3;
    }

    void insertPattern()
    {
        QFETCH(int, tag);
        QFETCH(QString, hint);
        QFETCH(QString, expected);
        QFETCH(int, caret);

        TQNComboBoxMRU combo;
        combo.setEditText(QStringLiteral("ab"));
        combo.lineEdit()->setCursorPosition(1);
        QAction item;
        item.setData(tag);
        item.setStatusTip(hint);
        InsertPatternFromMenu(&combo, &item);
        QCOMPARE(combo.currentText(), expected);
        QCOMPARE(combo.lineEdit()->cursorPosition(), caret);
    }

    void confirmationStaysOnScreen()
    {
        TdlgConfReplace dialog(nullptr);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // A match at the bottom right corner: the dialog goes above it and left of the edge.
        const QRect client(screen.right() - 300, screen.bottom() - 200, 300, 200);
        // The match point lies 5 pixels from the right edge and 20 pixels above the bottom, on a
        // line that ends at the screen's bottom.
        dialog.PlaceNearMatch(QStringLiteral("x"), client, screen.right() - 5, screen.bottom() - 20, screen.bottom());
        QCOMPARE(dialog.lblConf->text(), QStringLiteral("Replace \"x\"?"));
        QVERIFY(screen.contains(QRect(dialog.pos(), dialog.frameGeometry().size())));
        // The dialog ends at least 4 pixels above the match's y, so it does not cover the match.
        QVERIFY(dialog.pos().y() + dialog.frameGeometry().height() <= screen.bottom() - 20 - 4 + 1);
        // A match near the top of a large client: the dialog goes 4 pixels below its line, at its x.
        const QRect large(screen.topLeft(), QSize(screen.width() * 3 / 4, screen.height() * 3 / 4));
        dialog.PlaceNearMatch(QStringLiteral("x"), large, large.left() + 10, large.top() + 20, large.top() + 30);
        // Placed at the match's x and 4 pixels below the line's bottom: top + 30 + 4.
        QCOMPARE(dialog.pos(), QPoint(large.left() + 10, large.top() + 34));
    }
};

QTEST_MAIN(tst_DocumentSearch)
#include "tst_DocumentSearch.moc"
