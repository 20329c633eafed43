/*
 * Maps a catalogue source: required source and name text, plus a required cates list of category
 * tile records.
 */
#include "model/LMQItemModel.h"

const JSONFieldTable& LMQItemModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::text("source", &LMQItemModel::m_source, JSONPresence::Required),
        JSONField::text("name", &LMQItemModel::m_name, JSONPresence::Required),
        JSONField::list("cates", &LMQItemModel::m_cates, JSONPresence::Required),
    };
    return table;
}
