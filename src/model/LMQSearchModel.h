#pragma once

#include "model/JSONList.h"
#include "model/JSONRecord.h"
#include "model/LMQLiveDateModel.h"
#include "model/LMQSearchItemModel.h"

#include <string>

// A search reply body. Every field is optional.
class LMQSearchModel : public JSONRecord<LMQSearchModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // "1" when nothing was found and list holds recommendations instead.
    const std::string& recommend() const { return m_recommend; }
    void setRecommend(std::string recommend) { m_recommend = std::move(recommend); }
    // Not read by the screens.
    const std::string& total() const { return m_total; }
    void setTotal(std::string total) { m_total = std::move(total); }
    // The source searched.
    const std::string& source() const { return m_source; }
    void setSource(std::string source) { m_source = std::move(source); }
    // Hits (or recommendations).
    const JSONList<LMQSearchItemModel>& list() const { return m_list; }
    JSONList<LMQSearchItemModel>& list() { return m_list; }
    void setList(JSONList<LMQSearchItemModel> list) { m_list = std::move(list); }
    // Guide days, for opening a live hit.
    const JSONList<LMQLiveDateModel>& date() const { return m_date; }
    JSONList<LMQLiveDateModel>& date() { return m_date; }
    void setDate(JSONList<LMQLiveDateModel> date) { m_date = std::move(date); }

private:
    std::string m_recommend;
    std::string m_total;
    std::string m_source;
    JSONList<LMQSearchItemModel> m_list;
    JSONList<LMQLiveDateModel> m_date;
};
