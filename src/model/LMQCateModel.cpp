/*
 * Maps a category page: total as an integer, list as title records, and an optional nested
 * condition record.
 */
#include "model/LMQCateModel.h"

const JSONFieldTable& LMQCateModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::integer("total", &LMQCateModel::m_total, JSONPresence::Required),
        JSONField::list("list", &LMQCateModel::m_list, JSONPresence::Required),
        JSONField::record("condition", &LMQCateModel::m_condition, JSONPresence::Optional),
    };
    return table;
}
