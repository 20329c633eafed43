#pragma once

#include <optional>

namespace app {

// A headless run of the application: the main loop turns (the application
// state's tick logs the device in, fetches the box list and starts uploads)
// until `runFor` seconds of clock time have passed, or until SIGINT or
// SIGTERM arrives; then the manager's tick stops, the settings and the log
// are written out, and the exit code is 0.
class HeadlessRunner {
public:
    HeadlessRunner() = delete;

    // Needs the main loop adopted by this thread.
    static int run(std::optional<double> runFor);
};

} // namespace app
