#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <memory>

class TQNEditPrint;
class TPagePicture;

// The print window's preview over the print engine's own page loop: pages are
// laid out a slice at a time between events (the count grows as they come),
// and a page is drawn only when it comes into view, kept for a few pages and
// dropped, so a document of a thousand pages never holds the window.
// Pages are drawn at the printer's resolution and scaled on the screen, so the
// preview breaks lines and pages exactly as the printout does.
class TPrintPreview : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum TZoomMode { zmCustom, zmFitToWidth, zmFitInView };

    explicit TPrintPreview(QWidget *parent = nullptr);
    ~TPrintPreview() override;

    void SetEngine(TQNEditPrint *engine);
    // The paper (margins are the engine's own) and the printer's resolution.
    void SetPage(const QPageLayout &layout, int resolution);
    // Lays the pages out anew: the document or a setting changed.
    void UpdatePreview();
    // Leaves the engine alone (a print runs its page loop) and shows no pages
    // until the next UpdatePreview.
    void Stop();

    int PageCount() const;
    bool PaginationDone() const;
    // The page at the top of the view, from 1.
    int CurrentPage() const;
    void SetCurrentPage(int page);

    TZoomMode ZoomMode() const { return FZoomMode; }
    void SetZoomMode(TZoomMode mode);
    // 1 is the paper's real size on the screen.
    double ZoomFactor() const;
    void SetZoomFactor(double factor);

    // Work per event while laying out, in milliseconds.
    int SliceMs = 20;
    // Pages drawn so far since the last layout (for tests: only pages in view are drawn).
    int PagesDrawn() const { return FPagesDrawn; }

signals:
    // The page count or the page in view changed.
    void PreviewChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void paginateStep();
    void updateScrollBars();
    // Screen pixels per page pixel.
    double scale() const;
    QSize pageSize() const;
    // The rectangle of a page (from 1) in content coordinates.
    QRect pageRect(int page) const;
    int pageStep() const;
    const TPagePicture &picture(int page);

    QPointer<TQNEditPrint> FEngine;
    QPageLayout FLayout;
    int FResolution = 600;
    std::unique_ptr<TPagePicture> FMeasure;
    QPainter FMeasurePainter;
    QTimer FStep;
    TZoomMode FZoomMode = zmFitInView;
    double FZoom = 1.0;
    bool FStarted = false;
    int FPagesDrawn = 0;
    // Drawn pages, the most recently used last.
    QHash<int, std::shared_ptr<TPagePicture>> FPictures;
    QList<int> FPictureOrder;
};
