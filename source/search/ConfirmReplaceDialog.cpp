/*
 * A modal Yes/No/All/Cancel dialog that asks before one replacement. Each button ends the dialog
 * with its Result value, and plain Y, N and A click the matching button. PlaceNearMatch must run
 * before Ask: it sets the question and moves the dialog beside the match, keeping it inside the
 * screen's available area. A static answerer, when one is set, answers in place of showing the
 * dialog.
 */
#include "search/ConfirmReplaceDialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

TdlgConfReplace::TAnswerer &answerer()
{
    // One answerer shared by every dialog. Setting an empty function makes Ask show the dialog
    // again.
    static TdlgConfReplace::TAnswerer a;
    return a;
}

} // namespace

void TdlgConfReplace::SetAnswerer(TAnswerer a)
{
    answerer() = std::move(a);
}

TdlgConfReplace::TdlgConfReplace(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgConfReplace"));
    setWindowTitle(tr("Replace"));
    auto *main = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    main->addLayout(top);
    auto *icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(size, size));
    top->addWidget(icon, 0, Qt::AlignTop);
    lblConf = new QLabel(this);
    lblConf->setObjectName(QStringLiteral("lblConf"));
    lblConf->setTextFormat(Qt::PlainText);
    lblConf->setWordWrap(true);
    lblConf->setMinimumWidth(260);
    top->addWidget(lblConf, 1);
    auto *buttons = new QHBoxLayout;
    main->addLayout(buttons);
    const auto button = [this, buttons](const char *name, const QString &caption, int result) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        // The captured result becomes the value that exec returns.
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        return b;
    };
    bnYes = button("bnYes", tr("&Yes"), ResultYes);
    bnNo = button("bnNo", tr("&No"), ResultNo);
    bnAll = button("bnAll", tr("&All"), ResultYesToAll);
    bnCancel = button("bnCancel", tr("&Cancel"), ResultCancel);
    // Enter answers Yes.
    bnYes->setDefault(true);
}

void TdlgConfReplace::keyPressEvent(QKeyEvent *event)
{
    // Only unmodified letters act as answers. Other keys go to QDialog, where Escape rejects with
    // 0, which is ResultCancel.
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Y: bnYes->click(); return;
        case Qt::Key_N: bnNo->click(); return;
        case Qt::Key_A: bnAll->click(); return;
        default: break;
        }
    }
    QDialog::keyPressEvent(event);
}

void TdlgConfReplace::PlaceNearMatch(const QString &searchText, const QRect &client, int x, int lineTop,
                                     int lineBottom)
{
    lblConf->setText(tr("Replace \"%1\"?").arg(searchText));
    // The size is measured after the new text has been laid out.
    adjustSize();
    const QSize size = frameGeometry().size().expandedTo(sizeHint());
    int left;
    // A dialog at least as wide as the document area is centred on it. Otherwise it starts at x
    // and is shifted left to fit. For example, with the area from 0 to 799 and a dialog 300 wide,
    // x = 600 gives left = 499.
    if (size.width() >= client.width())
        left = client.left() + (client.width() - size.width()) / 2;
    else if (x + size.width() > client.right())
        left = client.right() - size.width();
    else
        left = x;
    int top;
    // A match in the lower third of the area puts the dialog above the line, otherwise below it, 4
    // pixels from it. For an area with top 0 and height 900, a line bottom of 700 is past 600, so
    // the dialog goes above.
    if (lineBottom > client.top() + client.height() * 2 / 3)
        top = lineTop - 4 - size.height();
    else
        top = lineBottom + 4;
    // Never partly off the screen, however near its edge the match is.
    QScreen *screen = QGuiApplication::screenAt(client.center());
    if (!screen)
        screen = this->screen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // The max keeps the upper bound at or above the lower one when the dialog is larger than
        // the screen, so std::clamp stays valid and pins the dialog to the top-left edge.
        left = std::clamp(left, area.left(), std::max(area.left(), area.right() - size.width()));
        top = std::clamp(top, area.top(), std::max(area.top(), area.bottom() - size.height()));
    }
    move(left, top);
}

int TdlgConfReplace::Ask()
{
    return answerer() ? answerer()(*this) : exec();
}
