#include "platform/desktop/FrameStats.h"

#include <algorithm>
#include <cmath>

namespace desktop {

void FrameStats::add(double paintSeconds, double paintCpuSeconds)
{
    ++frames;
    totalSeconds += paintSeconds;
    longestSeconds = std::max(longestSeconds, paintSeconds);
    longestCpuSeconds = std::max(longestCpuSeconds, paintCpuSeconds);
    if (seconds.size() < kKept) {
        seconds.push_back(paintSeconds);
        cpuSeconds.push_back(paintCpuSeconds);
    }
}

double FrameStats::percentile(const std::vector<double>& values, double fraction)
{
    if (values.empty())
        return 0;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const double at = std::clamp(fraction, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
    return sorted[static_cast<std::size_t>(std::lround(at))];
}

} // namespace desktop
