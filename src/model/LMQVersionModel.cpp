/*
 * Declares which reply keys fill the version offer; all three are optional.
 */
#include "model/LMQVersionModel.h"

const JSONFieldTable& LMQVersionModel::jsonFields() const
{
    // Static, so it is built on the first call and then shared by every instance.
    static const JSONFieldTable table {
        JSONField::integer("forceUpdate", &LMQVersionModel::m_forceUpdate, JSONPresence::Optional),
        JSONField::textOnly("url", &LMQVersionModel::m_url, JSONPresence::Optional),
        JSONField::text("version", &LMQVersionModel::m_version, JSONPresence::Optional),
    };
    return table;
}
