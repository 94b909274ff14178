#pragma once

#include "settings/uOptions.h"
#include "shell/PrintSettings.h"

#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QPaintDevice>
#include <QPointer>
#include <QRect>

class QPainter;
class QsciScintilla;
class TPrintControl;

// The print engine: the settings of print.cfg and a hidden copy of the document
// being printed, paginated and drawn page by page onto any paint device (a
// printer, a PDF file, the preview) with header and footer.
class TQNEditPrint : public QObject {
    Q_OBJECT

public:
    explicit TQNEditPrint(QObject *parent = nullptr);
    ~TQNEditPrint() override;

    Korvex::TPrintSettings Settings;
    // Print only the selection the document had when it was handed over.
    bool SelectedOnly = false;
    // Points added to the document's font size (negative: smaller).
    int Magnification = 0;

    // Takes a copy of a document's control: text, highlighter (with
    // Settings.Highlight), font, tab width and selection.
    void SetDocument(QsciScintilla *control);
    bool HasDocument() const { return FHasDocument; }
    bool HasSelection() const { return FSelEnd > FSelStart; }
    // The document's font size in points, and the printed one.
    int DocumentFontSize() const;
    int FontSize() const { return DocumentFontSize() + Magnification; }
    // Settings.Highlight has changed: take the highlighter (or drop it) again.
    void ApplyHighlight();

    // Where things go on a page (1-based) of a device, in device pixels with the
    // origin at the paper's corner.
    struct TPageRects {
        QRect Text, Header, Footer;
    };
    TPageRects PageRects(const QPaintDevice *device, int page) const;

    // Pagination on a painter's device: start, then steps of work until done.
    void BeginPagination();
    // Lays out pages for about budgetMs (0: to the end, or until more than
    // stopAfter pages are known when stopAfter > 0); true when all are known.
    bool PaginateSome(QPainter &painter, int budgetMs, int stopAfter = 0);
    bool PaginationDone() const { return FPaginated; }
    int PageCount() const { return int(FPageStarts.size()); }
    // Draws one page (1-based), header and footer included.
    void DrawPage(QPainter &painter, int page);

    // The page the engine measures on when no printer is at hand.
    QPageLayout Layout;
    int Resolution = 600;
    // Shrinks the font one point at a time until the text fits on maxPages
    // pages or every line (tabs expanded) fits across the text area. False when
    // even a font below 2 points would not do; Magnification is then the last tried.
    bool FitPrintFont(int maxPages, Korvex::TPrintMode mode);
    // Counts the pages on the measuring device (stops past stopAfter when > 0).
    int MeasurePages(int stopAfter = 0);

private:
    void applyOptions();
    void drawHeaderFooter(QPainter &painter, const QRect &band, const Korvex::THeaderFooter &hf, bool header,
                          int page);
    bool fitToWidth();

    TPrintControl *FControl = nullptr;
    QPointer<QsciScintilla> FSource;
    bool FHasDocument = false;
    qsizetype FSelStart = 0, FSelEnd = 0;
    QList<qsizetype> FPageStarts;
    qsizetype FNextStart = 0;
    bool FPaginated = false;
};

// The program's one print engine (made on first use).
TQNEditPrint *PrintEngine();
// Where print.cfg lives.
QString PrintSettingsFile();
