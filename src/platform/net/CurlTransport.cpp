/*
 * Runs HTTP transfers through one curl multi handle, driven by a single worker thread. start()
 * builds a fully set-up easy handle on the caller's thread and queues it; abort() queues an id;
 * both wake the worker, which takes both queues under the mutex, adds or removes handles, runs
 * curl and waits in curl_multi_poll. The callbacks run on the worker and write into their own
 * Transfer, enforcing the reply size cap and, when asked, same-origin redirects. A finished
 * transfer is detached and its done handler sent to a serial reply queue; an aborted one is
 * dropped without calling any handler.
 */
#include "platform/net/CurlTransport.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/net/MultipartStream.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace net {

namespace {

// curl_global_init runs once per process, however many transports are made.
std::once_flag g_curlInit;

// With nothing to do the worker sleeps until woken (a start, an abort or the
// end); curl shortens the wait itself whenever one of its timers is due.
constexpr int kIdlePollMilliseconds = 24 * 60 * 60 * 1000;

// Drops CR, LF and NUL, so a name or value can neither end its header line early nor add another.
std::string headerSafe(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c != '\r' && c != '\n' && c != '\0')
            out.push_back(c);
    }
    return out;
}

std::string_view trimmed(std::string_view s)
{
    auto begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos)
        return {};
    auto end = s.find_last_not_of(" \t\r\n");
    return s.substr(begin, end - begin + 1);
}

// Scheme, host and port of an absolute URL ("" when it has none), with
// `relative` resolved against `base` first when given.
std::string originOf(const char* base, const char* relative = nullptr)
{
    CURLU* url = curl_url();
    std::string origin;
    // Setting a relative URL over the parsed base makes curl resolve it against that base.
    bool ok = url && curl_url_set(url, CURLUPART_URL, base, 0) == CURLUE_OK
        && (!relative || curl_url_set(url, CURLUPART_URL, relative, 0) == CURLUE_OK);
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    if (ok && curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK
        && curl_url_get(url, CURLUPART_HOST, &host, 0) == CURLUE_OK
        && curl_url_get(url, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
        origin = std::string(scheme) + "://" + host + ":" + port;
        for (auto& c : origin)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(url);
    return origin;
}

// The statuses curl follows a Location header for.
bool isFollowedRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// All state of one request. It is owned by the starts queue, then by active, and is freed once
// detached; curl's callbacks reach it through the address given as their user data.
struct Transfer {
    HttpTransferId id { 0 };
    CURL* easy { nullptr };
    curl_slist* headerList { nullptr };
    std::string body;
    std::shared_ptr<const MultipartBody> multipart;
    std::unique_ptr<MultipartStream> stream;
    std::int64_t expected { 0 };
    bool wantsProgress { false };
    HttpTransportHandlers handlers;
    HttpResponse response;
    std::function<bool(std::string_view)> sink; // the body goes here, not into response.body
    bool sinkRefused { false };
    std::size_t maxReplyBytes { 0 };
    bool tooLarge { false };
    bool sameOriginOnly { false };
    std::string origin; // of the request's address; "" when it has none
    bool headOnly { false };
    int blockStatus { 0 }; // status of the header block being read
    bool redirectRefused { false };
    // Byte counts last seen by onProgress, so activity is reported only when they change.
    curl_off_t movedDown { 0 };
    curl_off_t movedUp { 0 };
    char errorBuffer[CURL_ERROR_SIZE] {};

    void moved()
    {
        if (handlers.activity)
            handlers.activity();
    }

    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        if (headerList)
            curl_slist_free_all(headerList);
    }
};

size_t onWrite(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    transfer->moved();
    auto& response = transfer->response;
    // The cap counts bytes handed to the sink when there is one, otherwise the bytes kept in the
    // body.
    const std::size_t received = transfer->sink ? response.streamedBytes : response.body.size();
    // Written as a subtraction so the sum cannot overflow: with a cap of 1000 and 900 bytes
    // received, a 200-byte block fails.
    if (bytes > transfer->maxReplyBytes - received) {
        transfer->tooLarge = true;
        return 0; // makes curl stop with a write error
    }
    if (!transfer->sink) {
        response.body.append(data, bytes);
        return bytes;
    }
    // A sink that returns false stops the transfer, and the error then names the refusal.
    if (!transfer->sink(std::string_view(data, bytes))) {
        transfer->sinkRefused = true;
        return 0;
    }
    response.streamedBytes += bytes;
    return bytes;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    transfer->moved();
    std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
        // A new header block (after a redirect or an interim 100 reply).
        transfer->response.headers = HttpHeaders();
        // The status is the three characters after the first space: "HTTP/1.1 302 Found" gives
        // 302, and a line with no space gives 0.
        auto space = line.find(' ');
        transfer->blockStatus = space == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
        return bytes;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return bytes;
    std::string name(trimmed(line.substr(0, colon)));
    std::string value(trimmed(line.substr(colon + 1)));
    // Checked only in same-origin mode, and only for a Location in a block whose status curl
    // follows.
    if (transfer->sameOriginOnly && isFollowedRedirect(transfer->blockStatus) && HttpHeaders::sameName(name, "Location")) {
        char* current = nullptr;
        curl_easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &current);
        // The target is resolved against the URL curl is at now, so a relative Location stays on
        // the same origin; a request with no origin refuses every redirect.
        if (!current || transfer->origin.empty() || originOf(current, value.c_str()) != transfer->origin) {
            transfer->redirectRefused = true;
            return 0; // stops the transfer before curl follows
        }
    }
    // Not checked for HEAD, for interim blocks below 200 or for redirect blocks, whose bodies are
    // not the reply.
    if (!transfer->headOnly && transfer->blockStatus >= 200 && !isFollowedRedirect(transfer->blockStatus)
        && HttpHeaders::sameName(name, "Content-Length")) {
        // A declared length over the cap fails before any of it is read.
        if (std::strtoull(value.c_str(), nullptr, 10) > transfer->maxReplyBytes) {
            transfer->tooLarge = true;
            return 0;
        }
    }
    // Headers build up per block; only those of the last block remain.
    transfer->response.headers.add(std::move(name), std::move(value));
    return bytes;
}

size_t onRead(char* buffer, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    // The multipart stream fills curl's buffer; a failure aborts the upload, and transportError
    // picks up its reason.
    size_t got = transfer->stream->read(buffer, size * count);
    if (transfer->stream->failed())
        return CURL_READFUNC_ABORT;
    return got;
}

int onSeek(void* user, curl_off_t offset, int origin)
{
    auto* transfer = static_cast<Transfer*>(user);
    // Only a rewind to the start is supported, which is how curl asks to send the body again.
    if (offset != 0 || origin != SEEK_SET)
        return CURL_SEEKFUNC_CANTSEEK;
    transfer->stream->rewind();
    return CURL_SEEKFUNC_OK;
}

// curl calls this about once a second and whenever bytes move.
int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
{
    auto* transfer = static_cast<Transfer*>(user);
    // Skipped when nothing moved, so the once-a-second calls do not count as activity.
    if (dlnow == transfer->movedDown && ulnow == transfer->movedUp)
        return 0;
    transfer->movedDown = dlnow;
    transfer->movedUp = ulnow;
    transfer->moved();
    // Upload progress only: ulnow against the body length taken at start.
    if (transfer->wantsProgress && ulnow > 0 && transfer->handlers.progress)
        transfer->handlers.progress(static_cast<std::int64_t>(ulnow), transfer->expected);
    return 0;
}

core::Error transportError(const Transfer& transfer, CURLcode code)
{
    // Refusals raised by the callbacks take precedence over curl's generic write-error code.
    if (transfer.sinkRefused)
        return HttpTransport::replySinkRefused();
    if (transfer.tooLarge)
        return HttpTransport::replyTooLarge(transfer.maxReplyBytes);
    core::Error error;
    error.domain = core::kHttpClientErrorDomain;
    // curl's error buffer holds the specific message when filled; otherwise the generic text for
    // the code is used.
    std::string detail = transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(code);
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: error.code = core::kErrorTimedOut; break;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT: error.code = core::kErrorCannotConnect; break;
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_READ_ERROR:
        // The request body could not be read (an upload file gone or short).
        error.code = core::kErrorCannotConnect;
        if (transfer.stream && transfer.stream->failed())
            detail = transfer.stream->failure();
        break;
    default:
        error.code = core::kErrorBadServerResponse;
        // A Location refused in onHeader ends as a write error, so the reason is named here.
        if (transfer.redirectRefused)
            detail = "redirect to another origin refused";
        break;
    }
    error.description = detail;
    return error;
}

} // namespace

// starts, aborts and stop are shared with callers under mutex; active is used only on the worker,
// and multi by the worker apart from curl_multi_wakeup calls from other threads.
struct CurlTransport::Impl {
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> starts;
    std::vector<HttpTransferId> aborts;
    bool stop { false };
    CURLM* multi { nullptr };
    std::map<HttpTransferId, std::unique_ptr<Transfer>> active; // worker thread only
    std::thread worker;
    // Where finished transfers are handed over: checking and reading a large
    // reply takes a while, and the worker goes on moving other bytes. A queue
    // of its own, so no other work can hold replies back.
    std::shared_ptr<core::DispatchQueue> replies = core::DispatchQueue::createSerial("http.replies");

    void run();
    void complete(CURL* easy, CURLcode result);
    std::unique_ptr<Transfer> detach(HttpTransferId id);
};

std::unique_ptr<Transfer> CurlTransport::Impl::detach(HttpTransferId id)
{
    auto it = active.find(id);
    // An id that is not active, whether already done or never started, is ignored.
    if (it == active.end())
        return nullptr;
    auto transfer = std::move(it->second);
    active.erase(it);
    // Removed from the multi handle before the Transfer is freed, so curl keeps no pointer to it.
    curl_multi_remove_handle(multi, transfer->easy);
    return transfer;
}

void CurlTransport::Impl::complete(CURL* easy, CURLcode result)
{
    void* priv = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
    // The private pointer only yields the id; the Transfer itself is then taken out of active.
    auto id = static_cast<Transfer*>(priv)->id;
    auto transfer = detach(id);
    if (!transfer)
        return;
    auto done = std::move(transfer->handlers.done);
    // Without a done handler, the finished Transfer is just dropped.
    if (!done)
        return;
    std::optional<core::Error> error;
    // Any status a server returns, 404 or 500 included, is a response; only curl failures become
    // errors.
    if (result != CURLE_OK) {
        error = transportError(*transfer, result);
    } else {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        char* url = nullptr;
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url);
        transfer->response.status = static_cast<int>(status);
        if (url)
            transfer->response.url = url;
    }
    // The response moves into the task, so the Transfer and its easy handle are freed on the
    // worker right after.
    replies->async(
        [done = std::move(done), response = std::move(transfer->response), error = std::move(error)]() mutable {
            done(std::move(response), std::move(error));
        });
}

void CurlTransport::Impl::run()
{
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> newTransfers;
        std::vector<HttpTransferId> newAborts;
        {
            std::lock_guard lock(mutex);
            if (stop)
                break;
            // Swapping empties the shared queues in one step, so callers wait only for the
            // exchange.
            newTransfers.swap(starts);
            newAborts.swap(aborts);
        }
        for (auto& transfer : newTransfers) {
            // A handle curl will not add fails at once, with done called on the worker itself
            // rather than on the reply queue.
            CURLMcode rc = curl_multi_add_handle(multi, transfer->easy);
            if (rc != CURLM_OK) {
                SK_LOG_ERROR("cannot start transfer: %s", curl_multi_strerror(rc));
                if (transfer->handlers.done) {
                    core::Error error;
                    error.domain = core::kHttpClientErrorDomain;
                    error.code = core::kErrorCannotConnect;
                    error.description = curl_multi_strerror(rc);
                    transfer->handlers.done(HttpResponse(), error);
                }
                continue;
            }
            active.emplace(transfer->id, std::move(transfer));
        }
        // Aborts are applied after the starts of the same pass, so a start and its abort queued
        // together cancel each other.
        for (auto id : newAborts)
            detach(id); // dropped without calling its handlers

        int running = 0;
        // perform moves whatever is ready, then each finished transfer is read out and completed.
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE)
                complete(message->easy_handle, message->data.result);
        }
        // Waits until a socket is ready, a curl timer is due, or start(), abort() or the
        // destructor calls curl_multi_wakeup.
        curl_multi_poll(multi, nullptr, 0, kIdlePollMilliseconds, nullptr);
    }
    // On stop, transfers still running are removed and dropped without their handlers.
    for (auto& [id, transfer] : active)
        curl_multi_remove_handle(multi, transfer->easy);
    active.clear();
}

CurlTransport::CurlTransport()
    : m_impl(std::make_unique<Impl>())
{
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_impl->multi = curl_multi_init();
    // The worker gets the raw Impl, which lives until after the worker is joined.
    m_impl->worker = std::thread([impl = m_impl.get()] { impl->run(); });
}

CurlTransport::~CurlTransport()
{
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stop = true;
    }
    // Wakes the worker out of its poll so that it sees stop.
    curl_multi_wakeup(m_impl->multi);
    m_impl->worker.join();
    m_impl->replies.reset(); // lets a reply being handed over finish, drops the rest
    // Starts queued after the worker's last pass are freed here, also without their handlers.
    m_impl->starts.clear();
    // Cleaned up last, once no easy handle is left in it.
    curl_multi_cleanup(m_impl->multi);
}

void CurlTransport::start(HttpTransferId id, const HttpRequest& request, HttpTransportHandlers handlers)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->handlers = std::move(handlers);
    transfer->wantsProgress = static_cast<bool>(request.onUploadProgress);
    transfer->expected = request.bodyLength();
    transfer->maxReplyBytes = request.maxReplyBytes;
    // The sink is copied into the Transfer, so the request need not outlive this call.
    transfer->sink = request.replySink;
    transfer->headOnly = request.method == "HEAD";
    transfer->sameOriginOnly = request.redirects == HttpRedirects::SameOrigin;
    // The origin is taken once, in the same form onHeader compares redirect targets against.
    if (transfer->sameOriginOnly)
        transfer->origin = originOf(request.url.c_str());
    transfer->easy = curl_easy_init();
    CURL* easy = transfer->easy;
    Transfer* self = transfer.get();

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // The Transfer's address lets complete() find it from the easy handle.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, self);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, self->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Only http and https, for the first request and for every redirect.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Skarvo");
    // An empty string asks curl to offer every encoding it supports and to decode the reply.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, self);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, self);

    for (const auto& [name, value] : request.headers.entries()) {
        std::string line = headerSafe(name);
        std::string safeValue = headerSafe(value);
        // "Name;" is how curl sends a header with an empty value.
        line += safeValue.empty() ? ";" : ": " + safeValue;
        self->headerList = curl_slist_append(self->headerList, line.c_str());
    }
    // No "Expect: 100-continue" round trip before a large body.
    self->headerList = curl_slist_append(self->headerList, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, self->headerList);

    // A POST always sends a body, even an empty one; any other method sends one when it has a
    // body, and GET and HEAD never do.
    bool hasBody = request.multipart || !request.body.empty() || request.method == "POST";
    if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        hasBody = false;
    } else if (request.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        hasBody = false;
    } else if (request.method != "POST") {
        // Other verbs still go through curl's POST handling below but send their own method name.
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (hasBody) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The length is given up front, so curl sends a Content-Length rather than chunked
        // encoding.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.bodyLength()));
        if (request.multipart) {
            // The Transfer keeps the multipart body alive while its stream reads from it.
            self->multipart = request.multipart;
            self->stream = self->multipart->openStream();
            curl_easy_setopt(easy, CURLOPT_READFUNCTION, onRead);
            curl_easy_setopt(easy, CURLOPT_READDATA, self);
            curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, onSeek);
            curl_easy_setopt(easy, CURLOPT_SEEKDATA, self);
        } else {
            // Copied into the Transfer, as CURLOPT_POSTFIELDS keeps only the pointer.
            self->body = request.body;
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, self->body.data());
        }
    }
    // Progress calls are off in curl by default; here they feed both activity and upload progress.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, self);

    {
        std::lock_guard lock(m_impl->mutex);
        // Handed to the worker; from here on only the worker touches it.
        m_impl->starts.push_back(std::move(transfer));
    }
    curl_multi_wakeup(m_impl->multi);
}

void CurlTransport::abort(HttpTransferId id)
{
    {
        std::lock_guard lock(m_impl->mutex);
        // An abort for an id that has finished, or is not active when the worker reads it, is
        // ignored by detach().
        m_impl->aborts.push_back(id);
    }
    curl_multi_wakeup(m_impl->multi);
}

} // namespace net
