/*
 * Maps one guide programme: time, name and current are required, with current read as an integer;
 * state has no member pointer, so the table never sets it.
 */
#include "model/LMQLiveBillModel.h"

const JSONFieldTable& LMQLiveBillModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::text("time", &LMQLiveBillModel::m_time, JSONPresence::Required),
        JSONField::text("name", &LMQLiveBillModel::m_name, JSONPresence::Required),
        JSONField::integer("current", &LMQLiveBillModel::m_current, JSONPresence::Required),
        JSONField::notFromJSON("state"),
    };
    return table;
}
