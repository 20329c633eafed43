/*
 * Maps the history/list reply: the box number as text and the history groups as a list, both
 * optional.
 */
#include "model/LMQPlayHistoryModel.h"

const JSONFieldTable& LMQPlayHistoryModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::text("stbNo", &LMQPlayHistoryModel::m_stbNo, JSONPresence::Optional),
        JSONField::list("list", &LMQPlayHistoryModel::m_list, JSONPresence::Optional),
    };
    return table;
}
