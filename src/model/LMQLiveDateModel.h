#pragma once

#include "model/JSONRecord.h"

#include <cstdint>
#include <string>

// One day of the programme guide.
class LMQLiveDateModel : public JSONRecord<LMQLiveDateModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // Sent as the "date" of live/bill.
    const std::string& code() const { return m_code; }
    void setCode(std::string code) { m_code = std::move(code); }
    // Label.
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    // 1 for today.
    std::int64_t current() const { return m_current; }
    void setCurrent(std::int64_t current) { m_current = current; }

private:
    std::string m_code;
    std::string m_name;
    std::int64_t m_current { 0 };
};
