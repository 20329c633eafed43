/*
 * Maps a district's id and name; both are required and both are read as text.
 */
#include "model/LMQCityDistrictModel.h"

const JSONFieldTable& LMQCityDistrictModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::text("id", &LMQCityDistrictModel::m_id, JSONPresence::Required),
        JSONField::text("name", &LMQCityDistrictModel::m_name, JSONPresence::Required),
    };
    return table;
}
