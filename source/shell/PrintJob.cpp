/*
 * Prints the engine's pages onto a QPrinter in timer-driven slices. Start opens the painter and
 * queues step. Each step first paginates for up to SliceMs until the layout is done, then settles
 * the page range and draws pages until its slice is used, requeuing itself with a zero timer.
 * finish ends the painter, drops the progress dialog and emits Finished with whether every page in
 * the range was drawn.
 */
#include "shell/PrintJob.h"

#include "platform/Tr.h"
#include "shell/EditPrint.h"

#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>

TPrintJob::TPrintJob(TQNEditPrint *engine, QPrinter *printer, QObject *parent)
    : QObject(parent), FEngine(engine), FPrinter(printer)
{
}

TPrintJob::~TPrintJob()
{
    if (FPainter.isActive())
        FPainter.end();
    delete FProgress;
}

void TPrintJob::Start(QWidget *progressParent)
{
    // Full-page mode puts the painter's origin at the paper corner instead of at the printable
    // area.
    FPrinter->setFullPage(true);
    // A failed begin reports Finished(false) before Start returns.
    if (!FPainter.begin(FPrinter)) {
        finish(false);
        return;
    }
    FRunning = true;
    FLaidOut = false;
    FPrinted = 0;
    FEngine->BeginPagination();
    if (progressParent) {
        // A 0..0 range shows a busy bar until the page count is known; the 300 ms minimum keeps
        // short jobs from showing the box, and with auto close and reset off only finish hides it.
        FProgress = new QProgressDialog(Korvex::Tr("Printing..."), Korvex::Tr("Cancel"), 0, 0, progressParent);
        FProgress->setObjectName(QStringLiteral("dlgPrintProgress"));
        FProgress->setWindowTitle(QStringLiteral("Korvex"));
        FProgress->setMinimumDuration(300);
        FProgress->setAutoClose(false);
        FProgress->setAutoReset(false);
        connect(FProgress, &QProgressDialog::canceled, this, &TPrintJob::Cancel);
    }
    // A zero timer lets Start return before any page work is done.
    QTimer::singleShot(0, this, &TPrintJob::step);
}

void TPrintJob::Cancel()
{
    if (!FRunning)
        return;
    // What was drawn is dropped rather than sent as a partial print.
    FPrinter->abort();
    finish(false);
}

void TPrintJob::step()
{
    if (!FRunning)
        return;
    QElapsedTimer clock;
    clock.start();
    if (!FLaidOut) {
        // The page count is needed before the first page ($PAGECOUNT$).
        FLaidOut = FEngine->PaginateSome(FPainter, SliceMs);
        if (FProgress)
            FProgress->setLabelText(Korvex::Tr("Preparing page %1...").arg(FEngine->PageCount()));
        if (FLaidOut) {
            // With 12 pages, FromPage 3 and ToPage 0 print pages 3 to 12 and give the bar a range
            // of 10; a FromPage below 1 starts at page 1.
            FPage = std::max(1, FromPage);
            if (ToPage <= 0 || ToPage > FEngine->PageCount())
                ToPage = FEngine->PageCount();
            if (FProgress)
                FProgress->setRange(0, std::max(0, ToPage - FPage + 1));
        }
        QTimer::singleShot(0, this, &TPrintJob::step);
        return;
    }
    while (FPage <= ToPage && clock.elapsed() < SliceMs) {
        // A new page is only needed between pages, since begin already opened the first one.
        if (FPrinted > 0 && !FPrinter->newPage()) {
            finish(false);
            return;
        }
        FEngine->DrawPage(FPainter, FPage);
        ++FPage;
        ++FPrinted;
    }
    if (FProgress) {
        FProgress->setLabelText(Korvex::Tr("Printing page %1 of %2...").arg(FPage - 1).arg(ToPage));
        FProgress->setValue(FPrinted);
    }
    if (FPage > ToPage)
        finish(true);
    else
        QTimer::singleShot(0, this, &TPrintJob::step);
}

void TPrintJob::finish(bool completed)
{
    FRunning = false;
    if (FPainter.isActive())
        FPainter.end();
    if (FProgress) {
        FProgress->hide();
        // deleteLater, because finish can run from inside the dialog's own canceled signal.
        FProgress->deleteLater();
    }
    emit Finished(completed);
}
