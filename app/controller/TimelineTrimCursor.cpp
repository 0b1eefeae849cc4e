/*
 * Builds the picture in two passes over the same bar and arrow, wide white strokes first and the
 * dark shapes on top, so that a white rim is left around them.
 */
#include "controller/TimelineTrimCursor.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWidth = 22;
constexpr int kMinHeight = 18;
constexpr int kMaxHeight = 160;
const QColor kInk(20, 20, 20);

struct Geometry
{
    double barX;
    double tipX;
    double baseX;
};

} // namespace

QCursor timelineTrimCursor(int side, int height)
{
    const int h = std::clamp(height, kMinHeight, kMaxHeight);
    const Geometry g = side < 0 ? Geometry{14.0, 20.0, 15.0} : Geometry{7.0, 2.0, 6.0};
    const double midY = h / 2.0;
    // The arrow grows with the height only in the middle range: 40 pixels give 7.2, while 18 gives
    // the lower limit 5 and 160 the upper limit 9.
    const double halfArrow = std::clamp(0.18 * h, 5.0, 9.0);
    const QLineF bar(g.barX, 1.0, g.barX, h - 2.0);
    const QPolygonF arrow({QPointF(g.tipX, midY), QPointF(g.baseX, midY - halfArrow),
                           QPointF(g.baseX, midY + halfArrow)});

    QPixmap picture(kWidth, h);
    picture.fill(Qt::transparent);
    {
        // The painter's block ends before the pixmap is used for the cursor, so painting is
        // finished by then.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawLine(bar);
        painter.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::white);
        painter.drawPolygon(arrow);
        // 1.5 over the white 3.2 leaves 0.85 pixels of white on each side of the bar.
        painter.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawLine(bar);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kInk);
        painter.drawPolygon(arrow);
    }
    return QCursor(picture, int(g.barX), int(std::lround(midY)));
}
