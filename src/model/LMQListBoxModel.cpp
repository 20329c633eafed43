/*
 * Maps the box/list reply from one required key, list, read as box records.
 */
#include "model/LMQListBoxModel.h"

const JSONFieldTable& LMQListBoxModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::list("list", &LMQListBoxModel::m_list, JSONPresence::Required),
    };
    return table;
}
