#pragma once

#include "model/JSONRecord.h"

#include <cstdint>
#include <string>

// One set-top box of the user's box list, or the box a box/add reply names.
class LMQBoxModel : public JSONRecord<LMQBoxModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // Box id; the deviceID of the link when the box is connected.
    std::int64_t id() const { return m_id; }
    void setId(std::int64_t id) { m_id = id; }
    // The name the user gave; "" when the reply has none.
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    // The code the box was added with.
    const std::string& qrcode_id() const { return m_qrcode_id; }
    void setQrcode_id(std::string qrcode_id) { m_qrcode_id = std::move(qrcode_id); }
    // Set by the box screen when it adds a box.
    std::int64_t type() const { return m_type; }
    void setType(std::int64_t type) { m_type = type; }
    // 1 for the box the phone is connected to.
    std::int64_t status() const { return m_status; }
    void setStatus(std::int64_t status) { m_status = status; }

private:
    std::int64_t m_id { 0 };
    std::string m_name { "" };
    std::string m_qrcode_id;
    std::int64_t m_type { 0 };
    std::int64_t m_status { 0 };
};
