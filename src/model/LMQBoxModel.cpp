/*
 * Maps a box record's JSON keys to its members, through one static table that every LMQBoxModel
 * shares.
 */
#include "model/LMQBoxModel.h"

const JSONFieldTable& LMQBoxModel::jsonFields() const
{
    // type has no member pointer, so the table can never fill it.
    static const JSONFieldTable table {
        JSONField::integer("id", &LMQBoxModel::m_id, JSONPresence::Required),
        JSONField::text("name", &LMQBoxModel::m_name, JSONPresence::Optional),
        JSONField::text("qrcode_id", &LMQBoxModel::m_qrcode_id, JSONPresence::Optional),
        JSONField::notFromJSON("type"),
        JSONField::integer("status", &LMQBoxModel::m_status, JSONPresence::Required),
    };
    return table;
}
