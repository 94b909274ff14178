/*
 * Marks the link words in the visible part of an editor control. Content changes and scrolling
 * schedule a refresh. The refresh asks the look function whether links are shown and scans each
 * visible range around its line. It sets marks only where they differ from the marks the control
 * already holds.
 */
#include "documents/LinkPainter.h"

#include "documents/EditorControl.h"
#include "services/LinkKind.h"

#include <QTimer>

TLinkPainter::TLinkPainter(TEditorControl *control, TLookFunction look, QObject *parent)
    : QObject(parent), FControl(control), FLook(std::move(look))
{
    connect(control, &TEditorControl::contentChanged, this, &TLinkPainter::ScheduleRefresh);
    connect(control, &TEditorControl::viewScrolled, this, &TLinkPainter::ScheduleRefresh);
}

void TLinkPainter::ScheduleRefresh()
{
    if (FScheduled)
        return;
    FScheduled = true;
    // Events in one pass of the event loop make a single Refresh, run once control returns to the
    // loop.
    QTimer::singleShot(0, this, [this] {
        FScheduled = false;
        Refresh();
    });
}

void TLinkPainter::Refresh()
{
    if (!FControl)
        return;
    TEditorControl *se = FControl;
    const TLook look = FLook();
    if (!look.Shown) {
        // FMarked avoids clearing the whole text when no mark was ever set.
        if (FMarked)
            se->ClearLinkMarks(0, se->TextLength());
        FMarked = false;
        return;
    }
    se->SetLinkLook(look.Color, look.Underline);
    for (const auto &[from, to] : se->VisibleRanges()) {
        const auto [lineStart, lineEnd] = se->LineRangeAt(from);
        // The scan window is built from the range's line bounds, and the scan reports the span
        // whose marks it decides.
        const Korvex::TLinkSpan window = Korvex::LinkScanWindow(lineStart, lineEnd, from, to);
        const Korvex::TLinkScan scan =
            Korvex::FindLinkWords(se->Utf8Range(window.Start, window.End), lineStart, lineEnd, from, to, window.Start);
        QList<QPair<qsizetype, qsizetype>> wanted;
        wanted.reserve(scan.Links.size());
        for (const Korvex::TLinkSpan &link : scan.Links)
            wanted.append({link.Start, link.End});
        // Touching marks makes the control repaint their lines: leave a line
        // whose marks are already right alone.
        if (se->LinkMarks(scan.Start, scan.End) == wanted)
            continue;
        se->ClearLinkMarks(scan.Start, scan.End);
        for (const auto &[a, b] : wanted)
            se->SetLinkMark(a, b);
        FMarked = true;
    }
}
