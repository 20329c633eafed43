/*
 * Maps the rename answer from two required keys: id, read as an integer, and name, read as text.
 */
#include "model/LMQBoxNameModel.h"

const JSONFieldTable& LMQBoxNameModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::integer("id", &LMQBoxNameModel::m_id, JSONPresence::Required),
        JSONField::text("name", &LMQBoxNameModel::m_name, JSONPresence::Required),
    };
    return table;
}
