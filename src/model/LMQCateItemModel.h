/*
 * Declares a category title record: four string members with getters and setters, which the table
 * in its source file maps from JSON.
 */
#pragma once

#include "model/JSONRecord.h"

#include <string>

// One title of a category list.
class LMQCateItemModel : public JSONRecord<LMQCateItemModel> {
public:
    // Returns the static table that tells the mapper which JSON key belongs to which member.
    const JSONFieldTable& jsonFields() const override;

    const std::string& id() const { return m_id; }
    // Setters take the string by value and move it in, so a caller passing an rvalue avoids a
    // copy.
    void setId(std::string id) { m_id = std::move(id); }
    // Poster URL.
    const std::string& image() const { return m_image; }
    void setImage(std::string image) { m_image = std::move(image); }
    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    // Text laid over the poster.
    const std::string& caption() const { return m_caption; }
    void setCaption(std::string caption) { m_caption = std::move(caption); }

private:
    std::string m_id;
    std::string m_image;
    std::string m_title;
    std::string m_caption;
};
