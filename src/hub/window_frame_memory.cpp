#include "hub/window_frame_memory.h"

#include "store/defaults.h"
#include "store/prefs.h"

#include <QStringList>

#include <algorithm>

namespace hub {

std::optional<QRect> WindowFrameMemory::saved(const QString &name)
{
    const std::optional<QString> text = Prefs::standard().text(name);
    if (!text)
        return std::nullopt;
    const QStringList parts = text->split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    int numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return std::nullopt;
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

void WindowFrameMemory::save(const QString &name, const QRect &frame)
{
    if (!frame.isValid())
        return;
    const QString text = QString::number(frame.x()) + QLatin1Char(' ') + QString::number(frame.y())
        + QLatin1Char(' ') + QString::number(frame.width()) + QLatin1Char(' ')
        + QString::number(frame.height());
    if (Prefs::standard().text(name) != text)
        Prefs::standard().setValue(name, text);
}

namespace {

// Sizes and positions as read from the file may be anywhere in int's range: the arithmetic
// is done in 64 bits so that no sum overflows.
qint64 overlap(const QRect &frame, const QRect &screen)
{
    const qint64 width
        = std::min<qint64>(qint64(frame.x()) + frame.width(), qint64(screen.x()) + screen.width())
        - std::max<qint64>(frame.x(), screen.x());
    const qint64 height
        = std::min<qint64>(qint64(frame.y()) + frame.height(), qint64(screen.y()) + screen.height())
        - std::max<qint64>(frame.y(), screen.y());
    return width > 0 && height > 0 ? width * height : 0;
}

// How far the frame's centre is from the screen's, squared (in doubles: the distance of two
// far-off int positions squared does not fit 64 bits).
double distance(const QRect &frame, const QRect &screen)
{
    const double dx = (double(frame.x()) + frame.width() / 2.0) - (double(screen.x()) + screen.width() / 2.0);
    const double dy
        = (double(frame.y()) + frame.height() / 2.0) - (double(screen.y()) + screen.height() / 2.0);
    return dx * dx + dy * dy;
}

int within(qint64 start, qint64 length, const QRect &screen, bool horizontal)
{
    const qint64 low = horizontal ? screen.x() : screen.y();
    const qint64 room = horizontal ? screen.width() : screen.height();
    return int(std::clamp(start, low, low + room - length));
}

} // namespace

std::optional<QRect> WindowFrameMemory::restorable(const QString &name, const QList<QRect> &screens)
{
    const std::optional<QRect> frame = saved(name);
    if (!frame || screens.isEmpty())
        return std::nullopt;
    // The screen it shows most on, else the nearest one: a screen unplugged since, or a
    // frame edited by hand, brings the window back where the user can reach it.
    const QRect *home = nullptr;
    qint64 best = 0;
    for (const QRect &screen : screens) {
        if (const qint64 shown = overlap(*frame, screen); shown > best) {
            best = shown;
            home = &screen;
        }
    }
    if (!home) {
        home = &screens.first();
        for (const QRect &screen : screens) {
            if (distance(*frame, screen) < distance(*frame, *home))
                home = &screen;
        }
    }
    // No larger than that screen's area, and wholly on it.
    const qint64 width = std::min<qint64>(frame->width(), home->width());
    const qint64 height = std::min<qint64>(frame->height(), home->height());
    return QRect(within(frame->x(), width, *home, true), within(frame->y(), height, *home, false), int(width),
        int(height));
}

} // namespace hub
