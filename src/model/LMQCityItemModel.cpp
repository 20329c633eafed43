/*
 * Maps a city: id and name as text, and districts as a list of district records; all three are
 * required.
 */
#include "model/LMQCityItemModel.h"

const JSONFieldTable& LMQCityItemModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::text("id", &LMQCityItemModel::m_id, JSONPresence::Required),
        JSONField::text("name", &LMQCityItemModel::m_name, JSONPresence::Required),
        JSONField::list("districts", &LMQCityItemModel::m_districts, JSONPresence::Required),
    };
    return table;
}
