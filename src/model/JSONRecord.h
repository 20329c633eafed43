#pragma once

#include "additions/Json.h"
#include "model/JSONMapper.h"
#include "model/JSONModel.h"
#include "platform/core/Error.h"

#include <memory>
#include <string_view>

// The creation operations every record class T has, from its field table.
template <class T>
class JSONRecord : public JSONModel {
public:
    // A new record with the class's creation defaults.
    static std::shared_ptr<T> create() { return std::make_shared<T>(); }

    // None when the value is not a JSON object or a required field does not
    // map; error then says why.
    static std::shared_ptr<T> fromJSON(const Json& object, core::Error* error = nullptr)
    {
        auto record = std::make_shared<T>();
        if (!JSONMapper::read(*record, object, error))
            return nullptr;
        return record;
    }

    // The same from JSON text (none as well for text that is not a JSON object).
    static std::shared_ptr<T> fromJSONString(std::string_view text, core::Error* error = nullptr)
    {
        auto record = std::make_shared<T>();
        if (!JSONMapper::readText(*record, text, error))
            return nullptr;
        return record;
    }
};
