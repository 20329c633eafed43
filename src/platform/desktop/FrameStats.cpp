/*
 * Accumulates paint times frame by frame. add updates the count, total and maxima for every frame,
 * but keeps per-frame samples only for the first kKept frames. summary turns these into one log
 * line: the mean covers all frames, while the percentile and the over-budget count cover the kept
 * samples.
 */
#include "platform/desktop/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace desktop {

void FrameStats::add(double paintSeconds, double paintCpuSeconds)
{
    ++frames;
    totalSeconds += paintSeconds;
    longestSeconds = std::max(longestSeconds, paintSeconds);
    longestCpuSeconds = std::max(longestCpuSeconds, paintCpuSeconds);
    // Past kKept frames only the totals and maxima still grow, which bounds memory; the samples
    // stop at the first kKept frames.
    if (seconds.size() < kKept) {
        seconds.push_back(paintSeconds);
        cpuSeconds.push_back(paintCpuSeconds);
    }
}

std::size_t FrameStats::framesOverBudget() const
{
    return static_cast<std::size_t>(
        std::count_if(seconds.begin(), seconds.end(), [](double s) { return s > kFrameBudget; }));
}

std::string FrameStats::summary() const
{
    // Zero frames give a mean of 0 instead of a division by zero.
    const double mean = frames ? totalSeconds / static_cast<double>(frames) : 0;
    char line[160];
    std::snprintf(line, sizeof line, "%zu frames painted: mean %.2f ms, 99th percentile %.2f ms, longest %.2f ms, %zu over %.1f ms",
        frames, mean * 1000, percentile(seconds, 0.99) * 1000, longestSeconds * 1000, framesOverBudget(),
        kFrameBudget * 1000);
    return line;
}

double FrameStats::percentile(const std::vector<double>& values, double fraction)
{
    if (values.empty())
        return 0;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank by rounding. With 100 values and fraction 0.99, at is 98.01 and rounds to index
    // 98, the second largest; fraction 1 gives the largest.
    const double at = std::clamp(fraction, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
    return sorted[static_cast<std::size_t>(std::lround(at))];
}

} // namespace desktop
