#include "platform/core/MemoryPressureMonitor.h"

#include "platform/core/Application.h"
#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"

#include "support/CoreFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <memory>
#include <thread>

namespace {

// A pipe stands in for the kernel's trigger: a byte written is a wake of the
// source. Warnings are counted as the screens see them, on the main thread.
class MemoryPressureMonitorTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        core::NotificationCenter::defaultCenter().addObserver(this, core::kAppDidReceiveMemoryWarning,
            [this](const core::Notification&) {
                EXPECT_TRUE(core::MainLoop::main().isMainThread());
                ++warnings;
            });
    }
    void TearDown() override
    {
        monitor.reset();
        closePipe();
        core::NotificationCenter::defaultCenter().removeObserver(this);
        CoreFixture::TearDown();
    }

    void watchPipe()
    {
        monitor = core::MemoryPressureMonitor::watch(ends[0], POLLIN, "test pipe");
        ends[0] = -1; // the monitor's now
        ASSERT_TRUE(monitor);
    }
    // One wake of the source, handled on the main loop.
    void pressure()
    {
        const int before = monitor->pressureSeen();
        ASSERT_EQ(::write(ends[1], "p", 1), 1);
        ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return monitor->pressureSeen() > before; }));
    }
    void closePipe()
    {
        if (ends[1] >= 0)
            ::close(ends[1]);
        ends[1] = -1;
        if (ends[0] >= 0)
            ::close(ends[0]);
        ends[0] = -1;
    }

    std::unique_ptr<core::MemoryPressureMonitor> monitor;
    int warnings { 0 };
    int ends[2] { -1, -1 }; // the pipe's read and write ends
};

TEST_F(MemoryPressureMonitorTest, EachWakePostsTheWarningOnTheMainLoopAtMostOncePerInterval)
{
    test::LogCapture log(core::LogLevel::Info);
    watchPipe();
    EXPECT_TRUE(log.contains("memory warnings from test pipe, at most one in 10 s")) << log.text();
    EXPECT_EQ(warnings, 0);

    pressure();
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(log.contains("memory pressure (test pipe): posting the memory warning")) << log.text();

    // Pressure that goes on within the interval warns no more.
    advance(core::MemoryPressureMonitor::kMinInterval - 0.5);
    pressure();
    pressure();
    EXPECT_EQ(warnings, 1);

    advance(0.5);
    pressure();
    EXPECT_EQ(warnings, 2);
    EXPECT_EQ(monitor->pressureSeen(), 4);
}

TEST_F(MemoryPressureMonitorTest, StoppedItPostsNothingMore)
{
    watchPipe();
    test::LogCapture log(core::LogLevel::Info);
    // The source closes: the thread ends by itself, after what it read.
    ASSERT_EQ(::write(ends[1], "p", 1), 1);
    closePipe();
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return log.contains("test pipe stop: the source closed"); }));
    core::MainLoop::main().runPending();
    EXPECT_EQ(warnings, 1);

    // A wake read just before the monitor goes is dropped with it: its post
    // is queued, not run, when the monitor is reset.
    monitor.reset();
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    watchPipe();
    ASSERT_FALSE(core::MainLoop::main().hasPending());
    ASSERT_EQ(::write(ends[1], "p", 1), 1);
    while (!core::MainLoop::main().hasPending())
        std::this_thread::yield();
    monitor.reset();
    core::MainLoop::main().runPending();
    EXPECT_EQ(warnings, 1);
}

// The kernel's own source, where this machine has one: the trigger is taken
// (a window the kernel refuses to unprivileged users would fail here).
TEST_F(MemoryPressureMonitorTest, TheKernelTakesTheTrigger)
{
    if (::access(core::MemoryPressureMonitor::kPressureFile, R_OK | W_OK) != 0)
        GTEST_SKIP() << "no " << core::MemoryPressureMonitor::kPressureFile << " here";
    test::LogCapture log(core::LogLevel::Info);
    monitor = core::MemoryPressureMonitor::start();
    ASSERT_TRUE(monitor) << log.text();
    EXPECT_TRUE(log.contains("memory warnings from /proc/pressure/memory \"some 200000 2000000\"")) << log.text();
}

} // namespace
