#pragma once

#include "model/JSONRecord.h"

#include <cstdint>
#include <string>

// The answer of box/rename: the box and the name the server accepted for it.
class LMQBoxNameModel : public JSONRecord<LMQBoxNameModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    std::int64_t id() const { return m_id; }
    void setId(std::int64_t id) { m_id = id; }
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

private:
    std::int64_t m_id { 0 };
    std::string m_name;
};
