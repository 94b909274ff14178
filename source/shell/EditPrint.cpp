/*
 * Lays out and draws a document for printing from a hidden copy of the editor. SetDocument copies
 * the editor into a TPrintControl and records the selection. BeginPagination resets the layout,
 * and PaginateSome fills FPageStarts with each page's start position, either in one go or within a
 * time budget. DrawPage then paints the text between two consecutive starts along with the header
 * and footer bands. MeasurePages and the font fitting paginate on an in-memory PDF writer with the
 * target layout and resolution, lowering the shared Magnification step by step, which applyOptions
 * hands to the control before every layout. PrintEngine returns one engine kept for the process.
 */
#include "shell/EditPrint.h"

#include "documents/PrintControl.h"
#include "platform/Folders.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Korvex;

namespace {

// Stored colours hold red in the low byte, e.g. 0x0000FF is red and 0xFF0000 is blue.
QColor storedColor(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Style bits: 1 bold, 2 italic, 4 underline, 8 strike-out; the size is at least 1. The font is
// bound to the device so its metrics match the page's resolution.
QFont printFont(const TPrintFont &f, const QPaintDevice *device)
{
    QFont font(f.Name);
    font.setPointSize(std::max(1, f.Size()));
    font.setBold(f.Style & 1);
    font.setItalic(f.Style & 2);
    font.setUnderline(f.Style & 4);
    font.setStrikeOut(f.Style & 8);
    return QFont(font, device);
}

// Tabs as the blanks they stand for.
QString expandTabs(const QString &line, int tabWidth)
{
    // A tab moves to the next multiple of the width counted on the output so far, e.g. "ab\tc" at
    // width 4 becomes "ab" plus two blanks and "c"; a width below 1 counts as 1.
    if (!line.contains(QLatin1Char('\t')))
        return line;
    tabWidth = std::max(1, tabWidth);
    QString out;
    for (const QChar c : line) {
        if (c == QLatin1Char('\t'))
            out += QString(tabWidth - out.size() % tabWidth, QLatin1Char(' '));
        else
            out += c;
    }
    return out;
}

// A PDF writer into memory, as the device pagination is measured on.
struct TMeasureDevice {
    QBuffer buffer;
    QPdfWriter writer{&buffer};
    QPainter painter;
    TMeasureDevice(const QPageLayout &layout, int resolution)
    {
        buffer.open(QIODevice::WriteOnly);
        writer.setResolution(resolution);
        QPageLayout page = layout;
        // With zero margins the whole sheet is paintable, so PageRects measures its margins from
        // the paper edge, as on the printer set up by PrintPrepared.
        page.setMargins(QMarginsF());
        page.setMinimumMargins(QMarginsF());
        writer.setPageLayout(page);
        // The painter is active from construction; MeasurePages ends it before the device goes
        // away.
        painter.begin(&writer);
    }
};

} // namespace

// Until a printer's layout is copied in, pages are A4 portrait without margins.
TQNEditPrint::TQNEditPrint(QObject *parent)
    : QObject(parent), Layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF())
{
}

// The engine owns the print control it created.
TQNEditPrint::~TQNEditPrint() { delete FControl; }

void TQNEditPrint::SetDocument(QsciScintilla *control)
{
    // The print control is created once and refilled for each document.
    if (!FControl)
        FControl = new TPrintControl();
    FSource = control;
    // Copies the text, and styles according to Settings.Highlight.
    FControl->CopyFrom(control, Settings.Highlight);
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    control->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    FSelStart = FSelEnd = 0;
    // Selection bounds come from Scintilla as document positions and are kept only when text is
    // selected; otherwise both stay 0.
    if (lineFrom >= 0 && control->hasSelectedText()) {
        FSelStart = control->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        FSelEnd = control->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    }
    // The document's own tab width is the one printed.
    Settings.TabWidth = control->tabWidth();
    // A new document starts at its original size with the whole text, and any old page starts are
    // discarded.
    SelectedOnly = false;
    Magnification = 0;
    FHasDocument = true;
    BeginPagination();
}

void TQNEditPrint::ApplyHighlight()
{
    // A change of Settings.Highlight needs a fresh copy, and styles change metrics, so pagination
    // restarts.
    if (FSource && FControl)
        FControl->CopyFrom(FSource, Settings.Highlight);
    BeginPagination();
}

int TQNEditPrint::DocumentFontSize() const
{
    // Without a control the size is 10; a font without an integer point size uses its rounded
    // fractional size, at least 1.
    if (!FControl)
        return 10;
    const QFont font = FControl->TextFont();
    return font.pointSize() > 0 ? font.pointSize() : std::max(1, int(std::lround(font.pointSizeF())));
}

void TQNEditPrint::applyOptions()
{
    // Runs before every FormatRange, so measuring and drawing use the same magnification, colours,
    // wrap and line numbers.
    FControl->SetPrintOptions(Magnification, Settings.Colors, Settings.Wrap, Settings.LineNumbers);
}

TQNEditPrint::TPageRects TQNEditPrint::PageRects(const QPaintDevice *device, int page) const
{
    // Margins go to millimetres, then to device pixels through the logical dpi, e.g. 20 mm at 600
    // dpi is about 472 pixels.
    const double dpmm = device->logicalDpiX() / 25.4;
    const double dpmmY = device->logicalDpiY() / 25.4;
    const TPrintMargins &m = Settings.Margins;
    double left = m.ToMillimetres(m.Left + m.Gutter), right = m.ToMillimetres(m.Right);
    // With mirrored margins, even pages swap left and right, so the gutter ends up on the right.
    if (m.MirrorMargins && page % 2 == 0)
        std::swap(left, right);
    const int width = device->width(), height = device->height();
    const int top = int(m.ToMillimetres(m.Top) * dpmmY), bottom = height - int(m.ToMillimetres(m.Bottom) * dpmmY);
    const int x0 = int(left * dpmm), x1 = width - int(right * dpmm);
    TPageRects r;
    // Text is kept at least one pixel wide and high even when margins overlap.
    r.Text = QRect(QPoint(x0, top), QPoint(std::max(x0 + 1, x1), std::max(top + 1, bottom)));
    const int header = int(m.ToMillimetres(m.Header) * dpmmY), footer = int(m.ToMillimetres(m.Footer) * dpmmY);
    const int gap = int(dpmmY); // a millimetre between the bands and the text
    // The header band runs from its height above the text down to a millimetre above it, clamped
    // to the sheet; the footer mirrors this below the text.
    r.Header = QRect(QPoint(x0, std::max(0, top - header)), QPoint(r.Text.right(), std::max(0, top - gap)));
    r.Footer = QRect(QPoint(x0, std::min(height, bottom + gap)), QPoint(r.Text.right(), std::min(height, bottom + footer)));
    return r;
}

void TQNEditPrint::BeginPagination()
{
    FPageStarts.clear();
    FPaginated = false;
    // When only the selection prints, pagination starts at its first position.
    FNextStart = SelectedOnly && HasSelection() ? FSelStart : 0;
}

// Returns true once every page start is known. It returns false when stopped by stopAfter or the
// time budget, and a later call resumes at FNextStart.
bool TQNEditPrint::PaginateSome(QPainter &painter, int budgetMs, int stopAfter)
{
    if (FPaginated || !FControl)
        return true;
    applyOptions();
    const qsizetype end = SelectedOnly && HasSelection() ? FSelEnd : FControl->TextLength();
    QElapsedTimer clock;
    clock.start();
    if (FPageStarts.isEmpty() && FNextStart >= end) {
        FPageStarts.append(FNextStart); // an empty text still prints one page
        FPaginated = true;
        return true;
    }
    while (FNextStart < end) {
        const int page = int(FPageStarts.size()) + 1;
        QRect text = PageRects(painter.device(), page).Text;
        if (Settings.LineNumbers && Settings.LineNumbersInMargin)
            text.setLeft(std::max(0, text.left() - FControl->LineNumberWidth(painter, Magnification)));
        // Formats without drawing and returns the position after the last character that fits.
        const qsizetype next = FControl->FormatRange(painter, false, text, FNextStart, end);
        FPageStarts.append(FNextStart);
        // A page that takes nothing (a text area too small for one line) ends the print.
        FNextStart = next > FNextStart ? next : end;
        // E.g. stopAfter 500 stops once 501 pages are known, so a caller can tell the text exceeds
        // the limit.
        if (stopAfter > 0 && FPageStarts.size() > stopAfter)
            return false;
        // The budget is checked after each page, so every call adds at least one page, and
        // reaching the end is never reported as a stop.
        if (budgetMs > 0 && clock.elapsed() >= budgetMs && FNextStart < end)
            return false;
    }
    FPaginated = true;
    return true;
}

void TQNEditPrint::DrawPage(QPainter &painter, int page)
{
    // Pages are numbered from 1 and must already be paginated.
    if (!FControl || page < 1 || page > FPageStarts.size())
        return;
    applyOptions();
    const TPageRects rects = PageRects(painter.device(), page);
    // The background is filled only when colours print and it is not white.
    if (Settings.Colors && storedColor(Settings.Color) != Qt::white)
        painter.fillRect(QRect(0, 0, painter.device()->width(), painter.device()->height()), storedColor(Settings.Color));
    drawHeaderFooter(painter, rects.Header, Settings.Header, true, page);
    drawHeaderFooter(painter, rects.Footer, Settings.Footer, false, page);
    QRect text = rects.Text;
    if (Settings.LineNumbers && Settings.LineNumbersInMargin)
        text.setLeft(std::max(0, text.left() - FControl->LineNumberWidth(painter, Magnification)));
    // A page ends where the next one starts; the last ends at the selection's or text's end, e.g.
    // starts [0, 1200, 2500] give page 2 the range 1200 to 2500.
    const qsizetype end = page < FPageStarts.size() ? FPageStarts.at(page)
                          : SelectedOnly && HasSelection() ? FSelEnd
                                                           : FControl->TextLength();
    FControl->FormatRange(painter, true, text, FPageStarts.at(page - 1), end);
}

void TQNEditPrint::drawHeaderFooter(QPainter &painter, const QRect &band, const THeaderFooter &hf, bool header, int page)
{
    if (band.height() <= 0)
        return;
    painter.save();
    if (hf.FrameTypes & ftShaded)
        painter.fillRect(band, storedColor(hf.ShadedColor));
    const QPaintDevice *device = painter.device();
    const TPrintMargins &m = Settings.Margins;
    const double dpmm = device->logicalDpiX() / 25.4;
    const int inner = int(m.ToMillimetres(m.HFInternalMargin) * device->logicalDpiY() / 25.4);
    const QRect area = band.adjusted(int(m.ToMillimetres(m.LeftHFTextIndent) * dpmm), inner,
                                     -int(m.ToMillimetres(m.RightHFTextIndent) * dpmm), -inner);
    const bool mirrored = hf.MirrorPosition && page % 2 == 0;
    THeaderFooterContext context{page, PageCount(), Settings.Title, QDateTime::currentDateTime(), hf.RomanNumbers};
    // Items are taken in list order, so each line's items must be adjacent and lines ascending; a
    // line's height is the tallest of its fonts and the default font.
    const QList<THeaderFooterItem> items = hf.ItemsByLine();
    int y = area.top();
    // Lines below the band cannot show: a stored line number in the billions
    // must not cost a loop that long.
    const int lastLine = hf.LineCount();
    // The first line always draws even in a too-short band; later lines stop once they start below
    // the area.
    for (int line = 1, i = 0; line <= lastLine && (line == 1 || y <= area.bottom()); ++line) {
        int height = std::max(1, QFontMetrics(printFont(hf.DefaultFont, device)).height());
        const int first = i;
        for (; i < items.size() && items.at(i).LineNumber == line; ++i)
            height = std::max(height, QFontMetrics(printFont(items.at(i).Font, device)).height());
        for (int k = first; k < i; ++k) {
            const THeaderFooterItem &item = items.at(k);
            // On mirrored even pages left and right alignment swap and centred items stay, e.g. a
            // left item on page 2 goes right.
            int align = item.Alignment == hfaCenter ? Qt::AlignHCenter
                        : (item.Alignment == hfaRight) != mirrored ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
            painter.setFont(printFont(item.Font, device));
            painter.setPen(storedColor(item.Font.Color));
            painter.drawText(QRect(area.left(), y, area.width(), height), align | Qt::AlignBottom | Qt::TextSingleLine,
                             ExpandHeaderFooterMacros(item.Text, context));
        }
        y += height;
    }
    QPen pen(storedColor(hf.LineColor));
    // About 1/150 inch, e.g. 4 pixels at 600 dpi, at least 1.
    pen.setWidth(std::max(1, int(device->logicalDpiY() / 150)));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A box wins over a line; a line sits on the edge facing the text: the bottom of a header, the
    // top of a footer.
    if (hf.FrameTypes & ftBox)
        painter.drawRect(band);
    else if (hf.FrameTypes & ftLine)
        painter.drawLine(band.left(), header ? band.bottom() : band.top(), band.right(),
                         header ? band.bottom() : band.top());
    painter.restore();
}

int TQNEditPrint::MeasurePages(int stopAfter)
{
    TMeasureDevice measure(Layout, Resolution);
    // Pagination is reset before and after, so the measure's page starts never reach the real
    // printer, which paginates again on its own device.
    BeginPagination();
    PaginateSome(measure.painter, 0, stopAfter);
    const int pages = PageCount();
    measure.painter.end();
    BeginPagination();
    return pages;
}

// Returns false when the font cannot shrink further and still does not fit.
bool TQNEditPrint::FitPrintFont(int maxPages, TPrintMode mode)
{
    if (!FControl)
        return true;
    Magnification = 0;
    if (mode == TPrintMode::pmOriginal)
        return true;
    if (mode == TPrintMode::pmResizeToWidth)
        return fitToWidth();
    maxPages = std::max(1, maxPages);
    // Each try measures at most maxPages+1 pages; Magnification drops one step until the count
    // fits or FontSize() falls below 2.
    while (MeasurePages(maxPages) > maxPages) {
        if (FontSize() < 2)
            return false;
        --Magnification;
    }
    return true;
}

bool TQNEditPrint::fitToWidth()
{
    TMeasureDevice measure(Layout, Resolution);
    // Only the first page's text width is used.
    QRect text = PageRects(&measure.writer, 1).Text;
    // The longest lines, tabs expanded, are the ones that decide.
    QList<QString> lines;
    {
        const QString all = QString::fromUtf8(FControl->Utf8View());
        QList<QPair<qsizetype, QString>> byLength;
        for (const QStringView line : QStringView(all).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
            QString expanded = expandTabs(line.toString(), Settings.TabWidth);
            byLength.append({expanded.size(), std::move(expanded)});
        }
        // Only the 32 longest lines, counted in characters after tab expansion, are measured, e.g.
        // a 10000-line file costs 32 measurements per step.
        const qsizetype keep = std::min<qsizetype>(byLength.size(), 32);
        std::partial_sort(byLength.begin(), byLength.begin() + keep, byLength.end(),
                          [](const auto &a, const auto &b) { return a.first > b.first; });
        for (qsizetype i = 0; i < keep; ++i)
            lines.append(byLength.at(i).second);
    }
    for (;;) {
        int width = text.width();
        // Numbers kept inside the text area take their width from it; in the margin they do not.
        if (Settings.LineNumbers && !Settings.LineNumbersInMargin)
            width -= FControl->LineNumberWidth(measure.painter, Magnification);
        QFont font = FControl->TextFont();
        font.setPointSize(std::max(1, FontSize()));
        const QFontMetricsF metrics(font, &measure.writer);
        double widest = 0;
        for (const QString &line : std::as_const(lines))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        if (widest <= width)
            return true;
        if (FontSize() < 2)
            return false;
        --Magnification;
    }
}

TQNEditPrint *PrintEngine()
{
    // A QPointer reads null after deletion, so a later call builds a new engine.
    static QPointer<TQNEditPrint> engine;
    if (!engine) {
        engine = new TQNEditPrint;
        // Its hidden editor is a widget: it must go while the application can still
        // destroy widgets, which is before the application's own children go.
        qAddPostRoutine([] { delete engine.data(); });
    }
    return engine;
}

// Print settings live in print.cfg in the program's data folder.
QString PrintSettingsFile() { return Folders::DataFolder() + QStringLiteral("print.cfg"); }
