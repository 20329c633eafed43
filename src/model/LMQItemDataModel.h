#pragma once

#include "model/JSONRecord.h"

#include <cstdint>
#include <string>

// One category tile of a catalogue source.
class LMQItemDataModel : public JSONRecord<LMQItemDataModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // Category name.
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    // Tile image URL.
    const std::string& image() const { return m_image; }
    void setImage(std::string image) { m_image = std::move(image); }
    // Category number, sent with vod/list.
    std::int64_t cateId() const { return m_cateId; }
    void setCateId(std::int64_t cateId) { m_cateId = cateId; }
    // false on creation.
    bool isNetPath() const { return m_isNetPath; }
    void setIsNetPath(bool isNetPath) { m_isNetPath = isNetPath; }

private:
    std::string m_name;
    std::string m_image;
    std::int64_t m_cateId { 0 };
    bool m_isNetPath { false };
};
