#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QPainterPath;

namespace tour {

// Where the tour overlay draws: the hole around the marked control, the bobbing arrow to
// its right and the bubble beside it. In QML the singleton `TourGeometry`; all rectangles
// are in the overlay's own coordinates.
class TourGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double holeRadius READ holeRadius CONSTANT)
    Q_PROPERTY(QSizeF arrowSize READ arrowSize CONSTANT)
public:
    using QObject::QObject;

    static double holeRadius() { return 12; }
    static QSizeF arrowSize() { return {30, 20}; }

    // The control's bounds grown by 4 on the left and right and by 3 above and below.
    Q_INVOKABLE static QRectF hole(const QRectF &bounds);
    // The arrow frame's top-left corner at time `t` (seconds): its tip swings between 12 and
    // 22 right of the hole, period 2π / 4.2 s, vertically centred on the hole.
    Q_INVOKABLE static QPointF arrowOrigin(const QRectF &hole, double t);
    // The bubble's top-left corner: 52 right of the hole, centred on it, kept 16 from the top
    // and 16 from the bottom, the bottom limit winning when the overlay is too short.
    Q_INVOKABLE static QPointF bubbleOrigin(const QRectF &hole, const QSizeF &overlay, double bubbleHeight);

    // The left-pointing arrow in a rectangle of `size`: tip, head corners, shaft; closed.
    static QList<QPointF> arrowPoints(const QSizeF &size);
    // The same as an SVG path ("M … L … Z"), for a QML ShapePath.
    Q_INVOKABLE static QString arrowSvg(const QSizeF &size);
    // The overlay's whole rectangle and the rounded hole, to fill under the even-odd rule.
    Q_INVOKABLE static QString scrimSvg(const QSizeF &overlay, const QRectF &hole);
    // The darkened area: inside the overlay and outside the rounded hole.
    static QPainterPath scrimArea(const QSizeF &overlay, const QRectF &hole);
};

// The part of the overlay that swallows clicks: the darkened area only, so a click inside
// the hole reaches the control beneath. Used as a MouseArea's containmentMask.
class TourScrimMask : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSizeF size READ size WRITE setSize NOTIFY changed)
    Q_PROPERTY(QRectF hole READ hole WRITE setHole NOTIFY changed)
public:
    using QObject::QObject;

    QSizeF size() const { return size_; }
    void setSize(const QSizeF &size);
    QRectF hole() const { return hole_; }
    void setHole(const QRectF &hole);

    Q_INVOKABLE bool contains(const QPointF &point) const;

Q_SIGNALS:
    void changed();

private:
    QSizeF size_;
    QRectF hole_;
};

} // namespace tour
