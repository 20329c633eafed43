/*
 * Maps one home tile with the same keys as a banner, except title in place of desc; source and id
 * are required.
 */
#include "model/LMQHomeItemCateModel.h"

const JSONFieldTable& LMQHomeItemCateModel::jsonFields() const
{
    // Built on the first call, so every tile shares this single table.
    static const JSONFieldTable table {
        JSONField::text("source", &LMQHomeItemCateModel::m_source, JSONPresence::Required),
        JSONField::text("id", &LMQHomeItemCateModel::m_id, JSONPresence::Required),
        JSONField::text("image", &LMQHomeItemCateModel::m_image, JSONPresence::Optional),
        JSONField::text("title", &LMQHomeItemCateModel::m_title, JSONPresence::Optional),
        JSONField::text("jumpUrl", &LMQHomeItemCateModel::m_jumpUrl, JSONPresence::Optional),
    };
    return table;
}
