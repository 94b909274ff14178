#pragma once

#include <QLabel>
#include <QUrl>

#include <functional>

enum class TLinkStyle { lsSimple, lsHTTP, lsMailTo };

// A clickable label: blue, underlined while the mouse is over it or it has the
// focus, reachable with Tab and clicked with Enter. lsHTTP opens its text as a
// web address, lsMailTo as a mail address; lsSimple only reports the click.
class TQNLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TQNLinkLabel(QWidget *parent = nullptr);
    TQNLinkLabel(const QString &text, TLinkStyle style, QWidget *parent = nullptr);

    TLinkStyle LinkStyle() const { return FLinkStyle; }
    void SetLinkStyle(TLinkStyle style) { FLinkStyle = style; }
    // The address a click opens (empty for lsSimple).
    QUrl Url() const;

    // Clicks, the way a person makes them.
    void Click();

    // Opens addresses; tests put a recorder here instead of the desktop's handler.
    using TUrlOpener = std::function<bool(const QUrl &)>;
    static void SetUrlOpener(TUrlOpener opener);
    static bool OpenUrl(const QUrl &url);

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setHot(bool hot);
    TLinkStyle FLinkStyle = TLinkStyle::lsSimple;
    bool FHover = false;
};
