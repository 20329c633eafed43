/*
 * Maps one search hit to JSON. title, type and mode are required; id, image, source, current and
 * the tags text array are optional.
 */
#include "model/LMQSearchItemModel.h"

const JSONFieldTable& LMQSearchItemModel::jsonFields() const
{
    // type and mode are read as plain integers rather than as LMQLiveType or LMQLiveMode, so they
    // are not checked against those enums here.
    static const JSONFieldTable table {
        JSONField::text("id", &LMQSearchItemModel::m_id, JSONPresence::Optional),
        JSONField::text("image", &LMQSearchItemModel::m_image, JSONPresence::Optional),
        JSONField::text("source", &LMQSearchItemModel::m_source, JSONPresence::Optional),
        JSONField::text("title", &LMQSearchItemModel::m_title, JSONPresence::Required),
        JSONField::texts("tags", &LMQSearchItemModel::m_tags, JSONPresence::Optional),
        JSONField::text("current", &LMQSearchItemModel::m_current, JSONPresence::Optional),
        JSONField::integer("type", &LMQSearchItemModel::m_type, JSONPresence::Required),
        JSONField::integer("mode", &LMQSearchItemModel::m_mode, JSONPresence::Required),
    };
    return table;
}
