/*
 * Maps one filter value's id and name; both are required text.
 */
#include "model/LMQConditionItemModel.h"

const JSONFieldTable& LMQConditionItemModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::text("id", &LMQConditionItemModel::m_id, JSONPresence::Required),
        JSONField::text("name", &LMQConditionItemModel::m_name, JSONPresence::Required),
    };
    return table;
}
