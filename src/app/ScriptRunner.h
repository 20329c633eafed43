#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace render {
class Driver;
}

namespace app {

// Runs a script of user steps against the running application through the
// test driver, one step per line:
//   wait SECONDS | tap "TEXT" | tap X Y | type "TEXT" | drag X1 Y1 X2 Y2
//   snapshot FILE.png | dump FILE.txt | expect "TEXT" | press "TITLE"
//   swipe "TEXT" left|right|up|down | scroll "TEXT" | pull
// Blank lines and lines starting with '#' are skipped. The whole script is
// checked before the first step runs, so a typo near the end does not waste
// a long run; the first malformed or failed step stops it.
class ScriptRunner {
public:
    enum class Kind { Wait, TapText, TapPoint, Type, Drag, Snapshot, Dump, Expect, Press, Swipe, Scroll, Pull };

    struct Step {
        int line { 0 };
        Kind kind { Kind::Wait };
        std::string text;           // tap/type/expect text, or the output file name
        double numbers[4] { 0, 0, 0, 0 };
    };

    struct Problem {
        int line { 0 };
        std::string message;
    };

    explicit ScriptRunner(render::Driver& driver);

    // `skarvo --script FILE`: runs the file against the key window (an empty
    // one when the application shows none) and answers the exit code.
    static int runOnKeyWindow(const std::filesystem::path& script);

    // Snapshots and dumps are written below this folder (default: the
    // script file's folder, or the working folder for inline scripts).
    void setOutputDirectory(std::filesystem::path folder) { m_outputDirectory = std::move(folder); }
    const std::filesystem::path& outputDirectory() const { return m_outputDirectory; }

    // Answers the process exit code: 0 when every step passed, 1 when a step
    // failed, 2 when the script is malformed or cannot be read.
    int runFile(const std::filesystem::path& path);
    int runText(const std::string& script);

    // Parses a script; answers the steps, or the first problem found.
    static std::vector<Step> parse(const std::string& script, std::vector<Problem>& problems);

    // The problem that stopped the last run (line 0 for a file error).
    const std::optional<Problem>& failure() const { return m_failure; }

    // Where step progress and problems are reported (standard error by default).
    std::function<void(const std::string&)> on_report;

private:
    bool runStep(const Step& step);
    std::optional<std::filesystem::path> outputPath(const std::string& name) const;
    void report(const std::string& message) const;
    void fail(int line, const std::string& message);

    render::Driver& m_driver;
    std::filesystem::path m_outputDirectory { "." };
    std::optional<Problem> m_failure;
};

} // namespace app
