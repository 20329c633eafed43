#pragma once

#include "model/JSONRecord.h"
#include "model/LMQLinkType.h"

#include <cstdint>
#include <memory>
#include <string>

// What the phone is bound to. Its deviceID goes into every request head
// ("stbId" or "areaId") and keys the reply cache. Never read from a reply.
//
// copy() follows the application's copy rule: the copy carries linkType and
// deviceID only, no strData; screens keep such copies as their cache key.
// The C++ copy constructor copies every field.
class LMQLink : public JSONRecord<LMQLink> {
public:
    const JSONFieldTable& jsonFields() const override;

    // The cache-key copy: same linkType and deviceID, no strData.
    std::shared_ptr<LMQLink> copy() const;
    std::shared_ptr<LMQLink> mutableCopy() const { return copy(); }

    LMQLinkType linkType() const { return static_cast<LMQLinkType>(m_linkType); }
    void setLinkType(LMQLinkType linkType) { m_linkType = linkType; }
    // The box id (type box) or the city id (type area); 0 for none.
    std::int64_t deviceID() const { return m_deviceID; }
    void setDeviceID(std::int64_t deviceID) { m_deviceID = deviceID; }
    // The box or city name.
    const std::string& strData() const { return m_strData; }
    void setStrData(std::string strData) { m_strData = std::move(strData); }

private:
    std::int32_t m_linkType { LMQLinkTypeNone };
    std::int64_t m_deviceID { 0 };
    std::string m_strData;
};
