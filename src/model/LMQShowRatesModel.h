#pragma once

#include "model/JSONList.h"
#include "model/JSONRecord.h"
#include "model/LMQSeriesModel.h"

#include <string>

// One quality variant, or one video source, of a programme. Every field is optional.
class LMQShowRatesModel : public JSONRecord<LMQShowRatesModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // Label.
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    // Code sent with vod/series, vod/url and remote/switching.
    const std::string& rateCode() const { return m_rateCode; }
    void setRateCode(std::string rateCode) { m_rateCode = std::move(rateCode); }
    // Source icon id.
    const std::string& icon() const { return m_icon; }
    void setIcon(std::string icon) { m_icon = std::move(icon); }
    // Price of the variant, filled in from the price request.
    const std::string& price() const { return m_price; }
    void setPrice(std::string price) { m_price = std::move(price); }
    // The episodes of this variant, filled from vod/series.
    const JSONList<LMQSeriesModel>& series() const { return m_series; }
    JSONList<LMQSeriesModel>& series() { return m_series; }
    void setSeries(JSONList<LMQSeriesModel> series) { m_series = std::move(series); }

private:
    std::string m_name;
    std::string m_rateCode;
    std::string m_icon;
    std::string m_price;
    JSONList<LMQSeriesModel> m_series;
};
