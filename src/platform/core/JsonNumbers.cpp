/*
 * Converts JSON values and text to 64-bit integers, doubles and booleans under three policies:
 * exact ones that return nullopt when the value does not fit or is not whole, truncating ones that
 * drop a fraction, and loose ones that never fail and saturate or fall back to 0 or false. Text is
 * parsed strictly with from_chars after an optional '+', or leniently by the leading-prefix
 * scanners that skip whitespace and stop at the first non-digit.
 */
#include "platform/core/JsonNumbers.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace core::numbers {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
// 2^63 as a double: the first value past the int64 range (-2^63 is inside).
constexpr double kTwoTo63 = 9223372036854775808.0;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Drops one leading '+' unless a '-' follows it ("+-1" is no number).
bool dropPlus(std::string_view& text)
{
    // Text without a leading '+' passes unchanged; from_chars does not accept '+' itself.
    if (text.empty() || text.front() != '+')
        return true;
    text.remove_prefix(1);
    return text.empty() || text.front() != '-';
}

std::optional<std::int64_t> unsignedToInt64(std::uint64_t value)
{
    if (value > static_cast<std::uint64_t>(kMax))
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

} // namespace

std::optional<std::int64_t> truncatedInt64(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double whole = std::trunc(value);
    // Half-open range: -2^63 itself converts, while 2^63 is already one past the largest int64.
    if (whole < -kTwoTo63 || whole >= kTwoTo63)
        return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

std::int64_t saturatedInt64(double value)
{
    // NaN becomes 0 and each infinity saturates through the comparisons below; anything in range
    // is cast, dropping its fraction.
    if (std::isnan(value))
        return 0;
    if (value >= kTwoTo63)
        return kMax;
    if (value <= -kTwoTo63)
        return kMin;
    return static_cast<std::int64_t>(value);
}

std::optional<std::int64_t> exactInt64(double value)
{
    // A fraction rejects the value outright: 3.0 gives 3, 2.5 gives nullopt.
    if (!std::isfinite(value) || value != std::trunc(value))
        return std::nullopt;
    return truncatedInt64(value);
}

std::optional<std::int64_t> int64FromText(std::string_view text)
{
    if (!dropPlus(text) || text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    // Leading whitespace, trailing text and out-of-range values all fail: " 5", "5x" and
    // "9223372036854775808" each give nullopt.
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::optional<double> doubleFromText(std::string_view text)
{
    if (!dropPlus(text) || text.empty())
        return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // from_chars reads "inf" and "nan", so the finite check is what rejects them.
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::int64_t leadingInt64(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Gathered as a negative number, whose range reaches one further.
    std::int64_t result = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Stops before result * 10 - digit would pass kMin; dividing a negative number truncates
        // toward zero, which makes this bound exact.
        if (result < (kMin + digit) / 10)
            return negative ? kMin : kMax;
        result = result * 10 - digit;
    }
    if (negative)
        return result;
    // Text equal to 2^63 ends as kMin and maps to kMax, since negating it would overflow; "  42x"
    // gives 42.
    return result == kMin ? kMax : -result;
}

bool leadingBool(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    if (i == text.size())
        return false;
    const char first = text[i];
    // Only the first non-space character decides a letter: "yes", "True" and "t" are true, while
    // "no" or "false" fall through to the digit test and are false.
    if (first == 'Y' || first == 'y' || first == 'T' || first == 't')
        return true;
    if (first == '+' || first == '-')
        ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    // After one sign and any zeros, true needs a non-zero digit: "-007" is true, "000" and "+" are
    // false.
    return i < text.size() && text[i] >= '1' && text[i] <= '9';
}

std::optional<std::int64_t> int64Exact(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::number_integer:
        return value.get<std::int64_t>();
    case nlohmann::json::value_t::number_unsigned:
        return unsignedToInt64(value.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float:
        return exactInt64(value.get<double>());
    default:
        return std::nullopt;
    }
}

std::optional<std::int64_t> int64Truncated(const nlohmann::json& value)
{
    if (value.is_number_float())
        return truncatedInt64(value.get<double>());
    return int64Exact(value);
}

std::optional<std::int64_t> int64Of(const nlohmann::json& value)
{
    // Booleans count as 1 and 0, and strings go through the strict text parser, where int64Exact
    // rejects both.
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_string())
        return int64FromText(value.get_ref<const std::string&>());
    return int64Exact(value);
}

std::int64_t int64Loose(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::number_integer:
        return value.get<std::int64_t>();
    case nlohmann::json::value_t::number_unsigned:
        // Unsigned values too large for int64 saturate to kMax instead of failing.
        return unsignedToInt64(value.get<std::uint64_t>()).value_or(kMax);
    case nlohmann::json::value_t::number_float:
        return saturatedInt64(value.get<double>());
    case nlohmann::json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    case nlohmann::json::value_t::string:
        return leadingInt64(value.get_ref<const std::string&>());
    default:
        return 0;
    }
}

std::optional<double> doubleOf(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        // Integers convert even when large enough to lose precision as a double.
        return value.get<double>();
    case nlohmann::json::value_t::number_float: {
        const double number = value.get<double>();
        if (!std::isfinite(number))
            return std::nullopt;
        return number;
    }
    case nlohmann::json::value_t::boolean:
        return value.get<bool>() ? 1.0 : 0.0;
    case nlohmann::json::value_t::string:
        return doubleFromText(value.get_ref<const std::string&>());
    default:
        return std::nullopt;
    }
}

bool boolLoose(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::boolean:
        return value.get<bool>();
    case nlohmann::json::value_t::number_integer:
        return value.get<std::int64_t>() != 0;
    case nlohmann::json::value_t::number_unsigned:
        return value.get<std::uint64_t>() != 0;
    case nlohmann::json::value_t::number_float: {
        const double number = value.get<double>();
        // NaN compares unequal to 0, so it is checked separately and counts as false.
        return number != 0 && !std::isnan(number);
    }
    case nlohmann::json::value_t::string:
        return leadingBool(value.get_ref<const std::string&>());
    default:
        return false;
    }
}

} // namespace core::numbers
