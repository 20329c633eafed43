#pragma once

#include <optional>
#include <string>

// Command line of the demo server.
struct DemoOptions {
    int port { 0 }; // 0 picks a free port
    std::string dataDir;
    std::string logPath; // empty: log to stderr

    // Parses argv; on a bad command line returns nothing and fills error.
    static std::optional<DemoOptions> parse(int argc, char** argv, std::string& error);
    static std::string usage();
};
