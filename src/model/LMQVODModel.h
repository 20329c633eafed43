#pragma once

#include "model/JSONList.h"
#include "model/JSONRecord.h"
#include "model/LMQItemModel.h"

#include <string>

// The on-demand tab (vod/index reply body): one section per catalogue source.
class LMQVODModel : public JSONRecord<LMQVODModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    const JSONList<LMQItemModel>& list() const { return m_list; }
    JSONList<LMQItemModel>& list() { return m_list; }
    void setList(JSONList<LMQItemModel> list) { m_list = std::move(list); }

private:
    JSONList<LMQItemModel> m_list;
};
