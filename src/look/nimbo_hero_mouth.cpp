#include "look/nimbo_hero_mouth.h"

#include "look/mascot_drawing.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace look {

namespace {
// The outer bars are shorter: a rounded profile.
constexpr std::array<double, 5> profile{0.42, 0.68, 1.0, 0.68, 0.42};
} // namespace

QPointF heroMouthSpot(bool dark, bool drawn)
{
    if (drawn)
        return NimboDrawing::smileCentre / 200; // the drawing's grid is 200 units square
    return {0.4765, dark ? 0.5545 : 0.584};
}

QList<QRectF> heroMouthBars(qreal side, double time, double voice, QPointF spot)
{
    const double unit = side / 100;
    const double width = unit * 1.15;
    const double spacing = unit * 1.15;
    const double rowWidth = 5 * width + 4 * spacing;
    const QPointF centre = spot * side;
    QList<QRectF> bars;
    for (int i = 0; i < 5; ++i) {
        const double wave = std::sin(13 * time + 1.7 * i) * 0.45 + 0.55;
        const double height = (voice * 1.3 * wave + 0.8) * (unit * 9 * profile[size_t(i)]);
        const double x = centre.x() - rowWidth / 2 + i * (width + spacing);
        bars.append(QRectF(x, centre.y() - height / 2, width, height));
    }
    return bars;
}

QColor heroMouthColour(bool dark)
{
    const float level = dark ? 0.04f : 0.12f;
    return QColor::fromRgbF(level, level, level, 1);
}

NimboHeroMouth::NimboHeroMouth(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void NimboHeroMouth::show(double time, double voice, bool dark, QPointF spot)
{
    time_ = time;
    voice_ = voice;
    dark_ = dark;
    spot_ = spot;
    update();
}

void NimboHeroMouth::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    QPainterPath bars;
    for (const QRectF &bar : heroMouthBars(side, time_, voice_, spot_)) {
        const qreal radius = std::min(bar.width(), bar.height()) / 2;
        bars.addRoundedRect(bar, radius, radius);
    }
    painter->fillPath(bars, heroMouthColour(dark_));
}

} // namespace look
