/*
 * Draws the 16-by-16 mark pictures with QPainter instead of loading them. Every call starts from a
 * fresh transparent image and paints one shape: MarkTypeImage chooses it by mark type,
 * MarkPriorityImage by priority. The helpers blank, letterIn, disc and arrow hold the drawing that
 * several cases share. Coordinates mostly end in .5, so a one-pixel pen centred there covers
 * exactly one pixel row or column and antialiased edges stay sharp. Nothing is cached, so each
 * call paints again.
 */
#include "marks/MarkImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace Korvex {

namespace {

QImage blank()
{
    // The premultiplied ARGB format is the one QPainter draws into fastest. The transparent fill
    // lets only the painted shape show over whatever lies behind the icon.
    QImage image(MarkImageSize, MarkImageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void letterIn(QPainter &p, const QRectF &box, const QString &letter, const QColor &color)
{
    QFont font(QStringLiteral("Sans Serif"));
    // A pixel size, unlike a point size, keeps the letter at a fixed share of the 16-pixel image
    // whatever the screen's DPI setting.
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, letter);
}

void disc(QPainter &p, const QColor &fill, const QString &letter)
{
    // The outline is a darker shade of the fill: darker(140) divides the colour's value by 1.4.
    p.setPen(QPen(fill.darker(140), 1));
    p.setBrush(fill);
    // The rectangle runs from 1.5 to 14.5, so the outline lies on pixel rows and columns 1 and 14.
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    letterIn(p, QRectF(1.5, 1.5, 13, 13), letter, Qt::white);
}

void arrow(QPainter &p, qreal top, bool up, const QColor &color)
{
    // A triangle 12 pixels wide and 6 tall with its point at x 8. Pointing up, the point is at
    // top: with top 5 the shape spans y 5 to 11.
    const QPolygonF head = up ? QPolygonF{{8, top}, {14, top + 6}, {2, top + 6}}
                              : QPolygonF{{8, top + 6}, {14, top}, {2, top}};
    p.setPen(QPen(color.darker(130), 1));
    p.setBrush(color);
    p.drawPolygon(head);
}

} // namespace

QImage MarkTypeImage(TMarkType type)
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (type) {
    case TMarkType::mtBookmark: { // a ribbon with a notch
        // The notch comes from the bottom edge rising from the right corner to (8, 10.5) and
        // falling back to the left corner.
        const QPolygonF ribbon{{3.5, 1.5}, {12.5, 1.5}, {12.5, 14.5}, {8, 10.5}, {3.5, 14.5}};
        p.setPen(QPen(QColor(20, 60, 150), 1));
        p.setBrush(QColor(50, 110, 220));
        p.drawPolygon(ribbon);
        break;
    }
    case TMarkType::mtComment: { // a speech bubble
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(1.5, 2.5, 13, 9), 3, 3);
        bubble.moveTo(4, 11.5);
        bubble.lineTo(3.5, 14.5);
        bubble.lineTo(8, 11.5);
        p.setPen(QPen(QColor(150, 120, 20), 1));
        p.setBrush(QColor(255, 235, 130));
        // simplified() merges the rectangle and the tail into one outline, so the seam where they
        // overlap is not stroked.
        p.drawPath(bubble.simplified());
        p.setPen(QColor(150, 120, 20));
        p.drawLine(QPointF(4, 5.5), QPointF(12, 5.5));
        p.drawLine(QPointF(4, 8.5), QPointF(10, 8.5));
        break;
    }
    case TMarkType::mtToDo: { // a box with a tick
        p.setPen(QPen(QColor(70, 70, 70), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setPen(QPen(QColor(20, 150, 40), 2));
        p.drawPolyline(QPolygonF{{4.5, 8}, {7, 11}, {12, 4.5}});
        break;
    }
    case TMarkType::mtWarning: { // a yellow triangle with "!"
        p.setPen(QPen(QColor(160, 110, 0), 1));
        p.setBrush(QColor(255, 200, 30));
        p.drawPolygon(QPolygonF{{8, 1.5}, {15, 14.5}, {1, 14.5}});
        // The text box starts at y 4, lower than the triangle's tip, so the "!" sits in the wider
        // lower part of the triangle.
        letterIn(p, QRectF(1, 4, 14, 11), QStringLiteral("!"), Qt::black);
        break;
    }
    case TMarkType::mtInformation:
        disc(p, QColor(40, 120, 220), QStringLiteral("i"));
        break;
    case TMarkType::mtConfirmation:
        disc(p, QColor(40, 160, 70), QStringLiteral("?"));
        break;
    case TMarkType::mtError:
        disc(p, QColor(210, 40, 40), QStringLiteral("x"));
        break;
    case TMarkType::mtBug: { // a beetle: body, head, legs
        p.setPen(QPen(QColor(60, 30, 10), 1));
        // The legs are drawn first and the body over them, so only their ends show on each side.
        for (qreal y : {6.0, 9.0, 12.0}) {
            p.drawLine(QPointF(2, y), QPointF(14, y));
        }
        p.setBrush(QColor(150, 70, 20));
        p.drawEllipse(QRectF(4.5, 4.5, 7, 10));
        p.setBrush(QColor(60, 30, 10));
        p.drawEllipse(QRectF(6, 1.5, 4, 4));
        // Drawn in the head's colour, the line runs from below the head down the length of the
        // body.
        p.drawLine(QPointF(8, 5), QPointF(8, 14));
        break;
    }
    case TMarkType::mtCommand: { // a console prompt
        p.setPen(QPen(QColor(30, 30, 30), 1));
        p.setBrush(QColor(50, 50, 60));
        p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
        p.setPen(QPen(QColor(120, 255, 120), 1.5));
        p.drawPolyline(QPolygonF{{4, 5.5}, {7, 8}, {4, 10.5}});
        p.drawLine(QPointF(8, 11), QPointF(12, 11));
        break;
    }
    }
    return image;
}

QImage MarkPriorityImage(TMarkPriority priority)
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (priority) {
    case TMarkPriority::mpDone:
        p.setPen(QPen(QColor(110, 110, 110), 2.5));
        // A wide grey tick, with no brush because a polyline is not filled.
        p.drawPolyline(QPolygonF{{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}});
        break;
    case TMarkPriority::mpLow:
        arrow(p, 5, false, QColor(60, 130, 220));
        break;
    case TMarkPriority::mpNormal:
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(QColor(170, 170, 170));
        p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
        break;
    case TMarkPriority::mpHigh:
        arrow(p, 5, true, QColor(240, 140, 20));
        break;
    case TMarkPriority::mpHighest:
        // Two stacked arrows, at y 1.5 to 7.5 and 8.5 to 14.5, fill the height that a single arrow
        // fills only in part.
        arrow(p, 1.5, true, QColor(220, 30, 30));
        arrow(p, 8.5, true, QColor(220, 30, 30));
        break;
    }
    return image;
}

} // namespace Korvex
