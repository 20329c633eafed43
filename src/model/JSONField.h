#pragma once

#include "additions/Json.h"
#include "model/JSONFieldKind.h"
#include "model/JSONList.h"
#include "model/JSONNumber.h"
#include "model/JSONPresence.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class JSONModel;

// One row of a record class's field table: the JSON key (the field's own
// name), the kind of value and how it relates to JSON, with the accessors the
// mapper reaches the member through. Record classes build their table in
// their .cpp from member pointers:
//   JSONField::text("id", &LMQBoxModel::m_id, JSONPresence::Required)
struct JSONField {
    const char* name { "" };
    JSONFieldKind kind { JSONFieldKind::Other };
    JSONPresence presence { JSONPresence::NotFromJSON };

    // The member's address, for every kind but Record. For RecordList it is
    // the list's JSONListStorage.
    std::function<void*(JSONModel&)> address;
    // Record kind only.
    std::function<std::shared_ptr<JSONModel>(const Json&)> makeRecord;
    std::function<std::shared_ptr<JSONModel>(const JSONModel&)> getRecord;
    std::function<void(JSONModel&, std::shared_ptr<JSONModel>)> setRecord;

    template <class C>
    static JSONField text(const char* name, std::string C::*member, JSONPresence presence)
    {
        return plain(name, JSONFieldKind::Text, member, presence);
    }

    // A text that only a JSON text gives, where a number read as its decimal
    // text would be taken for a value it is not (an address).
    template <class C>
    static JSONField textOnly(const char* name, std::string C::*member, JSONPresence presence)
    {
        return plain(name, JSONFieldKind::TextOnly, member, presence);
    }

    template <class C>
    static JSONField integer(const char* name, std::int64_t C::*member, JSONPresence presence)
    {
        return plain(name, JSONFieldKind::Integer, member, presence);
    }

    template <class C>
    static JSONField int32(const char* name, std::int32_t C::*member, JSONPresence presence)
    {
        return plain(name, JSONFieldKind::Int32, member, presence);
    }

    template <class C>
    static JSONField number(const char* name, JSONNumber C::*member, JSONPresence presence)
    {
        return plain(name, JSONFieldKind::Number, member, presence);
    }

    template <class C>
    static JSONField texts(const char* name, std::vector<std::string> C::*member, JSONPresence presence)
    {
        return plain(name, JSONFieldKind::TextList, member, presence);
    }

    template <class C, class T>
    static JSONField list(const char* name, JSONList<T> C::*member, JSONPresence presence)
    {
        JSONField field = head(name, JSONFieldKind::RecordList, presence);
        field.address = [member](JSONModel& model) -> void* {
            return &(static_cast<C&>(model).*member).storage();
        };
        return field;
    }

    template <class C, class T>
    static JSONField record(const char* name, std::shared_ptr<T> C::*member, JSONPresence presence)
    {
        JSONField field = head(name, JSONFieldKind::Record, presence);
        field.makeRecord = [](const Json& json) -> std::shared_ptr<JSONModel> { return T::fromJSON(json); };
        field.getRecord = [member](const JSONModel& model) -> std::shared_ptr<JSONModel> {
            return static_cast<const C&>(model).*member;
        };
        field.setRecord = [member](JSONModel& model, std::shared_ptr<JSONModel> value) {
            static_cast<C&>(model).*member = std::static_pointer_cast<T>(std::move(value));
        };
        return field;
    }

    // A field that JSON never touches: listed so the table names every field,
    // and so a key of that name in a reply is plainly ignored.
    static JSONField notFromJSON(const char* name) { return head(name, JSONFieldKind::Other, JSONPresence::NotFromJSON); }

private:
    static JSONField head(const char* name, JSONFieldKind kind, JSONPresence presence)
    {
        JSONField field;
        field.name = name;
        field.kind = kind;
        field.presence = presence;
        return field;
    }

    template <class C, class M>
    static JSONField plain(const char* name, JSONFieldKind kind, M C::*member, JSONPresence presence)
    {
        JSONField field = head(name, kind, presence);
        field.address = [member](JSONModel& model) -> void* { return &(static_cast<C&>(model).*member); };
        return field;
    }
};

using JSONFieldTable = std::vector<JSONField>;
