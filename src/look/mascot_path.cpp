// The compact path strings of the mascot: a small subset of the SVG path syntax read the
// same forgiving way everywhere (a bad number is 0, an unknown command is skipped).
#include "look/mascot_drawing.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <cmath>
#include <numbers>
#include <variant>

namespace look {

namespace {

using Token = std::variant<QChar, double>;

double readNumber(const QString &text)
{
    // Tabs and line breaks stay inside a number token and spoil it, as any other stray
    // character does; QString::toDouble alone would trim them.
    for (const QChar c : text) {
        if (c.isSpace())
            return 0;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

QList<Token> tokenise(const QString &text)
{
    QList<Token> tokens;
    QString buffer;
    const auto flush = [&] {
        if (!buffer.isEmpty())
            tokens.append(readNumber(buffer));
        buffer.clear();
    };
    for (const QChar c : text) {
        if (c.isLetter()) {
            flush();
            tokens.append(c);
        } else if (c == u' ' || c == u',') {
            flush();
        } else if (c == u'-') {
            flush();
            buffer = c;
        } else {
            buffer.append(c);
        }
    }
    flush();
    return tokens;
}

// SVG end-point arc of a circle (no rotation), appended with the grid's angles: 0 along +x
// and π/2 along +y. Qt measures arc angles in degrees counter-clockwise on screen, that is
// toward -y on this y-down grid, hence the negated angles below.
void appendArc(QPainterPath &path, QPointF to, double radius, bool largeArc, bool sweep)
{
    const QPointF from = path.currentPosition();
    const double dx = (from.x() - to.x()) / 2;
    const double dy = (from.y() - to.y()) / 2;
    if (radius <= 0 || (dx == 0 && dy == 0)) {
        // A zero radius is a straight segment, as in SVG; coinciding ends draw nothing.
        if (radius <= 0)
            path.lineTo(to);
        return;
    }
    double r = radius;
    const double lambda = (dx * dx + dy * dy) / (r * r);
    if (lambda > 1)
        r *= std::sqrt(lambda);
    const double r2 = r * r;
    const double d = r2 * dy * dy + r2 * dx * dx;
    double c = d > 0 ? std::sqrt(std::max(0.0, (r2 * r2 - r2 * dy * dy - r2 * dx * dx) / d)) : 0;
    if (largeArc == sweep)
        c = -c;
    const QPointF centre((to.x() + from.x()) / 2 + c * dy, (to.y() + from.y()) / 2 - c * dx);
    const double start = std::atan2(from.y() - centre.y(), from.x() - centre.x());
    double delta = std::atan2(to.y() - centre.y(), to.x() - centre.x()) - start;
    if (sweep && delta < 0)
        delta += 2 * std::numbers::pi;
    else if (!sweep && delta > 0)
        delta -= 2 * std::numbers::pi;
    const QRectF circle(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    constexpr double toDegrees = 180 / std::numbers::pi;
    path.arcTo(circle, -start * toDegrees, -delta * toDegrees);
}

int operandCount(QChar command)
{
    switch (command.unicode()) {
    case u'M':
    case u'L':
        return 2;
    case u'Q':
        return 4;
    case u'C':
        return 6;
    case u'A':
        return 7;
    default:
        return 0; // Z and unknown commands take no numbers: strays are skipped one by one
    }
}

} // namespace

const QString NimboDrawing::bodyOutline = QStringLiteral(
    "M100 42 C153 42 184 82 184 125 C184 163 150 175 100 175 C50 175 16 163 16 125 C16 82 47 42 100 42 Z");

QPainterPath NimboDrawing::path(const QString &text)
{
    const QList<Token> tokens = tokenise(text);
    QPainterPath path;
    QChar command = u'M';
    qsizetype i = 0;
    while (i < tokens.size()) {
        if (const QChar *letter = std::get_if<QChar>(&tokens[i])) {
            command = *letter;
            ++i;
            if (command == u'Z')
                path.closeSubpath();
            else if (operandCount(command) == 0)
                ++i; // an unknown command swallows the token after it
            continue;
        }
        const int count = operandCount(command);
        if (count == 0) {
            ++i;
            continue;
        }
        double n[7] = {};
        qsizetype read = 0;
        while (read < count && i + read < tokens.size() && std::holds_alternative<double>(tokens[i + read])) {
            n[read] = std::get<double>(tokens[i + read]);
            ++read;
        }
        i += read;
        if (read < count) {
            // A group cut short by the end of the string or by the next command is dropped.
            if (i >= tokens.size())
                break;
            continue;
        }
        switch (command.unicode()) {
        case u'M':
            path.moveTo(n[0], n[1]);
            command = u'L';
            break;
        case u'L':
            path.lineTo(n[0], n[1]);
            break;
        case u'Q':
            path.quadTo(n[0], n[1], n[2], n[3]);
            break;
        case u'C':
            path.cubicTo(n[0], n[1], n[2], n[3], n[4], n[5]);
            break;
        case u'A':
            appendArc(path, QPointF(n[5], n[6]), n[0], n[3] != 0, n[4] != 0);
            break;
        default:
            break;
        }
    }
    // The mascot's shapes are filled by the non-zero rule. (Setting it on an empty path would
    // give that path a stray move to the origin.)
    if (path.elementCount() > 0)
        path.setFillRule(Qt::WindingFill);
    return path;
}

} // namespace look
