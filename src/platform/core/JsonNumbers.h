#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

// Numbers read from JSON values and from text, in one place, so that every
// reader of a reply, a record, a setting or a stored file applies one of a
// few named rules instead of a cast of its own. No conversion casts a value
// that does not fit (a double past the int64 range, NaN, an infinity): each
// answers none, or its documented stand-in.
//
// Which rule where:
//   int64Of         records and typed fields: lossless, or not at all
//   int64Truncated  "when it is a number": any number, its fraction cut off
//   int64Loose      a value read the way the phone platform's objects answer
//                   an integer query: never fails, held to the range
//   boolLoose       the same for yes / no
namespace core::numbers {

// ---- From a double -----------------------------------------------------------

// The whole-number part (cut toward zero) when it fits an int64; none for
// NaN, infinities and values past the range.
std::optional<std::int64_t> truncatedInt64(double value);
// The whole-number part held to the int64 range: past an end gives that end,
// NaN gives 0.
std::int64_t saturatedInt64(double value);
// The value itself when it is a whole number inside the int64 range.
std::optional<std::int64_t> exactInt64(double value);

// ---- From text ---------------------------------------------------------------

// Text that is exactly a decimal integer (an optional sign, then digits, no
// white space) inside the int64 range.
std::optional<std::int64_t> int64FromText(std::string_view text);
// Text that is exactly a finite decimal number ("2.25", "-3", "1e5").
std::optional<double> doubleFromText(std::string_view text);
// The integer a text starts with: leading white space, an optional sign,
// then digits up to the first other character; held to the int64 range;
// 0 when there are no digits ("  42abc" is 42, "x" is 0).
std::int64_t leadingInt64(std::string_view text);
// Yes when, after leading white space, the text starts with Y, y, T or t, or
// with an optional sign and zeros followed by a digit 1-9 ("yes", "true",
// "007"); no otherwise.
bool leadingBool(std::string_view text);

// ---- From a JSON value ---------------------------------------------------------

// A number that is a whole number inside the int64 range (an integer, or a
// floating number without fraction); none for anything else.
std::optional<std::int64_t> int64Exact(const nlohmann::json& value);
// Any number, its fraction cut toward zero, when it fits; none for other
// kinds (texts and booleans too) and for numbers past the range.
std::optional<std::int64_t> int64Truncated(const nlohmann::json& value);
// The integer a value stands for without loss: int64Exact, true and false
// as 1 and 0, a text that is exactly a decimal integer; none otherwise.
std::optional<std::int64_t> int64Of(const nlohmann::json& value);
// Never fails: numbers cut toward zero and held to the range, true and false
// as 1 and 0, texts by leadingInt64, anything else 0.
std::int64_t int64Loose(const nlohmann::json& value);
// A number as a double, true and false as 1 and 0, a text that is exactly a
// finite decimal number; none otherwise.
std::optional<double> doubleOf(const nlohmann::json& value);
// Never fails: booleans as they are, numbers by being non-zero, texts by
// leadingBool, anything else no.
bool boolLoose(const nlohmann::json& value);

} // namespace core::numbers
