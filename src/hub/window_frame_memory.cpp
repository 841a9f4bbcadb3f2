#include "hub/window_frame_memory.h"

#include "store/defaults.h"
#include "store/prefs.h"

#include <QStringList>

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

std::optional<QRect> WindowFrameMemory::restorable(const QString &name, const QList<QRect> &screens)
{
    const std::optional<QRect> frame = saved(name);
    if (!frame)
        return std::nullopt;
    for (const QRect &screen : screens) {
        if (screen.intersects(*frame))
            return frame;
    }
    return std::nullopt;
}

} // namespace hub
