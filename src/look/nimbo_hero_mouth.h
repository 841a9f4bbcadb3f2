#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>

namespace look {

// Where the talking mouth's row is centred, as fractions of the mascot's square: the mouth
// spot of the prepared night or day picture, or, over the vector mascot (`drawn`), the place
// of its smile, which it then replaces.
QPointF heroMouthSpot(bool dark, bool drawn);
// The hero mascot's talking mouth: five capsule bars in a row whose heights wave with time
// and grow with the voice. `side` is the mascot's square, `time` seconds on any steady clock,
// `voice` the voice level already floored (0.08 to 1), `spot` from heroMouthSpot().
// Rectangles in the square's coordinates.
QList<QRectF> heroMouthBars(qreal side, double time, double voice, QPointF spot);
// A near-black grey, a little lighter on the day picture.
QColor heroMouthColour(bool dark);

class NimboHeroMouth : public QQuickPaintedItem {
    Q_OBJECT
public:
    explicit NimboHeroMouth(QQuickItem *parent = nullptr);

    void show(double time, double voice, bool dark, QPointF spot);
    void paint(QPainter *painter) override;

private:
    double time_ = 0;
    double voice_ = 0.08;
    bool dark_ = false;
    QPointF spot_;
};

} // namespace look
