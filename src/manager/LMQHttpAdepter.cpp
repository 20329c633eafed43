#include "manager/LMQHttpAdepter.h"

#include "additions/StringtoJSONObject.h"
#include "manager/ServerAddress.h"
#include "platform/core/JsonNumbers.h"
#include "platform/core/JsonTextShape.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/net/HttpClient.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <exception>
#include <stdexcept>

namespace {

// Requests sent and not yet handled, for a run that ends to let them finish.
std::atomic<int> s_inFlight { 0 };

// Bytes of a reply that does not map kept in the error's description.
constexpr std::size_t kReplyStartBytes = 160;

std::string replyStart(const Json& reply)
{
    std::string text = reply.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > kReplyStartBytes) {
        text.resize(kReplyStartBytes);
        text += "...";
    }
    return text;
}

ServerAddress& apiAddress()
{
    static auto* address = new ServerAddress(); // requests may end while the process does
    return *address;
}

// "code" as an integer: a number, or a text read from its leading digits
// (spaces, an optional sign, digits; 0 when there are none). Any other kind
// of value (true and false among them) cannot be read and throws.
std::int64_t integerValue(const Json& value)
{
    if (!value.is_number() && !value.is_string())
        throw std::invalid_argument("result code is neither a number nor a text");
    return core::numbers::int64Loose(value);
}

// True for a reply whose "result"."code" is 1. A top level or "result" that
// is not an object, or an unreadable "code", throws.
bool isSuccess(const Json& reply)
{
    if (reply.is_null())
        return false;
    if (!reply.is_object())
        throw std::invalid_argument("reply is not an object");
    auto result = reply.find("result");
    if (result == reply.end())
        return false;
    if (!result->is_object())
        throw std::invalid_argument("reply result is not an object");
    auto code = result->find("code");
    if (code == result->end())
        return false;
    return integerValue(*code) == 1;
}

core::Error serverError(const Json& reply)
{
    std::int64_t code = 0;
    std::string msg = LMQHttpAdepter::kDefaultMsg;
    try {
        const auto& result = reply.at("result");
        if (result.contains("code"))
            code = integerValue(result.at("code"));
        if (result.contains("msg")) {
            const auto& text = result.at("msg");
            if (text.is_string())
                msg = text.get<std::string>();
            else if (!text.is_null())
                msg = text.dump();
        }
    } catch (...) {
        // Whatever was read so far stands; the rest keeps its default.
    }
    core::Error error;
    error.domain = LMQHttpAdepter::kServerErrorDomain;
    error.code = code;
    error.msg = msg;
    error.infoCode = code;
    return error;
}

core::Error localError(int status)
{
    core::Error error;
    error.domain = LMQHttpAdepter::kLocalErrorDomain;
    error.code = status;
    error.msg = LMQHttpAdepter::kDefaultMsg;
    return error;
}

std::string describe(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace

// What one reply comes to, worked out off the main loop.
struct LMQHttpAdepter::Reply {
    enum class Kind { Success, Server, Local };
    Kind kind { Kind::Local };
    int status { 0 };
    Json body;          // Success: the reply's "body", null when absent
    core::Error server; // Server: the error to deliver
};

std::shared_ptr<LMQHttpAdepter> LMQHttpAdepter::create()
{
    return adopt(new LMQHttpAdepter());
}

void LMQHttpAdepter::nameBadReply(LMQHttpReqType type, const Json& body, core::Error& error)
{
    const char* path = LMQHttpReqTypePath(type);
    error.description = std::string(path ? path : "?") + " reply: " + error.description + "; body " + replyStart(body);
}

std::string LMQHttpAdepter::urlForType(LMQHttpReqType type)
{
    const char* path = LMQHttpReqTypePath(type);
    if (!path)
        return {};
    return apiAddress().url(std::string("orvel-web/api/") + path);
}

void LMQHttpAdepter::setApiHost(std::string baseURL)
{
    apiAddress().set(std::move(baseURL));
}

std::string LMQHttpAdepter::apiHost()
{
    return apiAddress().baseURL();
}

LMQHttpSuccessFun LMQHttpAdepter::successFun() const
{
    std::lock_guard lock(m_mutex);
    return m_successFun;
}

LMQHttpFailFun LMQHttpAdepter::failFun() const
{
    std::lock_guard lock(m_mutex);
    return m_failFun;
}

void LMQHttpAdepter::requesetData(LMQHttpReqType type, std::string reqData, LMQHttpSuccessFun success, LMQHttpFailFun fail)
{
    {
        std::lock_guard lock(m_mutex);
        m_successFun = std::move(success);
        m_failFun = std::move(fail);
    }
    std::string url = urlForType(type);
    if (url.empty()) {
        SK_LOG_ERROR("%s ,,%d", __func__, static_cast<int>(type));
        return;
    }

    net::HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.timeout = kTimeout;
    request.overallTimeout = kOverallTimeout;
    request.ignoreLocalCache = true;
    // The server expects this type for its JSON text, not application/json.
    request.headers.set("Content-Type", "text/html");
    request.body = std::move(reqData);
    request.acceptedStatusMin = 200;
    request.acceptedStatusMax = 299;
    request.acceptedContentTypes = { "application/json", "text/html" };
    request.replyFormat = net::HttpReplyFormat::Json;
    // The request carries the user's ids: it is never sent on to another host.
    request.redirects = net::HttpRedirects::SameOrigin;
    request.maxReplyBytes = kMaxReplyBytes;
    // Written by the HTTP client's worker before the completion is posted,
    // read by the completion on the main loop.
    auto reply = std::make_shared<Reply>();
    request.prepareReply = [reply](net::HttpResponse& response) { readReply(response, *reply); };

    // The completion holds this client until the reply has been handled.
    auto self = shared_from_this();
    s_inFlight.fetch_add(1);
    auto operation = net::HttpClient::sharedInstance()->send(std::move(request),
        [self, reply](const net::HttpResponse&, const std::optional<core::Error>& error) { self->handleReply(error, *reply); });
    std::lock_guard lock(m_mutex);
    m_operation = std::move(operation);
}

int LMQHttpAdepter::requestsInFlight()
{
    return s_inFlight.load();
}

void LMQHttpAdepter::cancel()
{
    std::shared_ptr<net::HttpTask> operation;
    {
        std::lock_guard lock(m_mutex);
        operation = m_operation.lock();
    }
    if (operation)
        operation->cancel();
}

void LMQHttpAdepter::readReply(net::HttpResponse& response, Reply& reply)
{
    reply.status = response.status;
    try {
        std::string text = response.takeText().value_or(std::string());
        Json parsed = toJSONObject(text);
        // The HTTP client let only JSON text through: what is refused here
        // nests too deep or holds too many elements, and reads as empty.
        if (parsed.is_null() && text.find_first_not_of(" \t\r\n") != std::string::npos)
            SK_LOG_WARN("reply of %s not read: %zu bytes nesting deeper than %d levels or holding more than %zu elements",
                response.url.c_str(), text.size(), core::kMaxJsonDepth, kMaxJSONElements);
        if (isSuccess(parsed)) {
            reply.kind = Reply::Kind::Success;
            if (parsed.is_object() && parsed.contains("body"))
                reply.body = std::move(parsed["body"]);
            return;
        }
        reply.kind = Reply::Kind::Server;
        reply.server = serverError(parsed);
    } catch (...) {
        SK_LOG_WARN("reply of %s could not be handled: %s", response.url.c_str(), describe(std::current_exception()).c_str());
        reply.kind = Reply::Kind::Local;
    }
}

void LMQHttpAdepter::handleReply(const std::optional<core::Error>& error, const Reply& reply)
{
    SK_ASSERT_MAIN_THREAD();
    s_inFlight.fetch_sub(1);
    if (!error) {
        deliverReply(reply);
        return;
    }
    auto fail = failFun();
    if (!fail)
        return;
    try {
        fail(shared_from_this(), *error);
    } catch (...) {
        SK_LOG_ERROR("failure callback raised: %s", describe(std::current_exception()).c_str());
    }
}

void LMQHttpAdepter::deliverReply(const Reply& reply)
{
    auto self = shared_from_this();
    try {
        switch (reply.kind) {
        case Reply::Kind::Success:
            if (auto success = successFun())
                success(self, reply.body);
            return;
        case Reply::Kind::Server:
            if (auto fail = failFun())
                fail(self, reply.server);
            return;
        case Reply::Kind::Local:
            break;
        }
    } catch (...) {
        SK_LOG_WARN("reply callback raised: %s", describe(std::current_exception()).c_str());
    }
    deliverLocalError(reply.status);
}

void LMQHttpAdepter::deliverLocalError(int status)
{
    auto fail = failFun();
    if (!fail)
        return;
    try {
        fail(shared_from_this(), localError(status));
    } catch (...) {
        SK_LOG_ERROR("failure callback raised: %s", describe(std::current_exception()).c_str());
    }
}
