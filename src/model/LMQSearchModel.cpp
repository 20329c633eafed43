/*
 * Maps a search reply: recommend, total and source as text, and the hits and guide days as lists.
 * Every field is optional.
 */
#include "model/LMQSearchModel.h"

const JSONFieldTable& LMQSearchModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::text("recommend", &LMQSearchModel::m_recommend, JSONPresence::Optional),
        JSONField::text("total", &LMQSearchModel::m_total, JSONPresence::Optional),
        JSONField::text("source", &LMQSearchModel::m_source, JSONPresence::Optional),
        JSONField::list("list", &LMQSearchModel::m_list, JSONPresence::Optional),
        JSONField::list("date", &LMQSearchModel::m_date, JSONPresence::Optional),
    };
    return table;
}
