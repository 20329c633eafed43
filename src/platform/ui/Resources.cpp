/*
 * Resolves asset names to files in the resources folder. directory takes the configured folder, or
 * else searches upward from the running program once. find rejects unsafe names, builds the
 * scale-specific file names for a name, and returns the first regular file that exists and stays
 * inside that folder.
 */
#include "platform/ui/Resources.h"

#include "platform/core/Config.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace ui {

namespace fs = std::filesystem;

namespace {

constexpr const char* kInstalledFolder = "share/skarvo/resources";

bool isSafeName(const std::string& name)
{
    // Absolute paths, backslashes and embedded NULs are refused outright.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos
        || name.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    // Walks every '/'-separated part including the last, so "..", "a/.." and "../b" are refused,
    // while empty parts as in "a//b" pass.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// The nearest <folder>/share/skarvo/resources above the running program:
// <prefix>/bin/skarvo finds <prefix>/share/..., and a build tree holds the
// same folder at its top for the programs and tests built in it.
std::string besideProgram()
{
    std::error_code ec;
    // The running executable's path; on failure nothing is found.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty())
        return {};
    for (fs::path folder = program.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        const fs::path candidate = folder / kInstalledFolder;
        if (fs::is_directory(candidate, ec))
            return candidate.string();
        // Stops at the root, whose parent_path is itself and would never become empty.
        if (folder == folder.root_path())
            break;
    }
    return {};
}

} // namespace

std::string Resources::directory()
{
    // A configured folder wins every time and is not checked for existence.
    if (const auto& setting = core::Config::current().resourcesFolder; !setting.empty())
        return setting;
    // The program does not move while it runs: look once.
    static const std::string beside = [] {
        std::string found = besideProgram();
        if (found.empty())
            SK_LOG_WARN("no %s above the program and no SKARVO_RESOURCES: pictures are missing", kInstalledFolder);
        return found;
    }();
    return beside;
}

std::optional<Resources::Found> Resources::find(const std::string& name)
{
    if (!isSafeName(name))
        return std::nullopt;

    std::string base = name;
    std::string ext = ".png";
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    // The dot counts only in the last part and not at the very end: "a.b/c" and "x." keep the
    // default .png.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot + 1 < name.size()) {
        base = name.substr(0, dot);
        ext = name.substr(dot);
    }

    const int screenScale = static_cast<int>(std::lround(Screen::mainScale()));
    std::vector<int> scales;
    // Screen scale first when 2 or more, then 2 and 3 without repeats: scale 3 gives [3, 2], scale
    // 1 gives [2, 3].
    if (screenScale >= 2)
        scales.push_back(screenScale);
    for (int s : { 2, 3 }) {
        if (std::find(scales.begin(), scales.end(), s) == scales.end())
            scales.push_back(s);
    }

    const fs::path root = directory();
    if (root.empty())
        return std::nullopt; // never the working folder
    std::vector<Found> candidates;
    for (int s : scales)
        candidates.push_back({ base + "@" + std::to_string(s) + "x" + ext, static_cast<double>(s) });
    // The unscaled file comes last at scale 1; for "v1.5" the list ends v1.5 then v1.5.png.
    candidates.push_back({ base + ext, 1 });
    // "v1.5" style names whose dot is no extension.
    if (ext != ".png")
        candidates.push_back({ name + ".png", 1 });

    for (const Found& candidate : candidates) {
        const fs::path path = root / candidate.path;
        std::error_code ec;
        // Folders and missing files are passed over.
        if (!fs::is_regular_file(path, ec))
            continue;
        // Passes over files, such as symbolic links, that resolve outside the folder.
        if (!core::Paths::isInside(path.string(), root.string()))
            continue;
        return Found { path.string(), candidate.scale };
    }
    return std::nullopt;
}

} // namespace ui
