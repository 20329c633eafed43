/*
 * Maps the filter bar from two required list keys, orders and conditions.
 */
#include "model/LMQConditionModel.h"

const JSONFieldTable& LMQConditionModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::list("orders", &LMQConditionModel::m_orders, JSONPresence::Required),
        JSONField::list("conditions", &LMQConditionModel::m_conditions, JSONPresence::Required),
    };
    return table;
}
