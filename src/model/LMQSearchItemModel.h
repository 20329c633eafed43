#pragma once

#include "model/JSONRecord.h"
#include "model/LMQLiveMode.h"
#include "model/LMQLiveType.h"

#include <cstdint>
#include <string>
#include <vector>

// One search hit: a programme or a channel.
class LMQSearchItemModel : public JSONRecord<LMQSearchItemModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // Programme or channel id.
    const std::string& id() const { return m_id; }
    void setId(std::string id) { m_id = std::move(id); }
    // Poster or icon URL.
    const std::string& image() const { return m_image; }
    void setImage(std::string image) { m_image = std::move(image); }
    // Source of the hit.
    const std::string& source() const { return m_source; }
    void setSource(std::string source) { m_source = std::move(source); }
    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    // Tag labels.
    const std::vector<std::string>& tags() const { return m_tags; }
    void setTags(std::vector<std::string> tags) { m_tags = std::move(tags); }
    // Programme on now (channels).
    const std::string& current() const { return m_current; }
    void setCurrent(std::string current) { m_current = std::move(current); }
    // Channel group, an LMQLiveType.
    std::int64_t type() const { return m_type; }
    void setType(std::int64_t type) { m_type = type; }
    // Where it plays, an LMQLiveMode.
    std::int64_t mode() const { return m_mode; }
    void setMode(std::int64_t mode) { m_mode = mode; }

private:
    std::string m_id;
    std::string m_image;
    std::string m_source;
    std::string m_title;
    std::vector<std::string> m_tags;
    std::string m_current;
    std::int64_t m_type { 0 };
    std::int64_t m_mode { 0 };
};
