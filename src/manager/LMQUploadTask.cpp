/*
 * Runs one photo's upload as a chain of callbacks. start() posts a check request,
 * handleCheckReply() decides from the reply whether the server already holds the file, and if it
 * does not, sendFile() streams the cached copy as multipart and handleUploadReply() reads the
 * outcome. Each path ends in one report() to the delegate, mostly through finishDone(),
 * finishWith() or finishWithoutCopy(), which first set m_state and the item's state. The Exchange
 * copied into each callback fixes the item and box number for the whole chain, and the captured
 * self keeps the task alive until a reply arrives. The upload host is one process-wide
 * ServerAddress shared by every task.
 */
#include "manager/LMQUploadTask.h"

#include "additions/DictionaryToString.h"
#include "additions/StringtoJSONObject.h"
#include "manager/ErrorLogText.h"
#include "manager/LMQDBManager.h"
#include "manager/ServerAddress.h"
#include "model/LMQPhotoItemModel.h"
#include "platform/core/Error.h"
#include "platform/core/JsonNumbers.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpResponse.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

ServerAddress& uploadAddress()
{
    static auto* address = new ServerAddress(); // uploads may end while the process does
    return *address;
}

constexpr const char* kOctetStream = "application/octet-stream";

// Keeps value within 0 ... length, and a negative length counts as 0: (120, 100) gives 100, (-5,
// 100) gives 0 and (50, -1) gives 0.
std::int64_t clampToLength(std::int64_t value, std::int64_t length)
{
    return std::clamp<std::int64_t>(value, 0, std::max<std::int64_t>(length, 0));
}

// The cached copy of an item: its path is relative to the caches folder and
// must stay inside it, whatever the stored row says.
std::optional<std::string> cachedCopyPath(const std::string& relative)
{
    // Empty paths, absolute paths and any path holding a NUL byte are refused before the segments
    // are looked at.
    if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string::npos)
        return std::nullopt;
    std::size_t start = 0;
    // Walks each '/'-separated segment, including the last one. With `<=`, the empty segment after
    // a trailing '/' is visited too. "a/../b" stops at ".." and yields nullopt, while "a/..b"
    // passes.
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        std::string_view segment(relative.data() + start, end - start);
        if (segment == "..")
            return std::nullopt;
        start = end + 1;
    }
    // Only ".." is refused; "." segments and empty ones such as in "a//b" are joined as they
    // stand.
    return core::Paths::join(core::Paths::cachesDir(), relative);
}

} // namespace

std::shared_ptr<LMQUploadTask> LMQUploadTask::create(std::weak_ptr<LMQUploadTaskDelegate> delegate)
{
    return adopt(new LMQUploadTask(std::move(delegate)));
}

LMQUploadTask::LMQUploadTask(std::weak_ptr<LMQUploadTaskDelegate> delegate)
    : m_delegate(std::move(delegate))
{
}

// The mutex guards m_itemModel alone; the status fields are atomics read without it.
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

// The status fields are reset first, so uploadType(), blockFlag() and state() no longer show the
// previous photo's outcome.
void LMQUploadTask::start(std::string stbid)
{
    m_uploadType = 0;
    m_blockFlag = false;
    m_state = 0;

    // The item is read once under the lock; a later setItemModel() does not change this exchange.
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
        // Posted for the same reason as above; finishWith() also writes the item's row.
        core::MainLoop::main().post([self, exchange] { self->finishWith(exchange, LMQPhotoStateFailed); });
        return;
    }

    const auto& item = *exchange.item;
    // The check body is a one-element JSON array of {src, crc, size}. The crc is written as an
    // unsigned 64-bit number.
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
    // The box number and the photo go to the upload server, never on to another host.
    request.redirects = net::HttpRedirects::SameOrigin;
    request.acceptedContentTypes = { "text/plain", "text/html" };
    request.replyFormat = net::HttpReplyFormat::Raw;

    // State 1 marks a request in flight until one of the finish methods replaces it.
    m_state = 1;
    net::HttpClient::sharedInstance()->send(std::move(request),
        [self, exchange](const net::HttpResponse& response, const std::optional<core::Error>& error) {
            self->handleCheckReply(exchange, response, error);
        });
}

// A transport error ends as state 4 (failed). An unreadable reply, a reply without a result, or a
// false "flag" ends as state 3 (refused).
void LMQUploadTask::handleCheckReply(const Exchange& exchange, const net::HttpResponse& response,
    const std::optional<core::Error>& error)
{
    if (error) {
        SK_LOG_WARN("check failed: %s", errorLogText(*error).c_str());
        finishWith(exchange, LMQPhotoStateFailed);
        return;
    }

    // Read by hand on purpose, the way the upload server's replies are meant:
    // "flag" as a yes or no ("true" is yes), the numbers as integers whatever
    // they are written as; a record would refuse a "flag" of "true".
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
        if (!result.contains("flag") || !core::numbers::boolLoose(result["flag"])) {
            finishWith(exchange, LMQPhotoStateRejected);
            return;
        }
        if (result.contains("serverPath")) {
            const Json& serverPath = result["serverPath"];
            // A numeric serverPath is kept as its JSON text, so 42 is stored as "42".
            if (serverPath.is_string())
                item.setServerPath(serverPath.get<std::string>());
            else if (serverPath.is_number())
                item.setServerPath(serverPath.dump());
        }
        // A missing uploadId sets 0, so an id from an earlier exchange on this item is not sent
        // again.
        item.setUploadId(result.contains("uploadId") ? core::numbers::int64Loose(result["uploadId"]) : 0);
        // Only a value that converts to exactly 1 counts as finished; 0, 2 or a missing key lead
        // to the upload.
        finished = result.contains("finished") && core::numbers::int64Loose(result["finished"]) == 1;
        if (!finished) {
            std::int64_t current = result.contains("currentSize") ? core::numbers::int64Loose(result["currentSize"]) : 0;
            // A reported size beyond the file is capped: a currentSize of 150 for a 100-byte photo
            // gives curLen 100.
            item.setCurLen(clampToLength(current, item.length()));
        }
    } catch (const std::exception& e) {
        SK_LOG_ERROR("check reply unreadable: %s", e.what());
        finishWith(exchange, LMQPhotoStateRejected);
        return;
    }

    // When the server already had the whole file, nothing is sent, and the item also goes into the
    // album list.
    if (finished) {
        finishDone(exchange, true);
        return;
    }
    // Kept now so that the upload id survives a failure of the upload.
    LMQDBManager::updatePhoto(item, exchange.stbid);
    // Set before sendFile(), so the owner sees the sending phase even when sendFile() ends at
    // once.
    m_uploadType = 1;
    sendFile(exchange);
}

void LMQUploadTask::sendFile(const Exchange& exchange)
{
    m_state = 0;
    m_state = 1;

    auto item = exchange.item;
    std::string url = urlForPath(kUploadPath);
    // The stored path is relative to the caches folder and is checked before any file access.
    auto copy = cachedCopyPath(item->path());
    if (url.empty() || !copy) {
        SK_LOG_ERROR("cannot send photo: no upload host or a bad copy path \"%s\"", item->path().c_str());
        finishWith(exchange, LMQPhotoStateFailed);
        return;
    }
    // A valid path whose file no longer exists is handled apart: the photo leaves the queue
    // instead of failing again.
    if (!core::Paths::fileExists(*copy)) {
        finishWithoutCopy(exchange);
        return;
    }

    const std::int64_t length = item->length();
    net::HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    // The file part's declared size is never negative; the other four parts are short text fields.
    request.setMultipartParts({
        net::MultipartPart::bytes("crc", std::to_string(item->crc()), kOctetStream, {}),
        net::MultipartPart::bytes("uploadId", std::to_string(item->uploadId()), kOctetStream, {}),
        net::MultipartPart::bytes("server", item->serverPath(), kOctetStream, {}),
        net::MultipartPart::bytes("orvelTag", "true", kOctetStream, {}),
        net::MultipartPart::file("filename", item->fileName(), kOctetStream, *copy, std::max<std::int64_t>(length, 0)),
    });
    request.acceptedContentTypes = { "application/json", "text/json", "text/javascript" };
    request.replyFormat = net::HttpReplyFormat::Json;
    request.redirects = net::HttpRedirects::SameOrigin;
    // Bytes still to go count against the photo, so the small parts ahead of
    // it would read as less than nothing: kept within 0 ... length.
    request.onUploadProgress = [item, length](std::int64_t written, std::int64_t expected) {
        // For length 1000 and expected 1200 with 100 written, 1000 - 1100 = -100 clamps to 0; at
        // 1200 written, curLen is 1000.
        item->setCurLen(clampToLength(length - (expected - written), length));
    };

    auto self = shared_from_this();
    net::HttpClient::sharedInstance()->send(std::move(request),
        [self, exchange](const net::HttpResponse& response, const std::optional<core::Error>& error) {
            self->handleUploadReply(exchange, response, error);
        });
}

void LMQUploadTask::handleUploadReply(const Exchange& exchange, const net::HttpResponse& response,
    const std::optional<core::Error>& error)
{
    if (error) {
        SK_LOG_WARN("upload failed: %s", errorLogText(*error).c_str());
        finishWith(exchange, LMQPhotoStateFailed);
        return;
    }
    // Success is read from the "check" response header alone, which must be exactly "true". The
    // JSON body is not looked at, and a missing header counts as refused.
    if (response.header("check") != std::optional<std::string>("true")) {
        finishWith(exchange, LMQPhotoStateRejected);
        return;
    }
    // false: an uploaded file is not put into the album list; only a file the server already held
    // is.
    finishDone(exchange, false);
}

// Marks the item complete and writes its row before the delegate removes the queue entry. The
// report follows, and the notification is posted last.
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
    // Posted even when the delegate is gone, so observers still hear that data changed.
    core::MainLoop::main().post([] { core::NotificationCenter::defaultCenter().post(kUploaderDataNotification); });
}

// Unlike finishDone(), this leaves the queue entry and the cached copy in place; only the state
// and row change.
void LMQUploadTask::finishWith(const Exchange& exchange, std::int64_t state)
{
    m_state = state;
    exchange.item->setState(static_cast<LMQPhotoState>(state));
    LMQDBManager::updatePhoto(*exchange.item, exchange.stbid);
    report(state);
}

// No updatePhoto() here: the row is dropped through deleteTPhoto() instead of being rewritten.
void LMQUploadTask::finishWithoutCopy(const Exchange& exchange)
{
    // No retry can send a file that is gone: the photo leaves the queue and
    // the store (it can be picked again) instead of failing each time.
    SK_LOG_ERROR("the copy %s of photo %s is gone: taken off the queue", exchange.item->path().c_str(),
        exchange.item->localPath().c_str());
    m_state = LMQPhotoStateFailed;
    exchange.item->setState(LMQPhotoStateFailed);
    if (auto owner = delegate())
        owner->deleteTPhoto(exchange.item, exchange.stbid);
    report(LMQPhotoStateFailed);
}

// With no delegate left, the outcome is not delivered anywhere.
void LMQUploadTask::report(std::int64_t state)
{
    if (auto owner = delegate())
        owner->finishState(state);
}
