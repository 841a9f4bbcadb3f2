/*
 * Computes where the tour overlay draws, as pure functions of the hole and the overlay size. The
 * same shapes come out as SVG path strings for QML and as a QPainterPath for hit testing.
 * TourScrimMask stores a size and a hole, and on each query tests a point against the darkened
 * area built from them.
 */
#include "pages/tour_geometry.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tour {

namespace {

QString number(double value)
{
    // Ten significant digits in general format, so 12.5 is written as "12.5" with no trailing
    // zeros.
    return QString::number(value, 'g', 10);
}

QString point(QChar command, double x, double y)
{
    return command % QLatin1Char(' ') % number(x) % QLatin1Char(' ') % number(y) % QLatin1Char(' ');
}

} // namespace

QRectF TourGeometry::hole(const QRectF &bounds)
{
    return bounds.adjusted(-4, -3, 4, 3);
}

QPointF TourGeometry::arrowOrigin(const QRectF &hole, double t)
{
    // 12 + 5 + 5·sin swings between 12 and 22; the 10 subtracted is half the 20-high arrow frame,
    // which centres the arrow on the hole.
    return {hole.right() + 12 + 5 + 5 * std::sin(4.2 * t), hole.center().y() - 10};
}

QPointF TourGeometry::bubbleOrigin(const QRectF &hole, const QSizeF &overlay, double bubbleHeight)
{
    const double centred = hole.center().y() - bubbleHeight / 2;
    // The top limit is applied first and the bottom limit last, so the bottom one wins. With an
    // overlay 300 high and a bubble 100 high, a hole centred at 20 gives 16, and one centred at
    // 290 gives min(184, 240) = 184.
    const double y = std::min(overlay.height() - bubbleHeight - 16, std::max(centred, 16.0));
    return {hole.right() + 52, y};
}

QList<QPointF> TourGeometry::arrowPoints(const QSizeF &size)
{
    const QRectF r(QPointF(0, 0), size);
    // For the 30×20 arrow the head is 13.8 wide and the shaft 7.2 high about midY 10, so the
    // points run (0,10), (13.8,0), (13.8,6.4), (30,6.4), (30,13.6), (13.8,13.6), (13.8,20).
    const double head = 0.46 * r.width();
    const double shaft = 0.36 * r.height();
    const double midY = r.center().y();
    return {
        {r.left(), midY},
        {r.left() + head, r.top()},
        {r.left() + head, midY - shaft / 2},
        {r.right(), midY - shaft / 2},
        {r.right(), midY + shaft / 2},
        {r.left() + head, midY + shaft / 2},
        {r.left() + head, r.bottom()},
    };
}

QString TourGeometry::arrowSvg(const QSizeF &size)
{
    const QList<QPointF> points = arrowPoints(size);
    QString path;
    for (qsizetype i = 0; i < points.size(); ++i)
        path += point(i == 0 ? QLatin1Char('M') : QLatin1Char('L'), points[i].x(), points[i].y());
    return path % QStringLiteral("Z");
}

QString TourGeometry::scrimSvg(const QSizeF &overlay, const QRectF &hole)
{
    const double w = overlay.width();
    const double h = overlay.height();
    // The radius is capped at half the hole's smaller side so opposite corner arcs cannot overlap;
    // a hole 20 high gets radius 10, not 12.
    const double r = std::min({holeRadius(), hole.width() / 2, hole.height() / 2});
    const QString arc
        = QStringLiteral("A ") % number(r) % QLatin1Char(' ') % number(r) % QStringLiteral(" 0 0 1 ");
    const double l = hole.left(), t = hole.top(), rt = hole.right(), b = hole.bottom();
    return point(QLatin1Char('M'), 0, 0) % point(QLatin1Char('L'), w, 0) % point(QLatin1Char('L'), w, h)
        % point(QLatin1Char('L'), 0, h) % QStringLiteral("Z ") % point(QLatin1Char('M'), l + r, t)
        % point(QLatin1Char('L'), rt - r, t) % arc % number(rt) % QLatin1Char(' ') % number(t + r)
        % QLatin1Char(' ') % point(QLatin1Char('L'), rt, b - r) % arc % number(rt - r) % QLatin1Char(' ')
        % number(b) % QLatin1Char(' ') % point(QLatin1Char('L'), l + r, b) % arc % number(l)
        % QLatin1Char(' ') % number(b - r) % QLatin1Char(' ') % point(QLatin1Char('L'), l, t + r) % arc
        % number(l + r) % QLatin1Char(' ') % number(t) % QStringLiteral(" Z");
}

QPainterPath TourGeometry::scrimArea(const QSizeF &overlay, const QRectF &hole)
{
    QPainterPath area;
    // Even-odd filling makes the hole, drawn inside the outer rectangle, an unfilled region.
    area.setFillRule(Qt::OddEvenFill);
    area.addRect(QRectF(QPointF(0, 0), overlay));
    area.addRoundedRect(hole, holeRadius(), holeRadius());
    return area;
}

void TourScrimMask::setSize(const QSizeF &size)
{
    // Equal values emit nothing, so bindings do not re-run for a no-op write.
    if (size_ == size)
        return;
    size_ = size;
    Q_EMIT changed();
}

void TourScrimMask::setHole(const QRectF &hole)
{
    if (hole_ == hole)
        return;
    hole_ = hole;
    Q_EMIT changed();
}

bool TourScrimMask::contains(const QPointF &point) const
{
    // Rebuilt on every query, so the mask always follows the current size and hole.
    return TourGeometry::scrimArea(size_, hole_).contains(point);
}

} // namespace tour
