/*
 * Shows a pick list of code templates in a frameless popup: a highlighted title over a two-column
 * list of descriptions and bold names. SetTemplates fills and sizes the list, and ShowAt places it
 * on the screen and gives the list the focus. The list's keys and double clicks lead to choose,
 * which closes the popup and hands the chosen name to OnChoose. The popup deletes itself when
 * closed, so each one serves a single choice.
 */
#include "services/TemplatePopup.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

TTemplatePopup::TTemplatePopup(QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("popTemplates"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    FTitle = new QLabel(this);
    FTitle->setObjectName(QStringLiteral("lblTemplatesTitle"));
    FTitle->setContentsMargins(4, 2, 4, 2);
    FTitle->setAutoFillBackground(true);
    FTitle->setBackgroundRole(QPalette::Highlight);
    FTitle->setForegroundRole(QPalette::HighlightedText);
    layout->addWidget(FTitle);
    FList = new QTreeWidget(this);
    FList->setObjectName(QStringLiteral("lvTemplates"));
    FList->setColumnCount(2);
    FList->setHeaderHidden(true);
    FList->setRootIsDecorated(false);
    FList->setUniformRowHeights(true);
    FList->setAllColumnsShowFocus(true);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(12);
    FList->setFont(font);
    // The list holds the focus while the popup is shown, so Enter, Tab and Escape reach
    // eventFilter through the list rather than through the frame.
    FList->installEventFilter(this);
    layout->addWidget(FList);
    connect(FList, &QTreeWidget::itemDoubleClicked, this, [this] { choose(); });
}

void TTemplatePopup::SetTemplates(const QString &title, const Korvex::TCodeTemplates &templates,
                                  const QString &prefix)
{
    FTitle->setText(title);
    FList->clear();
    QFont bold = FList->font();
    bold.setBold(true);
    QTreeWidgetItem *current = nullptr;
    for (const Korvex::TCodeTemplate &t : templates) {
        // Column 1 holds the name, and CurrentName reads it back from there; column 0 holds the
        // description.
        auto *item = new QTreeWidgetItem(FList, {t.Description, t.Name});
        item->setFont(1, bold);
        // Only the first match is kept. An empty prefix matches nothing, so the first row is
        // selected.
        if (!current && !prefix.isEmpty() && t.Name.startsWith(prefix, Qt::CaseInsensitive))
            current = item;
    }
    if (!current)
        current = FList->topLevelItem(0);
    FList->setCurrentItem(current);
    FList->resizeColumnToContents(0);
    FList->resizeColumnToContents(1);
    // Wide enough for both columns and a few characters more; at most 12 rows high.
    const QFontMetrics metrics(bold);
    const int width = FList->columnWidth(0) + FList->columnWidth(1) + metrics.horizontalAdvance(QStringLiteral("www"))
                      + FList->verticalScrollBar()->sizeHint().width();
    // An empty library still gets one row of height, and a library of more than 12 templates
    // scrolls.
    const int rows = qBound(1, int(templates.size()), 12);
    const int rowHeight = qMax(FList->sizeHintForRow(0), metrics.height());
    FList->setFixedSize(qMax(width, FTitle->sizeHint().width()), rows * rowHeight + 2 * FList->frameWidth() + 2);
    adjustSize();
}

void TTemplatePopup::ShowAt(const QPoint &globalPos)
{
    QPoint pos = globalPos;
    if (const QScreen *screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        // Keeps the right edge inside the screen. qMax pins a popup wider than the screen to the
        // screen's left edge.
        pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() - width())));
        // When the popup would run past the bottom, it moves up so its bottom edge sits at the
        // given point, but never above the screen's top.
        if (pos.y() + height() > area.bottom())
            pos.setY(qMax(area.top(), pos.y() - height()));
    }
    move(pos);
    show();
    FList->setFocus();
}

QString TTemplatePopup::CurrentName() const
{
    const QTreeWidgetItem *item = FList->currentItem();
    return item ? item->text(1) : QString();
}

bool TTemplatePopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            choose();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TTemplatePopup::choose()
{
    const QString name = CurrentName();
    // Copied before close(): the popup deletes itself on close, so the callback must not be
    // reached through it afterwards.
    const auto onChoose = OnChoose;
    close();
    if (!name.isEmpty() && onChoose)
        onChoose(name);
}
