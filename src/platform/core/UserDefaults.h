#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace core {

// The user-defaults store: a JSON object in <config>/defaults.json, written
// with an atomic replace on every change and readable from any thread.
class UserDefaults {
public:
    static UserDefaults& standard();
    // A store on another file (tests).
    explicit UserDefaults(std::string path);
    ~UserDefaults();

    bool hasKey(const std::string& key) const;
    void remove(const std::string& key);

    std::optional<std::string> stringForKey(const std::string& key) const;
    std::optional<std::int64_t> integerForKey(const std::string& key) const;
    std::optional<double> doubleForKey(const std::string& key) const;
    std::optional<bool> boolForKey(const std::string& key) const;
    nlohmann::json jsonForKey(const std::string& key) const; // null when absent

    void setString(const std::string& key, const std::string& value);
    void setInteger(const std::string& key, std::int64_t value);
    void setDouble(const std::string& key, double value);
    void setBool(const std::string& key, bool value);
    void setJson(const std::string& key, const nlohmann::json& value);

    // Writes now (every setter already does; kept for callers that flush).
    bool synchronize();
    // Re-reads the file (the standard store after SKARVO_HOME changed in tests).
    void reload();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace core
