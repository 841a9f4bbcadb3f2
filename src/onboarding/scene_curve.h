#pragma once

#include <QString>

// The few curves every demonstration film is built from. Each film is a pure function of
// its time, so these are plain functions of numbers: no state, no clock.
namespace scene_curve {

// x clamped to [0, 1]; a value that is not a number gives 0.
double clamp01(double x);

// How far t has gone from a to b, clamped: 0 before a, 1 after b. The length b - a is
// computed from the two constants as given, so the ramps land on the same doubles as the
// tables they were designed with (1.3 - 0.6 is 0.7000000000000001).
double ramp(double t, double a, double b);

// The same ramp given by its start and its length.
double rampFor(double t, double a, double length);

// The smoothstep curve x²(3 - 2x) quantised to steps of 0.05 (halves away from zero): a
// film stays on one frame through the still stretches, so its host redraws nothing there.
double eased(double x);

// A visibility that rises over [inA, inB] and falls back over [outA, outB].
double window(double t, double inA, double inB, double outA, double outB);

// x truncated toward zero.
int whole(double x);

// The number of characters a reader sees (grapheme clusters), the unit of every typed count.
int characters(const QString &text);

} // namespace scene_curve
