/*
 * Dispatches API requests. handle finds the path in the routes table and may answer 503 for a path
 * marked unavailable. It then checks the {head, body} envelope, builds an ApiCall from the head,
 * calls the AccountApi or ContentApi member the route names, and wraps the reply or the error in a
 * {result, body} envelope. The Outcome it returns carries the HTTP status, result code and reply
 * text, plus type, uid, a shortened body, a note and a link for the log line. m_unavailable is
 * read and written only under m_unavailableMutex.
 */
#include "ApiRouter.h"

#include "AccountApi.h"
#include "ApiCall.h"
#include "ApiError.h"
#include "ApiParams.h"
#include "ContentApi.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

namespace {

enum class Side { Account, Content };

// side chooses which member pointer is called. The table fills only that one and leaves the other
// null. type is the numeric request type reported in the Outcome.
struct Route {
    const char* name;
    int type;
    Side side;
    Json (AccountApi::*account)(const ApiCall&);
    Json (ContentApi::*content)(const ApiCall&) const;
};

// The request table: path, request type, handler.
const Route routes[] = {
    { "user/add", 1, Side::Account, &AccountApi::userAdd, nullptr },
    { "index/list", 2, Side::Content, nullptr, &ContentApi::indexList },
    { "vod/index", 3, Side::Content, nullptr, &ContentApi::vodIndex },
    { "vod/list", 4, Side::Content, nullptr, &ContentApi::vodList },
    { "vod/detail", 5, Side::Content, nullptr, &ContentApi::vodDetail },
    { "live/list", 6, Side::Content, nullptr, &ContentApi::liveList },
    { "live/bill", 7, Side::Content, nullptr, &ContentApi::liveBill },
    { "search", 8, Side::Content, nullptr, &ContentApi::search },
    { "box/list", 9, Side::Account, &AccountApi::boxList, nullptr },
    { "box/add", 10, Side::Account, &AccountApi::boxAdd, nullptr },
    { "box/rename", 11, Side::Account, &AccountApi::boxRename, nullptr },
    { "box/connect", 12, Side::Account, &AccountApi::boxConnect, nullptr },
    { "box/delete", 13, Side::Account, &AccountApi::boxDelete, nullptr },
    { "box/disconnect", 14, Side::Account, &AccountApi::boxDisconnect, nullptr },
    { "history/list", 15, Side::Account, &AccountApi::historyList, nullptr },
    { "history/add", 16, Side::Account, &AccountApi::historyAdd, nullptr },
    { "city/list", 17, Side::Account, &AccountApi::cityList, nullptr },
    { "vod/series", 18, Side::Content, nullptr, &ContentApi::vodSeries },
    { "vod/price", 19, Side::Content, nullptr, &ContentApi::vodPrice },
    { "vod/url", 20, Side::Content, nullptr, &ContentApi::vodUrl },
    { "remote/key", 21, Side::Account, &AccountApi::remoteKey, nullptr },
    { "remote/switching", 22, Side::Account, &AccountApi::remoteSwitching, nullptr },
    { "photo/list", 24, Side::Account, &AccountApi::photoList, nullptr },
    { "photo/delete", 25, Side::Account, &AccountApi::photoDelete, nullptr },
    { "version", 26, Side::Account, &AccountApi::version, nullptr },
};

// A linear search by exact path; returns nullptr for an unknown path.
const Route* routeOf(const std::string& name)
{
    for (const Route& route : routes) {
        if (name == route.name)
            return &route;
    }
    return nullptr;
}

// On success the code is 1 and msg is empty; failures carry a null body.
std::string envelope(int code, const std::string& msg, const Json& body)
{
    Json reply = { { "result", { { "code", code }, { "msg", msg } } }, { "body", body } };
    // Invalid UTF-8 echoed from a request must not break the reply.
    return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

ApiRouter::ApiRouter(AccountApi& account, ContentApi& content, std::string base)
    : m_account(account)
    , m_content(content)
    , m_base(std::move(base))
{
}

// Returns 0 for a path that is not in the table.
int ApiRouter::typeOf(const std::string& name)
{
    const Route* route = routeOf(name);
    return route ? route->type : 0;
}

ApiRouter::Outcome ApiRouter::failure(int status, int code, const std::string& msg) const
{
    Outcome outcome;
    outcome.status = status;
    outcome.code = code;
    outcome.text = envelope(code, msg, nullptr);
    return outcome;
}

ApiRouter::Outcome ApiRouter::wrongMethod(const std::string& name) const
{
    Outcome outcome = failure(405, ResultCode::WrongMethod, "请使用POST请求");
    outcome.type = typeOf(name);
    return outcome;
}

// Replaces the whole set. A positive count fails that many calls; a count of 0 or less becomes -1,
// which fails every call until the set is replaced. With {"search", 2}, the next two search calls
// get 503 and the third goes through.
void ApiRouter::setUnavailable(const std::vector<std::pair<std::string, int>>& paths)
{
    std::lock_guard lock(m_unavailableMutex);
    m_unavailable.clear();
    for (const auto& [path, times] : paths)
        m_unavailable[path] = times > 0 ? times : -1;
}

bool ApiRouter::takeUnavailable(const std::string& name)
{
    std::lock_guard lock(m_unavailableMutex);
    auto it = m_unavailable.find(name);
    // An entry that has counted down to 0 stays in the map but lets calls through.
    if (it == m_unavailable.end() || it->second == 0)
        return false;
    if (it->second > 0)
        --it->second;
    return true;
}

ApiRouter::Outcome ApiRouter::handle(const std::string& name, const std::string& text)
{
    const Route* route = routeOf(name);
    if (!route)
        return failure(404, ResultCode::UnknownPath, "接口不存在");
    if (takeUnavailable(name)) {
        // The 503 envelope carries result code 0, not a ResultCode value.
        Outcome outcome = failure(503, 0, "服务暂不可用");
        outcome.type = route->type;
        return outcome;
    }

    // Parsing without exceptions turns bad JSON into a discarded value, which the check below
    // rejects.
    Json request = Json::parse(text, nullptr, false);
    const Json emptyBody = Json::object();
    // A missing or null body is an empty one; any other kind is malformed.
    bool wellFormed = !request.is_discarded() && request.is_object() && request.contains("head")
        && request["head"].is_object()
        && (!request.contains("body") || request["body"].is_object() || request["body"].is_null());
    // A malformed envelope still answers HTTP 200, with BadEnvelope as the result code.
    if (!wellFormed) {
        Outcome outcome = failure(200, ResultCode::BadEnvelope, "请求数据格式错误");
        outcome.type = route->type;
        return outcome;
    }

    const Json& head = request["head"];
    const Json& body = request.contains("body") && request["body"].is_object() ? request["body"] : emptyBody;
    ApiCall call { head, body, 0, 0, 0, {} };
    call.uid = ApiParams::headInt(head, "uid");
    call.stbId = ApiParams::headInt(head, "stbId");
    call.areaId = ApiParams::headInt(head, "areaId");

    Outcome outcome;
    try {
        Json reply = route->side == Side::Account ? (m_account.*route->account)(call) : (m_content.*route->content)(call);
        // Runs after every handler, so "{base}" in catalog data and in photoUrl is filled with
        // m_base.
        ApiParams::substituteBase(reply, m_base);
        // The log names the user a login handed out, not the head's 0.
        if (route->type == 1 && reply.contains("uid") && reply["uid"].is_number_integer())
            call.uid = reply["uid"].get<int64_t>();
        outcome.code = ResultCode::Success;
        outcome.text = envelope(ResultCode::Success, "", reply);
    } catch (const ApiError& e) {
        // An ApiError answers HTTP 200 with its own code and message. Any other exception answers
        // 500 with a generic message and keeps the details only in outcome.error for the log.
        outcome = failure(200, e.code(), e.what());
    } catch (const std::exception& e) {
        outcome = failure(500, ResultCode::Internal, "服务器内部错误");
        outcome.error = e.what();
    }
    outcome.type = route->type;
    outcome.uid = call.uid;
    outcome.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    // The body is dumped with replacement, so invalid UTF-8 cannot throw while it is being logged.
    if (outcome.body.size() > kLoggedBodyBytes) {
        // Cut at a character's first byte.
        std::size_t cut = kLoggedBodyBytes;
        // If the cut lands on the second byte of a three-byte character, it steps back to that
        // character's first byte. The whole character is then dropped rather than split.
        while (cut > 0 && (static_cast<unsigned char>(outcome.body[cut]) & 0xC0) == 0x80)
            --cut;
        outcome.body = outcome.body.substr(0, cut) + "...";
    }
    outcome.note = call.note;
    // The link names stbId when the head has one; otherwise it falls back to areaId.
    if (head.contains("stbId"))
        outcome.link = "stbId=" + std::to_string(call.stbId);
    else if (head.contains("areaId"))
        outcome.link = "areaId=" + std::to_string(call.areaId);
    return outcome;
}
