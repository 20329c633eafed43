#pragma once

#include "model/JSONRecord.h"

#include <string>

// One sort choice of a category.
class LMQOrdersModel : public JSONRecord<LMQOrdersModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // Sent as the request's order.
    const std::string& id() const { return m_id; }
    void setId(std::string id) { m_id = std::move(id); }
    // Label.
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

private:
    std::string m_id;
    std::string m_name;
};
