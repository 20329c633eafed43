/*
 * Maps one guide day: code and name as required text, and current as a required integer.
 */
#include "model/LMQLiveDateModel.h"

const JSONFieldTable& LMQLiveDateModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::text("code", &LMQLiveDateModel::m_code, JSONPresence::Required),
        JSONField::text("name", &LMQLiveDateModel::m_name, JSONPresence::Required),
        JSONField::integer("current", &LMQLiveDateModel::m_current, JSONPresence::Required),
    };
    return table;
}
