/*
 * Maps one home banner: source and id are required text, while image, desc and jumpUrl are
 * optional text.
 */
#include "model/LMQHomeADModel.h"

const JSONFieldTable& LMQHomeADModel::jsonFields() const
{
    // Static local: it is built once on first use and then shared by every banner.
    static const JSONFieldTable table {
        JSONField::text("source", &LMQHomeADModel::m_source, JSONPresence::Required),
        JSONField::text("id", &LMQHomeADModel::m_id, JSONPresence::Required),
        JSONField::text("image", &LMQHomeADModel::m_image, JSONPresence::Optional),
        JSONField::text("desc", &LMQHomeADModel::m_desc, JSONPresence::Optional),
        JSONField::text("jumpUrl", &LMQHomeADModel::m_jumpUrl, JSONPresence::Optional),
    };
    return table;
}
