/*
 * Maps a programme detail or vod/series reply to JSON, with every field optional. image, title,
 * detail, display, id, jumpUrl, desc and source are text, and tags is a text array. rates,
 * playMode and series are nested record lists.
 */
#include "model/LMQShowDetailModel.h"

const JSONFieldTable& LMQShowDetailModel::jsonFields() const
{
    // cateId alone is a JSONNumber, so it is kept as the reply gave it, number or text, until it
    // goes into the play history, where the field is an integer.
    static const JSONFieldTable table {
        JSONField::text("image", &LMQShowDetailModel::m_image, JSONPresence::Optional),
        JSONField::text("title", &LMQShowDetailModel::m_title, JSONPresence::Optional),
        JSONField::texts("tags", &LMQShowDetailModel::m_tags, JSONPresence::Optional),
        JSONField::text("detail", &LMQShowDetailModel::m_detail, JSONPresence::Optional),
        JSONField::list("rates", &LMQShowDetailModel::m_rates, JSONPresence::Optional),
        JSONField::list("playMode", &LMQShowDetailModel::m_playMode, JSONPresence::Optional),
        JSONField::list("series", &LMQShowDetailModel::m_series, JSONPresence::Optional),
        JSONField::text("display", &LMQShowDetailModel::m_display, JSONPresence::Optional),
        JSONField::text("id", &LMQShowDetailModel::m_id, JSONPresence::Optional),
        JSONField::text("jumpUrl", &LMQShowDetailModel::m_jumpUrl, JSONPresence::Optional),
        JSONField::text("desc", &LMQShowDetailModel::m_desc, JSONPresence::Optional),
        JSONField::text("source", &LMQShowDetailModel::m_source, JSONPresence::Optional),
        JSONField::number("cateId", &LMQShowDetailModel::m_cateId, JSONPresence::Optional),
    };
    return table;
}
