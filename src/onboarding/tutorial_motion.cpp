/*
 * Pure curves for the mascot's motion, each a function of time alone. loop() folds time into a
 * cycle for the periodic ones, and TutorialMotion turns a null or non-numeric QML jumpAt into no
 * celebration before calling hop().
 */
#include "onboarding/tutorial_motion.h"

#include <cmath>
#include <numbers>

namespace tutorial::motion {

double loop(double t, double length)
{
    const double phase = std::fmod(t, length);
    // fmod keeps the sign of t, so a negative phase is shifted up: loop(-1, 4) gives -1 + 4 = 3.
    return phase < 0 ? phase + length : phase;
}

double hop(double t, std::optional<double> jumpAt, double size)
{
    if (!jumpAt)
        return 0;
    const double d = t - *jumpAt;
    if (d < 0 || d >= 0.9)
        return 0;
    // The sine's half period is 0.45 s, so each hop is one arc; for example, d = 0.675 gives 0.55
    // × 1 × 0.22 × size.
    const double height = d < 0.45 ? 1.0 : 0.55;
    return height * std::abs(std::sin(std::numbers::pi * d / 0.45)) * 0.22 * size;
}

double tilt(double t, bool wave)
{
    if (!wave)
        return 0;
    const double q = loop(t, 4);
    if (q >= 1.8)
        return 0;
    return 6 * std::sin(2.2 * std::numbers::pi * q) * (1 - q / 1.8);
}

double breath(double t)
{
    return std::sin(2.4 * t);
}

double squash(double t, bool listening)
{
    return listening ? 0.05 * std::abs(std::sin(9 * t)) : 0;
}

bool blink(double t, bool listening)
{
    return !listening && loop(t, 3.6) > 3.45;
}

double scaleX(double t, bool listening)
{
    // Without the squash, scaleX × scaleY is exactly 1. The squash counts only half here, so
    // listening makes the mascot narrower by less than it grows taller.
    return 1 / (1 + 0.03 * breath(t) + 0.5 * squash(t, listening));
}

double scaleY(double t, bool listening)
{
    return 1 + 0.03 * breath(t) + squash(t, listening);
}

double waveScale(double t, int index)
{
    return 1 + 0.12 * std::abs(std::sin(6 * t + index));
}

bool toggleOn(double t)
{
    return loop(t, 2.6) > 1.0;
}

} // namespace tutorial::motion

double TutorialMotion::hop(double t, const QVariant &jumpAt, double size)
{
    bool ok = false;
    const double at = jumpAt.toDouble(&ok);
    return tutorial::motion::hop(
        t, jumpAt.isValid() && !jumpAt.isNull() && ok ? std::optional(at) : std::nullopt, size);
}
