/*
 * Maps a filter row: its field key as text and its values as a list of filter value records; both
 * are required.
 */
#include "model/LMQConditionListModel.h"

const JSONFieldTable& LMQConditionListModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::text("field", &LMQConditionListModel::m_field, JSONPresence::Required),
        JSONField::list("list", &LMQConditionListModel::m_list, JSONPresence::Required),
    };
    return table;
}
