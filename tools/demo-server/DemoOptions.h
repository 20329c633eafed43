#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Command line of the demo server.
struct DemoOptions {
    int port { 0 }; // 0 picks a free port
    std::string dataDir;
    std::string logPath; // empty: log to stderr
    // Connections are served by this many threads; a connection that sends
    // nothing for readTimeout seconds is closed (an idle kept-alive one
    // after keepAliveTimeout), so idle or half-open connections cannot hold
    // every worker for long.
    int workers { 64 };
    int readTimeout { 5 };
    int keepAliveTimeout { 2 };
    // Uploaded photos are kept in memory up to this many bytes in all; a
    // photo that would go beyond is refused until others are deleted.
    std::uint64_t uploadCap { 256ull * 1024 * 1024 };
    // API paths (below orvel-web/api/) answered HTTP 503, as a server that
    // cannot serve them for now (tests of what a screen does then): always,
    // or the first `times` requests only.
    struct Unavailable {
        std::string path;
        int times { 0 }; // 0: always
    };
    std::vector<Unavailable> unavailable;
    // Pictures for measuring the application: every picture address
    // (/media/image/...) serves a picture of posterSize x posterSize pixels
    // drawn for that address, or the bytes of posterFile (any picture
    // file) whatever the address. 0 and empty: the usual small pictures.
    int posterSize { 0 };
    std::string posterFile;

    // Parses argv; on a bad command line returns nothing and fills error.
    static std::optional<DemoOptions> parse(int argc, char** argv, std::string& error);
    static std::string usage();
};
