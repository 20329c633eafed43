#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace automation {
class Driver;
}

namespace app {

// Runs a script of user steps against the running application through the
// test driver, one step per line:
//   wait SECONDS | wait "TEXT" [SECONDS] | wait screen "CLASS" [SECONDS]
//   tap "TEXT" | tap id "NAME" | tap X Y | type "TEXT"
//   submit | drag X1 Y1 X2 Y2 | snapshot FILE.png | dump FILE.txt
//   expect "TEXT" | expect id "NAME" | press "TITLE" | swipe "TEXT" left|right|up|down
//   scroll "TEXT" [sideways] | pull | open "SCREEN CLASS"
// Blank lines and lines starting with '#' are skipped; a file may start with
// a UTF-8 byte order mark and end its lines with CR LF. The whole script is
// checked before the first step runs, so a typo near the end does not waste
// a long run; the first malformed or failed step stops it. Snapshots and
// dumps stay inside the output folder (see OutputFolder).
class ScriptRunner {
public:
    enum class Kind {
        Wait, WaitText, WaitTextGone, WaitScreen, WaitImages, WaitStill, TapText, TapId, TapPoint, Type, Submit, Drag, Snapshot, Dump,
        Expect, ExpectId, Press, Swipe, Scroll, ScrollSideways, Pull, PullUp, Open
    };

    struct Step {
        int line { 0 };
        Kind kind { Kind::Wait };
        std::string text;           // the step's text, screen class or output file name
        double numbers[4] { 0, 0, 0, 0 }; // seconds, coordinates or a swipe's movement
        std::vector<std::string> arguments; // the texts after an opened screen's class
    };

    struct Problem {
        int line { 0 };
        std::string message;
    };

    // How long a scripted run that has ended waits for the API requests
    // still on their way: well above a reply's time over loopback, even on a
    // busy machine.
    static constexpr double kLastRequestsSeconds = 20.0;

    explicit ScriptRunner(automation::Driver& driver);

    // `skarvo --script FILE`: runs the file against the key window (an empty
    // one when the application shows none) and answers the exit code.
    static int runOnKeyWindow(const std::filesystem::path& script);

    // Snapshots and dumps are written below this folder (default: the
    // script file's folder, or the working folder for inline scripts).
    void setOutputDirectory(std::filesystem::path folder) { m_outputDirectory = std::move(folder); }
    const std::filesystem::path& outputDirectory() const { return m_outputDirectory; }

    // Answers the process exit code: 0 when every step passed, 1 when a step
    // failed, 2 when the script is malformed or cannot be read (a folder, a
    // file over 1 MiB).
    int runFile(const std::filesystem::path& path);
    int runText(const std::string& script);

    // Parses a script; answers the steps, or the first problem found.
    static std::vector<Step> parse(const std::string& script, std::vector<Problem>& problems);

    // The problem that stopped the last run (line 0 for a file error).
    const std::optional<Problem>& failure() const { return m_failure; }

    // Ends the run in the step under way (its wait returns at once); the
    // run reports `why` at that step's line and answers 1. Main thread.
    void stop(const std::string& why);
    bool isStopped() const { return m_stopReason.has_value(); }

    // Where step progress and problems are reported (standard error by default).
    std::function<void(const std::string&)> on_report;

private:
    static std::optional<std::string> readScript(const std::filesystem::path& path, std::string& error);
    bool runStep(const Step& step);
    void report(const std::string& message) const;
    void fail(int line, const std::string& message);

    automation::Driver& m_driver;
    std::filesystem::path m_outputDirectory { "." };
    std::optional<Problem> m_failure;
    std::optional<std::string> m_stopReason;
};

} // namespace app
