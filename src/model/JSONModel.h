#pragma once

#include "additions/Json.h"
#include "model/JSONField.h"

#include <mutex>
#include <string>

// Base of every JSON-mapped record. A record class declares its fields and
// their table (jsonFields()); JSONMapper does all reading and writing of JSON.
class JSONModel {
public:
    virtual ~JSONModel() = default;

    // The fields of the class in declared order, those not from JSON included.
    virtual const JSONFieldTable& jsonFields() const = 0;

    // The record as a JSON object, without the fields not from JSON.
    Json toDictionary() const;
    // The same as compact JSON text (what the reply cache keeps).
    std::string toJSONString() const;

    // Held by the mapper while it reads or writes the fields, for records
    // that another thread may change meanwhile. None by default.
    virtual std::unique_lock<std::mutex> lockFields() const { return {}; }

protected:
    JSONModel() = default;
    JSONModel(const JSONModel&) = default;
    JSONModel& operator=(const JSONModel&) = default;
};
