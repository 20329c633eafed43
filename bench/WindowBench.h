#pragma once

// What the benches that paint in a desktop window share.
#include "platform/desktop/DesktopSession.h"
#include "platform/desktop/FrameStats.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace bench {

// Opens the desktop session; without a display the bench is skipped (run it
// under xvfb-run).
inline bool openDesktop(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    std::string error;
    if (!display || !*display || !desktop::DesktopSession::open(&error)) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return false;
    }
    return true;
}

// A window's paint times as the bench's counters: wall time and the main
// thread's processor time.
inline void reportFrames(benchmark::State& state, const desktop::FrameStats& stats)
{
    state.counters["frames"] = static_cast<double>(stats.frames);
    state.counters["paint_mean_ms"] = stats.frames ? stats.totalSeconds / static_cast<double>(stats.frames) * 1000 : 0;
    state.counters["paint_p99_ms"] = desktop::FrameStats::percentile(stats.seconds, 0.99) * 1000;
    state.counters["paint_max_ms"] = stats.longestSeconds * 1000;
    state.counters["paint_cpu_p99_ms"] = desktop::FrameStats::percentile(stats.cpuSeconds, 0.99) * 1000;
    state.counters["paint_cpu_max_ms"] = stats.longestCpuSeconds * 1000;
    state.counters["frames_over_16.7ms"] = static_cast<double>(stats.framesOverBudget());
}

} // namespace bench
