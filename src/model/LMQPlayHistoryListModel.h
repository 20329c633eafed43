#pragma once

#include "model/JSONList.h"
#include "model/JSONRecord.h"
#include "model/LMQPlayHistoryItemModel.h"

#include <string>

// One group of the play history. Every field is optional.
class LMQPlayHistoryListModel : public JSONRecord<LMQPlayHistoryListModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // Not read by the history screen.
    const std::string& index() const { return m_index; }
    void setIndex(std::string index) { m_index = std::move(index); }
    // Not read by the history screen.
    const std::string& total() const { return m_total; }
    void setTotal(std::string total) { m_total = std::move(total); }
    // The programmes watched.
    const JSONList<LMQPlayHistoryItemModel>& items() const { return m_items; }
    JSONList<LMQPlayHistoryItemModel>& items() { return m_items; }
    void setItems(JSONList<LMQPlayHistoryItemModel> items) { m_items = std::move(items); }

private:
    std::string m_index;
    std::string m_total;
    JSONList<LMQPlayHistoryItemModel> m_items;
};
