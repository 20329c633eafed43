#pragma once

#include "platform/core/Clock.h"
#include "platform/core/Error.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/HttpTransport.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace net {

// Called once on the main loop: the reply, and an error when the exchange
// failed (the reply then holds whatever was read, status 0 when nothing).
using HttpCompletion = std::function<void(const HttpResponse& response, const std::optional<core::Error>& error)>;

// One request in flight. It finishes exactly once - by its reply, its
// time-out or cancel - and the completion then runs on the main loop. The
// time-out counts from the last byte that moved, not from the start. The
// completion (and whatever it holds) is released right after it ran. A
// request with an overall limit also ends when that much time has passed
// since it started, however its bytes move.
// The transport holds the task while it works on it; an owner whose
// completion captures itself should keep the task weakly, or the two would
// hold each other should the transport drop the request unanswered.
class HttpTask : public std::enable_shared_from_this<HttpTask> {
public:
    HttpTask(HttpTransferId id, HttpRequest request, HttpCompletion completion, std::weak_ptr<HttpTransport> transport);

    HttpTransferId id() const { return m_id; }
    const HttpRequest& request() const { return m_request; }

    // Completes through the failure path with a cancellation error, unless
    // the task already finished. Any thread.
    void cancel();
    bool isFinished() const;

    // Driven by HttpClient.
    void armTimeout();
    void transportActivity();
    void transportProgress(std::int64_t written, std::int64_t expected);
    void transportDone(HttpResponse response, std::optional<core::Error> error);

private:
    bool finish(HttpResponse response, std::optional<core::Error> error);
    // Hands a body the transport answered whole to the request's sink, as a
    // streamed one would have come; `streamed` counts what the sink took.
    std::optional<core::Error> sinkWhole(std::string_view body, std::uint64_t& streamed) const;
    std::optional<core::Error> validate(const HttpResponse& response) const;
    void abortTransport();
    void scheduleIdleCheck(core::Clock& clock, double deadline); // m_mutex held
    void checkIdle();                                            // on the clock
    void timeOut();

    const HttpTransferId m_id;
    const HttpRequest m_request;
    std::weak_ptr<HttpTransport> m_transport;

    mutable std::mutex m_mutex;
    HttpCompletion m_completion;
    bool m_finished { false };
    bool m_delivered { false };
    std::weak_ptr<core::Clock> m_clock;
    core::ClockTimerId m_timer { 0 };
    core::ClockTimerId m_overallTimer { 0 };
    double m_lastActivity { 0 }; // clock time of the last byte moved
    std::int64_t m_lastWritten { -1 };
};

} // namespace net
