// The named number conversions against one table of awkward values: huge,
// negative, fractional, numeric text, and values no integer can hold (the
// sanitizer build stops on any cast that does not fit).

#include "platform/core/JsonNumbers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

using nlohmann::json;
using namespace core::numbers;

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Empty int64 optional used for the table's refused cells.
const std::optional<std::int64_t> none;

// One input value with the expected result of each conversion; an empty optional means the
// conversion refuses the value.
struct Row {
    json value;
    std::optional<std::int64_t> exact;     // int64Exact
    std::optional<std::int64_t> truncated; // int64Truncated
    std::optional<std::int64_t> of;        // int64Of
    std::int64_t loose;                    // int64Loose
    std::optional<double> asDouble;        // doubleOf
    bool yes;                              // boolLoose
};

// int64Exact takes only JSON numbers holding a whole in-range value (2.0 gives 2; 2.5 is refused).
// int64Truncated drops the fraction (-2.5 gives -2). int64Of also takes booleans and plain integer
// text with an optional sign or leading zeros ("007" gives 7, "+3" gives 3), but not fractions.
// int64Loose never refuses: it saturates large and infinite values, maps NaN to 0, reads the
// leading integer of text ("  42abc" gives 42, "1e300" gives 1) and gives 0 otherwise.
const Row kRows[] = {
    // value                          exact  truncated  of    loose  double  bool
    { 0,                              0,     0,         0,    0,     0.0,    false },
    { 1,                              1,     1,         1,    1,     1.0,    true },
    { -7,                             -7,    -7,        -7,   -7,    -7.0,   true },
    { json(kInt64Max),                     kInt64Max,  kInt64Max,      kInt64Max, kInt64Max,  9223372036854775807.0, true },
    { json(kInt64Min),                     kInt64Min,  kInt64Min,      kInt64Min, kInt64Min,  -9223372036854775808.0, true },
    { json(std::uint64_t { 1 } << 63), none, none,      none, kInt64Max,  9223372036854775808.0, true },
    { json(UINT64_MAX),               none,  none,      none, kInt64Max,  18446744073709551615.0, true },
    { 2.0,                            2,     2,         2,    2,     2.0,    true },
    { 2.5,                            none,  2,         none, 2,     2.5,    true },
    { -2.5,                           none,  -2,        none, -2,    -2.5,   true },
    { 0.25,                           none,  0,         none, 0,     0.25,   true },
    { -0.0,                           0,     0,         0,    0,     -0.0,   false },
    { 1e300,                          none,  none,      none, kInt64Max,  1e300,  true },
    { -1e300,                         none,  none,      none, kInt64Min,  -1e300, true },
    { 9223372036854775808.0,          none,  none,      none, kInt64Max,  9223372036854775808.0, true },
    { -9223372036854775808.0,         kInt64Min,  kInt64Min,      kInt64Min, kInt64Min,  -9223372036854775808.0, true },
    { json(kNaN),                     none,  none,      none, 0,     std::nullopt, false },
    { json(kInf),                     none,  none,      none, kInt64Max,  std::nullopt, true },
    { json(-kInf),                    none,  none,      none, kInt64Min,  std::nullopt, true },
    { true,                           none,  none,      1,    1,     1.0,    true },
    { false,                          none,  none,      0,    0,     0.0,    false },
    { "12",                           none,  none,      12,   12,    12.0,   true },
    { "+3",                           none,  none,      3,    3,     3.0,    true },
    { "-12",                          none,  none,      -12,  -12,   -12.0,  true },
    { "2.5",                          none,  none,      none, 2,     2.5,    true },
    { "1e300",                        none,  none,      none, 1,     1e300,  true },
    { "1e999",                        none,  none,      none, 1,     std::nullopt, true },
    { "9223372036854775808",          none,  none,      none, kInt64Max,  9223372036854775808.0, true },
    { "-99999999999999999999",        none,  none,      none, kInt64Min,  -1e20,  true },
    { "  42abc",                      none,  none,      none, 42,    std::nullopt, true },
    { " 1",                           none,  none,      none, 1,     std::nullopt, true },
    { "+-1",                          none,  none,      none, 0,     std::nullopt, false },
    { "nan",                          none,  none,      none, 0,     std::nullopt, false },
    { "inf",                          none,  none,      none, 0,     std::nullopt, false },
    { "yes",                          none,  none,      none, 0,     std::nullopt, true },
    { "true",                         none,  none,      none, 0,     std::nullopt, true },
    { "007",                          none,  none,      7,    7,     7.0,    true },
    { "0",                            none,  none,      0,    0,     0.0,    false },
    { "no",                           none,  none,      none, 0,     std::nullopt, false },
    { "",                             none,  none,      none, 0,     std::nullopt, false },
    { nullptr,                        none,  none,      none, 0,     std::nullopt, false },
    { json::array({ 1 }),             none,  none,      none, 0,     std::nullopt, false },
    { json::object(),                 none,  none,      none, 0,     std::nullopt, false },
};

// doubleOf refuses NaN, infinity, overflowing text such as "1e999" and text with extra characters.
// boolLoose is false for zero, NaN, null, arrays and objects, and true for infinity; for text, the
// rows fix cases such as "yes" true and "no" false.
TEST(JsonNumbersTest, EveryRuleAgainstTheTable)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.value.dump());
        EXPECT_EQ(int64Exact(row.value), row.exact);
        EXPECT_EQ(int64Truncated(row.value), row.truncated);
        EXPECT_EQ(int64Of(row.value), row.of);
        EXPECT_EQ(int64Loose(row.value), row.loose);
        EXPECT_EQ(doubleOf(row.value), row.asDouble);
        EXPECT_EQ(boolLoose(row.value), row.yes);
    }
}

// These rows pin the int64 boundary: 9223372036854774784.0, the largest double below 2^63,
// converts exactly. 2^63 itself exceeds the maximum of 2^63 - 1, and the next double below -2^63
// is also out, so those are refused or saturated rather than cast.
TEST(JsonNumbersTest, DoublesOutsideTheRangeAreNeverCast)
{
    struct Case {
        double value;
        std::optional<std::int64_t> truncated;
        std::int64_t saturated;
        std::optional<std::int64_t> exact;
    };
    const Case cases[] = {
        { 3.99, 3, 3, std::nullopt },
        { -3.99, -3, -3, std::nullopt },
        { 9223372036854774784.0, 9223372036854774784, 9223372036854774784, 9223372036854774784 }, // largest below 2^63
        { 9223372036854775808.0, std::nullopt, kInt64Max, std::nullopt },
        { -9223372036854777856.0, std::nullopt, kInt64Min, std::nullopt }, // next below -2^63
        { 1e19, std::nullopt, kInt64Max, std::nullopt },
        { kNaN, std::nullopt, 0, std::nullopt },
        { kInf, std::nullopt, kInt64Max, std::nullopt },
        { -kInf, std::nullopt, kInt64Min, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(truncatedInt64(c.value), c.truncated);
        EXPECT_EQ(saturatedInt64(c.value), c.saturated);
        EXPECT_EQ(exactInt64(c.value), c.exact);
    }
}

// leadingInt64 skips leading white space, reads an optional minus and then digits, clamps the
// value to the int64 range, and gives 0 when no digit directly follows.
TEST(JsonNumbersTest, LeadingIntegerOfATextIsHeldToTheRange)
{
    struct Case {
        std::string text;
        std::int64_t value;
    };
    const Case cases[] = {
        { "9223372036854775807", kInt64Max },
        { "9223372036854775808", kInt64Max },
        { "-9223372036854775808", kInt64Min },
        { "-9223372036854775809", kInt64Min },
        { "\t\n -15 apples", -15 },
        { "--1", 0 },
        { "- 1", 0 },
        { "x1", 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(leadingInt64(c.text), c.value) << c.text;
}

TEST(JsonNumbersTest, TextsThatAreNotExactlyANumberAreRefused)
{
    // The strict parsers take only text that is wholly a number: no surrounding space, trailing
    // characters, hex, comma decimals, or lone or doubled signs.
    for (const char* text : { "", "+", "-", "1 ", " 1", "1a", "0x10", "1,5", "++1" }) {
        EXPECT_EQ(int64FromText(text), std::nullopt) << text;
        EXPECT_EQ(doubleFromText(text), std::nullopt) << text;
    }
    // A leading plus and an exponent are accepted by doubleFromText, and "-0" reads as integer 0.
    EXPECT_EQ(doubleFromText("+2.25"), 2.25);
    EXPECT_EQ(doubleFromText("-1e-3"), -0.001);
    EXPECT_EQ(int64FromText("-0"), 0);
}

} // namespace
