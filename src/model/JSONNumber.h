#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

// A JSON number kept as the number it was: a signed or unsigned 64-bit
// integer or a double, or empty. Integers stay exact beyond 2^53.
class JSONNumber {
public:
    JSONNumber() = default;
    JSONNumber(std::int64_t value) : m_value(value) { }
    JSONNumber(int value) : m_value(static_cast<std::int64_t>(value)) { }
    JSONNumber(std::uint64_t value) : m_value(value) { }
    JSONNumber(double value) : m_value(value) { }

    bool isEmpty() const { return std::holds_alternative<std::monostate>(m_value); }
    bool isInteger() const;
    bool isDouble() const { return std::holds_alternative<double>(m_value); }

    // The value as an int64: doubles are truncated toward zero, and a value
    // outside the int64 range (or empty) answers none.
    std::optional<std::int64_t> int64Value() const;
    // 0 when empty or out of range.
    std::int64_t longLongValue() const { return int64Value().value_or(0); }
    double doubleValue() const;
    // Decimal text, "" when empty.
    std::string stringValue() const;

    bool operator==(const JSONNumber&) const = default;

    using Value = std::variant<std::monostate, std::int64_t, std::uint64_t, double>;
    const Value& value() const { return m_value; }

private:
    Value m_value;
};
