#pragma once

#include "model/JSONList.h"
#include "model/JSONRecord.h"
#include "model/LMQPlayUrlItemModel.h"

#include <string>

// The play addresses of vod/url. The player reads the entries one by one; a
// reply without a list (or with something else under "list") holds none.
class LMQPlayUrlModel : public JSONRecord<LMQPlayUrlModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    const JSONList<LMQPlayUrlItemModel>& list() const { return m_list; }
    JSONList<LMQPlayUrlItemModel>& list() { return m_list; }
    void setList(JSONList<LMQPlayUrlItemModel> list) { m_list = std::move(list); }

private:
    JSONList<LMQPlayUrlItemModel> m_list;
};
