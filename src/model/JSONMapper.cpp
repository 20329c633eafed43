/*
 * Converts between Json objects and records by walking each record's field table. read checks that
 * the value is an object and takes the record's field lock. For each field from JSON it finds the
 * key of that name and hands the value to readField, which converts it by the field's kind and
 * stores it through the field's address or record accessors. A missing, null or unconvertible
 * value is skipped for an optional field and stops the read with an error for a required one;
 * fields read before the stop keep their new values. write does the reverse under the same lock,
 * and nested records and list elements are written by calling write again.
 */
#include "model/JSONMapper.h"

#include "additions/StringtoJSONObject.h"
#include "model/JSONModel.h"
#include "platform/core/Error.h"
#include "platform/core/JsonNumbers.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <typeinfo>

namespace {

void fail(core::Error* error, std::int64_t code, std::string description)
{
    // With no error object the failure is reported only by the caller's false return.
    if (!error)
        return;
    error->domain = JSONMapper::kErrorDomain;
    error->code = code;
    // msg and infoCode are reset so nothing from an earlier error stays in a reused object.
    error->msg.reset();
    error->infoCode.reset();
    error->description = std::move(description);
}

// A text that is exactly a finite decimal number: an integer when it is one.
std::optional<JSONNumber> parseNumber(const std::string& text)
{
    // The integer reading is tried first, so a text that reads as an integer stays an integer
    // rather than becoming a double.
    if (auto integer = core::numbers::int64FromText(text))
        return JSONNumber(*integer);
    if (auto real = core::numbers::doubleFromText(text))
        return JSONNumber(*real);
    return std::nullopt;
}

std::optional<std::string> toText(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::string:
        return value.get<std::string>();
    // Numbers become decimal text: 7 gives "7", true gives "1"; objects, arrays and null give
    // none, so the field does not convert.
    case Json::value_t::number_integer:
        return std::to_string(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return std::to_string(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        // A double is written by Json's own serialization, the same text it would have in a reply.
        return value.dump();
    case Json::value_t::boolean:
        return std::string(value.get<bool>() ? "1" : "0");
    default:
        return std::nullopt;
    }
}

std::optional<JSONNumber> toNumber(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::number_integer:
        return JSONNumber(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return JSONNumber(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return JSONNumber(value.get<double>());
    case Json::value_t::boolean:
        return JSONNumber(static_cast<std::int64_t>(value.get<bool>() ? 1 : 0));
    case Json::value_t::string:
        // Numeric text is parsed; a text such as "abc" gives none, so the field does not convert.
        return parseNumber(value.get_ref<const std::string&>());
    default:
        return std::nullopt;
    }
}

Json numberJSON(const JSONNumber& number)
{
    const auto& value = number.value();
    if (auto integer = std::get_if<std::int64_t>(&value))
        return Json(*integer);
    if (auto unsignedValue = std::get_if<std::uint64_t>(&value))
        return Json(*unsignedValue);
    if (auto floatValue = std::get_if<double>(&value))
        return Json(*floatValue);
    // The empty number becomes Json null; writeField skips empty numbers before calling this.
    return Json();
}

// Converts one present, non-null value into the field. false when its kind
// does not convert.
bool readField(JSONModel& record, const JSONField& field, const Json& value)
{
    switch (field.kind) {
    case JSONFieldKind::Text: {
        auto text = toText(value);
        if (!text)
            return false;
        *static_cast<std::string*>(field.address(record)) = std::move(*text);
        return true;
    }
    case JSONFieldKind::TextOnly:
        // A number is refused here even though Text would take it: 12345 fails, while "12345" is
        // stored.
        if (!value.is_string())
            return false;
        *static_cast<std::string*>(field.address(record)) = value.get<std::string>();
        return true;
    case JSONFieldKind::Integer: {
        auto integer = core::numbers::int64Of(value);
        if (!integer)
            return false;
        *static_cast<std::int64_t*>(field.address(record)) = *integer;
        return true;
    }
    case JSONFieldKind::Int32: {
        auto integer = core::numbers::int64Of(value);
        // The value must also fit in 32 bits: 3000000000 is a valid int64 but exceeds 2147483647,
        // so the field does not convert.
        if (!integer || *integer < std::numeric_limits<std::int32_t>::min()
            || *integer > std::numeric_limits<std::int32_t>::max())
            return false;
        *static_cast<std::int32_t*>(field.address(record)) = static_cast<std::int32_t>(*integer);
        return true;
    }
    case JSONFieldKind::Number: {
        auto number = toNumber(value);
        if (!number)
            return false;
        *static_cast<JSONNumber*>(field.address(record)) = *number;
        return true;
    }
    case JSONFieldKind::TextList: {
        if (!value.is_array())
            return false;
        std::vector<std::string> texts;
        texts.reserve(value.size());
        // Elements that are no text (objects, lists, null) are left out.
        for (const auto& element : value) {
            if (auto text = toText(element))
                texts.push_back(std::move(*text));
        }
        *static_cast<std::vector<std::string>*>(field.address(record)) = std::move(texts);
        return true;
    }
    case JSONFieldKind::Record: {
        if (!value.is_object())
            return false;
        // A null result from the record class's fromJSON counts as no conversion, and the member
        // is left unchanged.
        auto nested = field.makeRecord(value);
        if (!nested)
            return false;
        field.setRecord(record, std::move(nested));
        return true;
    }
    case JSONFieldKind::RecordList: {
        if (!value.is_array())
            return false;
        // The array is stored unconverted, so elements that do not map never fail this record;
        // they are only left out when the list is first used.
        static_cast<JSONListStorage*>(field.address(record))->assignJSON(value);
        return true;
    }
    case JSONFieldKind::Other:
        // Nothing is stored for this kind.
        return true;
    }
    return false;
}

// Writes one field into object, or nothing when it is empty and optional.
void writeField(const JSONModel& record, const JSONField& field, Json& object)
{
    // The accessors take a non-const record; writing only reads through them.
    auto& source = const_cast<JSONModel&>(record);
    // The optional flag only matters for texts, text lists and record lists; integers are written
    // even when 0, and empty numbers are skipped whatever their presence.
    bool optional = field.presence == JSONPresence::Optional;
    switch (field.kind) {
    case JSONFieldKind::Text:
    case JSONFieldKind::TextOnly: {
        const auto& text = *static_cast<const std::string*>(field.address(source));
        if (optional && text.empty())
            return;
        // A required text is written even when empty, so the written object can be read again.
        object[field.name] = text;
        return;
    }
    case JSONFieldKind::Integer:
        object[field.name] = *static_cast<const std::int64_t*>(field.address(source));
        return;
    case JSONFieldKind::Int32:
        object[field.name] = *static_cast<const std::int32_t*>(field.address(source));
        return;
    case JSONFieldKind::Number: {
        const auto& number = *static_cast<const JSONNumber*>(field.address(source));
        if (number.isEmpty())
            return;
        object[field.name] = numberJSON(number);
        return;
    }
    case JSONFieldKind::TextList: {
        const auto& texts = *static_cast<const std::vector<std::string>*>(field.address(source));
        if (optional && texts.empty())
            return;
        object[field.name] = texts;
        return;
    }
    case JSONFieldKind::Record: {
        // getRecord takes a const record, so the cast source is not needed here.
        auto nested = field.getRecord(record);
        if (!nested)
            return;
        object[field.name] = JSONMapper::write(*nested);
        return;
    }
    case JSONFieldKind::RecordList: {
        const auto& list = *static_cast<const JSONListStorage*>(field.address(source));
        // Absent elements are not written, so an optional list counts as
        // empty when none of its elements maps.
        auto records = list.records();
        if (optional && records.empty())
            return;
        Json array = Json::array();
        for (const auto& element : records)
            array.push_back(JSONMapper::write(*element));
        object[field.name] = std::move(array);
        return;
    }
    case JSONFieldKind::Other:
        return;
    }
}

} // namespace

bool JSONMapper::read(JSONModel& record, const Json& object, core::Error* error)
{
    // A null value and an empty array get kErrorEmpty; any other non-object, such as a string or a
    // non-empty array, gets kErrorNotAnObject.
    if (object.is_null() || (object.is_array() && object.empty())) {
        fail(error, kErrorEmpty, std::string(typeid(record).name()) + ": no value");
        return false;
    }
    if (!object.is_object()) {
        fail(error, kErrorNotAnObject, std::string(typeid(record).name()) + ": not a JSON object");
        return false;
    }
    // The lock is held across the whole loop; by default lockFields returns an empty lock and
    // nothing is held.
    auto lock = record.lockFields();
    for (const auto& field : record.jsonFields()) {
        if (field.presence == JSONPresence::NotFromJSON)
            continue;
        auto found = object.find(field.name);
        // A key whose value is null counts as absent.
        bool present = found != object.end() && !found->is_null();
        if (!present) {
            if (field.presence == JSONPresence::Optional)
                continue;
            fail(error, kErrorRequiredMissing,
                std::string(typeid(record).name()) + ": required field \"" + field.name + "\" missing or null");
            return false;
        }
        // readField stores nothing when it returns false, so a skipped optional field keeps
        // whatever value it had before.
        if (readField(record, field, *found))
            continue;
        if (field.presence == JSONPresence::Optional)
            continue;
        fail(error, kErrorWrongKind,
            std::string(typeid(record).name()) + ": required field \"" + field.name + "\" does not convert");
        return false;
    }
    return true;
}

bool JSONMapper::readText(JSONModel& record, std::string_view text, core::Error* error)
{
    // The text is parsed by toJSONObject, and its result then meets every check in read.
    return read(record, toJSONObject(text), error);
}

Json JSONMapper::write(const JSONModel& record)
{
    // Starting from an empty object means a record with nothing to write gives {} rather than
    // null.
    Json object = Json::object();
    auto lock = record.lockFields();
    for (const auto& field : record.jsonFields()) {
        if (field.presence == JSONPresence::NotFromJSON)
            continue;
        writeField(record, field, object);
    }
    return object;
}

std::string JSONMapper::writeText(const JSONModel& record)
{
    // Replace keeps a text a screen set with bad UTF-8 from throwing here.
    return write(record).dump(-1, ' ', false, Json::error_handler_t::replace);
}
