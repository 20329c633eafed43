#pragma once

#include "platform/core/ManualClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace test {

// The usual setting of a test: a manual clock as the current clock, this
// thread as the main thread with an empty main loop, SKARVO_HOME pointing at
// a fresh temporary folder (removed afterwards), the settings and the user
// defaults re-read from it, the application active, no network overrides,
// and logging quiet below warnings (a test that expects log entries catches
// them with test::LogCapture).
//
//   class MyTest : public test::CoreFixture {};
//   TEST_F(MyTest, ...) { auto call = core::MainLoop::main().after(20, ...); advance(20); }
class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    core::ManualClock& clock() { return *m_clock; }
    // Moves the manual clock, running what falls due on the main loop.
    void advance(double seconds);
    // The temporary SKARVO_HOME of this test.
    const std::string& home() const { return m_home; }

    std::shared_ptr<core::ManualClock> m_clock;

private:
    std::string m_home;
    std::optional<std::string> m_previousHome;
};

} // namespace test
