/*
 * Drives printing, print preview and HTML/RTF export of an open document end to end through a test
 * host, with each dialog replaced by a callback on TDocumentOutput that answers it in code. init
 * builds fresh globals for every test (a temporary data folder, options, an editor factory and the
 * output object) on an A4 portrait layout with zero margins, and cleanup closes all documents and
 * releases them again. Printing goes to a PDF file whose page count is read back from the file's
 * text. The preview and setup windows are inspected through RunPrintWindow before they close, and
 * export goes through RunSaveDialog, which picks the path and codepage.
 */
#include "TestFiles.h"
#include "TestHost.h"

#include "app/QNTextFileDialog.h"
#include "documents/Editor.h"
#include "documents/EditorControl.h"
#include "documents/EditorFactory.h"
#include "documents/PromptService.h"
#include "filetypes/QNEditorHighlighting.h"
#include "filetypes/QNHighlighter.h"
#include "filetypes/QNHighlighters.h"
#include "filetypes/QNSynEditTheme.h"
#include "platform/Folders.h"
#include "settings/uOptions.h"
#include "shell/DocumentOutput.h"
#include "shell/EditPrint.h"
#include "shell/PrintJob.h"
#include "shell/PrintPreview.h"
#include "shell/PrinterForm.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <limits>

using namespace Korvex;
using namespace KorvexTest;

namespace {

// The page count a PDF file states.
int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = file.readAll();
    // The lazy .*? with DotMatchesEverything takes the nearest /Count after a /Type /Pages entry,
    // even across line breaks.
    const QRegularExpression pages(QStringLiteral("/Type\\s*/Pages\\b.*?/Count\\s+(\\d+)"),
                                   QRegularExpression::DotMatchesEverythingOption);
    // Latin-1 turns every byte into one character, so the binary streams in the file cannot spoil
    // the decoding.
    const QRegularExpressionMatch m = pages.match(QString::fromLatin1(pdf));
    // -1, like an unopenable file, never equals a real page count, so a failed print fails the
    // comparison.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QByteArray numberedLines(int count, const QByteArray &prefix = "line")
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += prefix + ' ' + QByteArray::number(i) + '\n';
    return text;
}

} // namespace

class tst_PrintExport : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TTestHost> FHost;
    std::unique_ptr<TOptions> FOptions;
    std::unique_ptr<TDocumentOutput> FOutput;
    // Parent of the highlighters created once in initTestCase, so they live for the whole run.
    QObject FOwner;
    TQNHighlighters FHighlighters;
    // What the print dialog was shown with.
    QAbstractPrintDialog::PrintRange FOfferedRange = QAbstractPrintDialog::AllPages;
    // Both are written by the dialog callback in printToPdf before it applies FAnswerRange.
    bool FSelectionOffered = false;
    // How the test answers it: print everything, the selection or a page range.
    QAbstractPrintDialog::PrintRange FAnswerRange = QAbstractPrintDialog::AllPages;

    QString path(const QString &name) const { return FDir->filePath(name); }
    // Both casts take for granted that a document is open; with no active editor se() dereferences
    // null.
    static TEditor *active() { return static_cast<TEditor *>(ActiveEditor.get()); }
    static TEditorControl *se() { return static_cast<TEditorControl *>(ActiveEditor->GetEditControl()); }

    // Opens text as a file; with a highlighter by name (C/C++...) and a theme font.
    void open(const QByteArray &text, const QString &name, const QString &highlighter = {}, int fontSize = 10)
    {
        WriteFile(path(name), text);
        QVERIFY(EditorManager->OpenFile(path(name), ChosenCodepage(65001), false));
        // A fresh theme with a fixed font and size gives every test a known starting size, such as
        // the 10 pt that fitToWidthExpandsTabs expects back.
        TQNSynEditTheme theme;
        theme.Font.Name = QStringLiteral("DejaVu Sans Mono");
        theme.Font.SetSize(fontSize);
        ApplyTo(theme, se());
        // Without a name the default highlighter is set, so a highlighter from an earlier document
        // is never left in place.
        if (!highlighter.isEmpty())
            SetEditorHighlighter(se(), FHighlighters.FindByName(highlighter));
        else
            SetEditorHighlighter(se(), FHighlighters.Default);
    }

    // Prints the active document into a PDF file through the print dialog; the page count.
    int printToPdf(const QString &pdf)
    {
        // The callback records what the dialog offered before overriding the range, sends the
        // printer to a PDF file and returns true as though the user pressed Print.
        FOutput->RunPrintDialog = [this, pdf](QPrintDialog &dialog) {
            FOfferedRange = dialog.printRange();
            FSelectionOffered = dialog.testOption(QAbstractPrintDialog::PrintSelection);
            dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog.printer()->setOutputFileName(pdf);
            dialog.setPrintRange(FAnswerRange);
            return true;
        };
        // The spy is set up before Print() so that the PrintFinished emission is recorded.
        QSignalSpy finished(FOutput.get(), &TDocumentOutput::PrintFinished);
        ActiveFileCommands->Print();
        // Waits up to 60 s; a timeout or a false first argument of PrintFinished both give -1.
        if (!finished.wait(60000) || !finished.first().first().toBool())
            return -1;
        return pdfPageCount(pdf);
    }

private slots:
    void initTestCase()
    {
        // Keeps QStandardPaths away from the real user folders.
        QStandardPaths::setTestModeEnabled(true);
        FHighlighters.RegisterAll(CreateHighlighters(&FOwner));
    }

    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        FHost = std::make_unique<TTestHost>();
        Folders::SetDataFolder(path("data/"));
        QDir().mkpath(path("data"));
        FOptions = std::make_unique<TOptions>();
        // The global Options points at this test's instance; cleanup sets it to null before the
        // instance is destroyed.
        Options = FOptions.get();
        EditorManager = std::make_shared<TEditorFactory>();
        FOutput = std::make_unique<TDocumentOutput>();
        // Reset because selectionPrintsAlone changes the answer.
        FAnswerRange = QAbstractPrintDialog::AllPages;
        // Closing an edited untitled document asks whether to save it: no.
        TPromptService::SetAnswerer([](const QString &, QMessageBox::StandardButtons, QMessageBox::Icon) {
            return QMessageBox::No;
        });
        // A4 portrait without margins, so page counts such as two pages for 90 lines depend only
        // on font and line count.
        PrintEngine()->Layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    }

    void cleanup()
    {
        // Documents are closed first, while Options and the output object still exist; the prompt
        // answerer above answers No for edited untitled ones.
        EditorManager->CloseAll();
        FOutput.reset();
        FHost.reset();
        ReleaseGlobalReferences();
        TPromptService::SetAnswerer({});
        Options = nullptr;
        FOptions.reset();
        FDir.reset();
    }

    void fitToPagesShrinksTheFont()
    {
        // At 10 pt, 90 lines take two pages; with pmResizeToPages and MaxPages 1 the same text
        // must fit on one.
        open(numberedLines(90), QStringLiteral("two.txt"));
        QCOMPARE(printToPdf(path("original.pdf")), 2);

        Options->Print.Mode = TPrintMode::pmResizeToPages;
        Options->Print.MaxPages = 1;
        QCOMPARE(printToPdf(path("fitted.pdf")), 1);
        // One point at a time from the document's size: the largest size that fits.
        TQNEditPrint *engine = PrintEngine();
        QVERIFY(engine->FontSize() < 10);
        QVERIFY(engine->FontSize() >= 5);
        // One more step of Magnification must overflow the single page, the check that no larger
        // size was skipped.
        ++engine->Magnification;
        QVERIFY(engine->MeasurePages(1) > 1);
    }

    void fitToWidthExpandsTabs()
    {
        // Forty tabs are 320 columns at tab width 8 but 40 characters unexpanded.
        open(QByteArray(40, '\t') + "x\n", QStringLiteral("tabs.txt"));
        se()->setTabWidth(8);
        Options->Print.Mode = TPrintMode::pmResizeToWidth;
        // PreparePrint lays the document out in the engine without printing, so the chosen font
        // size can be read directly.
        FOutput->PreparePrint(ActiveEditor.get());
        // At tab width 8 the line is 321 columns wide, so the font must fall to 4 pt or less.
        QVERIFY2(PrintEngine()->FontSize() <= 4, qPrintable(QString::number(PrintEngine()->FontSize())));
        se()->setTabWidth(1);
        FOutput->PreparePrint(ActiveEditor.get());
        // At tab width 1 the same line is only 41 columns and prints at the document's own 10 pt.
        QCOMPARE(PrintEngine()->FontSize(), 10);
    }

    // The preview breaks pages as the print does, lays a long document out a
    // slice at a time and draws only the pages in view.
    void previewPaginatesInStepsAndDrawsPagesInView()
    {
        open(numberedLines(300), QStringLiteral("six.txt"));
        const int printed = printToPdf(path("six.pdf"));
        int previewed = 0;
        FOutput->RunPrintWindow = [&previewed](QWidget &window) {
            window.show();
            TPrintPreview *preview = static_cast<TfrmPrinter *>(&window)->Preview();
            // QTRY_VERIFY spins the event loop, which lets pagination advance in its steps.
            QTRY_VERIFY(preview->PaginationDone());
            previewed = preview->PageCount();
            window.close();
        };
        ActiveFileCommands->PrintPreview();
        // Preview and print must agree on the number of pages for the same 300 lines.
        QCOMPARE(previewed, printed);

        open(numberedLines(30000), QStringLiteral("long.txt"));
        bool checked = false;
        FOutput->RunPrintWindow = [&checked](QWidget &window) {
            window.resize(900, 700);
            window.show();
            TPrintPreview *preview = static_cast<TfrmPrinter *>(&window)->Preview();
            // The window is up before the pages are all known.
            QVERIFY(preview->PageCount() >= 1);
            QVERIFY(!preview->PaginationDone());
            // 30000 lines can take long to lay out, hence the 120 s limit.
            QTRY_VERIFY_WITH_TIMEOUT(preview->PaginationDone(), 120000);
            QVERIFY(preview->PageCount() > 300);
            preview->viewport()->repaint();
            QVERIFY(preview->PagesDrawn() >= 1);
            // At 900×700 one or two pages are in view, so only they are drawn out of more than
            // 300.
            QVERIFY2(preview->PagesDrawn() <= 2, qPrintable(QString::number(preview->PagesDrawn())));
            preview->SetCurrentPage(preview->PageCount());
            preview->viewport()->repaint();
            QCOMPARE(preview->CurrentPage(), preview->PageCount());
            // After the jump to the last page the count must stay small, four at most, however
            // long the document is.
            QVERIFY2(preview->PagesDrawn() <= 4, qPrintable(QString::number(preview->PagesDrawn())));
            checked = true;
            window.close();
        };
        ActiveFileCommands->PrintPreview();
        QVERIFY(checked);
    }

    void impossibleFitReturnsToOriginal()
    {
        // 3000 lines cannot fit on one page at any size, so the resize must give up.
        open(numberedLines(3000), QStringLiteral("long.txt"));
        Options->Print.Mode = TPrintMode::pmResizeToPages;
        Options->Print.MaxPages = 1;
        bool shown = false;
        FOutput->RunPrintWindow = [&shown](QWidget &window) {
            window.show();
            auto *printer = static_cast<TfrmPrinter *>(&window);
            QTRY_VERIFY(printer->PageCount() > 1);
            shown = true;
            window.close();
        };
        ActiveFileCommands->PrintSetup();
        QVERIFY(shown);
        // The failure is reported once through the host and the mode falls back to pmOriginal with
        // Magnification back at 0.
        QCOMPARE(FHost->Notifications, QStringList{QStringLiteral("Can't resize")});
        QCOMPARE(Options->Print.Mode, TPrintMode::pmOriginal);
        QCOMPARE(PrintEngine()->Magnification, 0);
    }

    void printTakesTheDocumentsFontAndTabWidth()
    {
        // Two documents with different font sizes and tab widths; each print must follow whichever
        // one is active.
        open("a\tb\n", QStringLiteral("a.txt"), {}, 20);
        se()->setTabWidth(2);
        const auto a = ActiveEditor;
        open(numberedLines(10), QStringLiteral("b.txt"), {}, 9);
        se()->setTabWidth(6);
        const auto b = ActiveEditor;

        a->Activate();
        FOutput->RunPrintWindow = [](QWidget &window) {
            window.show();
            window.close();
        };
        ActiveFileCommands->PrintPreview();
        QCOMPARE(PrintEngine()->DocumentFontSize(), 20);
        // Closing the preview window stores the print settings in the data folder.
        QVERIFY(QFile::exists(path("data/print.cfg")));

        b->Activate();
        QCOMPARE(printToPdf(path("b.pdf")), 1);
        QCOMPARE(PrintEngine()->DocumentFontSize(), 9);
        QCOMPARE(PrintEngine()->Settings.TabWidth, 6);
        // The title for headers and footers comes from the active document's file name.
        QCOMPARE(PrintEngine()->Settings.Title, QStringLiteral("b.txt"));
    }

    void selectionPrintsAlone()
    {
        open(numberedLines(300), QStringLiteral("many.txt"));
        // 300 lines make six pages; with no selection the dialog does not offer PrintSelection and
        // opens on AllPages.
        QCOMPARE(printToPdf(path("all.pdf")), 6);
        QVERIFY(!FSelectionOffered);
        QCOMPARE(FOfferedRange, QAbstractPrintDialog::AllPages);

        se()->SetSelectionPositions(se()->PositionFromLineColumn(100, 1), se()->PositionFromLineColumn(104, 1));
        FAnswerRange = QAbstractPrintDialog::Selection;
        QCOMPARE(printToPdf(path("selection.pdf")), 1);
        // With a selection the dialog offers it and opens with the Selection range chosen.
        QVERIFY(FSelectionOffered);
        QCOMPARE(FOfferedRange, QAbstractPrintDialog::Selection);
    }

    void headerTypedInTheWindowComesBack()
    {
        open(numberedLines(5), QStringLiteral("h.txt"));
        const QString page = QStringLiteral("Page $PAGENUM$ of $PAGECOUNT$");
        FOutput->RunPrintWindow = [&page](QWidget &window) {
            window.show();
            auto *form = static_cast<TfrmPrinter *>(&window);
            // Index 0 is the header, as the stored Header.Items checked below show.
            form->SelectHeaderFooter(0);
            form->Box(hfaCenter)->setPlainText(page);
            window.close();
        };
        ActiveFileCommands->PrintSetup();
        TPrintSettings stored;
        QVERIFY(stored.LoadPrintSettings(path("data/print.cfg")));
        QCOMPARE(stored.Header.Items.size(), 1);
        QCOMPARE(stored.Header.Items.first().Text, page);
        QCOMPARE(stored.Header.Items.first().Alignment, int(hfaCenter));
        QCOMPARE(stored.Header.Items.first().LineNumber, 1);

        QString shown;
        FOutput->RunPrintWindow = [&shown](QWidget &window) {
            window.show();
            shown = static_cast<TfrmPrinter *>(&window)->Box(hfaCenter)->toPlainText();
            window.close();
        };
        ActiveFileCommands->PrintPreview();
        // The next window shows the stored text again in the same box.
        QCOMPARE(shown, page);
    }

    void damagedHeaderPrintsInTime()
    {
        // A print.cfg from elsewhere: a header item on line two billion, fonts of
        // INT_MIN and INT_MAX pixels. Printing must neither loop that long nor
        // render glyphs billions of points tall.
        TPrintSettings stored;
        THeaderFooterItem far, big;
        far.Text = QStringLiteral("far $PAGENUM$");
        far.LineNumber = 2000000000;
        far.Font.Height = std::numeric_limits<int>::min();
        big.Text = QStringLiteral("big");
        big.Font.Height = std::numeric_limits<int>::max();
        stored.Header.Items = {far, big};
        // The damaged values are written with the normal saver, so loading them does not reject
        // the file.
        QVERIFY(stored.SavePrintSettings(path("data/print.cfg")).ok);
        open(numberedLines(3), QStringLiteral("d.txt"));
        QCOMPARE(printToPdf(path("d.pdf")), 1);
        // The far line number is kept as stored; printing one page in time shows that it is
        // bounded only while printing.
        QCOMPARE(PrintEngine()->Settings.Header.Items.first().LineNumber, 2000000000);
    }

    void exportHtmlFile()
    {
        // A C++ text with Cyrillic in a comment and a Greek letter, plus the characters HTML must
        // escape.
        open(QString::fromUtf8("// Жж\nint a = b < c && d; // α\n").toUtf8(), QStringLiteral("e.cpp"),
             QStringLiteral("C/C++"));
        QString suggested;
        FOutput->RunSaveDialog = [this, &suggested](TQNSaveTextFileDialog &dialog) {
            suggested = dialog.selectedFiles().value(0);
            // The chosen codepage has to show up as the charset of the written file.
            dialog.SelectCodepage(1251);
            dialog.selectFile(path("out.html"));
            return true;
        };
        ActiveFileCommands->ExportHtml();
        // The suggested name replaces the document's extension with .html.
        QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("e.html"));
        const QByteArray html = ReadFile(path("out.html"));
        QVERIFY(html.contains("charset=windows-1251"));
        QVERIFY(html.contains("<span class=\"cc-comment\">// \xC6\xE6</span>"));
        // < and && in code are written as entities, never raw.
        QVERIFY(html.contains("&lt;"));
        QVERIFY(html.contains("&amp;&amp;"));
        QVERIFY(!html.contains(" < ") && !html.contains("&&"));
        // The Greek letter comes out as a numeric character reference.
        QVERIFY(html.contains("&#945;"));
    }

    void exportSuggestsTabTitleForUntitled()
    {
        EditorManager->OpenFileAuto(QString());
        se()->setText(QStringLiteral("x"));
        SetEditorHighlighter(se(), FHighlighters.Default);
        QString suggested;
        FOutput->RunSaveDialog = [&suggested](TQNSaveTextFileDialog &dialog) {
            suggested = QFileInfo(dialog.selectedFiles().value(0)).fileName();
            // Returning false cancels the dialog, so nothing is written.
            return false;
        };
        ActiveFileCommands->ExportRtf();
        // An untitled document takes its tab title as the base name, so the suggestion is never a
        // bare extension.
        QCOMPARE(suggested, active()->GetTitle() + QStringLiteral(".rtf"));
        QVERIFY(!suggested.startsWith(QLatin1Char('.')));
    }

    void copyAsHtmlAndRtf()
    {
        open("/* a comment text */ int x;\n", QStringLiteral("c.cpp"), QStringLiteral("C/C++"));
        // A selection inside the comment keeps the comment's class.
        se()->SetSelectionPositions(4, 12);
        ActiveEditCommands->CopyAsHtml();
        const QMimeData *mime = QApplication::clipboard()->mimeData();
        QVERIFY(mime->hasFormat(QStringLiteral("text/html")));
        const QByteArray html = mime->data(QStringLiteral("text/html"));
        QVERIFY2(html.contains("<!--StartFragment--><pre><code><span class=\"cc-comment\"> comment</span>"),
                 html.constData());
        // The plain text carries the same selected characters.
        QCOMPARE(mime->text(), QStringLiteral(" comment"));

        ActiveEditCommands->CopyAsRtf();
        mime = QApplication::clipboard()->mimeData();
        QVERIFY(mime->data(QStringLiteral("text/rtf")).startsWith("{\\rtf1"));
        // RTF is placed under both MIME names with the same bytes.
        QCOMPARE(mime->data(QStringLiteral("application/rtf")), mime->data(QStringLiteral("text/rtf")));

        // With ExtCopyAsText the HTML goes to the clipboard as plain text instead of text/html,
        // with CRLF line ends and inline styles.
        Options->Export.ExtCopyAsText = true;
        Options->Export.ExtCreateFragment = true;
        ActiveEditCommands->CopyAsHtml();
        mime = QApplication::clipboard()->mimeData();
        QVERIFY(!mime->hasFormat(QStringLiteral("text/html")));
        QVERIFY(mime->text().startsWith(QStringLiteral("<pre>\r\n<code><span style=\"font:")));
    }
};

QTEST_MAIN(tst_PrintExport)
#include "tst_PrintExport.moc"
