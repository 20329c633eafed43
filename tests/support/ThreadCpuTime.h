#pragma once

#include <ctime>

namespace test {

// CPU time the calling thread has used, in seconds: what a piece of work
// cost the main thread, however busy the machine is.
inline double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace test
