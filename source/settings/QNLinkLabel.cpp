/*
 * Makes a label act as a link. Hover and keyboard focus each underline it and show the hand
 * cursor. A left click released inside it, or Return/Enter without modifiers, calls Click, which
 * opens the address the link style builds from the text and then emits clicked. One opener, shared
 * by every label, does the opening.
 */
#include "settings/QNLinkLabel.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
// Empty until SetUrlOpener is called; while it is empty, OpenUrl falls back to QDesktopServices.
TQNLinkLabel::TUrlOpener urlOpener;
}

TQNLinkLabel::TQNLinkLabel(QWidget *parent) : QLabel(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setTextFormat(Qt::PlainText);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    setPalette(blue);
    setAttribute(Qt::WA_Hover);
}

TQNLinkLabel::TQNLinkLabel(const QString &text, TLinkStyle style, QWidget *parent) : TQNLinkLabel(parent)
{
    setText(text);
    FLinkStyle = style;
}

QUrl TQNLinkLabel::Url() const
{
    switch (FLinkStyle) {
    case TLinkStyle::lsHTTP:
        // Text without a scheme has one added by QUrl::fromUserInput.
        return QUrl::fromUserInput(text().trimmed());
    case TLinkStyle::lsMailTo:
        return QUrl(QStringLiteral("mailto:") + text().trimmed());
    case TLinkStyle::lsSimple:
        break;
    }
    return {};
}

void TQNLinkLabel::SetUrlOpener(TUrlOpener opener) { urlOpener = std::move(opener); }

bool TQNLinkLabel::OpenUrl(const QUrl &url)
{
    return urlOpener ? urlOpener(url) : QDesktopServices::openUrl(url);
}

void TQNLinkLabel::Click()
{
    // The result of opening is ignored, and clicked is emitted even when nothing was opened, as
    // for lsSimple.
    if (const QUrl url = Url(); !url.isEmpty())
        OpenUrl(url);
    emit clicked();
}

void TQNLinkLabel::setHot(bool hot)
{
    QFont underlined = font();
    underlined.setUnderline(hot);
    setFont(underlined);
    if (hot)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TQNLinkLabel::enterEvent(QEnterEvent *event)
{
    FHover = true;
    setHot(true);
    QLabel::enterEvent(event);
}

void TQNLinkLabel::leaveEvent(QEvent *event)
{
    FHover = false;
    // Leaving keeps the underline while the label has focus, and focusOutEvent keeps it while the
    // mouse is over it, so it goes away only when both are gone.
    setHot(hasFocus());
    QLabel::leaveEvent(event);
}

void TQNLinkLabel::focusInEvent(QFocusEvent *event)
{
    setHot(true);
    QLabel::focusInEvent(event);
}

void TQNLinkLabel::focusOutEvent(QFocusEvent *event)
{
    setHot(FHover);
    QLabel::focusOutEvent(event);
}

void TQNLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release inside the label counts, so pressing and then dragging out cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
    QLabel::mouseReleaseEvent(event);
}

void TQNLinkLabel::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        Click();
        // Accepted and returned early so the base class never handles the key.
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}
