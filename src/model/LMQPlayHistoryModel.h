#pragma once

#include "model/JSONList.h"
#include "model/JSONRecord.h"
#include "model/LMQPlayHistoryListModel.h"

#include <string>

// The server's play history (history/list reply body). Every field is optional.
class LMQPlayHistoryModel : public JSONRecord<LMQPlayHistoryModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // Number of the box the history belongs to.
    const std::string& stbNo() const { return m_stbNo; }
    void setStbNo(std::string stbNo) { m_stbNo = std::move(stbNo); }
    // History groups, newest first.
    const JSONList<LMQPlayHistoryListModel>& list() const { return m_list; }
    JSONList<LMQPlayHistoryListModel>& list() { return m_list; }
    void setList(JSONList<LMQPlayHistoryListModel> list) { m_list = std::move(list); }

private:
    std::string m_stbNo;
    JSONList<LMQPlayHistoryListModel> m_list;
};
