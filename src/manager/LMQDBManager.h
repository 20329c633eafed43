#pragma once

#include "additions/Json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class LMQLink;
class LMQPhotoItemModel;
class LMQPlayHistoryItemModel;

// The local store: the reply cache, search history, play history and the
// photo upload queue. Every operation runs one statement under the store lock
// (DBConnection) and returns after it; values are bound, never spliced into
// the statement text. Failures are logged and answered with false, nothing or
// an empty list; nothing is thrown.
class LMQDBManager {
public:
    LMQDBManager() = delete;

    // Runs a fixed statement of the system as it stands (the photo queue's
    // state resets). Never pass text that came from outside.
    static bool updateSql(const std::string& sql);

    // Reply cache, keyed by (the link's deviceID or 0, request type, category).
    static bool updateData(long type, const std::shared_ptr<LMQLink>& linkT, const std::string& cid,
        const std::string& data);
    static std::optional<std::string> getData(long type, const std::shared_ptr<LMQLink>& linkT,
        const std::string& cid);

    // Search history: a repeated (title, type) pair becomes the newest.
    static bool addSearchHistory(const std::string& title, const std::string& type);
    // At most six objects {"title", "type"}, newest first.
    static Json getSearchHistorys();
    static bool clearSearchHistory();

    // Play history, one row per programme id.
    static bool addPlayHistory(const LMQPlayHistoryItemModel& item);
    static bool updatePlayHistory(long long time, const std::string& vid);

    // Photo upload queue, per box number. Rows that are done never come back;
    // an upload that was running comes back as waiting.
    static std::vector<std::shared_ptr<LMQPhotoItemModel>> getTPhotoArray(const std::string& boxID);
    static bool addPhoto(const LMQPhotoItemModel& item, const std::string& boxID);
    static bool updatePhoto(const LMQPhotoItemModel& item, const std::string& boxID);
    // Deletes by upload id and/or local path; false when the item has neither.
    static bool delPhoto(const LMQPhotoItemModel& item, const std::string& boxID);
    static bool existLocalPhoto(const std::string& localPath, const std::string& boxID);

    // Runs fixed statements in one transaction; false (rolled back) when any fails.
    static bool ExeTransaction(const std::vector<std::string>& sqls);
    // Nothing in the store expires by age; kept for the launch call.
    static void clearData(long long time);
};
