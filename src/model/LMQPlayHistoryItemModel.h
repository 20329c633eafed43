#pragma once

#include "model/JSONRecord.h"

#include <cstdint>
#include <string>

// One watched programme: an entry of the server's history list, what the
// player hands over when a programme closes, the body of history/add and a
// row of lmq_play_history. An optional text that was absent reads as "".
class LMQPlayHistoryItemModel : public JSONRecord<LMQPlayHistoryItemModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // "vod", "varno" ...
    const std::string& source() const { return m_source; }
    void setSource(std::string source) { m_source = std::move(source); }
    const std::string& id() const { return m_id; }
    void setId(std::string id) { m_id = std::move(id); }
    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    // Episode label; "" on creation.
    const std::string& playEpisode() const { return m_playEpisode; }
    void setPlayEpisode(std::string playEpisode) { m_playEpisode = std::move(playEpisode); }
    // Seconds watched (the position when playback stopped).
    std::int64_t playTime() const { return m_playTime; }
    void setPlayTime(std::int64_t playTime) { m_playTime = playTime; }
    // Category number; picks the row icon of the history screen.
    std::int64_t cateId() const { return m_cateId; }
    void setCateId(std::int64_t cateId) { m_cateId = cateId; }
    // Variant the programme was played in.
    const std::string& rateCode() const { return m_rateCode; }
    void setRateCode(std::string rateCode) { m_rateCode = std::move(rateCode); }
    // Episode played.
    const std::string& seriesCode() const { return m_seriesCode; }
    void setSeriesCode(std::string seriesCode) { m_seriesCode = std::move(seriesCode); }

private:
    std::string m_source;
    std::string m_id;
    std::string m_title;
    std::string m_playEpisode;
    std::int64_t m_playTime { 0 };
    std::int64_t m_cateId { 0 };
    std::string m_rateCode;
    std::string m_seriesCode;
};
