#pragma once

// The C++ type behind a record field, as the mapper converts it.
enum class JSONFieldKind {
    Text,       // std::string
    TextOnly,   // std::string, from a JSON text alone (an address: a number is none)
    Integer,    // std::int64_t
    Int32,      // std::int32_t
    Number,     // JSONNumber (kept as the number the JSON held)
    TextList,   // std::vector<std::string>
    Record,     // std::shared_ptr of a record class
    RecordList, // JSONList of a record class
    Other,      // only for fields not from JSON
};
