/*
 * Draws the program's pictures at run time. Each function paints on a fresh transparent pixmap
 * with antialiasing and returns it, and the two share no state. productMark scales every shape
 * from the height and adds the name and tagline only on a wide canvas. confirmationMark draws a
 * white drum outline on an orange disc.
 */
#include "Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Artwork {

QPixmap productMark(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The badge is a square of 0.9h inset by 0.05h. With h = 100 it sits at (5, 5), 90 wide, with
    // corner radius 16.2.
    const qreal h = size.height();
    const qreal side = h * 0.9;
    const QRectF badge(h * 0.05, h * 0.05, side, side);
    QLinearGradient gradient(badge.topLeft(), badge.bottomRight());
    gradient.setColorAt(0, QColor(38, 110, 190));
    gradient.setColorAt(1, QColor(16, 52, 104));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(badge, side * 0.18, side * 0.18);
    // A stylised "M" made of two till-receipt strips.
    QPainterPath m;
    const qreal x = badge.left(), y = badge.top(), s = side;
    // The points are fractions of the badge side. For side 90 at x = 5 the stroke starts at (23,
    // 75.2), rises to (23, 26.6) and dips to (50, 55.4).
    m.moveTo(x + s * 0.2, y + s * 0.78);
    m.lineTo(x + s * 0.2, y + s * 0.24);
    m.lineTo(x + s * 0.5, y + s * 0.56);
    m.lineTo(x + s * 0.8, y + s * 0.24);
    m.lineTo(x + s * 0.8, y + s * 0.78);
    p.setPen(QPen(QColor(245, 248, 252), s * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(m);
    // The text needs a width over 1.6 times the height, for example over 160 for a height of 100,
    // so square calls get the badge alone.
    if (size.width() > size.height() * 1.6) {
        QFont font(QStringLiteral("Carlito"));
        font.setPixelSize(int(h * 0.42));
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(24, 58, 110));
        // The text starts at 1.1h, clear of the badge's right edge at 0.95h. The title is
        // bottom-aligned in the top 0.62h and the tagline starts just below it at 0.64h.
        const QRectF text(h * 1.1, 0, size.width() - h * 1.1, h * 0.62);
        p.drawText(text, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Marqueta"));
        font.setPixelSize(int(h * 0.2));
        font.setBold(false);
        p.setFont(font);
        p.setPen(QColor(90, 105, 125));
        p.drawText(QRectF(h * 1.12, h * 0.64, size.width() - h * 1.1, h * 0.3), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("Point of Sale System"));
    }
    return pixmap;
}

QPixmap confirmationMark(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 150, 30));
    // The 2-pixel inset keeps the antialiased edge inside the pixmap.
    p.drawEllipse(QRectF(2, 2, side - 4, side - 4));
    p.setPen(QPen(Qt::white, side * 0.1, Qt::SolidLine, Qt::RoundCap));
    // A database drum.
    const qreal w = side * 0.46, x = (side - w) / 2, top = side * 0.26, bottom = side * 0.72;
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(x, top - side * 0.06, w, side * 0.12));
    p.drawLine(QPointF(x, top), QPointF(x, bottom));
    p.drawLine(QPointF(x + w, top), QPointF(x + w, bottom));
    // Qt angles are in sixteenths of a degree: starting at 180° and sweeping 180° draws only the
    // lower half, the drum's front bottom rim.
    p.drawArc(QRectF(x, bottom - side * 0.06, w, side * 0.12), 180 * 16, 180 * 16);
    return pixmap;
}

} // namespace Artwork
