#pragma once

#include "model/JSONRecord.h"

#include <cstdint>
#include <string>

// An offer of a newer version of the application, as the version reply and
// the login reply's "update" carry it: {"forceUpdate", "url", "version"}.
// Every field may be missing: an offer without an address or a version
// offers nothing (LMQUpdateOffer).
class LMQVersionModel : public JSONRecord<LMQVersionModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // 1: the update is mandatory.
    std::int64_t forceUpdate() const { return m_forceUpdate; }
    void setForceUpdate(std::int64_t force) { m_forceUpdate = force; }
    // Where the newer version is; only a text is an address.
    const std::string& url() const { return m_url; }
    void setUrl(std::string url) { m_url = std::move(url); }
    const std::string& version() const { return m_version; }
    void setVersion(std::string version) { m_version = std::move(version); }

private:
    std::int64_t m_forceUpdate { 0 };
    std::string m_url;
    std::string m_version;
};
