/*
 * Implements the stateless curve helpers the films share: clamped ramps, the quantised smoothstep,
 * rise-and-fall windows, truncation and grapheme counting.
 */
#include "onboarding/scene_curve.h"

#include <QTextBoundaryFinder>

#include <cmath>

namespace scene_curve {

double clamp01(double x)
{
    const double capped = std::fmin(x, 1.0);
    return capped >= 0.0 ? capped : 0.0; // NaN fails the test and gives 0
}

double ramp(double t, double a, double b)
{
    return clamp01((t - a) / (b - a));
}

double rampFor(double t, double a, double length)
{
    return clamp01((t - a) / length);
}

double eased(double x)
{
    // At x = 0.3 the curve is 0.216; times 20 that is 4.32, which rounds to 4, giving 0.2.
    return std::round(x * x * (3.0 - 2.0 * x) * 20.0) / 20.0;
}

double window(double t, double inA, double inB, double outA, double outB)
{
    return eased(ramp(t, inA, inB)) - eased(ramp(t, outA, outB));
}

int whole(double x)
{
    return static_cast<int>(std::trunc(x));
}

int characters(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // Each boundary after the start ends one grapheme; -1, when none is left, ends the loop.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace scene_curve
