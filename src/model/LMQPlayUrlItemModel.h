#pragma once

#include "model/JSONNumber.h"
#include "model/JSONRecord.h"

#include <string>

// One play address of vod/url.
class LMQPlayUrlItemModel : public JSONRecord<LMQPlayUrlItemModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& url() const { return m_url; }
    void setUrl(std::string url) { m_url = std::move(url); }
    // "defalut": 1 (a number or its text) marks the entry played first.
    const JSONNumber& defalut() const { return m_defalut; }
    void setDefalut(JSONNumber value) { m_defalut = std::move(value); }
    bool isDefault() const { return m_defalut.int64Value() == 1; }

private:
    std::string m_name;
    std::string m_url;
    JSONNumber m_defalut;
};
