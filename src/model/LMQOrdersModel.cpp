/*
 * Maps a category's sort choice to JSON; both id and name are required text fields.
 */
#include "model/LMQOrdersModel.h"

const JSONFieldTable& LMQOrdersModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::text("id", &LMQOrdersModel::m_id, JSONPresence::Required),
        JSONField::text("name", &LMQOrdersModel::m_name, JSONPresence::Required),
    };
    return table;
}
