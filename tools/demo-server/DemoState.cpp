/*
 * Holds the demo's mutable world and fills it from the sample catalog. Construction copies every
 * sample album's photos, with no bytes, and sets nextUploadId past the highest sample id.
 * userFor() returns a known user or builds one from the catalog's boxes and history seed, with the
 * history dated relative to the current local time. It expects the caller to be inside update(),
 * since it changes the world it is given.
 */
#include "DemoState.h"

#include "DemoCatalog.h"

#include <algorithm>
#include <nlohmann/json.hpp>

DemoState::DemoState(const DemoCatalog& catalog)
    : m_catalog(catalog)
{
    for (const Json& album : m_catalog.albums()) {
        // operator[] creates the album even when it has no photos; a box number listed twice has
        // its photos appended to one album.
        auto& photos = m_world.albums[album.at("stbNo").get<std::string>()];
        for (const Json& photo : album.at("photos")) {
            AlbumPhoto entry;
            entry.uploadId = photo.at("uploadId").get<int64_t>();
            entry.name = photo.at("name").get<std::string>();
            photos.push_back(entry);
            // Ends one past the highest sample id: ids 3 and 7 leave it at 8.
            m_world.nextUploadId = std::max(m_world.nextUploadId, entry.uploadId + 1);
        }
    }
}

DemoUser& DemoState::userFor(DemoWorld& world, int64_t uid, const std::string& udid)
{
    // Ids the server could never have handed out get a fresh one.
    constexpr int64_t maxUid = 1'000'000'000'000;
    // A zero, negative or too-large id is replaced by nextUid, so such a phone gets a new user.
    if (uid <= 0 || uid >= maxUid)
        uid = world.nextUid;
    auto found = world.users.find(uid);
    if (found != world.users.end())
        return found->second;

    DemoUser user;
    user.uid = uid;
    user.udid = udid;
    user.areaId = m_catalog.defaultAreaId();
    for (const Json& box : m_catalog.userBoxes()) {
        UserBox entry;
        entry.id = box.at("id").get<int64_t>();
        entry.name = box.at("name").get<std::string>();
        // Each sample user box must be found by boxById, because its result is dereferenced
        // directly.
        entry.qrcodeId = m_catalog.boxById(entry.id)->at("qrCode").get<std::string>();
        entry.status = static_cast<int>(box.at("status").get<int64_t>());
        user.boxes.push_back(entry);
    }

    // Sample history, dated relative to today so that it falls into the
    // "today", "yesterday" and "earlier" groups.
    std::time_t now = std::time(nullptr);
    std::tm today {};
    localtime_r(&now, &today);
    for (const Json& item : m_catalog.historySeed()) {
        HistoryRecord record;
        record.source = item.at("source").get<std::string>();
        record.id = item.at("id").get<std::string>();
        record.title = item.at("title").get<std::string>();
        record.playEpisode = item.at("playEpisode").get<std::string>();
        record.rateCode = item.value("rateCode", "");
        record.seriesCode = item.value("seriesCode", "");
        record.playTime = item.at("playTime").get<int64_t>();
        record.cateId = item.at("cateId").get<int64_t>();
        std::tm when = today;
        const std::string time = item.at("time").get<std::string>();
        // mktime normalises out-of-range fields, so day 0 or negative days roll back into the
        // previous month; tm_isdst -1 lets it decide daylight saving itself.
        when.tm_mday -= static_cast<int>(item.at("daysAgo").get<int64_t>());
        when.tm_hour = std::stoi(time.substr(0, 2));
        when.tm_min = std::stoi(time.substr(3, 2));
        when.tm_sec = 0;
        when.tm_isdst = -1;
        record.watchedAt = std::mktime(&when);
        // A sample programme "watched" later today than now moves to the past.
        if (record.watchedAt > now)
            record.watchedAt = now - 60 * static_cast<std::time_t>(user.history.size() + 1);
        user.history.push_back(record);
    }
    // Newest first; records with the same time keep their seed order.
    std::stable_sort(user.history.begin(), user.history.end(),
        [](const HistoryRecord& a, const HistoryRecord& b) { return a.watchedAt > b.watchedAt; });

    // Keeps later fresh ids from colliding with any id accepted here.
    world.nextUid = std::max(world.nextUid, uid + 1);
    return world.users.emplace(uid, std::move(user)).first->second;
}
