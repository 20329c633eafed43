#pragma once

#include "additions/Json.h"
#include "manager/LMQHttpReqType.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace core {
struct Error;
}

// The one way a screen sends a request. Each send makes the envelope
// (LMQAppState::envelopeText) around the body and sends it through a new
// LMQHttpAdepter; its reply reaches `ok`, its failure `fail`, on the main
// loop, and only while the reply is still current:
// - its owner (the screen) is still there: the owner is held weakly, and held
//   strongly while a callback runs, so callbacks may use `this`;
// - no newer request of the same kind was sent since (a later page, a new
//   choice): only the newest request of a kind is answered;
// - its kind was not cancelled.
// A request's kind is its type unless the caller names one: requests that
// replace each other across types share a name, and requests of one type
// that must not replace each other take names of their own.
//
//     requester().send(LMQTypeGetCityList, Json::object(),
//         [this](const Json& body) { cityReply(body); },
//         [this](const core::Error& error) { ... });
//
// Main thread only. Dropping the requester drops the replies still on their
// way (their transfers run on); cancel and cancelAll stop the transfers too.
class LMQRequester {
public:
    using Kind = std::string;
    using OnReply = std::function<void(const Json& body)>;
    using OnFail = std::function<void(const core::Error& error)>;

    explicit LMQRequester(std::weak_ptr<const void> owner);
    ~LMQRequester();
    LMQRequester(const LMQRequester&) = delete;
    LMQRequester& operator=(const LMQRequester&) = delete;

    // The kind a request of `type` has when the caller names none.
    static Kind kindOf(LMQHttpReqType type);

    // Sends `body` as a request of `type` (kind: `kind`, or the type's when
    // empty). A request of that kind still on its way is no longer answered.
    void send(LMQHttpReqType type, const Json& body, OnReply ok, OnFail fail = {}, Kind kind = {});
    // The request of that kind, if one is on its way, is stopped and never
    // answered.
    void cancel(const Kind& kind);
    void cancel(LMQHttpReqType type) { cancel(kindOf(type)); }
    void cancelAll();
    // Whether a request of that kind was sent and is not yet answered,
    // replaced or cancelled. Inside its own callback it is no longer running.
    bool isRunning(const Kind& kind) const;
    bool isRunning(LMQHttpReqType type) const { return isRunning(kindOf(type)); }

private:
    struct Requests;
    std::shared_ptr<Requests> m_requests;
};
