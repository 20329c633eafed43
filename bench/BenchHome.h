#pragma once

// The setting of a bench that runs screens: the main loop and a fresh home.
#include "manager/DBConnection.h"
#include "platform/core/Clock.h"
#include "platform/core/Config.h"
#include "platform/core/MainLoop.h"
#include "platform/core/UserDefaults.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace bench {

// A fresh SKARVO_HOME and store for one bench (removed by the caller);
// empty when no temporary folder can be made.
inline std::string benchHome()
{
    auto home = (std::filesystem::temp_directory_path() / "skarvo-bench-XXXXXX").string();
    if (!::mkdtemp(home.data()))
        return {};
    ::setenv("SKARVO_HOME", home.c_str(), 1);
    core::Config::reload();
    core::UserDefaults::standard().reload();
    DBConnection::reset();
    return home;
}

// This thread runs the main loop, empty, on `clock`; then benchHome().
inline std::string startOnMainLoop(std::shared_ptr<core::Clock> clock)
{
    core::Clock::setSharedInstance(std::move(clock));
    core::MainLoop::main().adoptCurrentThread();
    core::MainLoop::main().reset();
    return benchHome();
}

} // namespace bench
