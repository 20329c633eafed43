/*
 * Declares the filter bar record: a list of sort choices and a list of filter rows, where each row
 * holds its own field key and values.
 */
#pragma once

#include "model/JSONList.h"
#include "model/JSONRecord.h"
#include "model/LMQConditionListModel.h"
#include "model/LMQOrdersModel.h"

#include <string>

// The filter bar of a category: sort choices and filter rows.
class LMQConditionModel : public JSONRecord<LMQConditionModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // Sort choices.
    const JSONList<LMQOrdersModel>& orders() const { return m_orders; }
    // The mutable overloads return the members themselves, so edits made through them change this
    // record and not a copy.
    JSONList<LMQOrdersModel>& orders() { return m_orders; }
    void setOrders(JSONList<LMQOrdersModel> orders) { m_orders = std::move(orders); }
    // Filter rows.
    const JSONList<LMQConditionListModel>& conditions() const { return m_conditions; }
    JSONList<LMQConditionListModel>& conditions() { return m_conditions; }
    // Takes the list by value and moves it in, replacing the current rows.
    void setConditions(JSONList<LMQConditionListModel> conditions) { m_conditions = std::move(conditions); }

private:
    JSONList<LMQOrdersModel> m_orders;
    JSONList<LMQConditionListModel> m_conditions;
};
