#pragma once

#include "model/JSONRecord.h"

#include <string>

// One district of a city.
class LMQCityDistrictModel : public JSONRecord<LMQCityDistrictModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // The area id that choosing the city hands to the application state.
    const std::string& id() const { return m_id; }
    void setId(std::string id) { m_id = std::move(id); }
    // The name shown and stored with it.
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

private:
    std::string m_id;
    std::string m_name;
};
