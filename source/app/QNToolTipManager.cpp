/*
 * Shows hint bubbles anchored below registered controls, addressed by the index AddItem returns. A
 * bubble is built on first ShowItem and rebuilt whenever its control's window has changed.
 * ShowItem fills the header, icon and text, sizes the bubble and places it within the window or
 * the screen. It then restarts one shared single-shot timer whose timeout hides every bubble. The
 * balloon setting changes only the frame and the rounded border of bubbles.
 */
#include "app/QNToolTipManager.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace {

// Hides its bubble when clicked, like a system balloon.
class TBubbleFrame : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        hide();
        event->accept();
    }
};

// Prefers the desktop theme's icon and falls back to the style's message-box icon; itNone yields a
// null icon, which ShowItem hides.
QIcon iconFor(TIconType type)
{
    QStyle *style = QApplication::style();
    switch (type) {
    case TIconType::itInformation:
        return QIcon::fromTheme(QStringLiteral("dialog-information"),
                                style->standardIcon(QStyle::SP_MessageBoxInformation));
    case TIconType::itWarning:
        return QIcon::fromTheme(QStringLiteral("dialog-warning"),
                                style->standardIcon(QStyle::SP_MessageBoxWarning));
    case TIconType::itError:
        return QIcon::fromTheme(QStringLiteral("dialog-error"),
                                style->standardIcon(QStyle::SP_MessageBoxCritical));
    case TIconType::itNone:
        break;
    }
    return QIcon();
}

} // namespace

TQNToolTipManager::TQNToolTipManager(QObject *parent)
    : QObject(parent)
    , FTimer(new QTimer(this))
{
    FTimer->setSingleShot(true);
    // There is one timer for all items: showing any item restarts it, and its timeout hides every
    // bubble, not only the last one shown.
    connect(FTimer, &QTimer::timeout, this, &TQNToolTipManager::HideAll);
}

TQNToolTipManager::~TQNToolTipManager()
{
    // Items whose bubble was never built hold null, and deleting null does nothing.
    for (Entry &entry : FItems)
        delete entry.bubble.data();
}

void TQNToolTipManager::SetUseBalloonToolTips(bool on)
{
    FUseBalloon = on;
    for (Entry &entry : FItems)
        if (entry.bubble)
            applyStyle(entry);
}

int TQNToolTipManager::AddItem(const TToolTipItem &item)
{
    Entry entry;
    entry.item = item;
    FItems.append(entry);
    // The returned index is the new item's position, 0 for the first.
    return int(FItems.size()) - 1;
}

void TQNToolTipManager::ensureBubble(Entry &entry)
{
    // A bubble belongs to the anchor's top-level window, and one left under another window is
    // deleted and replaced.
    QWidget *host = entry.item.Control ? entry.item.Control->window() : nullptr;
    if (entry.bubble && entry.bubble->parentWidget() == host)
        return;
    delete entry.bubble.data();
    // A window of its own: inside a small dialog a child widget would be cut off
    // at the dialog's edge. Owned by the host window all the same.
    auto *bubble = new TBubbleFrame(host, Qt::ToolTip | Qt::FramelessWindowHint);
    bubble->setObjectName(QStringLiteral("balloon"));
    bubble->setFocusPolicy(Qt::NoFocus);
    bubble->setAttribute(Qt::WA_ShowWithoutActivating);
    bubble->setAutoFillBackground(true);
    bubble->setBackgroundRole(QPalette::ToolTipBase);
    bubble->setForegroundRole(QPalette::ToolTipText);
    auto *grid = new QGridLayout(bubble);
    grid->setContentsMargins(10, 8, 10, 8);
    entry.icon = new QLabel(bubble);
    entry.header = new QLabel(bubble);
    QFont bold = entry.header->font();
    bold.setBold(true);
    entry.header->setFont(bold);
    entry.text = new QLabel(bubble);
    entry.text->setObjectName(QStringLiteral("balloonText"));
    entry.text->setWordWrap(true);
    // Plain text, so item text is never read as markup.
    entry.text->setTextFormat(Qt::PlainText);
    for (QLabel *label : {entry.icon, entry.header, entry.text}) {
        label->setForegroundRole(QPalette::ToolTipText);
        label->setFocusPolicy(Qt::NoFocus);
    }
    grid->addWidget(entry.icon, 0, 0);
    grid->addWidget(entry.header, 0, 1);
    grid->addWidget(entry.text, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    bubble->hide();
    entry.bubble = bubble;
    applyStyle(entry);
}

void TQNToolTipManager::applyStyle(Entry &entry)
{
    // Restyling keeps the bubble shown or hidden as it was before.
    const bool shown = entry.bubble->isVisible();
    entry.bubble->setFrameShape(FUseBalloon ? QFrame::StyledPanel : QFrame::Box);
    entry.bubble->setStyleSheet(FUseBalloon
        ? QStringLiteral("#balloon { border: 1px solid palette(mid); border-radius: 8px; }")
        : QString());
    entry.bubble->setVisible(shown);
}

void TQNToolTipManager::placeBubble(Entry &entry)
{
    QWidget *control = entry.item.Control;
    QWidget *host = control->window();
    const QRect area = host->screen() ? host->screen()->availableGeometry() : QRect();
    // The width cap is half the host window, kept between 200 and a third of the screen, with 200
    // as the floor. For example, a 900-pixel window on a 1920-pixel screen gives 450, and a
    // 300-pixel window gives 200.
    const int width = qBound(200, host->width() / 2, qMax(200, area.width() / 3));
    // Wide enough for the text's natural lines, never wider than the cap.
    entry.bubble->setMaximumWidth(width);
    entry.bubble->adjustSize();
    QSize size = entry.bubble->size();
    // With word wrap the layout's height for the final width can exceed the size from adjustSize,
    // so the taller of the two is used.
    if (QLayout *layout = entry.bubble->layout(); layout && layout->hasHeightForWidth())
        size.setHeight(qMax(size.height(), layout->totalHeightForWidth(size.width())));
    entry.bubble->resize(size);
    // A hidden anchor has no geometry of its own in its parent; use its stored one.
    QPoint bottom = control->mapToGlobal(QPoint(0, control->height()));
    if (!control->isVisible() && control->parentWidget())
        bottom = control->parentWidget()->mapToGlobal(control->geometry().bottomLeft());
    // Left alignment keeps the control's left edge. Centre shifts by half the width difference, so
    // a 300-pixel bubble under a 100-pixel control starts 100 pixels further left. Right alignment
    // lines up the right edges.
    int x = bottom.x();
    if (entry.item.Align == TToolTipAlign::taCenter)
        x += control->width() / 2 - size.width() / 2;
    else if (entry.item.Align == TToolTipAlign::taRight)
        x += control->width() - size.width();
    // Below its control, across the host window's width where it fits there; it
    // may reach past a small dialog's bottom edge, never past the screen's.
    const QRect frame(host->mapToGlobal(QPoint(0, 0)), host->size());
    // Bounded by the host window when the bubble fits its width, otherwise by the screen's
    // available area.
    const QRect across = frame.width() >= size.width() || !area.isValid() ? frame : area;
    // qMax keeps the range non-empty, pinning a bubble wider than the area to its left edge.
    x = qBound(across.left(), x, qMax(across.left(), across.right() + 1 - size.width()));
    int y = bottom.y();
    // Vertically only the screen bounds the bubble.
    if (area.isValid())
        y = qBound(area.top(), y, qMax(area.top(), area.bottom() + 1 - size.height()));
    entry.bubble->move(x, y);
}

void TQNToolTipManager::ShowItem(int index)
{
    if (index < 0 || index >= FItems.size())
        return;
    Entry &entry = FItems[index];
    // An item without a control is never shown.
    if (!entry.item.Control)
        return;
    ensureBubble(entry);
    entry.header->setText(entry.item.Header);
    entry.header->setVisible(!entry.item.Header.isEmpty());
    const QIcon icon = iconFor(entry.item.Icon);
    entry.icon->setVisible(!icon.isNull());
    if (!icon.isNull())
        entry.icon->setPixmap(icon.pixmap(16, 16));
    entry.text->setText(entry.item.Text);
    placeBubble(entry);
    entry.bubble->show();
    entry.bubble->raise();
    // A delay of zero or less leaves the bubble up until it is hidden or clicked.
    if (FDelayTime > 0)
        FTimer->start(FDelayTime);
}

void TQNToolTipManager::HideItem(int index)
{
    // Out-of-range indices and items whose bubble was never built are ignored.
    if (index >= 0 && index < FItems.size() && FItems[index].bubble)
        FItems[index].bubble->hide();
}

void TQNToolTipManager::HideAll()
{
    for (int i = 0; i < FItems.size(); ++i)
        HideItem(i);
}

bool TQNToolTipManager::IsShown(int index) const
{
    return index >= 0 && index < FItems.size() && FItems[index].bubble
        && FItems[index].bubble->isVisible();
}

QFrame *TQNToolTipManager::Bubble(int index) const
{
    return index >= 0 && index < FItems.size() ? FItems[index].bubble.data() : nullptr;
}
