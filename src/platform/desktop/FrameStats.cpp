#include "platform/desktop/FrameStats.h"

#include <algorithm>
#include <cmath>

namespace desktop {

void FrameStats::add(double paintSeconds)
{
    ++frames;
    totalSeconds += paintSeconds;
    longestSeconds = std::max(longestSeconds, paintSeconds);
    if (seconds.size() < kKept)
        seconds.push_back(paintSeconds);
}

double FrameStats::percentile(double fraction) const
{
    if (seconds.empty())
        return 0;
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    const double at = std::clamp(fraction, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
    return sorted[static_cast<std::size_t>(std::lround(at))];
}

} // namespace desktop
