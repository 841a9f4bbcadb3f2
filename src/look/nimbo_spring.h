#pragma once

namespace look {

// A damped spring as the interface's motion speaks of it: `response` is the period of the
// undamped oscillation in seconds, `dampingFraction` 1 for no overshoot, less to bounce.
struct Spring {
    double response;
    double dampingFraction;
};

// Where a value is and how fast it moves.
struct SpringState {
    double value = 0;
    double velocity = 0;
};

// The state `elapsed` seconds after a spring started pulling `from` toward `target` (the
// exact motion of a unit mass, so it does not depend on the frame rate).
SpringState springAt(SpringState from, double target, Spring spring, double elapsed);

} // namespace look
