#include "look/mascot_drawing.h"

#include <QPainter>
#include <QPen>

namespace look {

namespace {

void fill(QPainter &painter, const QPainterPath &shape, QColor colour)
{
    painter.fillPath(shape, colour);
}

// Every stroke of the mascot has rounded joins and caps.
void stroke(
    QPainter &painter, const QPainterPath &shape, double width, QColor colour = NimboDrawing::ink.at(1))
{
    painter.strokePath(shape, QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

QPainterPath ellipse(double x, double y, double width, double height)
{
    QPainterPath shape;
    shape.addEllipse(QRectF(x, y, width, height));
    return shape;
}

void strokeEach(QPainter &painter, std::initializer_list<const char16_t *> paths, double width)
{
    for (const char16_t *text : paths)
        stroke(painter, NimboDrawing::path(QString::fromUtf16(text)), width);
}

void drawLeaf(QPainter &painter)
{
    painter.save();
    painter.translate(104, 48);
    painter.rotate(-32);
    const QPainterPath leaf
        = NimboDrawing::path(QStringLiteral("M0 0 C12 -15 36 -14 48 0 C36 14 12 15 0 0 Z"));
    fill(painter, leaf, NimboDrawing::matcha.at(1));
    stroke(painter, leaf, 5);
    stroke(painter, NimboDrawing::path(QStringLiteral("M8 0 L38 0")), 3, NimboDrawing::ink.at(0.45));
    painter.restore();
}

void drawOpenEyes(QPainter &painter, bool blink)
{
    if (blink) {
        strokeEach(painter, {u"M71 115 Q78 119 85 115", u"M115 115 Q122 119 129 115"}, 5);
        return;
    }
    fill(painter, ellipse(71.5, 105.5, 13, 17), NimboDrawing::ink.at(1));
    fill(painter, ellipse(115.5, 105.5, 13, 17), NimboDrawing::ink.at(1));
    fill(painter, ellipse(78.1, 107.6, 4.8, 4.8), Qt::white);
    fill(painter, ellipse(122.1, 107.6, 4.8, 4.8), Qt::white);
}

void drawWorried(QPainter &painter)
{
    strokeEach(painter, {u"M66 102 L86 96", u"M134 102 L114 96"}, 5);
    strokeEach(painter, {u"M89 135 Q94.5 129 100 135 Q105.5 141 111 135"}, 5);
    const QPainterPath sweat = NimboDrawing::path(
        QStringLiteral("M160 78 C164 87 168 92 168 98 A8 8 0 0 1 152 98 C152 92 156 87 160 78 Z"));
    fill(painter, sweat, NimboDrawing::drop.at(1));
    stroke(painter, sweat, 4);
}

void drawStars(QPainter &painter)
{
    struct Spot {
        double x, y, scale;
    };
    const QPainterPath star = NimboDrawing::path(
        QStringLiteral("M0 -13 Q2.5 -2.5 13 0 Q2.5 2.5 0 13 Q-2.5 2.5 -13 0 Q-2.5 -2.5 0 -13 Z"));
    for (const Spot spot : {Spot{34, 62, 1.0}, Spot{174, 96, 0.7}, Spot{22, 112, 0.5}}) {
        painter.save();
        painter.translate(spot.x, spot.y);
        painter.scale(spot.scale, spot.scale);
        fill(painter, star, NimboDrawing::star.at(1));
        stroke(painter, star, 3); // in the scaled space: smaller stars get thinner lines
        painter.restore();
    }
}

void drawProud(QPainter &painter)
{
    strokeEach(painter, {u"M69 117 Q78 105 87 117", u"M113 117 Q122 105 131 117"}, 5);
    const QPainterPath mouth = NimboDrawing::path(QStringLiteral("M88 127 Q100 147 112 127 Z"));
    fill(painter, mouth, NimboDrawing::ink.at(1));
    stroke(painter, mouth, 5);
    fill(painter, NimboDrawing::path(QStringLiteral("M94 136 Q100 142 106 136 Q100 132 94 136 Z")),
        NimboDrawing::cheek.at(1));
    drawStars(painter);
}

void drawFace(QPainter &painter, NimboMood mood, bool blink)
{
    switch (mood) {
    case NimboMood::content:
        drawOpenEyes(painter, blink);
        strokeEach(painter, {u"M91 129 Q100 138 109 129"}, 5);
        break;
    case NimboMood::inquiet:
        drawOpenEyes(painter, blink);
        drawWorried(painter);
        break;
    case NimboMood::endormi: // asleep: the eyes are closed anyway, blinking changes nothing
        strokeEach(painter, {u"M69 114 Q78 121 87 114", u"M113 114 Q122 121 131 114"}, 5);
        fill(painter, ellipse(95.5, 128.5, 9, 11), NimboDrawing::ink.at(1));
        break;
    case NimboMood::fier:
        drawProud(painter);
        break;
    }
}

// Everything but the face: shadow, body, shade, highlight, leaf and cheeks.
void drawBody(QPainter &painter)
{
    fill(painter, ellipse(38, 175, 124, 14), NimboDrawing::ink.at(0.12)); // ground shadow

    const QPainterPath body = NimboDrawing::path(NimboDrawing::bodyOutline);
    fill(painter, body, NimboDrawing::nimbo.at(1));
    stroke(painter, body, 6);

    fill(painter,
        NimboDrawing::path(QStringLiteral("M24 140 C36 160 66 167 100 167 C134 167 164 160 176 140 "
                                          "C164 152 134 157 100 157 C66 157 36 152 24 140 Z")),
        NimboDrawing::ink.at(0.06)); // lower shade
    stroke(painter, NimboDrawing::path(QStringLiteral("M44 96 C50 78 64 64 82 58")), 7,
        QColor::fromRgbF(1, 1, 1, 0.9)); // highlight

    drawLeaf(painter);

    fill(painter, ellipse(51, 124, 22, 14), NimboDrawing::cheek.at(0.9));
    fill(painter, ellipse(127, 124, 22, 14), NimboDrawing::cheek.at(0.9));
}

} // namespace

void NimboDrawing::draw(QPainter &painter, NimboMood mood, bool blink)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawBody(painter);
    drawFace(painter, mood, blink);
    painter.restore();
}

void NimboDrawing::drawWithoutMouth(QPainter &painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawBody(painter);
    drawOpenEyes(painter, false);
    painter.restore();
}

void NimboDrawing::drawSilhouette(QPainter &painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path(bodyOutline), Qt::black);

    // What is filled now becomes transparent: the eyes and a five-bar sound wave for a mouth.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    QPainterPath holes;
    holes.addEllipse(QRectF(68, 101, 20, 26));
    holes.addEllipse(QRectF(112, 101, 20, 26));
    for (const QRectF &bar : {QRectF(79.5, 143, 5, 10), QRectF(88.5, 139, 5, 18), QRectF(97.5, 135, 5, 26),
             QRectF(106.5, 139, 5, 18), QRectF(115.5, 143, 5, 10)})
        holes.addRect(bar);
    painter.fillPath(holes, Qt::black);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.restore();
}

} // namespace look
