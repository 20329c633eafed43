/*
 * Maps one play address. The key keeps the spelling "defalut" and is read as a JSONNumber, which
 * isDefault compares with 1.
 */
#include "model/LMQPlayUrlItemModel.h"

const JSONFieldTable& LMQPlayUrlItemModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::text("name", &LMQPlayUrlItemModel::m_name, JSONPresence::Optional),
        JSONField::text("url", &LMQPlayUrlItemModel::m_url, JSONPresence::Optional),
        JSONField::number("defalut", &LMQPlayUrlItemModel::m_defalut, JSONPresence::Optional),
    };
    return table;
}
