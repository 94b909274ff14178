#include "TestFiles.h"
#include "TestHost.h"

#include "documents/Editor.h"
#include "documents/EditorControl.h"
#include "documents/EditorFactory.h"
#include "documents/EditorForm.h"
#include "documents/PromptService.h"
#include "encodings/Codepage.h"
#include "encodings/TextFile.h"
#include "platform/Folders.h"
#include "settings/uOptions.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

using KorvexTest::ReadFile;
using KorvexTest::WriteFile;

// Files over the threshold open with a read-only preview and load whole on a
// worker thread: the text that arrives is the file's, saving gives its bytes back,
// nothing edits or saves the preview, and closing during the load stops it.
class tst_BackgroundLoad : public QObject {
    Q_OBJECT

    TDocumentFixture F;

    QString path(const QString &name) const { return F.Dir->filePath(name); }
    static TEditor *active() { return static_cast<TEditor *>(ActiveEditor.get()); }
    static TEditorControl *control() { return static_cast<TEditorControl *>(ActiveEditor->GetEditControl()); }

    static qint64 availableMemory()
    {
        QFile info(QStringLiteral("/proc/meminfo"));
        if (!info.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : info.readAll().split('\n'))
            if (line.startsWith("MemAvailable:"))
                return line.mid(13).trimmed().split(' ').value(0).toLongLong() * 1024;
        return 0;
    }
    // A 1251 text with an undefined byte (0x98), CR LF and LF breaks mixed.
    static QByteArray cp1251File()
    {
        QByteArray bytes;
        for (int i = 0; i < 4000; ++i)
            bytes += QByteArray("\xEF\xF0\xE8\xE2\xE5\xF2 \x98 line ") + QByteArray::number(i) + (i % 3 ? "\r\n" : "\n");
        return bytes;
    }
    // UTF-16 LE with its mark, Cyrillic and a character outside the BMP.
    static QByteArray utf16File()
    {
        const QString line = QStringLiteral("\u0416\u0438\u0437\u043D\u044C \U0001F600 line\r\n");
        QByteArray bytes("\xFF\xFE", 2);
        for (int i = 0; i < 3000; ++i)
            for (QChar c : line)
                bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return bytes;
    }

    // UTF-8 with what the character index must count one by one: ASCII runs
    // across eight-byte blocks, two-, three- and four-byte characters, bytes
    // that start no valid sequence (each one character), a sequence cut by a
    // line break, and the lines shifted by one byte each round.
    static QByteArray mixedUtf8()
    {
        const QByteArray line = "plain words \xD0\xB6\xD0\xB8\xD0\xB7\xD0\xBD\xD1\x8C ascii\xD0\xB6x "
                                "\xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBE | \xFF \x80\xBF \xC0\xAF \xE0\x80\x80 "
                                "\xED\xA0\x80 \xF4\x90\x80\x80 \xE2\x82x \xD0";
        QByteArray bytes;
        for (int i = 0; i < 300; ++i)
            bytes += QByteArray(i % 9, 'a') + line + (i % 2 ? "\r\n" : "\n");
        return bytes + "end \xF0\x9F";
    }
    // Characters in the bytes before each line start, counted as the control
    // counts them: a whole valid sequence is one, any other byte is one.
    static QList<qsizetype> charsBeforeLines(QByteArrayView text)
    {
        const auto sequence = [text](qsizetype i) -> int {
            const auto b = uchar(text[i]);
            const int n = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3
                                                           : b >= 0xF0 && b <= 0xF4 ? 4 : 1;
            if (n == 1 || i + n > text.size())
                return 1;
            char32_t c = b & (0xFF >> (n + 1));
            for (int k = 1; k < n; ++k) {
                if ((uchar(text[i + k]) & 0xC0) != 0x80)
                    return 1;
                c = (c << 6) | (uchar(text[i + k]) & 0x3F);
            }
            const bool overlong = (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
            const bool invalid = c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF);
            return overlong || invalid ? 1 : n;
        };
        QList<qsizetype> counts{0};
        qsizetype chars = 0;
        for (qsizetype i = 0; i < text.size();) {
            const int n = sequence(i);
            const bool lineEnd = text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
            i += n;
            ++chars;
            if (lineEnd)
                counts << chars;
        }
        return counts;
    }
    static void verifyCharacterIndex(TEditorControl *se, const char *when)
    {
        const QList<qsizetype> expected = charsBeforeLines(se->Utf8View());
        QCOMPARE(se->LineCount(), int(expected.size()));
        for (int line = 0; line < expected.size(); ++line) {
            const qsizetype start = se->PositionFromLineColumn(line + 1, 1);
            if (se->CharOffsetFromPosition(start) != expected[line])
                QFAIL(qPrintable(QStringLiteral("%1: line %2 starts at character %3, not %4")
                                     .arg(QLatin1String(when)).arg(line + 1)
                                     .arg(se->CharOffsetFromPosition(start)).arg(expected[line])));
        }
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Small limits keep the files small; the path is the one a 1 GB file takes.
        TEditor::SetBackgroundLoadLimits(16 * 1024, 1024);
    }

    void init() { F.Init(); }
    void cleanup() { F.Cleanup(); }

    void loadsInBackgroundAndSavesSameBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("codepage");
        QTest::newRow("1251, invalid byte, mixed breaks") << cp1251File() << 1251;
        QTest::newRow("UTF-16 LE with mark") << utf16File() << int(Korvex::cpUtf16LE);
    }
    void loadsInBackgroundAndSavesSameBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, codepage);
        const QString file = path("big.txt");
        WriteFile(file, bytes);
        QVERIFY(EditorManager->OpenFileAuto(file));
        TEditor *doc = active();
        QVERIFY(doc->IsLoading());
        QCOMPARE(F.Host->LoadPercent >= 0, true);
        QVERIFY(F.Host->LoadCancel);
        // The preview is the file's start, shown at once.
        QVERIFY(control()->TextLength() > 0);
        QVERIFY(control()->TextLength() < 4 * 1024);

        // Nothing edits or saves the preview: typing, a text command, Save.
        const QByteArray preview = control()->Utf8View().toByteArray();
        QVERIFY(!doc->CanEdit());
        QVERIFY(!doc->CanSave());
        QTest::keyClicks(control(), "typed");
        doc->UpperCase();
        QCOMPARE(control()->Utf8View().toByteArray(), preview);
        QVERIFY(!doc->SaveToFile(file, 65535));
        QVERIFY(F.Host->Notifications.last().contains(file));
        QCOMPARE(ReadFile(file), bytes);

        QTRY_VERIFY_WITH_TIMEOUT(!doc->IsLoading(), 20000);
        QCOMPARE(F.Host->LoadPercent, -1);
        QVERIFY(control()->IsLargeFile());
        // The first keystroke where the preview was moves no text.
        QCOMPARE(control()->GapPosition(), 0);
        QCOMPARE(doc->GetCodepage(), codepage);
        QVERIFY(control()->Utf8View().startsWith(preview));
        QVERIFY(!doc->IsModified());
        QVERIFY(doc->CanEdit());

        // Saved untouched, and after an edit that is undone: the same bytes.
        QVERIFY(doc->SaveToFile(path("copy.txt"), 65535));
        QCOMPARE(ReadFile(path("copy.txt")), bytes);
        control()->SetCaretPosition(control()->TextLength());
        QTest::keyClicks(control(), "x");
        QVERIFY(doc->IsModified());
        doc->Undo();
        QVERIFY(doc->Save());
        QCOMPARE(ReadFile(file), bytes);
        // Character positions work on the loaded text (its index came with it).
        const qsizetype end = control()->TextLength();
        QCOMPARE(control()->PositionFromCharOffset(control()->CharOffsetFromPosition(end)), end);
    }

    // Window > New Window on a huge text copies it the way a huge file loads: the
    // start at once and read-only, the whole from a worker; the copy keeps the
    // unsaved edit, the code page and every break, and saves the same bytes.
    void newWindowOfAHugeText()
    {
        const QString file = path("big.txt");
        WriteFile(file, cp1251File());
        QVERIFY(EditorManager->OpenFile(file, Korvex::ChosenCodepage(1251), false));
        TEditor *source = active();
        QTRY_VERIFY_WITH_TIMEOUT(!source->IsLoading(), 20000);
        control()->SetCaretPosition(10);
        control()->insert(QStringLiteral("\u0436x"));
        const QByteArray text = control()->Utf8View().toByteArray();

        const std::shared_ptr<IEditor> window = source->DuplicateWindow();
        QVERIFY(window);
        auto *copy = static_cast<TEditor *>(window->GetForm()->Editor);
        auto *copyControl = static_cast<TEditorControl *>(copy->GetEditControl());
        QVERIFY(copy->IsLoading());
        QVERIFY(!copy->CanEdit());
        QVERIFY(copyControl->TextLength() < 4 * 1024);
        QVERIFY(text.startsWith(copyControl->Utf8View().toByteArray()));
        QTRY_VERIFY_WITH_TIMEOUT(!copy->IsLoading(), 20000);
        QCOMPARE(copyControl->Utf8View().toByteArray(), text);
        QVERIFY(copy->IsModified());
        QVERIFY(copy->CanEdit());
        QCOMPARE(copy->GetCodepage(), 1251);
        QVERIFY(copy->SaveToFile(path("copy.txt"), 65535));
        QVERIFY(source->SaveToFile(path("source.txt"), 65535));
        QCOMPARE(ReadFile(path("copy.txt")), ReadFile(path("source.txt")));
        QVERIFY(ReadFile(path("copy.txt")).contains("\r\n"));
    }

    // The count of line breaks is handed over by the load and then follows each
    // edit; every step is checked against a count of the whole text.
    void breakCountFollowsEdits()
    {
        const QString file = path("big.txt");
        WriteFile(file, cp1251File());
        QVERIFY(EditorManager->OpenFileAuto(file));
        QTRY_VERIFY_WITH_TIMEOUT(!active()->IsLoading(), 20000);
        TEditorControl *se = control();
        auto show = [](const Korvex::TLineBreakCount &n) {
            return QStringLiteral("crlf %1 lf %2 cr %3").arg(n.crlf).arg(n.lf).arg(n.cr);
        };
        auto recount = [se] { return Korvex::CountLineBreaks(se->Utf8View()); };
        QCOMPARE(show(se->CountLineBreaks()), show(recount()));
        // Typing keeps the count: asking again must not read a huge text whole.
        se->SetCaretPosition(se->TextLength() / 2);
        QTest::keyClicks(se, "a");
        QTest::keyClick(se, Qt::Key_Return);
        QVERIFY(se->LineBreaksCounted());
        QCOMPARE(show(se->CountLineBreaks()), show(recount()));
        while (se->isUndoAvailable())
            se->undo();

        const QByteArray text = se->Utf8View().toByteArray();
        const qsizetype crlf = text.indexOf("\r\n", 100);
        const qsizetype lf = text.indexOf("0\n") + 1; // a line of a lone LF
        QVERIFY(crlf > 0 && lf > 0 && text.at(lf - 1) != '\r');
        struct TEdit {
            qsizetype start, end;
            QByteArray text;
        };
        // In order; each position is the text's as the step before left it.
        const TEdit edits[] = {
            {lf, lf, "\r"},              // LF becomes CR LF
            {crlf + 1, crlf + 1, "x"},  // a pair split: CR, x, LF
            {crlf + 1, crlf + 2, ""},   // joined again
            {crlf + 1, crlf + 2, ""},   // the LF of a pair gone: a lone CR
            {0, 0, "\n\r"},             // at the very start
            {50, 400, "a\rb\n\r"},      // over several lines, ending in a CR before text
            {-1, 0, "\r\r"},             // the last byte (a LF after a CR) replaced
        };
        for (const TEdit &edit : edits) {
            const qsizetype start = edit.start < 0 ? se->TextLength() - 1 : edit.start;
            se->ReplaceRange(start, edit.start < 0 ? start + 1 : edit.end, edit.text);
            QVERIFY(se->LineBreaksCounted());
            QCOMPARE(show(se->CountLineBreaks()), show(recount()));
        }
        // A range reaching past the end is cut at the end instead of corrupting the line tables.
        se->ReplaceRange(se->TextLength() - 1, se->TextLength() + 1000, "yz\n");
        QVERIFY(se->Utf8View().endsWith("yz\n"));
        QCOMPARE(show(se->CountLineBreaks()), show(recount()));
        while (se->isUndoAvailable()) {
            se->undo();
            QVERIFY(se->LineBreaksCounted());
            QCOMPARE(show(se->CountLineBreaks()), show(recount()));
        }
        QCOMPARE(se->Utf8View().toByteArray(), text);
    }

    // The character index counts every line alike however the text came in:
    // loaded in blocks, inserted as lines into the middle of a line, or counted
    // whole while the buffer's gap stands in the middle.
    void characterIndexCountsEveryLine()
    {
        const QByteArray bytes = mixedUtf8();
        const QString file = path("mixed.txt");
        WriteFile(file, bytes);
        QVERIFY(EditorManager->OpenFile(file, 65001, false));
        QTRY_VERIFY_WITH_TIMEOUT(!active()->IsLoading(), 20000);
        TEditorControl *se = control();
        QVERIFY(se->IsLargeFile());
        QCOMPARE(se->Utf8View().toByteArray(), bytes);
        verifyCharacterIndex(se, "loaded");

        const qsizetype middle = se->TextLength() / 2 + 3;
        se->ReplaceRange(middle, middle, bytes.mid(100, 2000));
        verifyCharacterIndex(se, "lines inserted");

        TEditorControl fresh;
        fresh.LoadUtf8(bytes, false);
        fresh.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(bytes.size() / 2), "x");
        fresh.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(bytes.size() / 2), 1L);
        QVERIFY(fresh.GapPosition() < bytes.size());
        verifyCharacterIndex(&fresh, "counted around the gap");
    }

    void closeOrCancelDuringLoadStops_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("tab closed") << false;
        QTest::newRow("Cancel in the status bar") << true;
    }
    void closeOrCancelDuringLoadStops()
    {
        QFETCH(bool, cancel);
        // Big enough that the worker is still busy when the window goes.
        const QString file = path("large.txt");
        WriteFile(file, QByteArray("0123456789abcdef\n").repeated(2 * 1024 * 1024));
        QVERIFY(EditorManager->OpenFileAuto(file));
        QVERIFY(active()->IsLoading());
        if (cancel)
            F.Host->LoadCancel();
        else
            active()->Close();
        QTRY_COMPARE(EditorManager->GetCount(), 0);
        QCOMPARE(F.Host->LoadPercent, -1);
        QVERIFY(F.Host->Tabs.isEmpty());
        // The file is untouched and opens again.
        QVERIFY(EditorManager->OpenFileAuto(file));
        QTRY_VERIFY_WITH_TIMEOUT(!active()->IsLoading(), 30000);
        QCOMPARE(control()->TextLength(), QFileInfo(file).size());
    }

    // A document with 32-bit line tables holds at most 2 GB: an edit that would
    // take it past that is refused whole, before anything is deleted, and the
    // user is told which document it was.
    void growthPastTwoGigabytesIsRefused()
    {
        if (availableMemory() < (qint64(6) << 30))
            QSKIP("needs 6 GB of free memory");
        const QString file = path("big.txt");
        WriteFile(file, QByteArray("x\n"));
        QVERIFY(EditorManager->OpenFileAuto(file));
        TEditorControl *se = control();
        {
            QByteArray line(1023, 'a');
            line += '\n';
            se->LoadUtf8(line.repeated(1536 * 1024 - 1), true);
        }
        QVERIFY(!(se->SendScintilla(QsciScintillaBase::SCI_GETDOCUMENTOPTIONS)
                  & QsciScintillaBase::SC_DOCUMENTOPTION_TEXT_LARGE));
        // Filled up to 16 bytes below the limit, without keeping the fill for undo.
        se->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0L);
        se->SendScintilla(QsciScintillaBase::SCI_ALLOCATE, long(INT_MAX));
        const qsizetype fill = qsizetype(INT_MAX) - 16 - se->TextLength();
        QVERIFY(se->ReplaceRange(se->TextLength(), se->TextLength(), QByteArray(fill, 'b')));
        se->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1L);
        const qsizetype full = se->TextLength();
        QCOMPARE(full, qsizetype(INT_MAX) - 16);
        QSignalSpy refused(se, &TEditorControl::editRefused);
        F.Host->Notifications.clear();

        QVERIFY(!se->ReplaceRange(0, 4, QByteArray(21, 'c')));
        QVERIFY(!se->ReplaceSpans({{0, 1, "cc"}, {10, 11, QByteArray(20, 'c')}}));
        QGuiApplication::clipboard()->setText(QString(40, u'p'));
        se->SetSelectionPositions(0, 8);
        se->paste();
        QCOMPARE(se->TextLength(), full);
        QCOMPARE(se->RangeView(0, 12), QByteArrayView("aaaaaaaaaaaa"));
        QCOMPARE(refused.size(), 3);
        QCOMPARE(F.Host->Notifications.size(), 3);
        QVERIFY2(F.Host->Notifications.last().contains(file), qPrintable(F.Host->Notifications.last()));

        // What fits goes through, up to the last byte; typing past it is refused.
        QVERIFY(se->ReplaceRange(0, 4, QByteArray(20, 'c')));
        QCOMPARE(se->TextLength(), qsizetype(INT_MAX));
        se->SetSelectionPositions(0, 0);
        QTest::keyClick(se, Qt::Key_X);
        QCOMPARE(se->TextLength(), qsizetype(INT_MAX));
        QCOMPARE(refused.size(), 4);
        se->undo();
        QCOMPARE(se->TextLength(), full);
        QCOMPARE(se->RangeView(0, 12), QByteArrayView("aaaaaaaaaaaa"));
    }

    void smallFileKeepsDirectPath()
    {
        const QString file = path("small.txt");
        WriteFile(file, QByteArray("small\r\n"));
        QVERIFY(EditorManager->OpenFileAuto(file));
        QVERIFY(!active()->IsLoading());
        QVERIFY(!control()->IsLargeFile());
        QCOMPARE(F.Host->LoadPercent, -1);
    }
};

QTEST_MAIN(tst_BackgroundLoad)
#include "tst_BackgroundLoad.moc"
