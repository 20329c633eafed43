#include "viewcontroller/shell/LMQReqStateMonitor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using namespace std::chrono_literals;

std::future<void> waiter(const LMQReqStateMonitor& monitor)
{
    return std::async(std::launch::async, [&monitor] { monitor.waitUntilEnded(); });
}

TEST(LMQReqStateMonitorTest, AWorkerWaitsWhileTheRequestRunsAndWakesOnEachEnd)
{
    for (LMQReqState end : { LMQReqStateDone, LMQReqStateFailed, LMQReqStateBadReply, LMQReqStateSendFailed }) {
        LMQReqStateMonitor monitor;
        monitor.set(LMQReqStateRunning);
        auto worker = waiter(monitor);
        EXPECT_EQ(worker.wait_for(20ms), std::future_status::timeout) << end;
        monitor.set(LMQReqStateIdle);
        EXPECT_EQ(worker.wait_for(20ms), std::future_status::timeout) << end;
        monitor.set(end);
        EXPECT_EQ(worker.wait_for(10s), std::future_status::ready) << end;
        EXPECT_EQ(monitor.value(), end);
    }
}

TEST(LMQReqStateMonitorTest, AnEndedRequestOrAClosedMonitorLetsTheWorkerGoAtOnce)
{
    LMQReqStateMonitor ended;
    ended.set(LMQReqStateDone);
    ended.waitUntilEnded();

    LMQReqStateMonitor closing;
    auto worker = waiter(closing);
    closing.close();
    EXPECT_EQ(worker.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(closing.isClosed());
    closing.waitUntilEnded();
}

} // namespace
