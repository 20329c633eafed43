/*
 * Maps a link's three keys and builds the link's cache-key copy.
 */
#include "model/LMQLink.h"

const JSONFieldTable& LMQLink::jsonFields() const
{
    // linkType is read as int32 to match the std::int32_t member that backs the enum.
    static const JSONFieldTable table {
        JSONField::int32("linkType", &LMQLink::m_linkType, JSONPresence::Required),
        JSONField::integer("deviceID", &LMQLink::m_deviceID, JSONPresence::Required),
        JSONField::text("strData", &LMQLink::m_strData, JSONPresence::Required),
    };
    return table;
}

std::shared_ptr<LMQLink> LMQLink::copy() const
{
    // create() supplies the creation defaults, so strData of the copy stays empty.
    auto link = create();
    link->m_linkType = m_linkType;
    link->m_deviceID = m_deviceID;
    return link;
}
