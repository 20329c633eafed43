#pragma once

#include <optional>
#include <string>

namespace test {

// Sets (or, with nullopt, unsets) an environment variable for a scope and
// puts the old value back afterwards. Call core::Config::reload() after.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

} // namespace test
