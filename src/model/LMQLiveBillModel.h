#pragma once

#include "model/JSONRecord.h"

#include <cstdint>
#include <string>

// One programme of the guide.
class LMQLiveBillModel : public JSONRecord<LMQLiveBillModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // Start time label.
    const std::string& time() const { return m_time; }
    void setTime(std::string time) { m_time = std::move(time); }
    // Programme name.
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    // 1 for the programme on now.
    std::int64_t current() const { return m_current; }
    void setCurrent(std::int64_t current) { m_current = current; }
    // 0 on creation.
    std::int64_t state() const { return m_state; }
    void setState(std::int64_t state) { m_state = state; }

private:
    std::string m_time;
    std::string m_name;
    std::int64_t m_current { 0 };
    std::int64_t m_state { 0 };
};
