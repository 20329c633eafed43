#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// The program's options:
//   --headless          no window (tests, scripted runs, snapshots)
//   --script FILE       run the steps of FILE (see ScriptRunner)
//   --run-for SECONDS   quit after this many seconds of clock time
//   --help              print the usage and exit
// "--name=value" works as well as "--name value".
struct CommandLine {
    bool headless { false };
    std::optional<std::string> script;
    std::optional<double> runFor;
    bool help { false };

    // nullopt, with the reason in `error`, for an unknown option, a missing
    // or unusable value, or a stray argument.
    static std::optional<CommandLine> parse(const std::vector<std::string>& arguments, std::string* error);
    static std::optional<CommandLine> parse(int argc, char** argv, std::string* error);
    static std::string usage(const std::string& program = "skarvo");
};

} // namespace app
