/*
 * Maps one way to play a programme: a label and a code, both optional text fields.
 */
#include "model/LMQShowPlayModel.h"

const JSONFieldTable& LMQShowPlayModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::text("name", &LMQShowPlayModel::m_name, JSONPresence::Optional),
        JSONField::text("code", &LMQShowPlayModel::m_code, JSONPresence::Optional),
    };
    return table;
}
