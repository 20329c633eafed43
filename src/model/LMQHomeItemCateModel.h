/*
 * Declares a home tile record of five strings with getters and setters; the table in its source
 * file decides which keys fill them.
 */
#pragma once

#include "model/JSONRecord.h"

#include <string>

// One tile of a home section.
class LMQHomeItemCateModel : public JSONRecord<LMQHomeItemCateModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    const std::string& source() const { return m_source; }
    // Setters take the string by value and move it in, so a caller passing an rvalue string avoids
    // a copy.
    void setSource(std::string source) { m_source = std::move(source); }
    const std::string& id() const { return m_id; }
    void setId(std::string id) { m_id = std::move(id); }
    // Tile image URL.
    const std::string& image() const { return m_image; }
    void setImage(std::string image) { m_image = std::move(image); }
    // Tile caption.
    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    // Web page address for source "define".
    const std::string& jumpUrl() const { return m_jumpUrl; }
    void setJumpUrl(std::string jumpUrl) { m_jumpUrl = std::move(jumpUrl); }

private:
    // All members start empty; the table marks only source and id as required keys.
    std::string m_source;
    std::string m_id;
    std::string m_image;
    std::string m_title;
    std::string m_jumpUrl;
};
