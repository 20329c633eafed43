#pragma once

#include <cstddef>
#include <vector>

namespace desktop {

// How long a desktop window took to paint its frames (laying out, painting
// the view tree and handing the picture to the display), for measurements.
struct FrameStats {
    // The paint times kept for percentiles: the first this many frames.
    static constexpr std::size_t kKept = 100000;

    std::size_t frames { 0 };
    double totalSeconds { 0 };
    double longestSeconds { 0 };
    std::vector<double> seconds;

    void add(double paintSeconds);
    // The paint time that `fraction` (0 to 1) of the kept frames stay within.
    double percentile(double fraction) const;
};

} // namespace desktop
