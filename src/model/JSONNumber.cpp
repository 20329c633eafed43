#include "model/JSONNumber.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

// 2^63 as a double: the first value past the int64 range.
constexpr double kTwoTo63 = 9223372036854775808.0;

} // namespace

bool JSONNumber::isInteger() const
{
    return std::holds_alternative<std::int64_t>(m_value) || std::holds_alternative<std::uint64_t>(m_value);
}

std::optional<std::int64_t> JSONNumber::int64Value() const
{
    if (auto value = std::get_if<std::int64_t>(&m_value))
        return *value;
    if (auto value = std::get_if<std::uint64_t>(&m_value)) {
        if (*value > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;
        return static_cast<std::int64_t>(*value);
    }
    if (auto value = std::get_if<double>(&m_value)) {
        if (!std::isfinite(*value) || *value < -kTwoTo63 || *value >= kTwoTo63)
            return std::nullopt;
        return static_cast<std::int64_t>(*value);
    }
    return std::nullopt;
}

double JSONNumber::doubleValue() const
{
    if (auto value = std::get_if<std::int64_t>(&m_value))
        return static_cast<double>(*value);
    if (auto value = std::get_if<std::uint64_t>(&m_value))
        return static_cast<double>(*value);
    if (auto value = std::get_if<double>(&m_value))
        return *value;
    return 0;
}

std::string JSONNumber::stringValue() const
{
    if (auto value = std::get_if<std::int64_t>(&m_value))
        return std::to_string(*value);
    if (auto value = std::get_if<std::uint64_t>(&m_value))
        return std::to_string(*value);
    if (auto value = std::get_if<double>(&m_value))
        return nlohmann::json(*value).dump();
    return {};
}
