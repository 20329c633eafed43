/*
 * Turns the command line into a DemoOptions value. Each option is recognised, its value is taken
 * after "=" or from the next argument, checked against its range or form, and stored. A later
 * repeat of a single-valued option replaces the earlier one, while --unavailable entries
 * accumulate. The data folder defaults to one found by walking up from the running program, and
 * parsing fails with a message when neither that nor --data gives a folder.
 */
#include "DemoOptions.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iterator>
#include <string_view>

namespace {

constexpr const char* kDataFolder = "share/skarvo/demo-data";

// The nearest share/skarvo/demo-data above the program: an installed server
// finds <prefix>/share/..., one in a build tree the link to the checkout's
// data folder at the top of the tree. Empty when there is none.
std::string defaultDataDir()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // The program's own path comes from the Linux /proc/self/exe link. Any error there yields an
    // empty result rather than a failure.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty())
        return {};
    // Walks from the program's folder up to the root, testing each level: for /opt/x/bin/server it
    // tries /opt/x/bin/share/skarvo/demo-data, then /opt/x/share/..., /opt/share/... and
    // /share/.... The root check ends the loop, since the root's parent is itself.
    for (fs::path folder = program.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (fs::is_directory(folder / kDataFolder, ec))
            return (folder / kDataFolder).string();
        if (folder == folder.root_path())
            break;
    }
    return {};
}

} // namespace

std::string DemoOptions::usage()
{
    return "usage: skarvo-demo-server [--port N] [--data DIR] [--log FILE] [--workers N] [--read-timeout S]\n"
           "                          [--upload-cap MB] [--unavailable PATH[:N]]... [--poster-size N]\n"
           "                          [--poster-file FILE]\n"
           "  --port N          loopback port to listen on; 0 (default) picks a free one\n"
           "  --data DIR        folder of the sample data (default: the nearest share/skarvo/demo-data\n"
           "                    above the program)\n"
           "  --log FILE        append the request log to FILE instead of stderr\n"
           "  --workers N       threads serving connections, 1-1024 (default 64)\n"
           "  --read-timeout S  close a connection that sends nothing for S seconds, 1-300 (default 5)\n"
           "  --upload-cap MB   memory for uploaded photos in all, 1-65536 MB (default 256)\n"
           "  --unavailable PATH[:N]  answer the API path PATH (e.g. index/list) with HTTP 503, the first\n"
           "                    N requests only when N is given; repeatable\n"
           "  --poster-size N   every picture address serves a picture of N x N pixels, 16-8192, drawn\n"
           "                    for that address\n"
           "  --poster-file FILE  every picture address serves the bytes of FILE (a picture, at most 64 MB)\n";
}

std::optional<DemoOptions> DemoOptions::parse(int argc, char** argv, std::string& error)
{
    DemoOptions options;
    options.dataDir = defaultDataDir();
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        std::string_view name = arg;
        bool inlineValue = false;
        // Only arguments starting with "--" are split, and at their first "=": "--port=8080" gives
        // name "--port" and value "8080", and "--log=a=b" gives value "a=b".
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        // Help goes out through the error path with the usage text, so the caller prints it and
        // stops as for any other parse failure.
        if (name == "--help" || name == "-h") {
            error = usage();
            return std::nullopt;
        }
        const bool numeric = name == "--port" || name == "--workers" || name == "--read-timeout" || name == "--upload-cap"
            || name == "--poster-size";
        if (!numeric && name != "--data" && name != "--log" && name != "--unavailable" && name != "--poster-file") {
            error = "unknown option: " + std::string(arg);
            return std::nullopt;
        }
        // Without "=", the next argument is taken as the value whatever it looks like.
        if (!inlineValue) {
            if (i + 1 >= argc) {
                error = "missing value for " + std::string(name);
                return std::nullopt;
            }
            value = argv[++i];
        }
        if (numeric) {
            struct Range {
                std::string_view name;
                int low;
                int high;
            };
            static constexpr Range ranges[] = {
                { "--port", 0, 65535 }, { "--workers", 1, 1024 }, { "--read-timeout", 1, 300 }, { "--upload-cap", 1, 65536 },
                { "--poster-size", 16, 8192 },
            };
            // Every numeric name has a row in ranges, so find_if always finds one here.
            const Range& range = *std::find_if(std::begin(ranges), std::end(ranges), [&](const Range& r) { return r.name == name; });
            int number = -1;
            // from_chars together with the end check rejects empty text, a leading "+", spaces and
            // trailing characters, so "80x" and "+80" fail; "-1" parses but fails the range check.
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
            if (ec != std::errc() || end != value.data() + value.size() || number < range.low || number > range.high) {
                error = "bad value for " + std::string(name) + ": " + std::string(value);
                return std::nullopt;
            }
            // --upload-cap is given in megabytes and widened before multiplying, so 65536 becomes
            // 68719476736 bytes without overflowing int.
            if (name == "--port")
                options.port = number;
            else if (name == "--workers")
                options.workers = number;
            else if (name == "--read-timeout")
                options.readTimeout = number;
            else if (name == "--poster-size")
                options.posterSize = number;
            else
                options.uploadCap = static_cast<std::uint64_t>(number) * 1024 * 1024;
        } else if (name == "--data") {
            if (value.empty()) {
                error = "empty data folder";
                return std::nullopt;
            }
            options.dataDir = value;
        } else if (name == "--poster-file") {
            if (value.empty()) {
                error = "empty poster file";
                return std::nullopt;
            }
            options.posterFile = value;
        } else if (name == "--unavailable") {
            // Without a colon, the whole value is the path, and the count 0 marks that no N was
            // given.
            DemoOptions::Unavailable entry { std::string(value), 0 };
            // The last colon splits off the count, so "a:b:3" gives path "a:b" and count 3.
            // "index/list:" and "index/list:0" fail, and ":3" fails for its empty path.
            if (auto colon = value.rfind(':'); colon != std::string_view::npos) {
                const std::string_view count = value.substr(colon + 1);
                int times = 0;
                auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), times);
                if (ec != std::errc() || end != count.data() + count.size() || times < 1) {
                    error = "bad value for --unavailable: " + std::string(value);
                    return std::nullopt;
                }
                entry = { std::string(value.substr(0, colon)), times };
            }
            if (entry.path.empty()) {
                error = "empty path for --unavailable";
                return std::nullopt;
            }
            options.unavailable.push_back(std::move(entry));
        } else {
            // Only --log reaches this branch.
            options.logPath = value;
        }
    }
    // dataDir is empty only when no folder was found above the program and no --data was given,
    // since --data rejects an empty value.
    if (options.dataDir.empty()) {
        error = "no sample data: no share/skarvo/demo-data above the program, and no --data DIR";
        return std::nullopt;
    }
    return options;
}
