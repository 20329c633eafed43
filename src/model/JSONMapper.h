#pragma once

#include "additions/Json.h"
#include "platform/core/Error.h"

#include <cstdint>
#include <string>
#include <string_view>

class JSONModel;

// Reads and writes every record class through its field table.
//
// Reading: a value that is no object fails, nothing at all (null, or an
// empty array) with a code of its own. Each field comes from the key of
// exactly its name. A required field whose key is missing, null or of a kind
// that does not convert makes the record fail; an optional one then stays
// empty (0, "", no record, empty list). Conversions: a text field takes a
// text, or a number written as decimal text (a text-only field a text
// alone); an integer field takes an integral number or a text that is
// exactly a decimal integer (and true / false as 1 / 0); a number field takes
// a number or numeric text. Lists keep their elements unconverted until
// first read, and leave out those that do not map (JSONList).
//
// Writing: every field from JSON, except empty optional texts and text lists,
// empty numbers, absent records and optional record lists none of whose
// elements maps; list elements that do not map are left out. Required fields
// are always written, so written text maps again.
class JSONMapper {
public:
    // The error of a value that does not map: domain kErrorDomain, one of
    // these codes, and a description naming the record and the field.
    static constexpr const char* kErrorDomain = "JSONModel";
    static constexpr std::int64_t kErrorNotAnObject = 1;
    static constexpr std::int64_t kErrorRequiredMissing = 2;
    static constexpr std::int64_t kErrorWrongKind = 3;
    // Nothing where an object was wanted: null, or an empty array (a reply
    // without a body).
    static constexpr std::int64_t kErrorEmpty = 4;

    // false, with error filled when given, when the value is not an object or
    // a required field does not map. The record may be partly filled then.
    static bool read(JSONModel& record, const Json& object, core::Error* error = nullptr);
    static bool readText(JSONModel& record, std::string_view text, core::Error* error = nullptr);

    static Json write(const JSONModel& record);
    static std::string writeText(const JSONModel& record);
};
