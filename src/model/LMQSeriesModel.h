#pragma once

#include "model/JSONRecord.h"

#include <string>

// One episode. Every field is optional.
class LMQSeriesModel : public JSONRecord<LMQSeriesModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // Label.
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    // Sent as the episode's "seriesCode".
    const std::string& code() const { return m_code; }
    void setCode(std::string code) { m_code = std::move(code); }

private:
    std::string m_name;
    std::string m_code;
};
