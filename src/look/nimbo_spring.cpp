#include "look/nimbo_spring.h"

#include <cmath>
#include <numbers>

namespace look {

SpringState springAt(SpringState from, double target, Spring spring, double elapsed)
{
    const double omega = 2 * std::numbers::pi / spring.response;
    const double zeta = spring.dampingFraction;
    const double x0 = from.value - target;
    const double v0 = from.velocity;
    if (zeta >= 1) {
        // Critically damped (heavier damping is treated alike: no overshoot either way).
        const double decay = std::exp(-omega * elapsed);
        const double b = v0 + omega * x0;
        return {target + (x0 + b * elapsed) * decay, (b - omega * (x0 + b * elapsed)) * decay};
    }
    const double omegaD = omega * std::sqrt(1 - zeta * zeta);
    const double decay = std::exp(-zeta * omega * elapsed);
    const double a = x0;
    const double b = (v0 + zeta * omega * x0) / omegaD;
    const double c = std::cos(omegaD * elapsed);
    const double s = std::sin(omegaD * elapsed);
    const double x = decay * (a * c + b * s);
    const double v = decay * ((b * omegaD - zeta * omega * a) * c - (a * omegaD + zeta * omega * b) * s);
    return {target + x, v};
}

} // namespace look
