#pragma once

#include "model/JSONList.h"
#include "model/JSONRecord.h"
#include "model/LMQConditionItemModel.h"

#include <string>

// One filter row of a category.
class LMQConditionListModel : public JSONRecord<LMQConditionListModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // The request key of this filter.
    const std::string& field() const { return m_field; }
    void setField(std::string field) { m_field = std::move(field); }
    // Its values.
    const JSONList<LMQConditionItemModel>& list() const { return m_list; }
    JSONList<LMQConditionItemModel>& list() { return m_list; }
    void setList(JSONList<LMQConditionItemModel> list) { m_list = std::move(list); }

private:
    std::string m_field;
    JSONList<LMQConditionItemModel> m_list;
};
