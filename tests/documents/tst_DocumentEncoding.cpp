/*
 * Checks "Reopen With..." and "Repair Text Encoding" on a real editor, run through the shared
 * TDocumentFixture that init and cleanup set up and tear down around each test. The fixture's host
 * records the candidates passed to the reopen dialog, the questions asked and the notifications
 * shown, and F.Answers queues the replies to questions in order. Each reopen test writes kText as
 * KOI8-R bytes and opens them under 1251, so the editor starts with misread text. It then drives
 * ActiveEditCommands and compares the editor's codepage and text, and the file on disk, with what
 * the case expects.
 */
#include "TestFiles.h"
#include "TestHost.h"

#include "documents/Editor.h"
#include "documents/EditorFactory.h"
#include "documents/PromptService.h"
#include "encodings/Codepage.h"
#include "encodings/TextFile.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <Qsci/qsciscintilla.h>

using KorvexTest::ReadFile;
using KorvexTest::WriteFile;

namespace {
// Two Cyrillic lines, each ended by a newline; the tests compare candidate previews and repair
// questions with its first line, taken by section(u'\n', 0, 0).
const QString kText = QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю.\nВторая строка.\n");
}

// "Reopen With..." and "Repair Text Encoding" on a real document.
class tst_DocumentEncoding : public QObject {
    Q_OBJECT

    TDocumentFixture F;

    QString path(const QString &name) const { return F.Dir->filePath(name); }
    // Reads the text of whichever editor is active at the time of the call, so after a reopen it
    // shows the text as read again.
    static QString text() { return ActiveEditor->GetEditControl()->text(); }

private slots:
    // Test mode sends QStandardPaths locations to test folders, so nothing written here reaches
    // the user's real settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { F.Init(); }
    void cleanup() { F.Cleanup(); }

    // A KOI8-R file opened as 1251: the list puts KOI8-R first, picking it
    // reads the file again; unsaved edits are asked about first.
    void reopenWith_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("reread");
        // In the unedited row no question is asked, so the queued No is never used and the file is
        // read again.
        QTest::newRow("unedited") << false << QMessageBox::No << true;
        QTest::newRow("edited, Yes") << true << QMessageBox::Yes << true;
        QTest::newRow("edited, No") << true << QMessageBox::No << false;
    }

    void reopenWith()
    {
        QFETCH(bool, edited);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, reread);
        const QString file = path("koi.txt");
        // The KOI8-R bytes are kept so that the last check can prove the reopen left the file on
        // disk byte for byte unchanged.
        const QByteArray bytes = Korvex::EncodeFromUtf8(kText.toUtf8(), 20866).bytes;
        WriteFile(file, bytes);
        // Forcing 1251 decodes the KOI8-R bytes wrongly; misread keeps that wrong text for the row
        // where the reread is refused.
        QVERIFY(EditorManager->OpenFile(file, Korvex::ChosenCodepage(1251), false));
        QCOMPARE(ActiveEditor->GetCodepage(), 1251);
        const QString misread = text();
        if (edited)
            ActiveEditor->GetEditControl()->insertAt(QStringLiteral("x"), 0, 0);
        F.Answers = {answer};
        F.Host->ReopenDialog = [](const QList<Korvex::TEncodingCandidate> &list, TCodepage &chosen) {
            chosen = list.first().codepage;
            return true;
        };
        ActiveEditCommands->ReopenWith();

        QCOMPARE(F.Host->ReopenCandidates.first().codepage, 20866);
        QCOMPARE(F.Host->ReopenCandidates.first().firstLines.first(), kText.section(u'\n', 0, 0));
        QCOMPARE(F.Questions.size(), edited ? 1 : 0);
        QCOMPARE(ActiveEditor->GetCodepage(), reread ? 20866 : 1251);
        // Refused: the edit and the wrong decoding both stay, giving "x" in front of the misread
        // text.
        QCOMPARE(text(), reread ? kText : QStringLiteral("x") + misread);
        QCOMPARE(ReadFile(file), bytes);
        QVERIFY(F.Host->Notifications.isEmpty());
    }

    void reopenCancelledChangesNothing()
    {
        const QString file = path("koi.txt");
        WriteFile(file, Korvex::EncodeFromUtf8(kText.toUtf8(), 20866).bytes);
        QVERIFY(EditorManager->OpenFile(file, Korvex::ChosenCodepage(1251), false));
        const QString before = text();
        ActiveEditCommands->ReopenWith(); // no dialog answer: cancelled
        // The candidates are still gathered and recorded even though no choice is made.
        QCOMPARE(F.Host->ReopenCandidates.size() > 0, true);
        QCOMPARE(ActiveEditor->GetCodepage(), 1251);
        QCOMPARE(text(), before);
    }

    // The repaired text is shown before it is applied, and one undo brings back the old.
    void repairEncoding()
    {
        EditorManager->CreateEditor(&F.Host->Area, QString(), false);
        QsciScintilla *se = ActiveEditor->GetEditControl();
        // The UTF-8 bytes of kText decoded as 1251 give the garbled text that the repair is
        // expected to undo.
        const QString broken = QString::fromUtf8(Korvex::DecodeToUtf8(kText.toUtf8(), 1251));
        se->setText(broken);

        F.Answers = {QMessageBox::No};
        ActiveEditCommands->RepairEncoding();
        QCOMPARE(F.Questions.size(), 1);
        // The question names the mistake it found and previews the repaired first line before
        // anything changes.
        QVERIFY(F.Questions.first().contains(u"Unicode (UTF-8) read as Cyrillic (Windows)"));
        QVERIFY(F.Questions.first().contains(kText.section(u'\n', 0, 0)));
        QCOMPARE(se->text(), broken);

        F.Answers = {QMessageBox::Yes};
        ActiveEditCommands->RepairEncoding();
        QCOMPARE(se->text(), kText);
        // The whole repair is one undo step: a single undo restores the broken text.
        se->undo();
        QCOMPARE(se->text(), broken);

        // Only the selection: the rest stays.
        se->setText(QStringLiteral("keep ") + broken);
        se->setSelection(0, 5, 2, 0);
        F.Answers = {QMessageBox::Yes};
        ActiveEditCommands->RepairEncoding();
        QCOMPARE(se->text(), QStringLiteral("keep ") + kText);
    }

    // Text that already reads right: no question, only a notification, and the text is untouched.
    void repairSaysWhenNothingImproves()
    {
        EditorManager->CreateEditor(&F.Host->Area, QString(), false);
        ActiveEditor->GetEditControl()->setText(kText);
        ActiveEditCommands->RepairEncoding();
        QVERIFY(F.Questions.isEmpty());
        QCOMPARE(F.Host->Notifications, QStringList{QStringLiteral("No other decoding reads better: the text is left as it is.")});
        QCOMPARE(text(), kText);
    }
};

QTEST_MAIN(tst_DocumentEncoding)
#include "tst_DocumentEncoding.moc"
