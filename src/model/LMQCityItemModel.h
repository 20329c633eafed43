/*
 * Declares a city record that holds two strings and a list of district records, which the table in
 * its source file maps from JSON.
 */
#pragma once

#include "model/JSONList.h"
#include "model/JSONRecord.h"
#include "model/LMQCityDistrictModel.h"

#include <string>

// One city and the districts the user can choose in it.
class LMQCityItemModel : public JSONRecord<LMQCityItemModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // City id.
    const std::string& id() const { return m_id; }
    void setId(std::string id) { m_id = std::move(id); }
    // City name.
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const JSONList<LMQCityDistrictModel>& districts() const { return m_districts; }
    // This overload returns the member itself, so edits made through it change this city's
    // districts in place.
    JSONList<LMQCityDistrictModel>& districts() { return m_districts; }
    // Takes the list by value and moves it in, so passing an rvalue avoids a copy.
    void setDistricts(JSONList<LMQCityDistrictModel> districts) { m_districts = std::move(districts); }

private:
    std::string m_id;
    std::string m_name;
    JSONList<LMQCityDistrictModel> m_districts;
};
