#include "platform/ui/TimingFunction.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// A cubic Bezier from (0, 0) to (1, 1) through the control points (x1, y1)
// and (x2, y2): solves x(s) = elapsed for s, then answers y(s).
double bezier(double x1, double y1, double x2, double y2, double x)
{
    const auto coordinate = [](double a, double b, double s) {
        const double u = 1 - s;
        return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
    };
    const auto slope = [](double a, double b, double s) {
        const double u = 1 - s;
        return 3 * u * u * a + 6 * u * s * (b - a) + 3 * s * s * (1 - b);
    };
    // Newton's method from x itself, then bisection where the slope is flat.
    double s = x;
    for (int i = 0; i < 8; ++i) {
        const double error = coordinate(x1, x2, s) - x;
        if (std::fabs(error) < 1e-7)
            return coordinate(y1, y2, s);
        const double d = slope(x1, x2, s);
        if (std::fabs(d) < 1e-6)
            break;
        s -= error / d;
    }
    double low = 0, high = 1;
    s = x;
    for (int i = 0; i < 40; ++i) {
        const double value = coordinate(x1, x2, s);
        if (std::fabs(value - x) < 1e-7)
            break;
        (value < x ? low : high) = s;
        s = (low + high) / 2;
    }
    return coordinate(y1, y2, s);
}

} // namespace

double timingProgress(TimingFunction timing, double elapsed)
{
    const double x = std::clamp(std::isfinite(elapsed) ? elapsed : 1.0, 0.0, 1.0);
    switch (timing) {
    case TimingFunction::Linear:
        return x;
    case TimingFunction::Default:
        return bezier(0.25, 0.1, 0.25, 1, x);
    case TimingFunction::EaseIn:
        return bezier(0.42, 0, 1, 1, x);
    case TimingFunction::EaseOut:
        return bezier(0, 0, 0.58, 1, x);
    case TimingFunction::EaseInEaseOut:
        return bezier(0.42, 0, 0.58, 1, x);
    }
    return x;
}

} // namespace ui
