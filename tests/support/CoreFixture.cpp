/*
 * Gives each test a clean process-wide setting. SetUp installs a manual clock, claims the main
 * loop for this thread and points SKARVO_HOME at a new mkdtemp folder, then re-reads configuration
 * from that folder. TearDown empties the loop and restores or unsets the previous SKARVO_HOME. It
 * then reloads the configuration and deletes the folder.
 */
#include "support/CoreFixture.h"

#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Config.h"
#include "platform/core/Log.h"
#include "platform/core/Logging.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Network.h"
#include "platform/core/UserDefaults.h"

#include <cstdlib>
#include <filesystem>

namespace test {

void CoreFixture::SetUp()
{
    core::Logging::setLevel(core::LogLevel::Warn);
    core::Logging::setConsoleLevel(core::LogLevel::Trace);
    m_clock = std::make_shared<core::ManualClock>();
    core::Clock::setSharedInstance(m_clock);
    core::MainLoop::main().adoptCurrentThread();
    core::MainLoop::main().reset();

    if (const char* previous = std::getenv("SKARVO_HOME"))
        m_previousHome = previous;
    auto pattern = (std::filesystem::temp_directory_path() / "skarvo-test-XXXXXX").string();
    // If this fails, ASSERT_NE returns from SetUp, so m_home stays empty and TearDown skips
    // remove_all while still restoring SKARVO_HOME.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_home = pattern;
    ::setenv("SKARVO_HOME", m_home.c_str(), 1);
    core::Config::reload();
    core::UserDefaults::standard().reload();
    core::Application::sharedInstance().setState(core::Application::State::Active);
    core::Network::setReachableOverride(std::nullopt);
    core::Network::setWiFiOverride(std::nullopt);
}

void CoreFixture::TearDown()
{
    core::MainLoop::main().reset();
    if (m_previousHome)
        ::setenv("SKARVO_HOME", m_previousHome->c_str(), 1);
    else
        ::unsetenv("SKARVO_HOME");
    // The user defaults keep pointing at the removed folder until the next
    // SetUp: re-reading them now would create the real XDG folders.
    core::Config::reload();
    // The error_code overload of remove_all keeps a failed removal from throwing out of TearDown.
    std::error_code ec;
    if (!m_home.empty())
        std::filesystem::remove_all(m_home, ec);
}

void CoreFixture::advance(double seconds)
{
    core::MainLoop::main().advance(seconds);
}

} // namespace test
