/*
 * Maps a category tile: only cateId is required, read as an integer; isNetPath has no member
 * pointer, so it changes only through setIsNetPath.
 */
#include "model/LMQItemDataModel.h"

const JSONFieldTable& LMQItemDataModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::text("name", &LMQItemDataModel::m_name, JSONPresence::Optional),
        JSONField::text("image", &LMQItemDataModel::m_image, JSONPresence::Optional),
        JSONField::integer("cateId", &LMQItemDataModel::m_cateId, JSONPresence::Required),
        JSONField::notFromJSON("isNetPath"),
    };
    return table;
}
