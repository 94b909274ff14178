#include "TestFiles.h"
#include "TestHost.h"
#include "documents/Editor.h"
#include "documents/EditorControl.h"
#include "documents/EditorFactory.h"
#include "documents/PromptService.h"
#include "encodings/TextFile.h"
#include "filetypes/FileTypeModule.h"
#include "platform/Folders.h"
#include "settings/uOptions.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using KorvexTest::WriteFile;
using namespace Korvex;

// Links coloured in a document on the real editor control: only the text in
// view is marked, marks follow scrolling, edits and the theme's switches.
class tst_DocumentLinks : public QObject
{
    Q_OBJECT

    TDocumentFixture F;
    std::unique_ptr<TFileTypeModule> FModule;

    static TEditor *active() { return static_cast<TEditor *>(ActiveEditor.get()); }
    static TEditorControl *se() { return static_cast<TEditorControl *>(ActiveEditor->GetEditControl()); }

    void open(const QByteArray &text)
    {
        const QString name = F.Dir->filePath(QStringLiteral("t.txt"));
        WriteFile(name, text);
        QVERIFY(EditorManager->OpenFile(name, ChosenCodepage(65001), false));
        se()->resize(600, 300);
    }
    // The marked words of lines [first, last] (0-based), each as "line:word".
    static QStringList marked(int first, int last)
    {
        QStringList words;
        const QByteArrayView text = se()->Utf8View();
        for (int line = first; line <= last; ++line) {
            const qsizetype start = se()->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
            const qsizetype end = se()->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
            for (const auto &[a, b] : se()->LinkMarks(start, end))
                words << QStringLiteral("%1:%2").arg(line).arg(QString::fromUtf8(text.sliced(a, b - a)));
        }
        return words;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        F.Init();
        FModule = std::make_unique<TFileTypeModule>();
    }

    void cleanup()
    {
        F.Cleanup();
        FModule.reset();
    }

    void marksOnlyTheTextInView()
    {
        QByteArray text;
        for (int i = 0; i < 500; ++i)
            text += "see (http://example.com/" + QByteArray::number(i) + ") or mail me@example.org, www.x\n";
        open(text);
        QTRY_COMPARE(marked(0, 0), (QStringList{"0:http://example.com/0", "0:me@example.org,"}));
        QCOMPARE(marked(400, 499), QStringList());

        se()->SetFirstVisibleLine(451);
        QTRY_COMPARE(marked(450, 450), (QStringList{"450:http://example.com/450", "450:me@example.org,"}));

        // An edit that breaks a link takes its mark away, one that makes one adds it.
        const qsizetype line = se()->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 450L);
        se()->ReplaceRange(line + 9, line + 10, " "); // "http:/ /example..."
        QTRY_COMPARE(marked(450, 450), QStringList{"450:me@example.org,"});
        se()->ReplaceRange(line, line + 3, "www.korvex.org");
        QTRY_COMPARE(marked(450, 450), (QStringList{"450:www.korvex.org", "450:me@example.org,"}));
    }

    // A wrapped line fills rows past the first: its links there are in view too.
    void marksTheRowsOfAWrappedLine()
    {
        F.Options->Editor.SetWordWrap(true);
        QByteArray line;
        for (int i = 0; i < 40; ++i)
            line += "word ";
        open("first\n" + line + "http://wrapped.example.com tail\nlast\n");
        active()->ApplyOptions();
        QTRY_COMPARE(marked(0, 2), QStringList{"1:http://wrapped.example.com"});
    }

    // A line far wider than the window: only the columns in view are marked,
    // and that stays right after horizontal scrolls and typing, with a short
    // line in view beside it.
    void marksTheColumnsInViewOfALongLine()
    {
        QByteArray filler;
        for (int i = 0; i < 2000; ++i)
            filler += "word ";
        open(filler + "http://middle.example.com " + filler + "www.far.example.org " + filler + "\nshort\n");
        const qsizetype middle = filler.size();
        // The caret just past the link brings it into view from the left.
        se()->SetCaretPosition(middle + 40);
        se()->ensureCursorVisible();
        QTRY_COMPARE(marked(0, 1), QStringList{"0:http://middle.example.com"});

        // Typed in front of the link: the mark moves with it.
        se()->SetCaretPosition(middle - 1);
        QTest::keyClicks(se(), "ab");
        // A blank typed into it ends the link; taking the blank back makes it one again.
        se()->SetCaretPosition(middle + 4);
        QTest::keyClicks(se(), " ");
        QTRY_COMPARE(marked(0, 1), QStringList());
        QTest::keyClick(se(), Qt::Key_Backspace);
        QTRY_COMPARE(marked(0, 1), QStringList{"0:http://middle.example.com"});

        // Scrolled right until the second link is cut by the right edge: it is
        // marked whole; the first, out of view, keeps its mark.
        se()->SetCaretPosition(se()->Utf8View().indexOf("www.far") + 5);
        se()->ensureCursorVisible();
        QTRY_COMPARE(marked(0, 1), (QStringList{"0:http://middle.example.com", "0:www.far.example.org"}));
    }

    void followsTheThemeSwitches()
    {
        open("go to www.example.org now\n");
        QTRY_COMPARE(marked(0, 0), QStringList{"0:www.example.org"});

        // Off unless Ctrl+Alt are held.
        FModule->TH.AlwaysShowURL = false;
        FModule->ApplyThemeToAllEditors();
        QTRY_COMPARE(marked(0, 0), QStringList());
        active()->LinkKeysChanged(true);
        QTRY_COMPARE(marked(0, 0), QStringList{"0:www.example.org"});
        active()->LinkKeysChanged(false);
        QTRY_COMPARE(marked(0, 0), QStringList());

        // No link colour: never.
        FModule->TH.AlwaysShowURL = true;
        FModule->ApplyThemeToAllEditors();
        QTRY_COMPARE(marked(0, 0), QStringList{"0:www.example.org"});
        FModule->TH.URLColor = clNone;
        FModule->ApplyThemeToAllEditors();
        QTRY_COMPARE(marked(0, 0), QStringList());
    }
};

QTEST_MAIN(tst_DocumentLinks)
#include "tst_DocumentLinks.moc"
