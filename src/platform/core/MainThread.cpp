/*
 * Aborts the process when a call runs on the wrong thread, first writing the caller's function,
 * file and line to standard error. The main thread is the one MainLoop::main() reports. The
 * off-main check also passes while a MainThreadAllowance is active.
 */
#include "platform/core/MainThread.h"

#include "platform/core/MainLoop.h"
#include "platform/core/MainThreadAllowance.h"

#include <cstdio>
#include <cstdlib>

namespace core {

void assertMainThread(const char* function, const char* file, int line)
{
    if (MainLoop::main().isMainThread())
        return;
    // Not through the log: its outputs may themselves be what went wrong.
    std::fprintf(stderr, "%s:%d: %s called off the main thread (views, controllers and request completions are main-thread only)\n",
        file, line, function);
    std::fflush(stderr);
    std::abort();
}

void assertOffMainThread(const char* function, const char* file, int line)
{
    if (!MainLoop::main().isMainThread() || MainThreadAllowance::isActive())
        return;
    std::fprintf(stderr, "%s:%d: %s called on the main thread (it would stall the main loop: run it on a worker)\n",
        file, line, function);
    std::fflush(stderr);
    std::abort();
}

} // namespace core
