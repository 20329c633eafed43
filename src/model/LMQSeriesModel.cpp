/*
 * Maps one episode: its label and its seriesCode, both optional text fields.
 */
#include "model/LMQSeriesModel.h"

const JSONFieldTable& LMQSeriesModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::text("name", &LMQSeriesModel::m_name, JSONPresence::Optional),
        JSONField::text("code", &LMQSeriesModel::m_code, JSONPresence::Optional),
    };
    return table;
}
