#include "platform/core/UserDefaults.h"

#include "platform/core/JsonNumbers.h"
#include "platform/core/JsonTextShape.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <shared_mutex>

namespace core {

// Readers only wait for a change to the map, never for the disk: the file is
// written under a separate lock, and a writer that finds its change already
// on disk (written by a later writer's pass) skips the write.
struct UserDefaults::State {
    std::function<std::string()> pathOf; // the standard store follows SKARVO_HOME
    std::mutex writeMutex;                // guards path, written
    std::string path;
    std::uint64_t written { 0 };
    mutable std::shared_mutex mutex;      // guards values, generation
    nlohmann::json values = nlohmann::json::object();
    std::uint64_t generation { 0 };
};

namespace {

std::string lower(std::string text)
{
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Reads the file; a missing file is an empty store, an unreadable one is set
// aside (so its bytes are kept for a look later) and read as empty. Text that
// nests too deep counts as unreadable: writing it back would recurse that deep.
nlohmann::json readStore(const std::string& path)
{
    auto bytes = Paths::readFile(path);
    if (!bytes)
        return nlohmann::json::object();
    nlohmann::json parsed;
    if (JsonTextShape::of(*bytes).isReadable())
        parsed = nlohmann::json::parse(*bytes, nullptr, false);
    if (parsed.is_object())
        return parsed;
    std::string aside = path + ".bad";
    SK_LOG_ERROR("user defaults %s is not a JSON object of at most %d levels; moved to %s and starting empty",
        path.c_str(), kMaxJsonDepth, aside.c_str());
    std::rename(path.c_str(), aside.c_str());
    return nlohmann::json::object();
}

} // namespace

UserDefaults& UserDefaults::standard()
{
    static UserDefaults* instance = [] {
        auto* defaults = new UserDefaults(std::string()); // lives for the whole process
        defaults->m_state->pathOf = [] { return Paths::join(Paths::configDir(), "defaults.json"); };
        defaults->reload();
        return defaults;
    }();
    return *instance;
}

UserDefaults::UserDefaults(std::string path)
    : m_state(std::make_unique<State>())
{
    m_state->path = std::move(path);
    if (!m_state->path.empty())
        reload();
}

UserDefaults::~UserDefaults() = default;

void UserDefaults::reload()
{
    std::lock_guard writeLock(m_state->writeMutex);
    if (m_state->pathOf)
        m_state->path = m_state->pathOf();
    auto values = readStore(m_state->path);
    std::unique_lock lock(m_state->mutex);
    m_state->values = std::move(values);
    m_state->written = ++m_state->generation;
}

bool UserDefaults::synchronize()
{
    std::lock_guard writeLock(m_state->writeMutex);
    std::string text;
    std::uint64_t generation = 0;
    {
        std::shared_lock lock(m_state->mutex);
        generation = m_state->generation;
        if (generation == m_state->written && Paths::fileExists(m_state->path))
            return true;
        text = m_state->values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    std::string error;
    if (!Paths::writeFileAtomically(m_state->path, text, &error)) {
        SK_LOG_ERROR("user defaults not saved: %s", error.c_str());
        return false;
    }
    m_state->written = generation;
    return true;
}

bool UserDefaults::hasKey(const std::string& key) const
{
    std::shared_lock lock(m_state->mutex);
    return m_state->values.contains(key);
}

void UserDefaults::remove(const std::string& key)
{
    {
        std::unique_lock lock(m_state->mutex);
        if (m_state->values.erase(key) == 0)
            return;
        ++m_state->generation;
    }
    synchronize();
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const
{
    std::shared_lock lock(m_state->mutex);
    auto it = m_state->values.find(key);
    if (it == m_state->values.end())
        return std::nullopt;
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_number())
        return it->dump();
    return std::nullopt;
}

std::optional<std::int64_t> UserDefaults::integerForKey(const std::string& key) const
{
    std::shared_lock lock(m_state->mutex);
    auto it = m_state->values.find(key);
    if (it == m_state->values.end())
        return std::nullopt;
    // A fraction is cut off, as the phone platform's settings do.
    if (it->is_number())
        return numbers::int64Truncated(*it);
    return numbers::int64Of(*it);
}

std::optional<double> UserDefaults::doubleForKey(const std::string& key) const
{
    std::shared_lock lock(m_state->mutex);
    auto it = m_state->values.find(key);
    if (it == m_state->values.end())
        return std::nullopt;
    return numbers::doubleOf(*it);
}

std::optional<bool> UserDefaults::boolForKey(const std::string& key) const
{
    std::shared_lock lock(m_state->mutex);
    auto it = m_state->values.find(key);
    if (it == m_state->values.end())
        return std::nullopt;
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_number())
        return it->get<double>() != 0.0;
    if (it->is_string()) {
        auto text = lower(it->get<std::string>());
        return text == "yes" || text == "true" || text == "1";
    }
    return std::nullopt;
}

nlohmann::json UserDefaults::jsonForKey(const std::string& key) const
{
    std::shared_lock lock(m_state->mutex);
    auto it = m_state->values.find(key);
    if (it == m_state->values.end())
        return nullptr;
    return *it;
}

void UserDefaults::setString(const std::string& key, const std::string& value)
{
    setJson(key, value);
}

void UserDefaults::setInteger(const std::string& key, std::int64_t value)
{
    setJson(key, value);
}

void UserDefaults::setDouble(const std::string& key, double value)
{
    // JSON has no NaN or infinity; such a value would be written as null.
    if (!std::isfinite(value)) {
        SK_LOG_WARN("user defaults: %s is not a finite number, not stored", key.c_str());
        return;
    }
    setJson(key, value);
}

void UserDefaults::setBool(const std::string& key, bool value)
{
    setJson(key, value);
}

void UserDefaults::setJson(const std::string& key, const nlohmann::json& value)
{
    {
        std::unique_lock lock(m_state->mutex);
        m_state->values[key] = value;
        ++m_state->generation;
    }
    synchronize();
}

} // namespace core
