#pragma once

#include "model/JSONList.h"
#include "model/JSONRecord.h"
#include "model/LMQCateItemModel.h"
#include "model/LMQConditionModel.h"

#include <cstdint>
#include <memory>
#include <string>

// The titles of one category (vod/list reply body).
class LMQCateModel : public JSONRecord<LMQCateModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // Not read by the screens.
    std::int64_t total() const { return m_total; }
    void setTotal(std::int64_t total) { m_total = total; }
    // The titles of the requested page(s).
    const JSONList<LMQCateItemModel>& list() const { return m_list; }
    JSONList<LMQCateItemModel>& list() { return m_list; }
    void setList(JSONList<LMQCateItemModel> list) { m_list = std::move(list); }
    // The filter bar, when the request asked for it.
    const std::shared_ptr<LMQConditionModel>& condition() const { return m_condition; }
    void setCondition(std::shared_ptr<LMQConditionModel> condition) { m_condition = std::move(condition); }

private:
    std::int64_t m_total { 0 };
    JSONList<LMQCateItemModel> m_list;
    std::shared_ptr<LMQConditionModel> m_condition;
};
