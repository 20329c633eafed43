#pragma once

#include "additions/Json.h"
#include "model/JSONRecord.h"

#include <memory>
#include <string>
#include <vector>

// A source the search can look in, as the login reply lists them under
// "conditions": its name and the value a search request sends ("vod",
// "live", ...).
class LMQSearchSourceModel : public JSONRecord<LMQSearchSourceModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // The sources of a "conditions" list, in order: each entry that maps, as
    // a record's list reads (an entry that is no object is left out).
    static std::vector<std::shared_ptr<LMQSearchSourceModel>> listOf(const Json& conditions);

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& source() const { return m_source; }
    void setSource(std::string source) { m_source = std::move(source); }

private:
    std::string m_name;
    std::string m_source;
};
