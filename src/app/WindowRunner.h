#pragma once

#include <filesystem>
#include <memory>
#include <optional>

namespace desktop {
class DesktopWindow;
class WindowActivity;
}

namespace app {

// The application in a desktop window: the main loop turns inside the
// desktop's event loop until the user closes the window, SIGINT or SIGTERM
// arrives, or `runFor` seconds of clock time have passed; then the
// application terminates (`activity` posts its notices) and, as a headless
// run does, the manager's tick stops, the settings and the log are written
// out, and the exit code is 0.
class WindowRunner {
public:
    WindowRunner() = delete;

    // Before the window shows: SIGINT and SIGTERM no longer end the process
    // as they come; one that comes before run or runScript has started ends
    // that run as soon as it starts. Main thread.
    static void watchStopSignals();

    // Needs the main loop adopted by this thread and the window shown.
    static int run(const std::shared_ptr<desktop::DesktopWindow>& window, desktop::WindowActivity& activity,
        std::optional<double> runFor);
    // The same for `skarvo --script FILE` in the window: the steps run until
    // they end (and the requests the last ones sent have been answered, see
    // ScriptRunner::kLastRequestsSeconds), or until the window is closed or
    // SIGINT or SIGTERM arrives, which ends the step under way at once. The
    // application then terminates as above; the exit code is the script's
    // (1 when it was stopped).
    static int runScript(const std::shared_ptr<desktop::DesktopWindow>& window, desktop::WindowActivity& activity,
        const std::filesystem::path& script);

private:
    // The end of either run: the application terminates and its state is
    // written out.
    static void finish(const std::shared_ptr<desktop::DesktopWindow>& window, desktop::WindowActivity& activity);
};

} // namespace app
