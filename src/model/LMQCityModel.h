/*
 * Declares the city/list reply record: a single list of city records, with const, mutable and
 * replacing access.
 */
#pragma once

#include "model/JSONList.h"
#include "model/JSONRecord.h"
#include "model/LMQCityItemModel.h"

#include <string>

// The cities (city/list reply body).
class LMQCityModel : public JSONRecord<LMQCityModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    const JSONList<LMQCityItemModel>& list() const { return m_list; }
    // Returns the member itself, so changes made through it stay in this record.
    JSONList<LMQCityItemModel>& list() { return m_list; }
    void setList(JSONList<LMQCityItemModel> list) { m_list = std::move(list); }

private:
    JSONList<LMQCityItemModel> m_list;
};
