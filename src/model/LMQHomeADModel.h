#pragma once

#include "model/JSONRecord.h"

#include <string>

// One banner of the home carousel.
class LMQHomeADModel : public JSONRecord<LMQHomeADModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // "define" opens the web page jumpUrl, any other source the programme detail.
    const std::string& source() const { return m_source; }
    void setSource(std::string source) { m_source = std::move(source); }
    // Programme id.
    const std::string& id() const { return m_id; }
    void setId(std::string id) { m_id = std::move(id); }
    // Banner image URL.
    const std::string& image() const { return m_image; }
    void setImage(std::string image) { m_image = std::move(image); }
    // Caption on the banner (also the web page's title).
    const std::string& desc() const { return m_desc; }
    void setDesc(std::string desc) { m_desc = std::move(desc); }
    // Web page address for source "define".
    const std::string& jumpUrl() const { return m_jumpUrl; }
    void setJumpUrl(std::string jumpUrl) { m_jumpUrl = std::move(jumpUrl); }

private:
    std::string m_source;
    std::string m_id;
    std::string m_image;
    std::string m_desc;
    std::string m_jumpUrl;
};
