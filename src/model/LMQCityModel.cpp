/*
 * Maps the city/list reply from one required key, list, read as city records.
 */
#include "model/LMQCityModel.h"

const JSONFieldTable& LMQCityModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::list("list", &LMQCityModel::m_list, JSONPresence::Required),
    };
    return table;
}
