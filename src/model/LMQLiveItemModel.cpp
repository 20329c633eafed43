/*
 * Maps one live channel: id, title, type and mode are required, while current, next, image and
 * bill are optional.
 */
#include "model/LMQLiveItemModel.h"

const JSONFieldTable& LMQLiveItemModel::jsonFields() const
{
    // Here current is read as text, unlike the integer current of guide entries and days; type and
    // mode are read as integers holding LMQLiveType and LMQLiveMode values.
    static const JSONFieldTable table {
        JSONField::text("id", &LMQLiveItemModel::m_id, JSONPresence::Required),
        JSONField::text("title", &LMQLiveItemModel::m_title, JSONPresence::Required),
        JSONField::text("current", &LMQLiveItemModel::m_current, JSONPresence::Optional),
        JSONField::text("next", &LMQLiveItemModel::m_next, JSONPresence::Optional),
        JSONField::integer("type", &LMQLiveItemModel::m_type, JSONPresence::Required),
        JSONField::integer("mode", &LMQLiveItemModel::m_mode, JSONPresence::Required),
        JSONField::text("image", &LMQLiveItemModel::m_image, JSONPresence::Optional),
        JSONField::list("bill", &LMQLiveItemModel::m_bill, JSONPresence::Optional),
    };
    return table;
}
