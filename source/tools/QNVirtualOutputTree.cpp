/*
 * Shows a TOutputTreeModel as a virtual list that lays out and paints only the rows on screen,
 * with collapsible groups, one focused line, keyboard and mouse navigation, tooltips and an
 * accessibility interface. Lines are store indices; rows are what remains after the children of
 * collapsed groups are hidden. FCollapsed, a sorted list of collapsed group lines, is the only
 * collapse state. rebuildRows derives prefix counts from it, and LineAtRow and RowOfLine translate
 * between the two numberings by binary search. The model's Flushed, Reset and LineChanged signals
 * drive the scroll ranges and repaints, while painting learns the widest row and feeds it back
 * into the horizontal range.
 */
#include "tools/QNVirtualOutputTree.h"

#include "tools/OutputTreeModel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace {

// Painting stops here: no screen shows more, and a megabyte line must not cost a layout.
constexpr int PaintedChars = 4000;
// Left of a line's text, as a tree leaves it.
constexpr int TextMargin = 2;

// Assistive technology reads the list as one element whose value is the focused line.
class TOutputTreeAccessible : public QAccessibleWidget {
public:
    // Reports the whole widget as a single list, with no child per row.
    explicit TOutputTreeAccessible(TQNVirtualOutputTree *tree)
        : QAccessibleWidget(tree, QAccessible::List)
    {
    }
    // Value and Description both read the focused line's display text, cut like a painted row;
    // with no focus they are empty.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value || t == QAccessible::Description)
            return static_cast<TQNVirtualOutputTree *>(widget())->FocusedText();
        return QAccessibleWidget::text(t);
    }
};

// Returning null for any other object leaves it to the next installed factory or to Qt's default
// interfaces.
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TQNVirtualOutputTree") && object && object->isWidgetType())
        return new TOutputTreeAccessible(static_cast<TQNVirtualOutputTree *>(object));
    return nullptr;
}

} // namespace

TQNVirtualOutputTree::TQNVirtualOutputTree(QWidget *parent)
    : QAbstractScrollArea(parent)
    , FModel(new TOutputTreeModel(this))
{
    // A function-local static runs its initializer once per process, so the factory is installed
    // only once however many trees are created.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setMouseTracking(false);
    horizontalScrollBar()->setSingleStep(20);
    // Must run before anything divides by FRowHeight, as updateScrollBars and every row
    // computation do.
    updateRowHeight();
    connect(FModel, &TOutputTreeModel::Flushed, this, &TQNVirtualOutputTree::linesAdded);
    connect(FModel, &TOutputTreeModel::Reset, this, &TQNVirtualOutputTree::linesReset);
    connect(FModel, &TOutputTreeModel::LineChanged, this, &TQNVirtualOutputTree::lineChanged);
    // A change of search mode keeps the number of rows and only rewrites texts, so a repaint
    // suffices.
    connect(FModel, &TOutputTreeModel::DisplayChanged, viewport(), qOverload<>(&QWidget::update));
}

bool TQNVirtualOutputTree::SearchOutput() const
{
    return FModel->SearchOutput();
}

void TQNVirtualOutputTree::SetSearchOutput(bool on)
{
    FModel->SetSearchOutput(on);
}

void TQNVirtualOutputTree::SetActiveLineColor(const QColor &color)
{
    FActiveLineColor = color;
    viewport()->update();
}

void TQNVirtualOutputTree::setIndentation(int pixels)
{
    FIndent = std::max(0, pixels);
    viewport()->update();
}

// ---- rows and lines -----------------------------------------------------------

void TQNVirtualOutputTree::rebuildRows()
{
    const TOutputLineStore &store = FModel->Store();
    const std::uint32_t shown = FModel->ShownCount();
    FHiddenBefore.assign(1, 0);
    FCollapsedRow.clear();
    std::uint32_t hidden = 0;
    for (const std::uint32_t group : FCollapsed) {
        FCollapsedRow.push_back(group - hidden);
        // Children are counted only up to ShownCount, so unannounced lines hide nothing. This is
        // why linesAdded must rebuild when any group is collapsed. Contiguous children directly
        // after their group are assumed.
        const std::uint32_t children = std::min(store.ChildCount(group), shown > group ? shown - group - 1 : 0u);
        hidden += children;
        FHiddenBefore.push_back(hidden);
    }
    FHidden = hidden;
}

std::uint32_t TQNVirtualOutputTree::RowCount() const
{
    return FModel->ShownCount() - FHidden;
}

std::uint32_t TQNVirtualOutputTree::LineAtRow(std::uint32_t row) const
{
    if (row >= RowCount())
        return NoLine;
    if (FCollapsed.empty())
        return row;
    // The children of every collapsed group standing above the row are skipped.
    const auto k = std::size_t(std::lower_bound(FCollapsedRow.begin(), FCollapsedRow.end(), row) - FCollapsedRow.begin());
    return row + FHiddenBefore[k];
}

// Lines not yet announced have no row.
std::uint32_t TQNVirtualOutputTree::RowOfLine(std::uint32_t line) const
{
    if (line >= FModel->ShownCount())
        return NoLine;
    if (FCollapsed.empty())
        return line;
    const auto k = std::size_t(std::lower_bound(FCollapsed.begin(), FCollapsed.end(), line) - FCollapsed.begin());
    if (k > 0 && line <= FCollapsed[k - 1] + (FHiddenBefore[k] - FHiddenBefore[k - 1]))
        return NoLine;
    return line - FHiddenBefore[k];
}

std::uint32_t TQNVirtualOutputTree::LineAt(const QPoint &pos) const
{
    if (pos.y() < 0)
        return NoLine;
    // Rows past the last one map to NoLine through LineAtRow.
    return LineAtRow(std::uint32_t(verticalScrollBar()->value()) + std::uint32_t(pos.y() / FRowHeight));
}

// A line is expanded unless listed in FCollapsed, which also makes every non-group line count as
// expanded.
bool TQNVirtualOutputTree::IsExpanded(std::uint32_t groupLine) const
{
    return !std::binary_search(FCollapsed.begin(), FCollapsed.end(), groupLine);
}

void TQNVirtualOutputTree::SetExpanded(std::uint32_t groupLine, bool expanded)
{
    // Requests for non-group lines, lines past the store or the state already set are ignored.
    // Inserting at lower_bound keeps FCollapsed sorted, which every binary search here requires.
    if (groupLine >= FModel->Store().LineCount() || FModel->Store().Kind(groupLine) != TOutputLineStore::lkGroup ||
        IsExpanded(groupLine) == expanded)
        return;
    const auto at = std::lower_bound(FCollapsed.begin(), FCollapsed.end(), groupLine);
    if (expanded)
        FCollapsed.erase(at);
    else
        FCollapsed.insert(at, groupLine);
    rebuildRows();
    // The focus does not stay on a line that went out of sight.
    if (!expanded && FFocused != NoLine && FModel->Store().ParentOf(FFocused) == groupLine)
        SetFocusedLine(groupLine);
    updateScrollBars();
    viewport()->update();
}

// Only two levels exist: a non-group line with a parent is indented once, and everything else is
// not.
int TQNVirtualOutputTree::levelOf(std::uint32_t line) const
{
    const TOutputLineStore &store = FModel->Store();
    return store.Kind(line) != TOutputLineStore::lkGroup && store.ParentOf(line) != NoLine ? 1 : 0;
}

QString TQNVirtualOutputTree::FocusedText() const
{
    return FFocused == NoLine ? QString() : FModel->DisplayText(FFocused, PaintedChars, nullptr, nullptr);
}

// ---- focus and scrolling ------------------------------------------------------

void TQNVirtualOutputTree::SetFocusedLine(std::uint32_t line)
{
    // A line appended but not yet flushed is announced first so it gets a row; a line still beyond
    // the count becomes "no focus".
    if (line != NoLine && line >= FModel->ShownCount())
        FModel->Flush();
    if (line != NoLine && line >= FModel->ShownCount())
        line = NoLine;
    // Focusing a child expands its group, so the focused line always has a row.
    if (line != NoLine) {
        const std::uint32_t parent = FModel->Store().ParentOf(line);
        if (parent != NoLine && FModel->Store().Kind(line) != TOutputLineStore::lkGroup)
            SetExpanded(parent, true);
    }
    const bool changed = line != FFocused;
    FFocused = line;
    if (line != NoLine)
        ScrollToLine(line);
    viewport()->update();
    // The repaint and scroll happen even for the same line; the signal and the accessibility event
    // only on a real change.
    if (!changed)
        return;
    emit FocusedLineChanged();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, FocusedText());
        QAccessible::updateAccessibility(&event);
    }
}

// Scrolls as little as possible. For example, with 10 visible rows, value 0 and row 15, the value
// becomes 6 so row 15 is the bottom one. updateScrollBars runs first so the range already covers
// freshly flushed rows.
void TQNVirtualOutputTree::ScrollToLine(std::uint32_t line)
{
    const std::uint32_t row = RowOfLine(line);
    if (row == NoLine)
        return;
    updateScrollBars();
    QScrollBar *bar = verticalScrollBar();
    const int page = std::max(1, viewport()->height() / FRowHeight);
    if (int(row) < bar->value())
        bar->setValue(int(row));
    else if (int(row) >= bar->value() + page)
        bar->setValue(int(row) - page + 1);
}

// Without a focused visible line, moving down starts just above row 0 and moving up just below the
// last row, so the first step lands on the first or last row. Clamping lets Home and End pass
// RowCount to reach either end.
void TQNVirtualOutputTree::moveFocus(std::int64_t rows)
{
    const std::uint32_t count = RowCount();
    if (!count)
        return;
    const std::uint32_t current = FFocused == NoLine ? NoLine : RowOfLine(FFocused);
    std::int64_t row = current == NoLine ? (rows > 0 ? -1 : std::int64_t(count)) : std::int64_t(current);
    row = std::clamp<std::int64_t>(row + rows, 0, std::int64_t(count) - 1);
    SetFocusedLine(LineAtRow(std::uint32_t(row)));
}

void TQNVirtualOutputTree::updateRowHeight()
{
    // Two pixels of spacing are added to the font height; the vertical bar counts rows, not
    // pixels, hence a single step of 1.
    FRowHeight = std::max(1, QFontMetrics(font()).height() + 2);
    verticalScrollBar()->setSingleStep(1);
    updateScrollBars();
}

void TQNVirtualOutputTree::updateScrollBars()
{
    const int page = std::max(1, viewport()->height() / FRowHeight);
    QScrollBar *v = verticalScrollBar();
    v->setPageStep(page);
    // The range stops at RowCount minus a page so the last page is full; the horizontal range is
    // in pixels up to the widest row painted so far.
    v->setRange(0, std::max(0, int(RowCount()) - page));
    QScrollBar *h = horizontalScrollBar();
    h->setPageStep(std::max(1, viewport()->width()));
    h->setRange(0, std::max(0, FWidest - viewport()->width()));
}

void TQNVirtualOutputTree::linesAdded()
{
    // The previous maximum plus page step equals the previous row count, or one page when there
    // were fewer rows. If that old end lies below the screen, the new rows are off-screen and need
    // no repaint.
    const int before = verticalScrollBar()->maximum() + verticalScrollBar()->pageStep();
    if (!FCollapsed.empty())
        rebuildRows();
    updateScrollBars();
    // Only new rows that land on the screen need painting.
    const int page = std::max(1, viewport()->height() / FRowHeight) + 1;
    if (before <= verticalScrollBar()->value() + page)
        viewport()->update();
}

void TQNVirtualOutputTree::linesReset()
{
    // After a reset, line indices no longer name the same lines, so collapse state, focus and the
    // learned width all go. FocusedLineChanged is emitted whether or not a line was focused.
    FCollapsed.clear();
    rebuildRows();
    FFocused = NoLine;
    FWidest = 0;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    emit FocusedLineChanged();
}

void TQNVirtualOutputTree::lineChanged(std::uint32_t line)
{
    const std::uint32_t row = RowOfLine(line);
    const int first = verticalScrollBar()->value();
    // The comparison includes the partly visible row at the bottom; only that row's strip is
    // repainted.
    if (row != NoLine && int(row) >= first && int(row) <= first + viewport()->height() / FRowHeight)
        viewport()->update(0, (int(row) - first) * FRowHeight, viewport()->width(), FRowHeight);
}

void TQNVirtualOutputTree::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TQNVirtualOutputTree::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Widths measured with the old font no longer hold; painting learns them again.
        FWidest = 0;
        updateRowHeight();
        viewport()->update();
    }
}

// The focused row's colours depend on whether the widget has focus, so both focus changes repaint.
void TQNVirtualOutputTree::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TQNVirtualOutputTree::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// ---- painting -----------------------------------------------------------------

QRect TQNVirtualOutputTree::buttonRect(int row, std::uint32_t) const
{
    // The branch button sits at the left edge, moves with the horizontal scroll and is at least 9
    // pixels wide even with zero indentation.
    return QRect(-horizontalScrollBar()->value(), row * FRowHeight, std::max(FIndent, 9), FRowHeight);
}

void TQNVirtualOutputTree::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const int first = verticalScrollBar()->value();
    // from and rows are row offsets from the top of the viewport covering the damaged rectangle;
    // the loop stops at the first row with no line.
    const int rows = event->rect().bottom() / FRowHeight + 1;
    const int from = event->rect().top() / FRowHeight;
    // paintLine can only grow FWidest, so comparing with this snapshot detects a wider row.
    const int widest = FWidest;
    const TOutputLineStore &store = FModel->Store();
    for (int r = from; r <= rows; ++r) {
        const std::uint32_t line = LineAtRow(std::uint32_t(first + r));
        if (line == NoLine)
            break;
        const QRect rect(0, r * FRowHeight, viewport()->width(), FRowHeight);
        const bool selected = line == FFocused;
        if (selected) {
            if (FActiveLineColor.isValid())
                painter.fillRect(rect, FActiveLineColor);
            else
                painter.fillRect(rect, palette().color(hasFocus() ? QPalette::Active : QPalette::Inactive,
                                                       QPalette::Highlight));
        }
        // Groups without children get no branch indicator and cannot be toggled by a click on it.
        if (store.Kind(line) == TOutputLineStore::lkGroup && store.ChildCount(line) > 0) {
            QStyleOption option;
            option.initFrom(this);
            option.rect = buttonRect(r, line);
            option.state = QStyle::State_Item | QStyle::State_Children;
            if (IsExpanded(line))
                option.state |= QStyle::State_Open;
            style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter, this);
        }
        paintLine(painter, line, rect, selected);
    }
    if (FWidest > widest) // the range follows the widest row seen, once the paint is over
        QMetaObject::invokeMethod(this, &TQNVirtualOutputTree::updateScrollBars, Qt::QueuedConnection);
}

void TQNVirtualOutputTree::paintLine(QPainter &painter, std::uint32_t line, const QRect &rect, bool selected)
{
    int matchStart = -1, matchLength = 0;
    // The text is cut to PaintedChars, so a very long line is neither decoded nor laid out in
    // full.
    const QString text = FModel->DisplayText(line, PaintedChars, &matchStart, &matchLength);
    if (text.isEmpty())
        return;
    const QPalette &pal = palette();
    const QColor background = pal.color(QPalette::Base);
    QColor foreground = pal.color(QPalette::Text);
    if (selected && !FActiveLineColor.isValid())
        foreground = pal.color(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText);

    QFont lineFont = font();
    if (FModel->Store().Kind(line) == TOutputLineStore::lkGroup)
        lineFont.setBold(true);
    QTextLayout layout(text, lineFont, painter.device());
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::NoWrap);
    // Tab stops every eight space widths of the line's own font.
    textOption.setTabStopDistance(8 * QFontMetricsF(lineFont).horizontalAdvance(QLatin1Char(' ')));
    layout.setTextOption(textOption);
    if (matchStart >= 0 && matchLength > 0) {
        // The match: bold, in the list's background colour on its inverse.
        QTextLayout::FormatRange range;
        range.start = matchStart;
        // The match length is clipped to the text, which DisplayText may have cut.
        range.length = int(std::min<qsizetype>(matchLength, text.size() - matchStart));
        range.format.setFontWeight(QFont::Bold);
        range.format.setForeground(background);
        // XOR of the RGB bits gives the inverse colour: a white background yields a black
        // highlight.
        range.format.setBackground(QColor::fromRgb(background.rgb() ^ 0xFFFFFF));
        layout.setFormats({range});
    }
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    layout.endLayout();
    if (!textLine.isValid())
        return;
    // Text starts one indentation step beyond the line's level, so top-level lines leave room for
    // the branch button.
    const int x = (levelOf(line) + 1) * FIndent + TextMargin;
    // Measured in unscrolled coordinates, as updateScrollBars compares it with the viewport width.
    FWidest = std::max(FWidest, x + int(textLine.naturalTextWidth()) + TextMargin);
    const qreal y = rect.top() + (rect.height() - textLine.height()) / 2;
    painter.save();
    painter.setPen(foreground);
    // The clip keeps text and highlight inside their own row.
    painter.setClipRect(rect);
    layout.draw(&painter, QPointF(x - horizontalScrollBar()->value(), y));
    painter.restore();
}

// Each piece is HTML-escaped separately, so output containing "<" or "&" is shown literally. The
// tip's rectangle is the row, so moving within the row keeps the same tip.
void TQNVirtualOutputTree::showHint(const QPoint &pos, const QPoint &globalPos)
{
    const std::uint32_t line = LineAt(pos);
    int matchStart = -1, matchLength = 0;
    const QString text = line == NoLine ? QString() : FModel->DisplayText(line, PaintedChars, &matchStart, &matchLength);
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // Rich text, so the match and a group's name show bold as they do in the list.
    const bool group = FModel->Store().Kind(line) == TOutputLineStore::lkGroup;
    QString html;
    if (matchStart >= 0 && matchLength > 0)
        html = text.left(matchStart).toHtmlEscaped() + QLatin1String("<b>") +
               text.mid(matchStart, matchLength).toHtmlEscaped() + QLatin1String("</b>") +
               text.mid(matchStart + matchLength).toHtmlEscaped();
    else
        html = group ? QLatin1String("<b>") + text.toHtmlEscaped() + QLatin1String("</b>") : text.toHtmlEscaped();
    const QRect row(0, (int(RowOfLine(line)) - verticalScrollBar()->value()) * FRowHeight, viewport()->width(),
                    FRowHeight);
    // white-space:pre keeps the row's spaces and tabs and stops the tooltip from wrapping it.
    QToolTip::showText(globalPos, QLatin1String("<p style='white-space:pre'>") + html + QLatin1String("</p>"),
                       viewport(), row);
}

bool TQNVirtualOutputTree::viewportEvent(QEvent *event)
{
    // Tooltip events are consumed here so the scroll area does not handle them further.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        showHint(help->pos(), help->globalPos());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// ---- keys and mouse -----------------------------------------------------------

void TQNVirtualOutputTree::keyPressEvent(QKeyEvent *event)
{
    // The keypad modifier is masked out so keypad Enter, plus and minus behave like the main keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // A page moves one row less than fits, leaving one known row in view.
    const int page = std::max(1, viewport()->height() / FRowHeight - 1);
    const TOutputLineStore &store = FModel->Store();
    const bool group = FFocused != NoLine && store.Kind(FFocused) == TOutputLineStore::lkGroup;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::NoModifier) {
            emit LineActivated();
            return;
        }
        break;
    case Qt::Key_Up: moveFocus(-1); return;
    case Qt::Key_Down: moveFocus(1); return;
    case Qt::Key_PageUp: moveFocus(-page); return;
    case Qt::Key_PageDown: moveFocus(page); return;
    case Qt::Key_Home: moveFocus(-std::int64_t(RowCount())); return;
    case Qt::Key_End: moveFocus(std::int64_t(RowCount())); return;
    // Left and Minus collapse an expanded group with children. Otherwise Left goes from a child to
    // its group, or scrolls left; Minus alone does nothing.
    case Qt::Key_Left:
    case Qt::Key_Minus:
        if (group && IsExpanded(FFocused) && store.ChildCount(FFocused)) {
            SetExpanded(FFocused, false);
        } else if (event->key() == Qt::Key_Left && FFocused != NoLine) {
            const std::uint32_t parent = store.ParentOf(FFocused);
            if (parent != NoLine && !group)
                SetFocusedLine(parent);
            else
                horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        }
        return;
    // Right and Plus expand a collapsed group. Right on an expanded group with children steps to
    // its first child, and elsewhere scrolls right.
    case Qt::Key_Right:
    case Qt::Key_Plus:
        if (group && !IsExpanded(FFocused))
            SetExpanded(FFocused, true);
        else if (event->key() == Qt::Key_Right && group && store.ChildCount(FFocused))
            moveFocus(1);
        else if (event->key() == Qt::Key_Right)
            horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TQNVirtualOutputTree::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    const std::uint32_t line = LineAt(pos);
    if (line == NoLine)
        return;
    const TOutputLineStore &store = FModel->Store();
    // The row offset from the viewport top, as buttonRect expects. A click on a group's branch
    // button toggles it without moving the focus.
    const int row = pos.y() / FRowHeight;
    if (event->button() == Qt::LeftButton && store.Kind(line) == TOutputLineStore::lkGroup &&
        buttonRect(row, line).contains(pos)) {
        SetExpanded(line, !IsExpanded(line));
        return;
    }
    SetFocusedLine(line);
}

// Focuses the line, toggles a group, and activates any line, group or not.
void TQNVirtualOutputTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const std::uint32_t line = LineAt(event->position().toPoint());
    if (line == NoLine)
        return;
    SetFocusedLine(line);
    if (FModel->Store().Kind(line) == TOutputLineStore::lkGroup)
        SetExpanded(line, !IsExpanded(line));
    emit LineActivated();
}
