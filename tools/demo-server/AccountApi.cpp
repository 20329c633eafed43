/*
 * Implements the account-side handlers. Each one checks its body with ApiParams first, then does
 * its reads and changes inside m_state.update, which hands a DemoWorld to a lambda and returns
 * that lambda's Json as the reply. userOf maps the head's uid to the DemoUser in that world.
 * linkedBox checks that the head's stbId is one of that user's boxes and then maps it to the
 * catalog box code, which keys the world's albums and showing maps. Any failure is thrown as
 * ApiError carrying a ResultCode.
 */
#include "AccountApi.h"

#include "ApiCall.h"
#include "ApiError.h"
#include "ApiParams.h"
#include "DemoCatalog.h"
#include "DemoState.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

using namespace ApiParams;

namespace {

// Counted in code points through utf8Length, so 20 Chinese characters are allowed although they
// take 60 bytes.
constexpr size_t maxBoxNameLength = 20;
// After each history/add, the user's history is cut to its newest 100 records.
constexpr size_t maxHistory = 100;

// The wire strings of the remote keys, as the phone sends them.
constexpr std::array<const char*, 19> remoteKeys = { "UP", "DOWN", "LEFT", "RIGHT", "OK", "BACK", "PLAY", "PAUSE",
    "STOP", "FORWARD", "BACKWARD", "SEEK", "VOLUMNUP", "VOLUMNDOWN", "VOLUMNAT", "MUTE", "HOME", "CANCEL", "EXIT" };

// The box shape that both box/list and box/add reply with; status 1 marks the connected box.
Json boxJson(const UserBox& box)
{
    return { { "id", box.id }, { "name", box.name }, { "qrcode_id", box.qrcodeId }, { "status", box.status } };
}

// The pointer points into user.boxes, so it only holds until that vector is next inserted into or
// erased from. Use it within the same update.
UserBox* findBox(DemoUser& user, int64_t id)
{
    auto it = std::find_if(user.boxes.begin(), user.boxes.end(), [id](const UserBox& b) { return b.id == id; });
    return it == user.boxes.end() ? nullptr : &*it;
}

UserBox& requireBox(DemoUser& user, int64_t id)
{
    UserBox* box = findBox(user, id);
    if (!box)
        throw ApiError(ResultCode::BoxNotListed, "机顶盒不存在");
    return *box;
}

// Sets the given box to 1 and every other box to 0. For boxes 7, 9 and 12, connectOnly(9) gives 0,
// 1, 0. If the id is not listed, every box ends at 0.
void connectOnly(DemoUser& user, int64_t id)
{
    for (UserBox& box : user.boxes)
        box.status = box.id == id ? 1 : 0;
}

// The "{base}" placeholder is filled in by the router's substituteBase after the handler returns.
// For example, uploadId 42 becomes "{base}/media/photo?id=42" before that step.
std::string photoUrl(int64_t uploadId)
{
    return "{base}/media/photo?id=" + std::to_string(uploadId);
}

} // namespace

AccountApi::AccountApi(const DemoCatalog& catalog, DemoState& state)
    : m_catalog(catalog)
    , m_state(state)
{
}

// headInt yields 0 for a missing or unreadable uid, so any uid that is not positive counts as not
// logged in. Call this inside update so the user belongs to that world.
DemoUser& AccountApi::userOf(DemoWorld& world, const ApiCall& call)
{
    if (call.uid <= 0)
        throw ApiError(ResultCode::NotLoggedIn, "用户未登录");
    return m_state.userFor(world, call.uid);
}

// Returns an empty string when stbId is not positive or is not in the user's list. Otherwise it
// returns the catalog box's "code" text.
std::string AccountApi::linkedBox(DemoUser& user, const ApiCall& call) const
{
    if (call.stbId <= 0 || !findBox(user, call.stbId))
        return {};
    return m_catalog.boxById(call.stbId)->at("code").get<std::string>();
}

std::string AccountApi::requireLinkedBox(DemoUser& user, const ApiCall& call) const
{
    std::string stbNo = linkedBox(user, call);
    if (stbNo.empty())
        throw ApiError(ResultCode::NeedLinkBox, "请先连接机顶盒");
    return stbNo;
}

// Unlike the other handlers, this one does not go through userOf. It passes the head's uid, which
// may be 0, together with the udid to userFor. The router logs the uid from the reply.
Json AccountApi::userAdd(const ApiCall& call)
{
    // A missing udid, or one that is not a string, becomes an empty string.
    std::string udid = call.head.contains("udid") && call.head["udid"].is_string() ? call.head["udid"].get<std::string>() : "";
    // A feature key that is present must be an object; its content is not read here.
    if (auto feature = call.body.find("feature"); feature != call.body.end() && !feature->is_object())
        throw ApiError(ResultCode::BadParameter, "参数错误：feature");

    return m_state.update([&](DemoWorld& world) {
        DemoUser& user = m_state.userFor(world, call.uid, udid);
        // The area is changed only when the catalog knows the district; otherwise the stored area
        // is kept.
        if (call.areaId > 0 && m_catalog.district(call.areaId))
            user.areaId = call.areaId;
        Json reply = { { "uid", user.uid }, { "areaId", user.areaId },
            { "areaName", m_catalog.district(user.areaId)->at("name") }, { "conditions", m_catalog.conditions() } };
        // stbId and stbName come from the first box whose status is 1. Both keys are absent when
        // no box is connected.
        for (const UserBox& box : user.boxes) {
            if (box.status == 1) {
                reply["stbId"] = box.id;
                reply["stbName"] = box.name;
                break;
            }
        }
        if (m_catalog.offerUpdateAtLogin())
            reply["update"] = m_catalog.version();
        return reply;
    });
}

// Lists boxes in stored order, which puts the most recently added first because boxAdd inserts at
// the front.
Json AccountApi::boxList(const ApiCall& call)
{
    return m_state.update([&](DemoWorld& world) {
        Json list = Json::array();
        for (const UserBox& box : userOf(world, call).boxes)
            list.push_back(boxJson(box));
        return Json { { "list", list } };
    });
}

Json AccountApi::boxAdd(const ApiCall& call)
{
    // Either key is accepted. When both are sent, the typed code wins.
    auto typed = optionalText(call.body, "code");
    auto scanned = optionalText(call.body, "qrCode");
    if (!typed && !scanned)
        throw ApiError(ResultCode::BadParameter, "参数错误：code");
    std::string sent = typed ? *typed : *scanned;
    // The trimmed text is used for lookup, while qrcodeId below stores the text exactly as sent.
    std::string code = trimmed(sent);
    const Json* known = typed ? m_catalog.boxByCode(code) : m_catalog.boxByQrCode(code);
    // A QR code may hold just the number printed under it.
    if (!known && !typed)
        known = m_catalog.boxByCode(code);
    if (!known)
        throw ApiError(ResultCode::UnknownBoxCode, typed ? "机顶盒编号不存在，请核对后重新输入" : "无法识别的二维码");
    int64_t id = known->at("id").get<int64_t>();

    return m_state.update([&](DemoWorld& world) {
        DemoUser& user = userOf(world, call);
        UserBox* box = findBox(user, id);
        // A new box goes to the front and takes its name from the catalog. Re-adding a box that is
        // already listed keeps its current, possibly renamed, name.
        if (!box) {
            UserBox added;
            added.id = id;
            added.name = known->at("name").get<std::string>();
            user.boxes.insert(user.boxes.begin(), added);
            box = &user.boxes.front();
        }
        box->qrcodeId = sent;
        // Adding also connects the box and disconnects all of the user's other boxes.
        connectOnly(user, id);
        return boxJson(*box);
    });
}

// The name is checked before any state is touched. For example, "  Living room " is trimmed to
// "Living room" (11 code points) and accepted.
Json AccountApi::boxRename(const ApiCall& call)
{
    int64_t id = requireInt(call.body, "id");
    std::string name = trimmed(requireText(call.body, "name"));
    if (name.empty())
        throw ApiError(ResultCode::BadParameter, "名称不能为空");
    if (utf8Length(name) > maxBoxNameLength)
        throw ApiError(ResultCode::BadParameter, "名称不能超过20个字");
    return m_state.update([&](DemoWorld& world) {
        UserBox& box = requireBox(userOf(world, call), id);
        box.name = name;
        return Json { { "id", box.id }, { "name", box.name } };
    });
}

// requireBox runs first so that an unknown id throws, instead of letting connectOnly set every box
// to 0.
Json AccountApi::boxConnect(const ApiCall& call)
{
    int64_t id = requireInt(call.body, "id");
    return m_state.update([&](DemoWorld& world) {
        DemoUser& user = userOf(world, call);
        requireBox(user, id);
        connectOnly(user, id);
        return Json { { "id", id } };
    });
}

Json AccountApi::boxDelete(const ApiCall& call)
{
    int64_t id = requireInt(call.body, "id");
    return m_state.update([&](DemoWorld& world) {
        DemoUser& user = userOf(world, call);
        requireBox(user, id);
        std::erase_if(user.boxes, [id](const UserBox& b) { return b.id == id; });
        return Json { { "id", id } };
    });
}

// Only this box's status changes; the other boxes keep theirs.
Json AccountApi::boxDisconnect(const ApiCall& call)
{
    int64_t id = requireInt(call.body, "id");
    return m_state.update([&](DemoWorld& world) {
        requireBox(userOf(world, call), id).status = 0;
        return Json { { "id", id } };
    });
}

// Groups the history into today, yesterday and earlier, using local midnight as the boundary.
Json AccountApi::historyList(const ApiCall& call)
{
    return m_state.update([&](DemoWorld& world) {
        DemoUser& user = userOf(world, call);
        std::time_t now = std::time(nullptr);
        std::tm midnight {};
        localtime_r(&now, &midnight);
        midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
        // tm_isdst is set to -1 so mktime decides daylight saving itself, since the hour was
        // changed by hand.
        midnight.tm_isdst = -1;
        std::time_t today = std::mktime(&midnight);
        // mktime normalises the day. On the 1st of a month, a tm_mday of 0 becomes the last day of
        // the previous month.
        midnight.tm_mday -= 1;
        midnight.tm_isdst = -1;
        std::time_t yesterday = std::mktime(&midnight);

        // Groups by position: today, yesterday, earlier.
        std::array<Json, 3> groups = { Json::array(), Json::array(), Json::array() };
        for (const HistoryRecord& r : user.history) {
            // A record watched at or after today's midnight goes to 0. One watched between
            // yesterday's and today's midnight goes to 1. Anything older goes to 2.
            size_t group = r.watchedAt >= today ? 0 : r.watchedAt >= yesterday ? 1 : 2;
            Json item = { { "source", r.source }, { "id", r.id }, { "title", r.title }, { "playEpisode", r.playEpisode },
                { "playTime", r.playTime }, { "cateId", r.cateId } };
            if (!r.rateCode.empty())
                item["rateCode"] = r.rateCode;
            if (!r.seriesCode.empty())
                item["seriesCode"] = r.seriesCode;
            groups[group].push_back(item);
        }
        // Trailing empty groups are left out; earlier ones stay so that each
        // group keeps its place (and its heading) in the list.
        size_t used = 0;
        // used is one past the last non-empty group. If only "earlier" has records, used is 3 and
        // two empty groups are sent ahead of it. If only today has records, used is 1.
        for (size_t i = 0; i < groups.size(); ++i) {
            if (!groups[i].empty())
                used = i + 1;
        }
        Json list = Json::array();
        for (size_t i = 0; i < used; ++i) {
            // index and total are sent as strings, not numbers.
            list.push_back({ { "index", std::to_string(i) }, { "total", std::to_string(groups[i].size()) },
                { "items", groups[i] } });
        }
        // stbNo is empty when the head names no box of the user.
        return Json { { "stbNo", linkedBox(user, call) }, { "list", list } };
    });
}

// Every field is read and checked before update, and watchedAt is stamped with the server's
// current time.
Json AccountApi::historyAdd(const ApiCall& call)
{
    HistoryRecord record;
    record.id = requireText(call.body, "id");
    record.source = requireText(call.body, "source");
    record.title = requireText(call.body, "title");
    record.playTime = requireInt(call.body, "playTime");
    record.cateId = requireInt(call.body, "cateId");
    record.rateCode = optionalText(call.body, "rateCode").value_or("");
    record.seriesCode = optionalText(call.body, "seriesCode").value_or("");
    if (record.id.empty() || record.source.empty())
        throw ApiError(ResultCode::BadParameter, "参数错误：id");
    if (record.playTime < 0)
        throw ApiError(ResultCode::BadParameter, "参数错误：playTime");
    record.watchedAt = std::time(nullptr);
    // The episode label the history shows, when the title is one of ours.
    if (const Json* title = m_catalog.title(record.id); title && !record.seriesCode.empty()
        && title->at("display").get<std::string>() != "1") {
        std::string format = title->value("episodeFormat", "第%d集");
        if (size_t at = format.find("%d"); at != std::string::npos)
            format.replace(at, 2, record.seriesCode);
        record.playEpisode = format;
    }

    return m_state.update([&](DemoWorld& world) {
        DemoUser& user = userOf(world, call);
        // A record with the same id and source is removed before the new one goes to the front. A
        // replay therefore moves the entry to the top instead of duplicating it.
        std::erase_if(user.history,
            [&](const HistoryRecord& r) { return r.id == record.id && r.source == record.source; });
        user.history.insert(user.history.begin(), record);
        if (user.history.size() > maxHistory)
            user.history.resize(maxHistory);
        return Json::object();
    });
}

// Needs no login and no state; the reply comes straight from the catalog.
Json AccountApi::cityList(const ApiCall&)
{
    return { { "list", m_catalog.cities().at("list") } };
}

Json AccountApi::version(const ApiCall&)
{
    return m_catalog.version();
}

// Changes no state. It checks that the key is in remoteKeys and that a linked box exists, then
// echoes the action, plus keySource when one was sent.
Json AccountApi::remoteKey(const ApiCall& call)
{
    std::string action = requireText(call.body, "action");
    if (std::find(remoteKeys.begin(), remoteKeys.end(), action) == remoteKeys.end())
        throw ApiError(ResultCode::UnknownKey, "不支持的按键");
    auto keySource = optionalInt(call.body, "keySource");
    return m_state.update([&](DemoWorld& world) {
        requireLinkedBox(userOf(world, call), call);
        Json reply = { { "action", action } };
        if (keySource)
            reply["keySource"] = *keySource;
        return reply;
    });
}

// The id is checked against the kind named by source. For vod and varno, the catalog title's own
// source must match too.
Json AccountApi::remoteSwitching(const ApiCall& call)
{
    std::string source = requireText(call.body, "source");
    std::string id = requireText(call.body, "id");
    return m_state.update([&](DemoWorld& world) {
        std::string stbNo = requireLinkedBox(userOf(world, call), call);
        if (source == "live") {
            if (!m_catalog.channel(id))
                throw ApiError(ResultCode::NotFound, "频道不存在");
        } else if (source == "vod" || source == "varno") {
            const Json* title = m_catalog.title(id);
            if (!title || title->at("source").get<std::string>() != source)
                throw ApiError(ResultCode::NotFound, "节目不存在");
        } else if (source == "photo") {
            const auto& photos = world.albums[stbNo];
            // Photo ids arrive as text, so they are compared with the decimal text of uploadId.
            bool found = std::any_of(photos.begin(), photos.end(),
                [&](const AlbumPhoto& p) { return std::to_string(p.uploadId) == id; });
            if (!found)
                throw ApiError(ResultCode::NotFound, "相片不存在");
        } else {
            throw ApiError(ResultCode::BadParameter, "参数错误：source");
        }
        // Records what the box shows as "source:id", for example "live:5".
        world.showing[stbNo] = source + ":" + id;
        return Json { { "source", source }, { "id", id } };
    });
}

Json AccountApi::photoList(const ApiCall& call)
{
    return m_state.update([&](DemoWorld& world) {
        DemoUser& user = userOf(world, call);
        std::string stbNo = requireLinkedBox(user, call);
        Json list = Json::array();
        for (const AlbumPhoto& photo : world.albums[stbNo])
            list.push_back({ { "uploadId", photo.uploadId }, { "image", photoUrl(photo.uploadId) } });
        // findBox cannot return null here, because requireLinkedBox has just confirmed that the
        // box is in the user's list.
        return Json { { "stbNo", stbNo }, { "stbLocation", findBox(user, call.stbId)->name }, { "list", list } };
    });
}

// Every id is validated before the update. The reply lists only the ids that were actually found
// and removed, in album order; ids that are not found are left out without an error.
Json AccountApi::photoDelete(const ApiCall& call)
{
    if (requireText(call.body, "source") != "photo")
        throw ApiError(ResultCode::BadParameter, "参数错误：source");
    auto ids = call.body.find("ids");
    if (ids == call.body.end() || !ids->is_array())
        throw ApiError(ResultCode::BadParameter, "参数错误：ids");
    std::vector<int64_t> wanted;
    for (const Json& id : *ids) {
        if (!id.is_number_integer())
            throw ApiError(ResultCode::BadParameter, "参数错误：ids");
        wanted.push_back(id.get<int64_t>());
    }
    return m_state.update([&](DemoWorld& world) {
        std::string stbNo = requireLinkedBox(userOf(world, call), call);
        Json removed = Json::array();
        std::erase_if(world.albums[stbNo], [&](const AlbumPhoto& p) {
            bool hit = std::find(wanted.begin(), wanted.end(), p.uploadId) != wanted.end();
            if (hit)
                removed.push_back(p.uploadId);
            return hit;
        });
        return Json { { "ids", removed } };
    });
}
