#include "hub/window_sizes.h"

#include <algorithm>

namespace hub {

namespace {

constexpr double kMargin = 40;
constexpr double kHubMinWidth = 960;
constexpr double kHubMaxWidth = 1440;
constexpr double kHubMinHeight = 680;
constexpr double kSettingsWidth = 860;
constexpr double kSettingsMaxHeight = 820;
constexpr double kSettingsMinHeight = 620;
constexpr double kSettingsHeightWithoutScreen = 760;

} // namespace

QSizeF hubWindowSize(std::optional<QSizeF> available)
{
    double width = 0;
    if (available) {
        width = std::max(kHubMinWidth,
            std::min({available->width() - kMargin, (available->height() - kMargin) * 16 / 9, kHubMaxWidth}));
    } else {
        // What a 1440 x 810 area would give, without the lower bound.
        width = std::min((810 - kMargin) * 16 / 9, kHubMaxWidth - kMargin);
    }
    return {width, std::max(kHubMinHeight, width * 9 / 16)};
}

QSizeF settingsWindowSize(std::optional<QSizeF> available)
{
    if (!available)
        return {kSettingsWidth, kSettingsHeightWithoutScreen};
    // The upper bound first, so that a short screen still gets the lower one.
    const double height
        = std::max(std::min(available->height() - kMargin, kSettingsMaxHeight), kSettingsMinHeight);
    return {kSettingsWidth, height};
}

QRect clientOnArea(const QRect &client, const QMargins &margins, const QRect &area)
{
    const int width = std::max(1, std::min(client.width(), area.width() - margins.left() - margins.right()));
    const int height
        = std::max(1, std::min(client.height(), area.height() - margins.top() - margins.bottom()));
    const QSize frame(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
    // The lower bound last: a frame larger than the area keeps its top left corner (the title
    // bar, the window's buttons) on it.
    const int frameX
        = std::max(area.left(), std::min(client.x() - margins.left(), area.right() + 1 - frame.width()));
    const int frameY
        = std::max(area.top(), std::min(client.y() - margins.top(), area.bottom() + 1 - frame.height()));
    return {frameX + margins.left(), frameY + margins.top(), width, height};
}

} // namespace hub
