#include "manager/LMQUploadTask.h"

#include "additions/DictionaryToString.h"
#include "additions/StringtoJSONObject.h"
#include "manager/LMQDBManager.h"
#include "manager/ServerAddress.h"
#include "model/LMQPhotoItemModel.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpResponse.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

ServerAddress& uploadAddress()
{
    static auto* address = new ServerAddress(); // uploads may end while the process does
    return *address;
}

constexpr const char* kOctetStream = "application/octet-stream";

// A reply value read as a yes/no the way the server's other clients read
// it: numbers by non-zero, texts by their first sign ("true", "yes", "1").
bool boolValue(const Json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() != 0;
    if (value.is_number_integer())
        return value.get<std::int64_t>() != 0;
    if (value.is_number_float())
        return value.get<double>() != 0;
    if (!value.is_string())
        return false;
    const auto& text = value.get_ref<const std::string&>();
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && text[i] != '\0' && std::strchr("YyTt", text[i]))
        return true;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    return i < text.size() && text[i] >= '1' && text[i] <= '9';
}

// A reply value as a 64-bit integer: numbers (doubles truncated, clamped to
// the range), numeric texts by their leading digits; anything else 0.
std::int64_t int64Value(const Json& value)
{
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        double d = value.get<double>();
        if (std::isnan(d))
            return 0;
        if (d >= 9.2233720368547758e18)
            return kMax;
        if (d <= -9.2233720368547758e18)
            return kMin;
        return static_cast<std::int64_t>(d);
    }
    if (!value.is_string())
        return 0;
    const auto& text = value.get_ref<const std::string&>();
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t result = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        int digit = text[i] - '0';
        if (result > (kMax - digit) / 10)
            return negative ? kMin : kMax;
        result = result * 10 + digit;
    }
    return negative ? -result : result;
}

std::int64_t clampToLength(std::int64_t value, std::int64_t length)
{
    return std::clamp<std::int64_t>(value, 0, std::max<std::int64_t>(length, 0));
}

// The cached copy of an item: its path is relative to the caches folder and
// must stay inside it, whatever the stored row says.
std::optional<std::string> cachedCopyPath(const std::string& relative)
{
    if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string::npos)
        return std::nullopt;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        std::string_view segment(relative.data() + start, end - start);
        if (segment == "..")
            return std::nullopt;
        start = end + 1;
    }
    return core::Paths::join(core::Paths::cachesDir(), relative);
}

} // namespace

std::shared_ptr<LMQUploadTask> LMQUploadTask::create()
{
    return std::shared_ptr<LMQUploadTask>(new LMQUploadTask());
}

std::shared_ptr<LMQUploadTaskDelegate> LMQUploadTask::delegate() const
{
    std::lock_guard lock(m_mutex);
    return m_delegate.lock();
}

void LMQUploadTask::setDelegate(std::weak_ptr<LMQUploadTaskDelegate> delegate)
{
    std::lock_guard lock(m_mutex);
    m_delegate = std::move(delegate);
}

std::shared_ptr<LMQPhotoItemModel> LMQUploadTask::itemModel() const
{
    std::lock_guard lock(m_mutex);
    return m_itemModel;
}

void LMQUploadTask::setItemModel(std::shared_ptr<LMQPhotoItemModel> itemModel)
{
    std::lock_guard lock(m_mutex);
    m_itemModel = std::move(itemModel);
}

std::string LMQUploadTask::urlForPath(const std::string& path)
{
    if (!uploadAddress().isSet())
        return {};
    return uploadAddress().url(path);
}

void LMQUploadTask::setUploadHost(std::string baseURL)
{
    uploadAddress().set(std::move(baseURL));
}

std::string LMQUploadTask::uploadHost()
{
    return uploadAddress().baseURL();
}

void LMQUploadTask::start(std::string stbid)
{
    m_uploadType = 0;
    m_blockFlag = false;
    m_state = 0;

    Exchange exchange { itemModel(), std::move(stbid) };
    auto self = shared_from_this();
    if (!exchange.item) {
        SK_LOG_ERROR("upload started without a photo");
        // The owner waits for a report before it starts anything else.
        core::MainLoop::main().post([self] {
            self->m_state = LMQPhotoStateFailed;
            self->report(LMQPhotoStateFailed);
        });
        return;
    }

    std::string url = urlForPath(kCheckPath);
    if (url.empty()) {
        SK_LOG_ERROR("no upload host is set (SKARVO_UPLOAD_HOST)");
        core::MainLoop::main().post([self, exchange] { self->finishWith(exchange, LMQPhotoStateFailed); });
        return;
    }

    const auto& item = *exchange.item;
    Json file = Json::object();
    file["src"] = item.fileName();
    file["crc"] = static_cast<std::uint64_t>(item.crc());
    file["size"] = item.length();
    Json files = Json::array({ file });

    net::HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    // Every value, the box number included, is percent-encoded, so none can
    // add a field of its own.
    request.setFormFields({ { "type", "0" }, { "openId", exchange.stbid }, { "files", toString(files) } });
    request.timeout = kCheckTimeout;
    request.ignoreLocalCache = true;
    request.acceptedContentTypes = { "text/plain", "text/html" };
    request.replyFormat = net::HttpReplyFormat::Raw;

    m_state = 1;
    net::HttpClient::shared()->send(std::move(request),
        [self, exchange](const net::HttpResponse& response, const std::optional<core::Error>& error) {
            self->handleCheckReply(exchange, response, error);
        });
}

void LMQUploadTask::handleCheckReply(const Exchange& exchange, const net::HttpResponse& response,
    const std::optional<core::Error>& error)
{
    if (error) {
        SK_LOG_WARN("check failed: %s (%lld)", error->description.c_str(), static_cast<long long>(error->code));
        finishWith(exchange, LMQPhotoStateFailed);
        return;
    }

    auto& item = *exchange.item;
    bool finished = false;
    try {
        auto text = response.text();
        if (!text) {
            SK_LOG_WARN("check reply in an unknown charset");
            finishWith(exchange, LMQPhotoStateRejected);
            return;
        }
        Json reply = toJSONObject(*text);
        if (!reply.is_object() || !reply.contains("success") || !reply["success"].is_array()
            || reply["success"].empty() || !reply["success"][0].is_object()) {
            SK_LOG_WARN("check reply without a result: %s", text->substr(0, 200).c_str());
            finishWith(exchange, LMQPhotoStateRejected);
            return;
        }
        const Json& result = reply["success"][0];
        if (!result.contains("flag") || !boolValue(result["flag"])) {
            finishWith(exchange, LMQPhotoStateRejected);
            return;
        }
        if (result.contains("serverPath")) {
            const Json& serverPath = result["serverPath"];
            if (serverPath.is_string())
                item.setServerPath(serverPath.get<std::string>());
            else if (serverPath.is_number())
                item.setServerPath(serverPath.dump());
        }
        item.setUploadId(result.contains("uploadId") ? int64Value(result["uploadId"]) : 0);
        finished = result.contains("finished") && int64Value(result["finished"]) == 1;
        if (!finished) {
            std::int64_t current = result.contains("currentSize") ? int64Value(result["currentSize"]) : 0;
            item.setCurLen(clampToLength(current, item.length()));
        }
    } catch (const std::exception& e) {
        SK_LOG_ERROR("check reply unreadable: %s", e.what());
        finishWith(exchange, LMQPhotoStateRejected);
        return;
    }

    if (finished) {
        finishDone(exchange, true);
        return;
    }
    // Kept now so that the upload id survives a failure of the upload.
    LMQDBManager::updatePhoto(item, exchange.stbid);
    m_uploadType = 1;
    sendFile(exchange);
}

void LMQUploadTask::sendFile(const Exchange& exchange)
{
    m_state = 0;
    m_state = 1;

    auto item = exchange.item;
    std::string url = urlForPath(kUploadPath);
    auto copy = cachedCopyPath(item->path());
    if (url.empty() || !copy) {
        SK_LOG_ERROR("cannot send photo: no upload host or a bad copy path \"%s\"", item->path().c_str());
        finishWith(exchange, LMQPhotoStateFailed);
        return;
    }

    const std::int64_t length = item->length();
    net::HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.setMultipartParts({
        net::MultipartPart::bytes("crc", std::to_string(item->crc()), kOctetStream, {}),
        net::MultipartPart::bytes("uploadId", std::to_string(item->uploadId()), kOctetStream, {}),
        net::MultipartPart::bytes("server", item->serverPath(), kOctetStream, {}),
        net::MultipartPart::bytes("orvelTag", "true", kOctetStream, {}),
        net::MultipartPart::file("filename", item->fileName(), kOctetStream, *copy, std::max<std::int64_t>(length, 0)),
    });
    request.acceptedContentTypes = { "application/json", "text/json", "text/javascript" };
    request.replyFormat = net::HttpReplyFormat::Json;
    // Bytes still to go count against the photo, so the small parts ahead of
    // it would read as less than nothing: kept within 0 ... length.
    request.onUploadProgress = [item, length](std::int64_t written, std::int64_t expected) {
        item->setCurLen(clampToLength(length - (expected - written), length));
    };

    auto self = shared_from_this();
    net::HttpClient::shared()->send(std::move(request),
        [self, exchange](const net::HttpResponse& response, const std::optional<core::Error>& error) {
            self->handleUploadReply(exchange, response, error);
        });
}

void LMQUploadTask::handleUploadReply(const Exchange& exchange, const net::HttpResponse& response,
    const std::optional<core::Error>& error)
{
    if (error) {
        SK_LOG_WARN("upload failed: %s (%lld)", error->description.c_str(), static_cast<long long>(error->code));
        finishWith(exchange, LMQPhotoStateFailed);
        return;
    }
    if (response.header("check") != std::optional<std::string>("true")) {
        finishWith(exchange, LMQPhotoStateRejected);
        return;
    }
    finishDone(exchange, false);
}

void LMQUploadTask::finishDone(const Exchange& exchange, bool intoAlbum)
{
    auto& item = *exchange.item;
    item.setCurLen(item.length());
    m_blockFlag = true;
    m_state = LMQPhotoStateDone;
    item.setState(LMQPhotoStateDone);
    LMQDBManager::updatePhoto(item, exchange.stbid);
    if (auto owner = delegate()) {
        owner->deleteTPhoto(exchange.item, exchange.stbid);
        if (intoAlbum)
            owner->insertPhotoItem(exchange.item);
    }
    report(LMQPhotoStateDone);
    core::MainLoop::main().post([] { core::NotificationCenter::defaultCenter().post(kUploaderDataNotification); });
}

void LMQUploadTask::finishWith(const Exchange& exchange, std::int64_t state)
{
    m_state = state;
    exchange.item->setState(static_cast<LMQPhotoState>(state));
    LMQDBManager::updatePhoto(*exchange.item, exchange.stbid);
    report(state);
}

void LMQUploadTask::report(std::int64_t state)
{
    if (auto owner = delegate())
        owner->finishState(state);
}
