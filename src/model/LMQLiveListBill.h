#pragma once

#include "model/JSONList.h"
#include "model/JSONRecord.h"
#include "model/LMQLiveBillModel.h"

#include <cstdint>
#include <string>

// The guide of one channel and day (live/bill reply body).
class LMQLiveListBill : public JSONRecord<LMQLiveListBill> {
public:
    const JSONFieldTable& jsonFields() const override;

    // 0 on creation; the live channel page sets 1 when the day is loaded.
    std::int64_t billFlag() const { return m_billFlag; }
    void setBillFlag(std::int64_t billFlag) { m_billFlag = billFlag; }
    // The programmes of the day.
    const JSONList<LMQLiveBillModel>& list() const { return m_list; }
    JSONList<LMQLiveBillModel>& list() { return m_list; }
    void setList(JSONList<LMQLiveBillModel> list) { m_list = std::move(list); }

private:
    std::int64_t m_billFlag { 0 };
    JSONList<LMQLiveBillModel> m_list;
};
