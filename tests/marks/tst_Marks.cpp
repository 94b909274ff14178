/*
 * Qt Test cases for typed marks on a document opened in the real editor control. Each test gets a
 * fresh temporary folder, test host, options object and editor factory from init, and cleanup
 * closes every document before releasing them. Helpers write and open t.txt, move the caret, and
 * read back both the mark list in insertion order and the pictures the control draws in its
 * gutter, so each case checks the model and the display together. Commands that ask through the
 * mark dialog are answered by the host's MarkDialog callback, which the tests set to pick a type
 * or text and to accept.
 */
#include "TestFiles.h"
#include "../documents/TestHost.h"

#include "documents/Editor.h"
#include "documents/EditorControl.h"
#include "documents/EditorFactory.h"
#include "documents/EditorForm.h"
#include "documents/PromptService.h"
#include "encodings/TextFile.h"
#include "marks/Marks.h"
#include "marks/MarksDialog.h"
#include "platform/Folders.h"
#include "search/QNCombosMRU.h"
#include "settings/uOptions.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using KorvexTest::WriteFile;

// Typed marks of a document on the real editor control: they follow their
// text, share lines, and the gutter shows the newest of a line. The mark
// dialog is answered by the test host.
class tst_Marks : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FDir;
    // The host answers mark dialogs through MarkDialog and keeps the titles of the dialogs shown
    // in MarkDialogs; it is rebuilt for each test.
    std::unique_ptr<TTestHost> FHost;
    // Owns the options object that the global Korvex::Options points to while a test runs.
    std::unique_ptr<Korvex::TOptions> FOptions;

    QString path(const QString &name) const { return FDir->filePath(name); }
    // These static casts rely on the active document being a TEditor with a TEditorControl, so
    // every helper needs a document to be open first.
    static TEditor *active() { return static_cast<TEditor *>(ActiveEditor.get()); }
    static TEditorControl *se() { return static_cast<TEditorControl *>(ActiveEditor->GetEditControl()); }
    static TMarks &marks() { return *ActiveEditor->GetMarks(); }

    // QVERIFY inside this void helper only returns from the helper; the failure is recorded and
    // the calling test goes on.
    void open(const QByteArray &text)
    {
        WriteFile(path("t.txt"), text);
        QVERIFY(EditorManager->OpenFile(path("t.txt"), Korvex::ChosenCodepage(65001), false));
    }
    // Lines and columns are 1-based, and the column defaults to the start of the line.
    static void caretTo(int line, int column = 1) { se()->SetCaretPosition(se()->PositionFromLineColumn(line, column)); }
    // The mark's lines, in the order the marks were added.
    static QList<int> markLines()
    {
        QList<int> lines;
        for (qsizetype i = 0; i < marks().Count(); ++i)
            lines << marks().Item(i).Line;
        return lines;
    }
    // What the gutter shows: for each line with a picture, the line and the
    // mark type drawn (marker number minus the first picture's number).
    static QList<QPair<int, int>> gutter()
    {
        QList<QPair<int, int>> shown;
        for (int line = 0; line < se()->LineCount(); ++line) {
            // Only markers inside margin 1's mask count, so markers in other margins are ignored;
            // the loop line is 0-based and is reported 1-based.
            const unsigned bits = unsigned(se()->markersAtLine(line)) & unsigned(se()->marginMarkerMask(1));
            for (int type = 0; type < MarkTypeCount; ++type)
                if (bits & (1U << (11 + type)))
                    shown.append({line + 1, type});
        }
        return shown;
    }
    static QByteArray numberedLines(int count)
    {
        QByteArray text;
        for (int i = 1; i <= count; ++i)
            text += "line" + QByteArray::number(i) + "\n";
        return text;
    }
    // Marks of one type on lines, through the quick-mark command and the dialog.
    void markLinesWith(const QList<int> &lines, TMarkType type)
    {
        // The callback accepts with the chosen type and stays installed after this helper returns,
        // so later dialogs in the same test get the same answer.
        FHost->MarkDialog = [type](TMarkItem &values) {
            values.MarkType = type;
            return true;
        };
        for (int line : lines) {
            caretTo(line);
            // AddMark goes through the dialog each time, unlike QuickMark.
            active()->AddMark();
        }
    }

private slots:
    // Test mode moves the standard locations away from the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        FHost = std::make_unique<TTestHost>();
        // The data folder lives inside the temporary directory, so each test starts from an empty
        // one.
        Korvex::Folders::SetDataFolder(path("data"));
        FOptions = std::make_unique<Korvex::TOptions>();
        Korvex::Options = FOptions.get();
        // A new factory for each test, so no document from an earlier test is still open.
        EditorManager = std::make_shared<TEditorFactory>();
        // Edited texts are closed without saving.
        Korvex::TPromptService::SetAnswerer(
            [](const QString &, QMessageBox::StandardButtons, QMessageBox::Icon) { return QMessageBox::No; });
    }

    void cleanup()
    {
        // Documents are closed first, while the host and the options are still alive, and only
        // then are those released.
        EditorManager->CloseAll();
        FHost.reset();
        ReleaseGlobalReferences();
        Korvex::TPromptService::SetAnswerer({});
        // The global is cleared before the object it points to is destroyed, so it never points at
        // freed memory.
        Korvex::Options = nullptr;
        FOptions.reset();
        FDir.reset();
    }

    void marksFollowTheirText_data()
    {
        QTest::addColumn<QList<int>>("marked");
        // The edit: replace from (line, column) to (line, column) with text.
        QTest::addColumn<QList<int>>("range");
        QTest::addColumn<QByteArray>("insert");
        QTest::addColumn<QList<int>>("expected");

        QTest::newRow("lines inserted above") << QList<int>{3, 5} << QList<int>{1, 1, 1, 1} << QByteArray("a\nb\n")
                                              << QList<int>{5, 7};
        QTest::newRow("a line inserted at the start of a marked line")
            << QList<int>{3} << QList<int>{3, 1, 3, 1} << QByteArray("a\n") << QList<int>{4};
        QTest::newRow("lines inserted between") << QList<int>{3, 5} << QList<int>{4, 1, 4, 1} << QByteArray("a\n")
                                                << QList<int>{3, 6};
        QTest::newRow("lines deleted above") << QList<int>{6, 8} << QList<int>{1, 1, 3, 1} << QByteArray()
                                             << QList<int>{4, 6};
        QTest::newRow("a deleted line's mark joins the surviving line")
            << QList<int>{2, 4} << QList<int>{2, 3, 5, 2} << QByteArray() << QList<int>{2, 2};
        QTest::newRow("a break typed inside a marked line keeps it on its start")
            << QList<int>{3} << QList<int>{3, 3, 3, 3} << QByteArray("\n") << QList<int>{3};
        QTest::newRow("edits below change nothing") << QList<int>{2} << QList<int>{5, 1, 7, 1} << QByteArray("x")
                                                    << QList<int>{2};
    }
    void marksFollowTheirText()
    {
        QFETCH(QList<int>, marked);
        QFETCH(QList<int>, range);
        QFETCH(QByteArray, insert);
        QFETCH(QList<int>, expected);

        // Nine numbered lines plus the final break make ten lines, the last one empty.
        open(numberedLines(9));
        markLinesWith(marked, TMarkType::mtToDo);
        QCOMPARE(markLines(), marked);
        const qsizetype from = se()->PositionFromLineColumn(range[0], range[1]);
        const qsizetype to = se()->PositionFromLineColumn(range[2], range[3]);
        se()->ReplaceRange(from, to, insert);
        // Mark lines are only read after SyncMarks has pulled them from the control.
        active()->SyncMarks();
        QCOMPARE(markLines(), expected);

        // The gutter shows one picture per marked line, where the marks are now.
        QList<QPair<int, int>> pictures;
        for (int line : expected)
            if (pictures.isEmpty() || pictures.last().first != line)
                pictures.append({line, int(TMarkType::mtToDo)});
        QCOMPARE(gutter(), pictures);

        // Going to a mark finds its text; the stored caret moved with it.
        caretTo(1);
        active()->NextMark();
        QCOMPARE(se()->CaretLine(), expected.first() == 1 ? expected.value(1, 1) : expected.first());
    }

    void twoMarksOnOneLine()
    {
        open("one\ntwo\nthree\n");
        caretTo(2);
        // QuickMark adds a bookmark without a dialog: MarkDialogs ends up holding only the later
        // "Add mark", and item 0 is mtBookmark.
        active()->QuickMark();
        FHost->MarkDialog = [](TMarkItem &values) {
            values.MarkType = TMarkType::mtWarning;
            values.Text = QStringLiteral("check this");
            return true;
        };
        caretTo(2, 3);
        active()->AddMark();
        QCOMPARE(FHost->MarkDialogs, QStringList{"Add mark"});
        QCOMPARE(markLines(), (QList<int>{2, 2}));
        QCOMPARE(gutter(), (QList<QPair<int, int>>{{2, int(TMarkType::mtWarning)}}));

        // Edit works on the mark added last, and starts from its values.
        QString shownText;
        FHost->MarkDialog = [&shownText](TMarkItem &values) {
            shownText = values.Text;
            values.MarkType = TMarkType::mtError;
            return true;
        };
        active()->EditMark();
        QCOMPARE(shownText, QStringLiteral("check this"));
        QCOMPARE(marks().Item(1).MarkType, TMarkType::mtError);
        QCOMPARE(marks().Item(0).MarkType, TMarkType::mtBookmark);
        QCOMPARE(gutter(), (QList<QPair<int, int>>{{2, int(TMarkType::mtError)}}));

        // Delete takes the last one away; the first shows again.
        active()->DeleteMark();
        QCOMPARE(marks().Count(), 1);
        QCOMPARE(gutter(), (QList<QPair<int, int>>{{2, int(TMarkType::mtBookmark)}}));
        // Both sets of markers are gone with the marks.
        active()->ClearMarks();
        QCOMPARE(marks().Count(), 0);
        QVERIFY(gutter().isEmpty());
        QCOMPARE(se()->markersAtLine(1), 0);
    }

    void editMarkTakesTheNewPlace()
    {
        open("alpha\nbeta gamma\n");
        caretTo(2, 2);
        active()->QuickMark();
        // The quick mark stores the caret column, here 2.
        QCOMPARE(marks().Item(0).Col, 2);
        QCOMPARE(marks().Item(0).Filename, path("t.txt"));
        QCOMPARE(marks().Item(0).Priority, TMarkPriority::mpNormal);

        // Cancel changes nothing.
        se()->SetSelectionPositions(se()->PositionFromLineColumn(2, 6), se()->PositionFromLineColumn(2, 11));
        // No MarkDialog has been set in this test yet, and the mark must keep column 2.
        active()->EditMark();
        QCOMPARE(marks().Item(0).Col, 2);

        // Accepting unchanged values still takes the current selection: the caret at (2,11) and a
        // block from column 6 to 11 covering "gamma".
        FHost->MarkDialog = [](TMarkItem &) { return true; };
        active()->EditMark();
        const TMarkItem &item = marks().Item(0);
        QCOMPARE(item.Col, 11);
        QCOMPARE(QList<int>({item.BlockBeginLine, item.BlockBeginCol, item.BlockEndLine, item.BlockEndCol}),
                 QList<int>({2, 6, 2, 11}));

        // Going to the mark brings back its selection.
        caretTo(1);
        active()->NextMark();
        QCOMPARE(se()->selectedText(), QStringLiteral("gamma"));

        // No mark on the caret line: editing asks nothing.
        caretTo(1);
        FHost->MarkDialogs.clear();
        active()->EditMark();
        QVERIFY(FHost->MarkDialogs.isEmpty());
    }

    void nextAndPreviousMark_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<int>("from");
        QTest::addColumn<QList<int>>("nextLines"); // caret lines after repeated Next Mark
        QTest::addColumn<QList<int>>("prevLines"); // then after repeated Previous Mark

        QTest::newRow("reaches the last line") << QByteArray("a\nb\nc\nd") << QList<int>{1, 4} << 1
                                               << QList<int>{4, 4} << QList<int>{1, 1};
        // The empty third line can be marked, and marks added as 3 then 2 are visited in line
        // order: 2, then 3, then 3 again.
        QTest::newRow("the empty line after a final break")
            << QByteArray("a\nb\n") << QList<int>{3, 2} << 1 << QList<int>{2, 3, 3} << QList<int>{2, 2};
        QTest::newRow("nothing below") << QByteArray("a\nb\nc\n") << QList<int>{1} << 2 << QList<int>{2}
                                       << QList<int>{1, 1};
    }
    void nextAndPreviousMark()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<int>, marked);
        QFETCH(int, from);
        QFETCH(QList<int>, nextLines);
        QFETCH(QList<int>, prevLines);

        open(text);
        for (int line : marked) {
            caretTo(line);
            active()->QuickMark();
        }
        caretTo(from);
        QList<int> lines;
        for (qsizetype i = 0; i < nextLines.size(); ++i) {
            active()->NextMark();
            lines << se()->CaretLine();
        }
        QCOMPARE(lines, nextLines);
        lines.clear();
        for (qsizetype i = 0; i < prevLines.size(); ++i) {
            active()->PrevMark();
            lines << se()->CaretLine();
        }
        QCOMPARE(lines, prevLines);
    }

    void quickMarkOnUntitledDocument()
    {
        // An empty name creates an untitled document, whose mark then stores an empty file name.
        const std::shared_ptr<IEditor> doc = EditorManager->CreateEditor(FHost->DocumentArea(), QString(), false);
        QVERIFY(doc);
        doc->GetForm()->SE->setText(QStringLiteral("x\ny"));
        static_cast<TEditor *>(doc.get())->QuickMark();
        QCOMPARE(doc->GetMarks()->Count(), 1);
        QCOMPARE(doc->GetMarks()->Item(0).Filename, QString());
    }

    void marginClickGoesToTheMark()
    {
        open(numberedLines(5));
        caretTo(4, 3);
        active()->QuickMark();
        caretTo(1);
        // Without an exposed window, the margin widths and point coordinates used below would not
        // match the painted viewport.
        QVERIFY(QTest::qWaitForWindowExposed(FHost->DocumentArea()));
        const int x = se()->marginWidth(0) + se()->marginWidth(1) / 2;
        const int y = se()->PointFromPosition(se()->PositionFromLineColumn(4, 1)).y();
        QTest::mouseClick(se()->viewport(), Qt::LeftButton, {}, QPoint(x, y));
        // The click restores the mark's stored column 3, not the column where the click landed.
        QCOMPARE(se()->CaretLine(), 4);
        QCOMPARE(se()->CaretColumn(), 3);
    }

    void setMarksTracksCopies()
    {
        open(numberedLines(6));
        TMarks source;
        TMarkItem item;
        item.Line = 3;
        item.MarkType = TMarkType::mtBug;
        source.Append(item, 42); // a handle of another control is not taken over
        active()->SetMarks(source);
        QCOMPARE(marks().Count(), 1);
        // SetMarks gives the copy a handle of this control instead of keeping 42.
        QVERIFY(marks().Handle(0) != 42);
        se()->ReplaceRange(0, 0, "new\n");
        active()->SyncMarks();
        QCOMPARE(markLines(), QList<int>{4});
        QCOMPARE(gutter(), (QList<QPair<int, int>>{{4, int(TMarkType::mtBug)}}));
    }

    void markDialog()
    {
        // The title passed to the dialog becomes the OK button's text.
        TdlgMarks dialog(QStringLiteral("Edit mark"), nullptr);
        QCOMPARE(dialog.bnOK->text(), QStringLiteral("Edit mark"));
        QCOMPARE(dialog.MarkType(), TMarkType::mtBookmark);
        QCOMPARE(dialog.Priority(), TMarkPriority::mpNormal);

        TMarkItem values;
        values.Text = QStringLiteral("line one\nline two");
        values.Owner = QStringLiteral("ann");
        values.Category = QStringLiteral("review");
        values.MarkType = TMarkType::mtCommand;
        values.Priority = TMarkPriority::mpHighest;
        dialog.SetValues(values);
        TMarkItem read;
        dialog.GetValues(read);
        QCOMPARE(read.Text, values.Text);
        QCOMPARE(read.Owner, values.Owner);
        QCOMPARE(read.Category, values.Category);
        QCOMPARE(read.MarkType, TMarkType::mtCommand);
        QCOMPARE(read.Priority, TMarkPriority::mpHighest);

        // One button of a group stays pressed: another releases it, clicking the pressed one keeps it.
        dialog.TypeButtons[3]->trigger();
        QCOMPARE(dialog.MarkType(), TMarkType::mtWarning);
        QVERIFY(!dialog.TypeButtons[8]->isChecked());
        // Triggering the pressed button again leaves it pressed.
        dialog.TypeButtons[3]->trigger();
        QCOMPARE(dialog.MarkType(), TMarkType::mtWarning);
        // Priority button 0 selects mpDone.
        dialog.PriorityButtons[0]->trigger();
        QCOMPARE(dialog.Priority(), TMarkPriority::mpDone);
        QVERIFY(dialog.cbOwner && !dialog.cbOwner->CaseSensitive());
    }
};

QTEST_MAIN(tst_Marks)
#include "tst_Marks.moc"
