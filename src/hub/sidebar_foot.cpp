#include "hub/sidebar_foot.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hub {

double SidebarFoot::textCap(double room, const QList<double> &wanted, double line)
{
    QList<double> heights = wanted;
    std::sort(heights.begin(), heights.end());
    double left = room;
    qsizetype uncut = heights.size();
    // The shorter texts keep their height while what is left, shared among the others, is
    // more than it; the first that would not keep it starts the cut ones.
    for (double height : std::as_const(heights)) {
        if (height * double(uncut) > left) {
            const double share = left / double(uncut);
            return line > 0 ? std::max(1.0, std::floor(share / line)) * line : share;
        }
        left -= height;
        --uncut;
    }
    return std::numeric_limits<double>::infinity();
}

} // namespace hub
