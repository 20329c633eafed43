#pragma once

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

private:
    std::string m_name;
    std::string m_url;
};
