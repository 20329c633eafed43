/*
 * Maps the live channel reply from a required total integer and two required lists, list and date.
 */
#include "model/LMQLiveModel.h"

const JSONFieldTable& LMQLiveModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::integer("total", &LMQLiveModel::m_total, JSONPresence::Required),
        JSONField::list("list", &LMQLiveModel::m_list, JSONPresence::Required),
        JSONField::list("date", &LMQLiveModel::m_date, JSONPresence::Required),
    };
    return table;
}
