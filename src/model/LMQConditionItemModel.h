/*
 * Declares a filter value record: an id that is sent with requests and a name that is shown as its
 * label, both strings.
 */
#pragma once

#include "model/JSONRecord.h"

#include <string>

// One value of a filter row.
class LMQConditionItemModel : public JSONRecord<LMQConditionItemModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // Value sent.
    const std::string& id() const { return m_id; }
    void setId(std::string id) { m_id = std::move(id); }
    // Label.
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

private:
    std::string m_id;
    std::string m_name;
};
