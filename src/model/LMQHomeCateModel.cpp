/*
 * Maps a home section: the required cateName text and the required list of tile records under
 * "items".
 */
#include "model/LMQHomeCateModel.h"

const JSONFieldTable& LMQHomeCateModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::text("cateName", &LMQHomeCateModel::m_cateName, JSONPresence::Required),
        JSONField::list("items", &LMQHomeCateModel::m_items, JSONPresence::Required),
    };
    return table;
}
