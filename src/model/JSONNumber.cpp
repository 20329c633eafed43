/*
 * Reads a JSONNumber's variant out as other types. Each method checks the held alternative in turn
 * and treats the empty variant as its own case.
 */
#include "model/JSONNumber.h"

#include "platform/core/JsonNumbers.h"

#include <nlohmann/json.hpp>

bool JSONNumber::isInteger() const
{
    return std::holds_alternative<std::int64_t>(m_value) || std::holds_alternative<std::uint64_t>(m_value);
}

std::optional<std::int64_t> JSONNumber::int64Value() const
{
    if (auto value = std::get_if<std::int64_t>(&m_value))
        return *value;
    // An unsigned value goes through int64Exact, so one above the int64 maximum answers none.
    if (auto value = std::get_if<std::uint64_t>(&m_value))
        return core::numbers::int64Exact(nlohmann::json(*value));
    if (auto value = std::get_if<double>(&m_value))
        return core::numbers::truncatedInt64(*value);
    return std::nullopt;
}

double JSONNumber::doubleValue() const
{
    // Integers past 2^53 may lose precision in the double.
    if (auto value = std::get_if<std::int64_t>(&m_value))
        return static_cast<double>(*value);
    if (auto value = std::get_if<std::uint64_t>(&m_value))
        return static_cast<double>(*value);
    if (auto value = std::get_if<double>(&m_value))
        return *value;
    // The empty number gives 0.
    return 0;
}

std::string JSONNumber::stringValue() const
{
    if (auto value = std::get_if<std::int64_t>(&m_value))
        return std::to_string(*value);
    if (auto value = std::get_if<std::uint64_t>(&m_value))
        return std::to_string(*value);
    // A double is turned into text through Json's serialization, as the mapper writes floats as
    // text.
    if (auto value = std::get_if<double>(&m_value))
        return nlohmann::json(*value).dump();
    return {};
}
