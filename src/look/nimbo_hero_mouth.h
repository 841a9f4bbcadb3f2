#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QRectF>

namespace look {

// The hero mascot's talking mouth: five capsule bars in a row whose heights wave with time
// and grow with the voice. `side` is the mascot's square, `time` seconds on any steady clock,
// `voice` the voice level already floored (0.08 to 1). Rectangles in the square's coordinates.
QList<QRectF> heroMouthBars(qreal side, double time, double voice, bool dark);
// A near-black grey, a little lighter on the day picture.
QColor heroMouthColour(bool dark);

class NimboHeroMouth : public QQuickPaintedItem {
    Q_OBJECT
public:
    explicit NimboHeroMouth(QQuickItem *parent = nullptr);

    void show(double time, double voice, bool dark);
    void paint(QPainter *painter) override;

private:
    double time_ = 0;
    double voice_ = 0.08;
    bool dark_ = false;
};

} // namespace look
