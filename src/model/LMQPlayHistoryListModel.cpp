/*
 * Maps one play history group: index and total as text and items as a list of history entries, all
 * optional.
 */
#include "model/LMQPlayHistoryListModel.h"

const JSONFieldTable& LMQPlayHistoryListModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::text("index", &LMQPlayHistoryListModel::m_index, JSONPresence::Optional),
        JSONField::text("total", &LMQPlayHistoryListModel::m_total, JSONPresence::Optional),
        JSONField::list("items", &LMQPlayHistoryListModel::m_items, JSONPresence::Optional),
    };
    return table;
}
