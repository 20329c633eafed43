#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

using Json = nlohmann::json;

// The sample data of the data folder, read and checked once at start-up and
// never changed afterwards (so every thread may read it without a lock).
// Texts may carry "{base}", which the server replaces with its own address
// in replies.
class DemoCatalog {
public:
    DemoCatalog();
    ~DemoCatalog();
    DemoCatalog(const DemoCatalog&) = delete;
    DemoCatalog& operator=(const DemoCatalog&) = delete;

    // Reads every file of dir; false with a message naming the file and key
    // when one is missing or malformed.
    bool load(const std::string& dir, std::string& error);

    // Home index {"adList", "cateList"}.
    const Json& home() const;
    // City list {"list": [...]} and lookups of a district (the area id).
    const Json& cities() const;
    const Json* district(int64_t areaId) const;
    int64_t defaultAreaId() const;

    // On-demand catalogue: sections with their categories, the titles.
    const Json& sections() const;
    const Json* category(int64_t cateId, std::string* source = nullptr) const;
    const Json* filterSet(const std::string& name) const;
    const Json& titles() const;
    const Json* title(const std::string& id) const;

    // Live channels, in list order; the daily guide slots in minutes.
    const Json& channels() const;
    const Json* channel(const std::string& id, int* index = nullptr) const;
    const std::vector<int>& slotMinutes() const;
    const std::vector<std::string>& slotLabels() const;
    bool hasCondition() const;

    // Boxes: the operator's boxes and the list every new user starts with.
    const Json& boxes() const;
    const Json* boxById(int64_t id) const;
    const Json* boxByCode(const std::string& code) const;
    const Json* boxByQrCode(const std::string& qrCode) const;
    const Json& userBoxes() const;

    const Json& albums() const;
    const Json& historySeed() const;
    const Json* page(const std::string& name) const;

    const Json& conditions() const;
    const Json& version() const;
    bool offerUpdateAtLogin() const;

private:
    struct Documents;
    std::unique_ptr<Documents> m_docs;
};
