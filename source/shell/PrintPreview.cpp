/*
 * Shows the engine's pages as a vertical strip of scaled page images in a scroll area.
 * UpdatePreview paginates in slices against a TPagePicture that reports the printer's size and
 * resolution, using a zero-interval timer, and refreshes the scroll bars as the page count grows.
 * Pages are drawn when paintEvent first needs them into cached pictures, at most KeptPages at
 * once, with the least recently used dropped first. All geometry derives from pageStep: page n's
 * top lies at Gap + (n - 1) * pageStep in content coordinates, and zoom changes keep the current
 * page in view.
 */
#include "shell/PrintPreview.h"

#include "shell/EditPrint.h"

#include <QPaintEvent>
#include <QPicture>
#include <QScrollBar>

#include <cmath>

// A recording of one page with the printer's metrics: the engine lays text out
// as on paper, and the recording is replayed scaled on the screen.
class TPagePicture : public QPicture {
public:
    TPagePicture(QSize size, int dpi) : FSize(size), FDpi(dpi) {}

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return FSize.width();
        case PdmHeight: return FSize.height();
        // Millimetres are derived from pixels and dpi: 4961 pixels at 600 dpi gives 4961 * 25.4 /
        // 600, rounded to 210.
        case PdmWidthMM: return int(std::lround(FSize.width() * 25.4 / FDpi));
        case PdmHeightMM: return int(std::lround(FSize.height() * 25.4 / FDpi));
        // Reporting the printer's resolution makes the engine measure text as it will print.
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return FDpi;
        default: return QPicture::metric(m);
        }
    }

private:
    QSize FSize;
    int FDpi;
};

namespace {
// Blank space around and between the pages, in screen pixels.
constexpr int Gap = 10;
// Pages kept drawn: a screenful at small zoom and the way back.
constexpr int KeptPages = 16;
} // namespace

// The layout starts as A4 portrait without margins until SetPage; a zero interval fires the timer
// whenever the event loop is free.
TPrintPreview::TPrintPreview(QWidget *parent)
    : QAbstractScrollArea(parent), FLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF())
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    FStep.setInterval(0);
    connect(&FStep, &QTimer::timeout, this, &TPrintPreview::paginateStep);
}

TPrintPreview::~TPrintPreview()
{
    if (FMeasurePainter.isActive())
        FMeasurePainter.end();
}

void TPrintPreview::SetEngine(TQNEditPrint *engine) { FEngine = engine; }

void TPrintPreview::SetPage(const QPageLayout &layout, int resolution)
{
    FLayout = layout;
    // Clamped to at least 1, so the divisions by FResolution never divide by zero.
    FResolution = std::max(1, resolution);
}

QSize TPrintPreview::pageSize() const
{
    // A page size never drops below 1 by 1, so neither devices nor scaling get an empty size.
    return FLayout.fullRectPixels(FResolution).size().expandedTo(QSize(1, 1));
}

void TPrintPreview::UpdatePreview()
{
    // Restarting drops the cached pictures and any measuring pass still running; the first slice
    // runs at once and the timer carries on with the rest.
    FStarted = true;
    FStep.stop();
    FPictures.clear();
    FPictureOrder.clear();
    FPagesDrawn = 0;
    if (FMeasurePainter.isActive())
        FMeasurePainter.end();
    FMeasure.reset();
    if (FEngine) {
        FMeasure = std::make_unique<TPagePicture>(pageSize(), FResolution);
        FMeasurePainter.begin(FMeasure.get());
        FEngine->BeginPagination();
        paginateStep();
    }
    updateScrollBars();
    viewport()->update();
    emit PreviewChanged();
}

void TPrintPreview::Stop()
{
    FStep.stop();
    if (FMeasurePainter.isActive())
        FMeasurePainter.end();
    FMeasure.reset();
    FPictures.clear();
    FPictureOrder.clear();
    FStarted = false;
    viewport()->update();
}

void TPrintPreview::paginateStep()
{
    // Stops when there is no engine or the measuring painter has ended, after Stop or a finished
    // pass.
    if (!FEngine || !FMeasurePainter.isActive()) {
        FStep.stop();
        return;
    }
    const int before = FEngine->PageCount();
    const bool done = FEngine->PaginateSome(FMeasurePainter, SliceMs);
    if (done) {
        FStep.stop();
        FMeasurePainter.end();
        FMeasure.reset();
    } else if (!FStep.isActive()) {
        FStep.start();
    }
    // Repaints and signals only when the page count grew or pagination ended.
    if (FEngine->PageCount() != before || done) {
        updateScrollBars();
        viewport()->update();
        emit PreviewChanged();
    }
}

// Stays 0 before the first UpdatePreview and after Stop.
int TPrintPreview::PageCount() const { return FEngine && FStarted ? FEngine->PageCount() : 0; }

bool TPrintPreview::PaginationDone() const { return FEngine && FStarted && FEngine->PaginationDone(); }

double TPrintPreview::scale() const
{
    // Maps page pixels to screen pixels: at zoom 1 with a 96 dpi screen and a 600 dpi printer, one
    // page pixel becomes 0.16 screen pixels, so the page shows at its physical size.
    return ZoomFactor() * logicalDpiX() / FResolution;
}

double TPrintPreview::ZoomFactor() const
{
    if (FZoomMode == zmCustom)
        return FZoom;
    const QSize page = pageSize();
    const double width = page.width() * double(logicalDpiX()) / FResolution;
    const double height = page.height() * double(logicalDpiY()) / FResolution;
    // Fit page takes the smaller of the width and height ratios: an A4 page is about 794 by 1123
    // screen pixels at zoom 1, so a 600 by 800 view gives 580 / 794 = 0.73 and 780 / 1123 = 0.69,
    // and 0.69 wins.
    const double byWidth = std::max(1, viewport()->width() - 2 * Gap) / width;
    if (FZoomMode == zmFitToWidth)
        return byWidth;
    return std::min(byWidth, std::max(1, viewport()->height() - 2 * Gap) / height);
}

void TPrintPreview::SetZoomMode(TZoomMode mode)
{
    // The page is read before the zoom changes, because scroll positions scale with the zoom.
    const int page = CurrentPage();
    FZoomMode = mode;
    updateScrollBars();
    SetCurrentPage(page);
    viewport()->update();
}

void TPrintPreview::SetZoomFactor(double factor)
{
    const int page = CurrentPage();
    FZoomMode = zmCustom;
    // Custom zoom is kept between 5% and 1000%.
    FZoom = std::clamp(factor, 0.05, 10.0);
    updateScrollBars();
    SetCurrentPage(page);
    viewport()->update();
}

int TPrintPreview::pageStep() const
{
    return int(std::lround(pageSize().height() * scale())) + Gap;
}

QRect TPrintPreview::pageRect(int page) const
{
    const QSize size = pageSize();
    const int width = std::max(1, int(std::lround(size.width() * scale())));
    const int height = std::max(1, int(std::lround(size.height() * scale())));
    // Centred across the view, but never closer than Gap to its left edge; a page wider than the
    // view scrolls sideways.
    const int left = std::max(Gap, (viewport()->width() - width) / 2);
    return QRect(left, Gap + (page - 1) * pageStep(), width, height);
}

void TPrintPreview::updateScrollBars()
{
    const QRect first = pageRect(1);
    const int contentWidth = first.width() + 2 * Gap;
    // Reserves the height of one page even while no page has been counted yet.
    const int contentHeight = Gap + std::max(1, PageCount()) * pageStep();
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(1, pageStep() / 20));
}

int TPrintPreview::CurrentPage() const
{
    const int pages = PageCount();
    if (pages == 0)
        return 0;
    // The page whose top part is at the top of the view; the last page once
    // the view can scroll no further.
    const QScrollBar *bar = verticalScrollBar();
    if (bar->maximum() > 0 && bar->value() >= bar->maximum()
        && pageRect(pages).top() - bar->value() < viewport()->height())
        return pages;
    // Rounds to the nearer page top: with a pageStep of 500, a value of 240 gives page 1 and 260
    // gives page 2.
    const int page = (verticalScrollBar()->value() + pageStep() / 2) / std::max(1, pageStep()) + 1;
    return std::clamp(page, 1, pages);
}

void TPrintPreview::SetCurrentPage(int page)
{
    if (PageCount() == 0)
        return;
    page = std::clamp(page, 1, PageCount());
    verticalScrollBar()->setValue((page - 1) * pageStep());
    viewport()->update();
    emit PreviewChanged();
}

const TPagePicture &TPrintPreview::picture(int page)
{
    // A cache hit moves the page to the end of the order; a miss draws the page, and the oldest
    // entries are dropped once more than KeptPages are held.
    if (const auto found = FPictures.constFind(page); found != FPictures.cend()) {
        FPictureOrder.removeOne(page);
        FPictureOrder.append(page);
        return **found;
    }
    auto picture = std::make_shared<TPagePicture>(pageSize(), FResolution);
    {
        // The painter is scoped so that it ends before the picture is stored and replayed.
        QPainter painter(picture.get());
        FEngine->DrawPage(painter, page);
    }
    ++FPagesDrawn;
    FPictures.insert(page, picture);
    FPictureOrder.append(page);
    while (FPictureOrder.size() > KeptPages)
        FPictures.remove(FPictureOrder.takeFirst());
    return *picture;
}

void TPrintPreview::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const int pages = PageCount();
    if (!FEngine || pages == 0)
        return;
    const int top = verticalScrollBar()->value();
    const int dx = -horizontalScrollBar()->value();
    // The first visible page is estimated from the scroll position, and the loop stops once a page
    // starts below the exposed area.
    const int first = std::clamp((top - Gap) / std::max(1, pageStep()) + 1, 1, pages);
    const double s = scale();
    for (int page = first; page <= pages; ++page) {
        const QRect rect = pageRect(page).translated(dx, -top);
        if (rect.top() > event->rect().bottom())
            break;
        if (!rect.intersects(event->rect()))
            continue;
        // A 2-pixel shadow is painted behind each white page.
        painter.fillRect(rect.translated(2, 2), palette().shadow());
        painter.fillRect(rect, Qt::white);
        painter.save();
        painter.setClipRect(rect);
        painter.translate(rect.topLeft());
        // Scaling after the translation maps the picture's page pixels onto rect.
        painter.scale(s, s);
        painter.drawPicture(0, 0, picture(page));
        painter.restore();
    }
}

void TPrintPreview::resizeEvent(QResizeEvent *event)
{
    // The page is read before the base class handles the new size; the fit modes then scroll that
    // page back to the top.
    const int page = CurrentPage();
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    if (FZoomMode != zmCustom && page > 0)
        verticalScrollBar()->setValue((page - 1) * pageStep());
}

void TPrintPreview::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // The first show starts the preview if nothing has started it yet.
    if (!FStarted)
        UpdatePreview();
}

void TPrintPreview::scrollContentsBy(int, int)
{
    // The deltas are ignored and the whole view is repainted, since every position is computed
    // from the scroll bar values.
    viewport()->update();
    emit PreviewChanged();
}
