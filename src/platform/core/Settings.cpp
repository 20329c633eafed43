/*
 * Reads settings from the environment and a KEY=VALUE file whose folder depends on SKARVO_HOME, so
 * load takes SKARVO_HOME first, builds the file path from it, then parses the file into a map
 * once. value and origin look at the environment on every call, so a variable set after load still
 * wins over the file, while the file map stays as loaded. An empty value counts as unset in both
 * sources.
 */
#include "platform/core/Settings.h"

#include "platform/core/FolderRoots.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace core {

namespace {

constexpr const char* kHome = "SKARVO_HOME";

// Strips spaces, tabs, CR and LF at both ends; an all-blank line becomes empty, which readFile
// then skips.
std::string trim(const std::string& text)
{
    const char* space = " \t\r\n";
    auto first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    auto last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

// Drops one pair of matching quotes only: "x" gives x, while 'x" and a single quote character are
// kept as written.
std::string unquote(const std::string& text)
{
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        return text.substr(1, text.size() - 2);
    return text;
}

std::string environment(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

std::map<std::string, std::string> readFile(const std::string& path)
{
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    if (!in)
        return values;
    std::string line;
    // Every line is counted, blank and comment lines too, so a warning names the line as it stands
    // in the file.
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = trim(line);
        if (line.empty() || line.front() == '#')
            continue;
        auto eq = line.find('=');
        // eq == 0 is a line that starts with '=' and so has no key.
        if (eq == std::string::npos || eq == 0) {
            SK_LOG_WARN("%s:%d: not a KEY=VALUE line, ignored", path.c_str(), number);
            continue;
        }
        std::string key = trim(line.substr(0, eq));
        if (key == kHome) {
            SK_LOG_WARN("%s: %s is read from the environment only, ignored", path.c_str(), kHome);
            continue;
        }
        // A later line for the same key overwrites an earlier one; the value is trimmed before
        // unquoting, so spaces inside quotes are kept.
        values[key] = unquote(trim(line.substr(eq + 1)));
    }
    return values;
}

} // namespace

Settings Settings::load()
{
    Settings settings;
    settings.m_home = environment(kHome);
    settings.m_filePath = folderRoot(FolderKind::Config, settings.m_home) + "/skarvo.conf";
    settings.m_file = readFile(settings.m_filePath);
    return settings;
}

std::optional<std::string> Settings::value(const std::string& name) const
{
    // SKARVO_HOME answers what load captured, not the environment now.
    if (name == kHome)
        return m_home.empty() ? std::nullopt : std::optional<std::string>(m_home);
    if (std::string value = environment(name); !value.empty())
        return value;
    auto it = m_file.find(name);
    if (it != m_file.end() && !it->second.empty())
        return it->second;
    return std::nullopt;
}

std::string Settings::origin(const std::string& name) const
{
    // A name set in neither source still answers the file's path.
    if (name == kHome || !environment(name).empty())
        return "environment";
    return m_filePath;
}

void Settings::warnUnknown(const std::vector<std::string>& known) const
{
    for (const auto& entry : m_file) {
        if (std::find(known.begin(), known.end(), entry.first) == known.end())
            SK_LOG_WARN("%s: unknown setting %s, ignored", m_filePath.c_str(), entry.first.c_str());
    }
}

} // namespace core
