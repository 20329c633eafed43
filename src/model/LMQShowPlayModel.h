#pragma once

#include "model/JSONRecord.h"

#include <string>

// One way to play a programme. Every field is optional.
class LMQShowPlayModel : public JSONRecord<LMQShowPlayModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // Label.
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& code() const { return m_code; }
    void setCode(std::string code) { m_code = std::move(code); }

private:
    std::string m_name;
    std::string m_code;
};
