#include "platform/ui/Resources.h"

#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace ui {

namespace fs = std::filesystem;

namespace {

bool isSafeName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos
        || name.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

bool isInside(const fs::path& file, const fs::path& folder)
{
    std::error_code ec;
    const fs::path real = fs::canonical(file, ec);
    if (ec)
        return false;
    const fs::path root = fs::canonical(folder, ec);
    if (ec)
        return false;
    auto r = root.begin();
    auto f = real.begin();
    for (; r != root.end(); ++r, ++f) {
        if (f == real.end() || *r != *f)
            return false;
    }
    return f != real.end();
}

} // namespace

std::string Resources::directory()
{
    if (const char* env = std::getenv("SKARVO_RESOURCES"); env && *env)
        return env;
    return std::string(SKARVO_SOURCE_DIR) + "/resources";
}

std::optional<Resources::Found> Resources::find(const std::string& name)
{
    if (!isSafeName(name))
        return std::nullopt;

    std::string base = name;
    std::string ext = ".png";
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot + 1 < name.size()) {
        base = name.substr(0, dot);
        ext = name.substr(dot);
    }

    const int screenScale = static_cast<int>(std::lround(Screen::mainScale()));
    std::vector<int> scales;
    if (screenScale >= 2)
        scales.push_back(screenScale);
    for (int s : { 2, 3 }) {
        if (std::find(scales.begin(), scales.end(), s) == scales.end())
            scales.push_back(s);
    }

    const fs::path root = directory();
    std::vector<Found> candidates;
    for (int s : scales)
        candidates.push_back({ base + "@" + std::to_string(s) + "x" + ext, static_cast<double>(s) });
    candidates.push_back({ base + ext, 1 });
    // "v1.5" style names whose dot is no extension.
    if (ext != ".png")
        candidates.push_back({ name + ".png", 1 });

    for (const Found& candidate : candidates) {
        const fs::path path = root / candidate.path;
        std::error_code ec;
        if (!fs::is_regular_file(path, ec))
            continue;
        if (!isInside(path, root))
            continue;
        return Found { path.string(), candidate.scale };
    }
    return std::nullopt;
}

} // namespace ui
