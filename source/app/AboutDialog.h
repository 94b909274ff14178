#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class TQNLinkLabel;

// "About": the program's picture, name and version, its web and mail links, and
// the credits, which scroll up on the second page.
class TdlgAbout : public QDialog {
    Q_OBJECT
public:
    explicit TdlgAbout(QWidget *parent = nullptr);

    // The credits drawn line by line, centred and word-wrapped to the width:
    // "<H>" starts a heading (bold, 3 points larger), "<B>" a bold line, "<I>"
    // an italic one.
    static QImage RenderCredits(const QString &text, int width, const QFont &base);
    // The picture at the top, drawn here rather than shipped.
    static QImage Picture(const QSize &size);

    // Scrolling state, for tests: the credits' top edge in the paint box.
    int ScrollPosition() const { return FScrollPos; }
    bool IsScrolling() const;
    int CreditsHeight() const { return FCredits.height(); }
    void ToggleCredits();
    void Tick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mailClicked();

    QStackedWidget *FPages = nullptr;
    QWidget *pbCredits = nullptr;
    QLabel *lblName = nullptr;
    QLabel *lblVersion = nullptr;
    TQNLinkLabel *llURL = nullptr;
    TQNLinkLabel *llMail = nullptr;
    QPushButton *bnCredits = nullptr;
    QTimer *FTimer = nullptr;
    QImage FCredits;
    int FScrollPos = 0;
};
