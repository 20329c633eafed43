#pragma once

#include "model/JSONList.h"
#include "model/JSONRecord.h"
#include "model/LMQLiveDateModel.h"
#include "model/LMQLiveItemModel.h"

#include <cstdint>
#include <string>

// The channels (live/list reply body) with the days of the guide.
class LMQLiveModel : public JSONRecord<LMQLiveModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // Not read by the screens.
    std::int64_t total() const { return m_total; }
    void setTotal(std::int64_t total) { m_total = total; }
    // The channels.
    const JSONList<LMQLiveItemModel>& list() const { return m_list; }
    JSONList<LMQLiveItemModel>& list() { return m_list; }
    void setList(JSONList<LMQLiveItemModel> list) { m_list = std::move(list); }
    // The days of the programme guide.
    const JSONList<LMQLiveDateModel>& date() const { return m_date; }
    JSONList<LMQLiveDateModel>& date() { return m_date; }
    void setDate(JSONList<LMQLiveDateModel> date) { m_date = std::move(date); }

private:
    std::int64_t m_total { 0 };
    JSONList<LMQLiveItemModel> m_list;
    JSONList<LMQLiveDateModel> m_date;
};
