/*
 * Maps a category title's JSON keys; id is read as text, not an integer, and only image and
 * caption are optional.
 */
#include "model/LMQCateItemModel.h"

const JSONFieldTable& LMQCateItemModel::jsonFields() const
{
    // Static local, so it is built on the first call and later calls return the same table.
    static const JSONFieldTable table {
        JSONField::text("id", &LMQCateItemModel::m_id, JSONPresence::Required),
        JSONField::text("image", &LMQCateItemModel::m_image, JSONPresence::Optional),
        JSONField::text("title", &LMQCateItemModel::m_title, JSONPresence::Required),
        JSONField::text("caption", &LMQCateItemModel::m_caption, JSONPresence::Optional),
    };
    return table;
}
