#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class DemoCatalog;

// One box in a user's box list.
struct UserBox {
    int64_t id { 0 };
    std::string name;
    std::string qrcodeId; // the code the box was added with
    int status { 0 };     // 1: the box the phone is connected to
};

// One programme a user watched.
struct HistoryRecord {
    std::string source, id, title, playEpisode, rateCode, seriesCode;
    int64_t playTime { 0 };
    int64_t cateId { 0 };
    std::time_t watchedAt { 0 };
};

struct DemoUser {
    int64_t uid { 0 };
    std::string udid;
    int64_t areaId { 0 };
    std::vector<UserBox> boxes;      // in the order box/list answers
    std::vector<HistoryRecord> history; // newest first
};

// One photo of a box's family album. Sample photos carry no bytes: their
// picture is drawn on request. Uploaded bytes are shared, not copied, with
// the replies that serve them.
struct AlbumPhoto {
    int64_t uploadId { 0 };
    std::string name;
    std::shared_ptr<const std::string> bytes;
    uint32_t crc { 0 };
    int64_t size { 0 };
};

// A photo whose check was answered and whose file has not arrived yet.
struct PendingUpload {
    int64_t uploadId { 0 };
    std::string stbNo;
    std::string fileName;
    uint32_t crc { 0 };
    int64_t size { 0 };
    std::string serverPath;
};

// Everything the server changes while it runs; kept in memory only.
struct DemoWorld {
    std::map<int64_t, DemoUser> users;
    std::map<std::string, std::vector<AlbumPhoto>> albums; // box number -> photos, newest first
    std::map<int64_t, PendingUpload> pending;
    std::map<std::string, std::string> showing; // box number -> what the TV was switched to
    int64_t nextUid { 1 };
    int64_t nextUploadId { 1 };
};

// The server's mutable state behind one lock. Handlers work on it inside
// update(), so each request sees and leaves a consistent world.
class DemoState {
public:
    explicit DemoState(const DemoCatalog& catalog);

    template <class Fn>
    auto update(Fn&& fn)
    {
        std::lock_guard lock(m_mutex);
        return fn(m_world);
    }

    // The user with this id, created from the sample data when the server
    // does not know it yet (a phone keeps its id across server restarts).
    // Call inside update().
    DemoUser& userFor(DemoWorld& world, int64_t uid, const std::string& udid = {});

private:
    const DemoCatalog& m_catalog;
    std::mutex m_mutex;
    DemoWorld m_world;
};
