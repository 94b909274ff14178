/*
 * Turns an editor's text into HTML or RTF for the clipboard or a file, and into printed pages.
 * ExportDocument picks the range (the selection or the whole text) and builds a TExportLook from
 * the editor's theme and highlighter. It then hands the look to exportToClipboard or exportToFile,
 * and both stream styled text through runExporter into a byte sink. Printing runs Print, then
 * PreparePrint (print.cfg, the document and font fitting on the shared PrintEngine), then either
 * PrintPrepared or the print window, which starts a TPrintJob held in FJob. While that job runs,
 * new prints are refused, and the std::function hooks can replace how dialogs are run.
 */
#include "shell/DocumentOutput.h"

#include "app/QNTextFileDialog.h"
#include "documents/DocumentHost.h"
#include "documents/EditorControl.h"
#include "filetypes/QNEditorHighlighting.h"
#include "filetypes/QNHighlighter.h"
#include "platform/AtomicFile.h"
#include "platform/Tr.h"
#include "settings/uOptions.h"
#include "shell/EditPrint.h"
#include "shell/ExporterRTF.h"
#include "shell/ExtSynExporterHTML.h"
#include "shell/PrintJob.h"
#include "shell/PrinterForm.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

using namespace Korvex;

namespace {

// A null editor, or an edit control that is not a TEditorControl, gives null; every public entry
// point bails out on that.
TEditorControl *editorControl(IEditor *editor)
{
    return editor ? qobject_cast<TEditorControl *>(editor->GetEditControl()) : nullptr;
}

// Keeps the 24 colour bits and drops alpha, e.g. opaque red 0xFFFF0000 gives 0xFF0000; -1 marks an
// invalid colour.
int rgbOf(const QColor &color) { return color.isValid() ? int(color.rgb() & 0xFFFFFF) : -1; }

// Writes an export through an exporter of either kind into a sink.
template<class Exporter>
void runExporter(Exporter &exporter, TEditorControl *control, const TExportLook &look, qsizetype start, qsizetype end)
{
    // Begin writes what the look needs up front, ReadStyledText feeds the range piece by piece as
    // text plus styles, and End closes the output; any exporter type with these three members
    // fits.
    exporter.Begin(look);
    control->ReadStyledText(start, end, [&exporter](QByteArrayView text, QByteArrayView styles) {
        exporter.AddText(text, styles);
    });
    exporter.End();
}

} // namespace

// Only the first instance registers as the global DocumentOutput; later ones leave the
// registration alone.
TDocumentOutput::TDocumentOutput(QObject *parent) : QObject(parent)
{
    if (!DocumentOutput)
        DocumentOutput = this;
}

TDocumentOutput::~TDocumentOutput()
{
    // Cleared only when this instance is the registered one, so destroying another instance keeps
    // the registration.
    if (DocumentOutput == this)
        DocumentOutput = nullptr;
}

// Without a DialogParent hook the dialogs are created without a parent.
QWidget *TDocumentOutput::dialogParent() const { return DialogParent ? DialogParent() : nullptr; }

// Any printer name known to Qt counts; with none, PrintPrepared prints into a PDF file instead.
bool TDocumentOutput::HasPrinter() const { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

TExportLook TDocumentOutput::ExportLook(const TEditorControl *control, const TQNHighlighter *h)
{
    TExportLook look;
    QFont font;
    QColor color, paper;
    EditorThemeLook(control, &font, &color, &paper);
    look.FontName = font.family();
    // pointSize() is -1 for a font sized in pixels, so such a font exports at 10 points.
    look.FontSize = font.pointSize() > 0 ? font.pointSize() : 10;
    // An invalid text colour becomes 0 (black) and an invalid paper white, so the base look always
    // has concrete colours.
    look.Color = std::max(0, rgbOf(color));
    look.Background = paper.isValid() ? rgbOf(paper) : 0xFFFFFF;
    // Without a highlighter or an active lexer only font and colours are filled; the attribute
    // list and style map keep their defaults.
    if (!h || !control->lexer())
        return look;
    // Each attribute gets a class name built from language and attribute name; its colours go
    // through rgbOf, so an invalid one is -1.
    for (const THighlighterAttribute &a : h->Attributes)
        look.Attributes.append({ExportClassName(h->LanguageName, a.Name), rgbOf(ToQColor(a.Foreground)),
                                rgbOf(ToQColor(a.Background)), a.Style});
    // All 256 style numbers are mapped to the highlighter's attribute so the exporters can resolve
    // the style bytes read from the control.
    for (int style = 0; style < 256; ++style)
        look.StyleAttribute[style] = h->AttributeOfStyle(style);
    return look;
}

void TDocumentOutput::ExportDocument(IEditor *editor, TExportFormat format, bool toClipboard)
{
    TEditorControl *control = editorControl(editor);
    // An empty document, or one without a highlighter, exports nothing.
    const TQNHighlighter *h = control ? EditorHighlighter(control) : nullptr;
    if (!control || control->TextLength() == 0 || !h)
        return;
    // Start and end are control positions; a selection replaces the whole text.
    qsizetype start = 0, end = control->TextLength();
    if (control->hasSelectedText()) {
        start = control->SelectionStartPosition();
        end = control->SelectionEndPosition();
    }
    const TExportLook look = ExportLook(control, h);
    // Every format other than efHtml exports as RTF.
    const bool html = format == TExportFormat::efHtml;
    if (toClipboard)
        exportToClipboard(control, look, html, start, end);
    else
        exportToFile(editor, control, look, html, start, end);
}

void TDocumentOutput::exportToClipboard(TEditorControl *control, const TExportLook &look, bool html, qsizetype start,
                                        qsizetype end)
{
    // With ExtCopyAsText the markup itself goes on the clipboard as plain text; otherwise it goes
    // under its rich MIME type.
    const bool asText = Options && Options->Export.ExtCopyAsText;
    QByteArray out;
    const TExportSink sink = [&out](QByteArrayView piece) { out.append(piece.data(), piece.size()); };
    // The clipboard takes ownership of the MIME data handed to setMimeData.
    auto *mime = new QMimeData;
    if (html) {
        TExtSynExporterHTML exporter(sink);
        exporter.ExportToClipboard = !asText;
        // A fragment is only asked for when the HTML is copied as text.
        exporter.CreateFragment = asText && Options && Options->Export.ExtCreateFragment;
        runExporter(exporter, control, look, start, end);
        if (asText) {
            mime->setText(QString::fromUtf8(out));
        } else {
            mime->setData(QStringLiteral("text/html"), out);
            // The rich copy also carries the range's raw text, so targets that only take plain
            // text get the source rather than markup.
            mime->setText(QString::fromUtf8(control->RangeView(start, end)));
        }
    } else {
        TExporterRTF exporter(sink);
        runExporter(exporter, control, look, start, end);
        if (asText) {
            // The RTF output is decoded as Latin-1, while the HTML text copy is decoded as UTF-8.
            mime->setText(QString::fromLatin1(out));
        } else {
            // Both MIME names are set so a target looking for either finds the RTF.
            mime->setData(QStringLiteral("text/rtf"), out);
            mime->setData(QStringLiteral("application/rtf"), out);
        }
    }
    QApplication::clipboard()->setMimeData(mime);
}

void TDocumentOutput::exportToFile(IEditor *editor, TEditorControl *control, const TExportLook &look, bool html,
                                   qsizetype start, qsizetype end)
{
    const QString extension = html ? QStringLiteral("html") : QStringLiteral("rtf");
    TQNSaveTextFileDialog dialog(dialogParent());
    dialog.setObjectName(QStringLiteral("dlgExport"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.SetEnablePreview(false);
    dialog.setNameFilter(html ? Tr("HTML Documents (*.htm *.html)") : Tr("Rich Text Format Documents (*.rtf)"));
    dialog.setDefaultSuffix(extension);
    // Overwrite confirmation stays enabled.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    TQNTextFileDialog::TEncodings pages;
    // The encoding list comes from the HTML exporter's code pages and is offered for both formats.
    for (const TExportCodepage &page : TExtSynExporterHTML::Codepages())
        pages.append({Tr(page.Caption), page.Codepage});
    dialog.SetEncodings(pages);
    // A page that is not offered exports in UTF-8.
    int preselect = 65001;
    // The editor's own code page is preselected only when it is one of those offered.
    for (const TExportCodepage &page : TExtSynExporterHTML::Codepages())
        if (page.Codepage == editor->GetCodepage())
            preselect = page.Codepage;
    dialog.SelectCodepage(preselect);
    // Only HTML uses the choice: the RTF exporter is never given a code page.
    dialog.SetEnableEncodings(html);
    const QString fileName = editor->GetFileName();
    if (!fileName.isEmpty())
        dialog.setDirectory(QFileInfo(fileName).absolutePath());
    // The default name is the file's base with the new extension, e.g. "notes.txt" gives
    // "notes.html" ("a.tar.gz" gives "a.tar.html"); an unsaved document uses its title.
    const QString base = fileName.isEmpty() ? editor->GetTitle() : QFileInfo(fileName).completeBaseName();
    dialog.selectFile(base + QLatin1Char('.') + extension);
    if (PrepareDialogFavorites)
        PrepareDialogFavorites(&dialog);
    const bool accepted = RunSaveDialog ? RunSaveDialog(dialog) : dialog.Execute();
    // Favourites are stored whether or not the dialog was accepted.
    if (StoreDialogFavorites)
        StoreDialogFavorites(&dialog);
    if (!accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString target = dialog.selectedFiles().constFirst();

    WriteResult written;
    if (html) {
        // The exporter writes through the atomic writer's piece callback, so the whole export
        // lands as one file write; any failure is reported in written.
        written = WriteFileAtomic(target, [&](const TPieceWriter &write) {
            TExtSynExporterHTML exporter([&write](QByteArrayView piece) { write(piece); });
            exporter.SetCodepage(dialog.SelectedCodepage());
            runExporter(exporter, control, look, start, end);
        });
    } else {
        written = WriteFileAtomic(target, [&](const TPieceWriter &write) {
            TExporterRTF exporter([&write](QByteArrayView piece) { write(piece); });
            runExporter(exporter, control, look, start, end);
        });
    }
    // A failed write is only reported when a DocumentHost exists.
    if (!written.ok && DocumentHost)
        DocumentHost->ShowNotification(written.error);
}

void TDocumentOutput::PreparePrint(IEditor *editor)
{
    TEditorControl *control = editorControl(editor);
    if (!control)
        return;
    TQNEditPrint *engine = PrintEngine();
    // Settings are loaded before SetDocument, because SetDocument overrides the tab width from the
    // document.
    engine->Settings.LoadPrintSettings(PrintSettingsFile());
    // The document's own font and tab width are printed, whatever print.cfg says.
    engine->SetDocument(control);
    // Only the file name without its folder becomes the title; an unsaved document gets an empty
    // title.
    engine->Settings.Title = QFileInfo(editor->GetFileName()).fileName();
    // A MaxPages of zero or less is treated as one page.
    if (Options && Options->Print.Mode != TPrintMode::pmOriginal)
        engine->FitPrintFont(std::max(1, Options->Print.MaxPages), Options->Print.Mode);
}

void TDocumentOutput::Print(IEditor *editor, TPrintKind kind)
{
    // A running job blocks every new print.
    if (!editorControl(editor) || (FJob && FJob->IsRunning()))
        return;
    PreparePrint(editor);
    // pkPrint goes straight to the print dialog; the other kinds open the print window, which
    // shows its settings only for pkSetup.
    if (kind == TPrintKind::pkPrint) {
        PrintPrepared(editor, dialogParent());
        return;
    }
    TfrmPrinter window(this, editor, dialogParent());
    window.SetShowSettings(kind == TPrintKind::pkSetup);
    if (RunPrintWindow)
        RunPrintWindow(window);
    else
        window.exec();
}

bool TDocumentOutput::PrintPrepared(IEditor *editor, QWidget *parent)
{
    TQNEditPrint *engine = PrintEngine();
    if (FJob && FJob->IsRunning())
        return false;
    // The printer stays allocated until the dialog is cancelled or the job's Finished handler
    // deletes it.
    auto *printer = new QPrinter(QPrinter::HighResolution);
    if (!HasPrinter()) {
        // Without a printer the print goes to a PDF file beside the document.
        printer->setOutputFormat(QPrinter::PdfFormat);
        const QString fileName = editor->GetFileName();
        const QString folder = fileName.isEmpty() ? QDir::homePath() : QFileInfo(fileName).absolutePath();
        const QString base = fileName.isEmpty() ? editor->GetTitle() : QFileInfo(fileName).completeBaseName();
        // E.g. "/home/u/a.txt" prints to "/home/u/a.pdf"; an unsaved document goes to the home
        // folder under its title.
        printer->setOutputFileName(QDir(folder).filePath(base + QStringLiteral(".pdf")));
    }
    // Page size and orientation are kept with zero margins, because the engine's own margin
    // settings place the text in PageRects.
    printer->setPageLayout(QPageLayout(engine->Layout.pageSize(), engine->Layout.orientation(), QMarginsF()));
    // The layout and resolution actually granted are read back, since pagination is measured on
    // them.
    engine->Layout = printer->pageLayout();
    engine->Resolution = printer->resolution();
    // Counting a huge document's pages would hold the window: past a few
    // hundred the dialog offers any page number and the job stops at the last.
    const int pages = engine->MeasurePages(500);
    QPrintDialog dialog(printer, parent);
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile
                                                       | QAbstractPrintDialog::PrintPageRange
                                                       | QAbstractPrintDialog::PrintCollateCopies
                                                       | QAbstractPrintDialog::PrintShowPageSize;
    if (engine->HasSelection())
        options |= QAbstractPrintDialog::PrintSelection;
    dialog.setOptions(options);
    // E.g. 12 measured pages allow 1 to 12, and zero allows 1 to 1. When measuring stopped past
    // 500 (501 pages known), the range is 1 to 9999.
    dialog.setMinMax(1, pages > 500 ? 9999 : std::max(1, pages));
    dialog.setPrintRange(engine->HasSelection() ? QAbstractPrintDialog::Selection : QAbstractPrintDialog::AllPages);
    // The stored copy count is shown in the dialog and whatever the user picked is written back
    // after it is accepted.
    printer->setCopyCount(engine->Settings.Copies);
    const bool accepted = RunPrintDialog ? RunPrintDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted) {
        delete printer;
        return false;
    }
    engine->Settings.Copies = printer->copyCount();
    // The engine reads SelectedOnly, Layout and Resolution when it paginates again for the job.
    engine->SelectedOnly = dialog.printRange() == QAbstractPrintDialog::Selection;
    engine->Layout = printer->pageLayout();
    engine->Resolution = printer->resolution();
    auto *job = new TPrintJob(engine, printer, this);
    // Page numbers are taken only for an explicit range; a from-page of 0 becomes 1.
    if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
        job->FromPage = std::max(1, printer->fromPage());
        job->ToPage = printer->toPage();
    }
    // FJob is a QPointer, so it reads null once the job has been deleted and printing is allowed
    // again.
    FJob = job;
    // The job is deleted later because Finished is emitted from inside it; the printer is deleted
    // here, after the job is done with it.
    connect(job, &TPrintJob::Finished, this, [this, job, printer](bool completed) {
        job->deleteLater();
        delete printer;
        emit PrintFinished(completed);
    });
    job->Start(parent);
    return true;
}
