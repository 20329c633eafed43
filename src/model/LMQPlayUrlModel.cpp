/*
 * Maps the vod/url reply: its optional "list" of play address entries.
 */
#include "model/LMQPlayUrlModel.h"

const JSONFieldTable& LMQPlayUrlModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::list("list", &LMQPlayUrlModel::m_list, JSONPresence::Optional),
    };
    return table;
}
