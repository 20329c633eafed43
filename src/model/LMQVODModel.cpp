/*
 * Declares the one required key, "list", that fills this model's sections.
 */
#include "model/LMQVODModel.h"

const JSONFieldTable& LMQVODModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::list("list", &LMQVODModel::m_list, JSONPresence::Required),
    };
    return table;
}
