/*
 * Follows one transfer to a single completion. The transport's thread calls transportProgress,
 * transportActivity and transportDone; clock timers call checkIdle and timeOut; callers call
 * cancel. All of them end in finish, which lets only the first caller through under m_mutex,
 * cancels the timers and posts the completion to the main loop. Later results are dropped. A
 * time-out or cancel also aborts the transfer by its id, through a weak pointer to the transport.
 */
#include "platform/net/HttpTask.h"

#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/WeakCall.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace net {

namespace {

core::Error clientError(std::int64_t code, std::string description)
{
    core::Error error;
    error.domain = core::kHttpClientErrorDomain;
    error.code = code;
    error.description = std::move(description);
    return error;
}

// The pieces a body answered whole goes to a reply sink in: the size curl
// hands over.
constexpr std::size_t kSinkPiece = 16 * 1024;

// Skips a UTF-8 byte order mark and leading whitespace, so validate sees the first real character.
// Text that is all blank becomes empty.
std::string_view withoutBomAndSpace(std::string_view text)
{
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    auto first = text.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

} // namespace

HttpTask::HttpTask(HttpTransferId id, HttpRequest request, HttpCompletion completion, std::weak_ptr<HttpTransport> transport)
    : m_id(id)
    , m_request(std::move(request))
    , m_transport(std::move(transport))
    , m_completion(std::move(completion))
{
}

bool HttpTask::isFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

void HttpTask::armTimeout()
{
    // With neither limit set no clock is kept, so activity is not recorded and finish has no
    // timers to cancel.
    if (m_request.timeout <= 0 && m_request.overallTimeout <= 0)
        return;
    auto clock = core::Clock::sharedInstance();
    std::lock_guard lock(m_mutex);
    // If a cancel already finished the task, timers armed now would never be cancelled by finish.
    if (m_finished)
        return;
    m_clock = clock;
    // Both deadlines count from this moment. For example, timeout 60 and overallTimeout 300, armed
    // at 1000, give an idle check at 1060 and a hard stop at 1300.
    m_lastActivity = clock->now();
    if (m_request.timeout > 0)
        scheduleIdleCheck(*clock, m_lastActivity + m_request.timeout);
    if (m_request.overallTimeout > 0) {
        m_overallTimer = clock->schedule(m_lastActivity + m_request.overallTimeout,
            core::weakTarget(weak_from_this(), &HttpTask::timeOut));
    }
}

void HttpTask::scheduleIdleCheck(core::Clock& clock, double deadline)
{
    // Weak both ways: a clock and a task must not keep each other alive.
    m_timer = clock.schedule(deadline, core::weakTarget(weak_from_this(), &HttpTask::checkIdle));
}

void HttpTask::checkIdle()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        auto clock = m_clock.lock();
        if (!clock)
            return;
        // Bytes moved since this check was set: wait for the new deadline.
        double due = m_lastActivity + m_request.timeout;
        if (clock->now() < due) {
            scheduleIdleCheck(*clock, due);
            return;
        }
    }
    timeOut();
}

void HttpTask::timeOut()
{
    if (finish({}, clientError(core::kErrorTimedOut, "The request timed out.")))
        abortTransport();
}

void HttpTask::transportActivity()
{
    std::lock_guard lock(m_mutex);
    if (m_finished)
        return;
    if (auto clock = m_clock.lock())
        m_lastActivity = clock->now();
}

void HttpTask::cancel()
{
    if (finish({}, clientError(core::kErrorCancelled, "cancelled")))
        abortTransport();
}

void HttpTask::abortTransport()
{
    if (auto transport = m_transport.lock())
        transport->abort(m_id);
}

void HttpTask::transportProgress(std::int64_t written, std::int64_t expected)
{
    if (!m_request.onUploadProgress)
        return;
    {
        std::lock_guard lock(m_mutex);
        // Repeats of the same byte count are dropped, so the main loop gets one post per change.
        if (m_finished || written == m_lastWritten)
            return;
        m_lastWritten = written;
    }
    auto self = shared_from_this();
    core::MainLoop::main().post([self, written, expected] {
        {
            std::lock_guard lock(self->m_mutex);
            // Once the completion has run no progress follows it, even from posts queued before
            // finish.
            if (self->m_delivered)
                return;
        }
        self->m_request.onUploadProgress(written, expected);
    });
}

void HttpTask::transportDone(HttpResponse response, std::optional<core::Error> error)
{
    // Whichever transport answered, a request with a sink has its body there
    // and never in the response, and no body passes the request's limit: a
    // body answered whole (a test's transport, a bench's) is taken as if it
    // had streamed in.
    if (m_request.replySink && !response.body.empty()) {
        const std::string body = std::move(response.body);
        response.body.clear();
        // Nothing reaches the sink after a cancel or time-out. streamedBytes already counts any
        // earlier streamed bytes, so the limit covers both.
        if (!error && !isFinished())
            error = sinkWhole(body, response.streamedBytes);
    } else if (!error && response.body.size() > m_request.maxReplyBytes) {
        error = HttpTransport::replyTooLarge(m_request.maxReplyBytes);
    }
    if (!error)
        error = validate(response);
    // Skipped once the task has finished, since the reply would be dropped. Exceptions are only
    // logged, and the reply is still delivered.
    if (!error && m_request.prepareReply && !isFinished()) {
        try {
            m_request.prepareReply(response);
        } catch (const std::exception& e) {
            SK_LOG_ERROR("reading the reply of %s failed: %s", response.url.c_str(), e.what());
        } catch (...) {
            SK_LOG_ERROR("reading the reply of %s failed", response.url.c_str());
        }
    }
    finish(std::move(response), std::move(error));
}

std::optional<core::Error> HttpTask::sinkWhole(std::string_view body, std::uint64_t& streamed) const
{
    // Checks streamed first so that the subtraction cannot wrap. For example, with a limit of 100,
    // 80 streamed and 30 new, 30 > 20 fails.
    if (streamed > m_request.maxReplyBytes || body.size() > m_request.maxReplyBytes - streamed)
        return HttpTransport::replyTooLarge(m_request.maxReplyBytes);
    // A 40 KiB body goes out as 16, 16 and 8 KiB pieces. streamed grows only for pieces the sink
    // took.
    for (std::size_t at = 0; at < body.size(); at += kSinkPiece) {
        const auto piece = body.substr(at, kSinkPiece);
        if (!m_request.replySink(piece))
            return HttpTransport::replySinkRefused();
        streamed += piece.size();
    }
    return std::nullopt;
}

std::optional<core::Error> HttpTask::validate(const HttpResponse& response) const
{
    if (response.status < m_request.acceptedStatusMin || response.status > m_request.acceptedStatusMax)
        return clientError(core::kErrorBadServerResponse,
            "Request failed: unacceptable status " + std::to_string(response.status));

    const auto& accepted = m_request.acceptedContentTypes;
    // An empty reply passes whatever its Content-Type, or with none at all.
    if (!accepted.empty() && (!response.body.empty() || response.streamedBytes > 0)) {
        std::string type = response.mimeType();
        bool ok = std::any_of(accepted.begin(), accepted.end(),
            [&](const std::string& a) { return HttpHeaders::sameName(a, type); });
        if (!ok)
            return clientError(core::kErrorUnacceptableContentType,
                "Request failed: unacceptable content type \"" + type + "\"");
    }

    if (m_request.replyFormat == HttpReplyFormat::Json) {
        // Decoded into a copy only when the charset asks for it.
        std::optional<std::string> decoded;
        std::string_view text = response.body;
        if (response.needsDecoding()) {
            decoded = response.text();
            if (!decoded)
                return clientError(core::kErrorCannotParse, "The reply's charset could not be decoded.");
            text = *decoded;
        }
        auto content = withoutBomAndSpace(text);
        if (content.empty())
            return std::nullopt;
        // The first-character test rejects bare scalars such as 42 or "x", which the parser alone
        // would accept.
        if ((content.front() != '{' && content.front() != '[') || !nlohmann::json::accept(content))
            return clientError(core::kErrorCannotParse, "The reply is not JSON text.");
    }
    return std::nullopt;
}

bool HttpTask::finish(HttpResponse response, std::optional<core::Error> error)
{
    std::shared_ptr<core::Clock> clock;
    // Timer ids are copied under the lock and cancelled after it, so the clock is never called
    // while m_mutex is held.
    core::ClockTimerId timers[2] {};
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return false;
        m_finished = true;
        clock = m_clock.lock();
        m_clock.reset();
        timers[0] = m_timer;
        timers[1] = m_overallTimer;
    }
    if (clock) {
        for (auto timer : timers) {
            if (timer)
                clock->cancel(timer);
        }
    }
    auto self = shared_from_this();
    // The completion is moved out and cleared on the main loop, so it runs once and releases what
    // it captured.
    core::MainLoop::main().post([self, response = std::move(response), error = std::move(error)] {
        HttpCompletion completion;
        {
            std::lock_guard lock(self->m_mutex);
            completion = std::move(self->m_completion);
            self->m_completion = nullptr;
            self->m_delivered = true;
        }
        if (completion)
            completion(response, error);
    });
    return true;
}

} // namespace net
