#include "DemoOptions.h"

#include <charconv>
#include <filesystem>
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
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty())
        return {};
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
    return "usage: skarvo-demo-server [--port N] [--data DIR] [--log FILE]\n"
           "  --port N    loopback port to listen on; 0 (default) picks a free one\n"
           "  --data DIR  folder of the sample data (default: the nearest share/skarvo/demo-data\n"
           "              above the program)\n"
           "  --log FILE  append the request log to FILE instead of stderr\n";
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
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        if (name == "--help" || name == "-h") {
            error = usage();
            return std::nullopt;
        }
        if (name != "--port" && name != "--data" && name != "--log") {
            error = "unknown option: " + std::string(arg);
            return std::nullopt;
        }
        if (!inlineValue) {
            if (i + 1 >= argc) {
                error = "missing value for " + std::string(name);
                return std::nullopt;
            }
            value = argv[++i];
        }
        if (name == "--port") {
            int port = -1;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (ec != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535) {
                error = "bad port: " + std::string(value);
                return std::nullopt;
            }
            options.port = port;
        } else if (name == "--data") {
            if (value.empty()) {
                error = "empty data folder";
                return std::nullopt;
            }
            options.dataDir = value;
        } else {
            options.logPath = value;
        }
    }
    if (options.dataDir.empty()) {
        error = "no sample data: no share/skarvo/demo-data above the program, and no --data DIR";
        return std::nullopt;
    }
    return options;
}
