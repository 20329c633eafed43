#pragma once

#include "model/JSONList.h"
#include "model/JSONNumber.h"
#include "model/JSONRecord.h"
#include "model/LMQSeriesModel.h"
#include "model/LMQShowPlayModel.h"
#include "model/LMQShowRatesModel.h"

#include <string>
#include <vector>

// A programme (vod/detail reply body) or the episodes of one variant (vod/series). Every field is optional.
class LMQShowDetailModel : public JSONRecord<LMQShowDetailModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // Poster URL.
    const std::string& image() const { return m_image; }
    void setImage(std::string image) { m_image = std::move(image); }
    // Programme title.
    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    // Tag labels.
    const std::vector<std::string>& tags() const { return m_tags; }
    void setTags(std::vector<std::string> tags) { m_tags = std::move(tags); }
    // Description shown under the "详情" tab.
    const std::string& detail() const { return m_detail; }
    void setDetail(std::string detail) { m_detail = std::move(detail); }
    // Source "vod": the quality variants of the title; any other source: the video sources that offer it.
    const JSONList<LMQShowRatesModel>& rates() const { return m_rates; }
    JSONList<LMQShowRatesModel>& rates() { return m_rates; }
    void setRates(JSONList<LMQShowRatesModel> rates) { m_rates = std::move(rates); }
    // Ways to play a programme of a non-"vod" source (phone or TV).
    const JSONList<LMQShowPlayModel>& playMode() const { return m_playMode; }
    JSONList<LMQShowPlayModel>& playMode() { return m_playMode; }
    void setPlayMode(JSONList<LMQShowPlayModel> playMode) { m_playMode = std::move(playMode); }
    // Episodes (for vod/series: the episodes of the asked variant).
    const JSONList<LMQSeriesModel>& series() const { return m_series; }
    JSONList<LMQSeriesModel>& series() { return m_series; }
    void setSeries(JSONList<LMQSeriesModel> series) { m_series = std::move(series); }
    // "1" single programme, "2" episodes five a row, "3" episodes one a row.
    const std::string& display() const { return m_display; }
    void setDisplay(std::string display) { m_display = std::move(display); }
    // Programme id.
    const std::string& id() const { return m_id; }
    void setId(std::string id) { m_id = std::move(id); }
    // Web page address.
    const std::string& jumpUrl() const { return m_jumpUrl; }
    void setJumpUrl(std::string jumpUrl) { m_jumpUrl = std::move(jumpUrl); }
    // Description text; the web detail page shows it as its title.
    const std::string& desc() const { return m_desc; }
    void setDesc(std::string desc) { m_desc = std::move(desc); }
    // Source of the programme ("vod", "live", "varno" ...).
    const std::string& source() const { return m_source; }
    void setSource(std::string source) { m_source = std::move(source); }
    // Category number (kept into the play history), as the reply gave it.
    const JSONNumber& cateId() const { return m_cateId; }
    void setCateId(JSONNumber cateId) { m_cateId = cateId; }

private:
    std::string m_image;
    std::string m_title;
    std::vector<std::string> m_tags;
    std::string m_detail;
    JSONList<LMQShowRatesModel> m_rates;
    JSONList<LMQShowPlayModel> m_playMode;
    JSONList<LMQSeriesModel> m_series;
    std::string m_display;
    std::string m_id;
    std::string m_jumpUrl;
    std::string m_desc;
    std::string m_source;
    JSONNumber m_cateId;
};
