/*
 * Maps a watched programme to JSON. source, id, title, playTime and cateId are required, while
 * playEpisode, rateCode and seriesCode are optional.
 */
#include "model/LMQPlayHistoryItemModel.h"

const JSONFieldTable& LMQPlayHistoryItemModel::jsonFields() const
{
    // playTime and cateId are integers and the rest are text. The static table is built once on
    // the first call and shared by every instance, since it holds member pointers rather than
    // values.
    static const JSONFieldTable table {
        JSONField::text("source", &LMQPlayHistoryItemModel::m_source, JSONPresence::Required),
        JSONField::text("id", &LMQPlayHistoryItemModel::m_id, JSONPresence::Required),
        JSONField::text("title", &LMQPlayHistoryItemModel::m_title, JSONPresence::Required),
        JSONField::text("playEpisode", &LMQPlayHistoryItemModel::m_playEpisode, JSONPresence::Optional),
        JSONField::integer("playTime", &LMQPlayHistoryItemModel::m_playTime, JSONPresence::Required),
        JSONField::integer("cateId", &LMQPlayHistoryItemModel::m_cateId, JSONPresence::Required),
        JSONField::text("rateCode", &LMQPlayHistoryItemModel::m_rateCode, JSONPresence::Optional),
        JSONField::text("seriesCode", &LMQPlayHistoryItemModel::m_seriesCode, JSONPresence::Optional),
    };
    return table;
}
