#pragma once

#include "model/JSONList.h"
#include "model/JSONRecord.h"
#include "model/LMQHomeItemCateModel.h"

#include <string>

// One home section: a title and its tiles, two a row.
class LMQHomeCateModel : public JSONRecord<LMQHomeCateModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // Section title.
    const std::string& cateName() const { return m_cateName; }
    void setCateName(std::string cateName) { m_cateName = std::move(cateName); }
    // Its tiles.
    const JSONList<LMQHomeItemCateModel>& items() const { return m_items; }
    JSONList<LMQHomeItemCateModel>& items() { return m_items; }
    void setItems(JSONList<LMQHomeItemCateModel> items) { m_items = std::move(items); }

private:
    std::string m_cateName;
    JSONList<LMQHomeItemCateModel> m_items;
};
