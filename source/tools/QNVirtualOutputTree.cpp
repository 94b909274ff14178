#include "tools/QNVirtualOutputTree.h"

#include "tools/OutputTreeModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>

namespace {

// Painting stops here: no screen shows more, and a megabyte line must not cost a layout.
constexpr int PaintedChars = 4000;

} // namespace

TQNVirtualOutputTree::TQNVirtualOutputTree(QWidget *parent)
    : QTreeView(parent)
    , FModel(new TOutputTreeModel(this))
{
    setModel(FModel);
    setItemDelegate(new TOutputLineDelegate(this));
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setAnimated(false);
    setExpandsOnDoubleClick(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIndentation(10);
    setAllColumnsShowFocus(true);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setStretchLastSection(true);
    connect(FModel, &QAbstractItemModel::rowsInserted, this, &TQNVirtualOutputTree::expandNewGroups);
}

bool TQNVirtualOutputTree::SearchOutput() const
{
    return FModel->SearchOutput();
}

void TQNVirtualOutputTree::SetSearchOutput(bool on)
{
    FModel->SetSearchOutput(on);
    viewport()->update();
}

void TQNVirtualOutputTree::SetActiveLineColor(const QColor &color)
{
    FActiveLineColor = color;
    viewport()->update();
}

QModelIndex TQNVirtualOutputTree::FocusedIndex() const
{
    const QModelIndex current = currentIndex();
    if (current.isValid())
        return current;
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return selected.isEmpty() ? QModelIndex() : selected.first();
}

void TQNVirtualOutputTree::expandNewGroups(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = FModel->index(row, 0);
        if (FModel->data(index, TOutputTreeModel::KindRole).toInt() == TOutputLineStore::lkGroup)
            expand(index);
    }
}

void TQNVirtualOutputTree::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        emit LineActivated();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TQNVirtualOutputTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    if (indexAt(event->position().toPoint()).isValid())
        emit LineActivated();
}

// ---- painting -------------------------------------------------------------------

TOutputLineDelegate::TOutputLineDelegate(TQNVirtualOutputTree *tree)
    : QStyledItemDelegate(tree)
    , FTree(tree)
{
}

QSize TOutputLineDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QFontMetrics metrics(option.font);
    return QSize(100, metrics.height() + 2);
}

void TOutputLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = static_cast<const TOutputTreeModel *>(index.model());
    QString text = model->DisplayText(index);
    const bool group = index.data(TOutputTreeModel::KindRole).toInt() == TOutputLineStore::lkGroup;
    int matchStart = index.data(TOutputTreeModel::MatchStartRole).toInt();
    int matchLength = index.data(TOutputTreeModel::MatchLengthRole).toInt();
    if (text.size() > PaintedChars)
        text.truncate(PaintedChars);

    const bool selected = option.state & QStyle::State_Selected;
    const QColor active = FTree->ActiveLineColor();
    const QPalette &palette = option.palette;
    QColor background = palette.color(QPalette::Base);
    QColor foreground = palette.color(QPalette::Text);
    painter->save();
    if (selected) {
        if (active.isValid()) {
            painter->fillRect(option.rect, active);
        } else {
            const auto group = (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
            painter->fillRect(option.rect, palette.color(group, QPalette::Highlight));
            foreground = palette.color(group, QPalette::HighlightedText);
        }
    }

    QFont font = option.font;
    if (group)
        font.setBold(true);
    QTextLayout layout(text, font, painter->device());
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::NoWrap);
    textOption.setTabStopDistance(8 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
    layout.setTextOption(textOption);
    QList<QTextLayout::FormatRange> formats;
    if (matchStart >= 0 && matchStart < text.size() && matchLength > 0) {
        // The match: bold, in the list's background colour on its inverse.
        QTextLayout::FormatRange range;
        range.start = matchStart;
        range.length = int(qMin<qsizetype>(matchLength, text.size() - matchStart));
        range.format.setFontWeight(QFont::Bold);
        range.format.setForeground(background);
        range.format.setBackground(QColor::fromRgb(background.rgb() ^ 0xFFFFFF));
        formats << range;
    }
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.isValid()) {
        const qreal y = option.rect.top() + (option.rect.height() - line.height()) / 2;
        painter->setPen(foreground);
        painter->setClipRect(option.rect);
        layout.draw(painter, QPointF(option.rect.left() + 2, y));
    }
    painter->restore();
}
