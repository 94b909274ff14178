#include "TestFiles.h"
#include "../documents/TestHost.h"

#include "documents/Editor.h"
#include "documents/EditorControl.h"
#include "documents/EditorFactory.h"
#include "documents/PromptService.h"
#include "marks/HistoryLists.h"
#include "platform/Folders.h"

#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

// Documents return to the place where they were closed; the lists behind it.
class tst_PositionHistory : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TTestHost> FHost;
    std::unique_ptr<THistoryLists> FLists;

    QString path(const QString &name) const { return FDir->filePath(name); }
    static TEditor *active() { return static_cast<TEditor *>(ActiveEditor.get()); }
    static TEditorControl *control() { return static_cast<TEditorControl *>(ActiveEditor->GetEditControl()); }

    // Where the document is: caret and anchor as line:column, top line, first column, read mode.
    static QString place()
    {
        TEditorControl *se = control();
        const auto at = [se](qsizetype pos) {
            return QStringLiteral("%1:%2").arg(se->LineFromPosition(pos)).arg(se->ColumnFromPosition(pos));
        };
        return QStringLiteral("caret %1 anchor %2 top %3 left %4 read %5")
            .arg(at(se->CaretPosition()), at(se->AnchorPosition()))
            .arg(se->FirstVisibleLine())
            .arg(se->FirstVisibleColumn())
            .arg(ActiveEditor->GetReadMode());
    }
    static void moveTo(int anchorLine, int anchorCol, int caretLine, int caretCol)
    {
        TEditorControl *se = control();
        se->SetSelectionPositions(se->PositionFromLineColumn(anchorLine, anchorCol),
                                  se->PositionFromLineColumn(caretLine, caretCol));
    }
    // Three hundred lines; every tenth holds tabs and Cyrillic and runs far to the right.
    static QString text()
    {
        QString result;
        for (int i = 1; i <= 300; ++i) {
            if (i % 10 == 0)
                result += QStringLiteral("\tСтрока\t№%1: ").arg(i) + QString(200, QChar(0x0436)) + QLatin1Char('\n');
            else
                result += QStringLiteral("line %1\n").arg(i);
        }
        return result;
    }
    void open(const QString &name, TCodepage codepage = 65001)
    {
        QVERIFY(EditorManager->OpenFile(name, codepage, false));
        QVERIFY(ActiveEditor && ActiveEditor->GetFileName() == name);
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        FHost = std::make_unique<TTestHost>();
        Korvex::Folders::SetDataFolder(path("data"));
        FLists = std::make_unique<THistoryLists>();
        FLists->SetFolder(path(QString()));
        EditorManager = std::make_shared<TEditorFactory>();
        Korvex::TPromptService::SetAnswerer(
            [](const QString &, QMessageBox::StandardButtons, QMessageBox::Icon) { return QMessageBox::No; });
    }

    void cleanup()
    {
        EditorManager->CloseAll();
        FHost.reset();
        ReleaseGlobalReferences();
        FLists.reset();
        Korvex::TPromptService::SetAnswerer({});
        FDir.reset();
    }

    // Close and reopen: caret, selection (either direction), top line, horizontal
    // scroll and read mode come back, on a line with tabs and Cyrillic, also when
    // the file comes back in another code page (columns count characters).
    void reopenRestoresPlace_data()
    {
        QTest::addColumn<QList<int>>("selection"); // anchor line, col, caret line, col
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("left");
        QTest::addColumn<bool>("readMode");
        QTest::addColumn<int>("reopenCodepage");
        QTest::newRow("forward selection") << QList<int>{150, 3, 150, 12} << 120 << 1 << false << 65001;
        QTest::newRow("backwards selection") << QList<int>{160, 14, 150, 4} << 140 << 9 << false << 65001;
        QTest::newRow("read mode") << QList<int>{200, 5, 200, 5} << 190 << 12 << true << 65001;
        QTest::newRow("other code page") << QList<int>{250, 20, 250, 9} << 230 << 6 << false << 1251;
    }
    void reopenRestoresPlace()
    {
        QFETCH(QList<int>, selection);
        QFETCH(int, top);
        QFETCH(int, left);
        QFETCH(bool, readMode);
        QFETCH(int, reopenCodepage);
        const QString name = path("text.txt");
        KorvexTest::WriteFile(name, text().toUtf8());
        open(name);
        moveTo(selection[0], selection[1], selection[2], selection[3]);
        control()->SetFirstVisibleLine(top);
        control()->SetFirstVisibleColumn(left);
        ActiveEditor->SetReadMode(readMode);
        const QString before = place();
        QVERIFY2(before.contains(QStringLiteral("top %1 left %2").arg(top).arg(left)), qPrintable(before));
        EditorManager->CloseAll();
        QCOMPARE(EditorManager->GetCount(), 0);

        if (reopenCodepage != 65001) {
            QStringEncoder encoder("windows-1251");
            KorvexTest::WriteFile(name, encoder.encode(text()));
        }
        open(name, reopenCodepage);
        QCOMPARE(place(), before);
    }

    // The favourite's place wins over a newer one in the history.
    void favoriteWinsOverHistory()
    {
        const QString name = path("fav.txt");
        KorvexTest::WriteFile(name, text().toUtf8());
        open(name);
        moveTo(30, 2, 30, 2);
        ActiveEditor->RecordPosition(TPositionKind::pkFavorites);
        QVERIFY(ActiveEditor->IsFavorite());
        THistoryMarkItem newer;
        newer.Filename = name;
        newer.Line = newer.BlockBeginLine = newer.BlockEndLine = 70;
        FLists->Record(THistoryLists::hlHistory, newer);
        // Closing a favourite records into the favourites, so the history stays newer.
        EditorManager->CloseAll();
        QCOMPARE(FLists->List(THistoryLists::hlHistory).Items.first().Line, 70);
        open(name);
        QCOMPARE(control()->LineFromPosition(control()->CaretPosition()), 30);
        QCOMPARE(control()->ColumnFromPosition(control()->CaretPosition()), 2);
        QCOMPARE(FLists->List(THistoryLists::hlFavorites).FileNames(), QStringList{name});
    }

    // Saving records the place, under the name given by the save; a file that is
    // not on disk records nothing.
    void saveRecordsUnderNewName()
    {
        QVERIFY(EditorManager->OpenFileAuto(QString()));
        control()->setText(QStringLiteral("one\ntwo\nthree"));
        moveTo(2, 2, 2, 2);
        ActiveEditor->RecordPosition(TPositionKind::pkHistory);
        QCOMPARE(FLists->List(THistoryLists::hlHistory).Count(), 0);
        FHost->SaveDialogName = path("saved.txt");
        QVERIFY(ActiveEditor->Save());
        const THistoryMarkItem *item = FLists->Find(THistoryLists::hlHistory, path("saved.txt"));
        QVERIFY(item);
        QCOMPARE(item->Line, 2);
        FLists->WaitForWrites();
        QVERIFY(QFile::exists(FLists->FileName(THistoryLists::hlHistory)));
    }
};

QTEST_MAIN(tst_PositionHistory)
#include "tst_PositionHistory.moc"
