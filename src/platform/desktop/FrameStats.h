#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace desktop {

// How long a desktop window took to paint its frames (laying out, painting
// the view tree and handing the picture to the display), for measurements.
struct FrameStats {
    // The paint times kept for percentiles: the first this many frames.
    static constexpr std::size_t kKept = 100000;
    // A frame of a 60 Hz display.
    static constexpr double kFrameBudget = 1.0 / 60;

    std::size_t frames { 0 };
    double totalSeconds { 0 };
    double longestSeconds { 0 };
    std::vector<double> seconds;
    // The main thread's processor time for the same frames: the painting's
    // own cost, apart from time the thread waited for a processor.
    double longestCpuSeconds { 0 };
    std::vector<double> cpuSeconds;

    void add(double paintSeconds, double paintCpuSeconds);
    // Frames (of those kept) that took longer than the display's frame.
    std::size_t framesOverBudget() const;
    // One line for the log: the frames, their mean, 99th percentile and
    // longest paint time, and how many took longer than the display's frame.
    std::string summary() const;
    // The value that `fraction` (0 to 1) of `values` stay within.
    static double percentile(const std::vector<double>& values, double fraction);
};

} // namespace desktop
