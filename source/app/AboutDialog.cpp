/*
 * Builds the about dialog: a drawn picture on top, then a white area holding a two-page stack, the
 * first with name, version, a description and the web and mail links, the second a paint box for
 * the credits. The credits text is rendered once into an image in the constructor. While the
 * credits page is shown, a 25 ms timer moves a scroll position up one pixel per tick and repaints
 * the box, which reads that position and the image through pointers into the dialog. The Credits
 * button flips between the pages and starts or stops the timer, and a mouse press on the box
 * pauses the scroll until release.
 */
#include "app/AboutDialog.h"

#include "app/Globals.h"
#include "documents/MailLink.h"
#include "platform/Tr.h"
#include "settings/QNLinkLabel.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using Korvex::Tr;

namespace {

constexpr const char *WebAddress = "https://quorant.example/korvex";
constexpr const char *MailAddress = "korvex@quorant.example";

// Each line may start with one marker that RenderCredits turns into a font; the whole text goes
// through translation as one string before it is rendered.
const char *const AboutText = "<H>Korvex\n"
                              "A tabbed editor for plain text and source code\n"
                              "\n"
                              "<B>Editor control\n"
                              "QScintilla and Scintilla\n"
                              "\n"
                              "<B>Libraries\n"
                              "Qt\n"
                              "PCRE2\n"
                              "GNU Aspell\n"
                              "\n"
                              "<B>Translations\n"
                              "Russian\n"
                              "\n"
                              "<I>Thanks to everyone who reported a fault\n"
                              "<I>or asked for a feature.\n";

// The paint box of the credits: draws the rendered credits at the scroll position.
class TCreditsBox : public QWidget {
public:
    // Keeps pointers rather than copies, so every paint uses the dialog's current image and scroll
    // position; both are members of the dialog, which owns this box through the page stack.
    TCreditsBox(QWidget *parent, const QImage *credits, const int *position)
        : QWidget(parent), FCredits(credits), FPosition(position)
    {
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // White under the image, so the strip above or below the credits stays blank while they
        // scroll in or out.
        painter.fillRect(rect(), Qt::white);
        // A negative position draws the image partly above the top edge, which is how the credits
        // leave the box.
        painter.drawImage(0, *FPosition, *FCredits);
    }

private:
    const QImage *FCredits;
    const int *FPosition;
};

} // namespace

TdlgAbout::TdlgAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgAbout"));
    setWindowTitle(Tr("About"));
    // Fixed size, because the picture and the credits image are both drawn for a width of 350
    // pixels.
    setFixedSize(350, 340);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgAbout"));
    picture->setFixedSize(350, 150);
    picture->setPixmap(QPixmap::fromImage(Picture(QSize(350, 150))));

    auto *white = new QWidget(this);
    white->setFixedHeight(150);
    white->setAutoFillBackground(true);
    QPalette whitePalette = white->palette();
    whitePalette.setColor(QPalette::Window, Qt::white);
    whitePalette.setColor(QPalette::WindowText, Qt::black);
    white->setPalette(whitePalette);
    // Page 0 is the information page and page 1 the credits box; ToggleCredits and eventFilter
    // test the current index against this order.
    FPages = new QStackedWidget(white);
    (new QVBoxLayout(white))->addWidget(FPages);
    white->layout()->setContentsMargins(0, 0, 0, 0);

    auto *info = new QWidget(FPages);
    lblName = new QLabel(QStringLiteral("Korvex"), info);
    lblName->setObjectName(QStringLiteral("lblName"));
    QFont nameFont(QStringLiteral("Arial"));
    nameFont.setPixelSize(16);
    nameFont.setBold(true);
    lblName->setFont(nameFont);
    lblVersion = new QLabel(Tr("version") + QLatin1Char(' ') + Korvex::ProgramVersion(), info);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    QFont versionFont(QStringLiteral("Arial"));
    versionFont.setPixelSize(13);
    lblVersion->setFont(versionFont);
    auto *line = new QLabel(Tr("A tabbed editor for plain text and source code"), info);
    line->setWordWrap(true);
    // Centred inside the full row: aligned in the grid instead, a wrapping label
    // keeps its narrow preferred width and breaks a line that would fit.
    line->setAlignment(Qt::AlignCenter);
    llURL = new TQNLinkLabel(QString::fromLatin1(WebAddress), TLinkStyle::lsHTTP, info);
    llURL->setObjectName(QStringLiteral("llURL"));
    llMail = new TQNLinkLabel(QString::fromLatin1(MailAddress), TLinkStyle::lsSimple, info);
    llMail->setObjectName(QStringLiteral("llMail"));
    // Only the mail link gets a handler here, so that its message carries a subject built from the
    // name and version labels.
    connect(llMail, &TQNLinkLabel::clicked, this, &TdlgAbout::mailClicked);
    auto *infoLayout = new QGridLayout(info);
    infoLayout->addWidget(lblName, 0, 0, 1, 2, Qt::AlignHCenter);
    infoLayout->addWidget(lblVersion, 1, 0, 1, 2, Qt::AlignHCenter);
    infoLayout->addWidget(line, 2, 0, 1, 2);
    infoLayout->addWidget(new QLabel(QStringLiteral("URL:"), info), 3, 0, Qt::AlignRight);
    infoLayout->addWidget(llURL, 3, 1);
    infoLayout->addWidget(new QLabel(QStringLiteral("mailto:"), info), 4, 0, Qt::AlignRight);
    infoLayout->addWidget(llMail, 4, 1);
    // Only the link column stretches, so the caption column stays as narrow as its labels.
    infoLayout->setColumnStretch(1, 1);
    FPages->addWidget(info);

    pbCredits = new TCreditsBox(FPages, &FCredits, &FScrollPos);
    pbCredits->setObjectName(QStringLiteral("pbCredits"));
    // The dialog watches the box's mouse presses and releases to pause and resume the scroll.
    pbCredits->installEventFilter(this);
    FPages->addWidget(pbCredits);

    bnCredits = new QPushButton(Tr("&Credits"), this);
    bnCredits->setObjectName(QStringLiteral("bnCredits"));
    bnCredits->setDefault(true);
    auto *ok = new QPushButton(Tr("&OK"), this);
    ok->setObjectName(QStringLiteral("bnOK"));
    connect(bnCredits, &QPushButton::clicked, this, &TdlgAbout::ToggleCredits);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bnCredits);
    buttons->addWidget(ok);
    buttons->setContentsMargins(8, 0, 8, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);
    layout->addWidget(picture);
    layout->addWidget(white);
    // The stretch takes any height left over, keeping the buttons at the bottom edge.
    layout->addStretch();
    layout->addLayout(buttons);

    FTimer = new QTimer(this);
    FTimer->setInterval(25);
    connect(FTimer, &QTimer::timeout, this, &TdlgAbout::Tick);

    QFont base = font();
    base.setPointSize(10);
    // Rendered once, at the dialog's width and a 10-point base font; Tick and the paint box only
    // move and draw this image.
    FCredits = RenderCredits(Tr(AboutText), 350, base);
    FPages->setCurrentIndex(0);
}

// Fills a diagonal gradient, draws a sheet with a folded top-right corner and seven coloured
// lines, then the title and a motto to its right; the shapes sit at fixed coordinates and only the
// widths of the text rectangles follow the size.
QImage TdlgAbout::Picture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(0x1d, 0x3b, 0x5a));
    sky.setColorAt(1, QColor(0x3f, 0x8f, 0x9f));
    painter.fillRect(image.rect(), sky);
    // A sheet of text with a folded corner, its lines drawn in three colours.
    const QRectF sheet(30, 22, 82, 106);
    QPainterPath page;
    page.moveTo(sheet.topLeft());
    page.lineTo(sheet.right() - 20, sheet.top());
    page.lineTo(sheet.right(), sheet.top() + 20);
    page.lineTo(sheet.bottomRight());
    page.lineTo(sheet.bottomLeft());
    page.closeSubpath();
    painter.setPen(QPen(QColor(0x10, 0x20, 0x30), 2));
    painter.setBrush(QColor(0xf7, 0xf4, 0xea));
    painter.drawPath(page);
    painter.setBrush(QColor(0xd8, 0xd2, 0xc0));
    // The fold: the triangle cut from the corner, 20 pixels along each side, in a darker shade
    // than the sheet.
    painter.drawPolygon(QPolygonF({QPointF(sheet.right() - 20, sheet.top()),
                                   QPointF(sheet.right() - 20, sheet.top() + 20),
                                   QPointF(sheet.right(), sheet.top() + 20)}));
    const QColor ink[] = {QColor(0xc0, 0x39, 0x2b), QColor(0x27, 0x60, 0x9e), QColor(0x2e, 0x8b, 0x57)};
    for (int i = 0; i < 7; ++i) {
        painter.setPen(QPen(ink[i % 3], 4, Qt::SolidLine, Qt::RoundCap));
        // Lines run 10 pixels apart from 34 below the sheet's top; every third line, starting with
        // the second, is indented further.
        const qreal y = sheet.top() + 34 + i * 10;
        const qreal indent = (i % 3 == 1) ? 18 : 10;
        // The right end pulls back by 12 plus (i*7)%25, giving 12, 19, 26, 33, 15 for i from 0 to
        // 4, so the lines look ragged.
        painter.drawLine(QPointF(sheet.left() + indent, y), QPointF(sheet.right() - 12 - (i * 7) % 25, y));
    }
    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(44);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(130, 30, size.width() - 140, 60), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Korvex"));
    QFont motto(QStringLiteral("Arial"));
    motto.setPixelSize(14);
    painter.setFont(motto);
    painter.setPen(QColor(0xdd, 0xee, 0xf4));
    painter.drawText(QRectF(132, 88, size.width() - 142, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     QStringLiteral("text \u00b7 code \u00b7 \u0442\u0435\u043a\u0441\u0442"));
    return image;
}

QImage TdlgAbout::RenderCredits(const QString &text, int width, const QFont &base)
{
    struct TLine {
        QString text;
        QFont font;
        int height;
    };
    QList<TLine> lines;
    int total = 0;
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    // Each line is measured first, so the image can be sized before anything is drawn on it.
    for (QString line : text.split(QLatin1Char('\n'))) {
        QFont font = base;
        // Markers match in any case and only at the start; just the first one is stripped, so a
        // second marker stays as text.
        if (line.startsWith(QLatin1String("<H>"), Qt::CaseInsensitive)) {
            line.remove(0, 3);
            font.setBold(true);
            font.setPointSizeF(base.pointSizeF() + 3);
        } else if (line.startsWith(QLatin1String("<B>"), Qt::CaseInsensitive)) {
            line.remove(0, 3);
            font.setBold(true);
        } else if (line.startsWith(QLatin1String("<I>"), Qt::CaseInsensitive)) {
            line.remove(0, 3);
            font.setItalic(true);
        }
        const QFontMetrics metrics(font);
        const int height =
            metrics.boundingRect(QRect(0, 0, width, 100000), flags, line.isEmpty() ? QStringLiteral("^_") : line)
                .height();
        lines << TLine{line, font, height};
        total += height + 1;
    }
    // qMax keeps the image at least one pixel high.
    QImage image(width, qMax(total, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    int top = 0;
    for (const TLine &line : std::as_const(lines)) {
        painter.setFont(line.font);
        // Drawn with the same width and flags it was measured with, so wrapped lines fit their
        // measured height.
        painter.drawText(QRect(0, top, width, line.height), flags, line.text);
        top += line.height;
    }
    return image;
}

bool TdlgAbout::IsScrolling() const { return FTimer->isActive(); }

void TdlgAbout::ToggleCredits()
{
    if (FPages->currentIndex() == 0) {
        FPages->setCurrentIndex(1);
        bnCredits->setText(Tr("About"));
        // Starting at the box's height puts the credits just below the visible area, so they
        // scroll in from the bottom.
        FScrollPos = pbCredits->height();
        pbCredits->update();
        FTimer->start();
    } else {
        FPages->setCurrentIndex(0);
        bnCredits->setText(Tr("&Credits"));
        FTimer->stop();
    }
}

void TdlgAbout::Tick()
{
    // One pixel per tick; once the position reaches minus the image height the last line has left
    // the top and the credits restart at the bottom: with a box 150 high and credits 300 high one
    // pass takes 450 ticks, about 11 seconds.
    --FScrollPos;
    if (FScrollPos <= -FCredits.height())
        FScrollPos = pbCredits->height();
    pbCredits->update();
}

bool TdlgAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pbCredits) {
        // Holding the mouse button pauses the scroll; release restarts the timer only while the
        // credits page is current.
        if (event->type() == QEvent::MouseButtonPress)
            FTimer->stop();
        else if (event->type() == QEvent::MouseButtonRelease && FPages->currentIndex() == 1)
            FTimer->start();
    }
    // Every event is passed on; the filter only watches.
    return QDialog::eventFilter(watched, event);
}

void TdlgAbout::mailClicked()
{
    // The subject is the name label, a space and the version label, which already holds the
    // translated word for version before the number.
    const QByteArray url = Korvex::TMailLink::ForSubject(llMail->text(), lblName->text() + QLatin1Char(' ')
                                                                              + lblVersion->text());
    TQNLinkLabel::OpenUrl(QUrl::fromEncoded(url, QUrl::StrictMode));
}
