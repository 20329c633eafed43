#pragma once

#include "additions/Json.h"
#include "manager/LMQHttpAdepter.h"
#include "manager/LMQHttpReqType.h"
#include "manager/LMQReplyFailure.h"
#include "viewcontroller/shell/LMQReqState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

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
//     requester().send<LMQCityModel>(LMQTypeGetCityList, Json::object(),
//         [this](std::shared_ptr<LMQCityModel> city, const Json& body) { cityReply(std::move(city), body); },
//         [this](const core::Error& error) { m_downState->set(reqStateAfter(error)); });
//
// A reply that is a record is sent for as one: send<Record> maps the body to
// the record (LMQHttpAdepter::replyRecord, as the manager's requests do) and
// hands the record over (with the body too, to a callback that takes it: for
// the reply cache). A body that does not map reaches `fail`, so no screen
// reads a reply by hand. A request whose reply body nothing reads is sent
// untyped, its `ok` taking the body:
//
//     requester().send(LMQTypeRemoteSwitching, request.body(),
//         [this](const Json&) { ... },
//         [this](const core::Error& error) { ... });
//
// Every failure reads one way, replyFailureOf(error): Transport (no reply),
// Refused (the server's result code), Empty (no body, or an empty list for
// one) or Unreadable (a body that is not the record: the mapper's error, its
// description naming the path, what did not map and the start of the body).
// A screen that keeps a request state ends it with reqStateAfter(error), the
// state of that outcome. The requester logs none of them; the failure
// callback does, once.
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
    // The same for a reply that maps to `Record`: `ok` takes the record
    // (std::shared_ptr<Record>), or the record and the body; a body that does
    // not map goes to `fail` (Empty or Unreadable).
    template <class Record, class OnRecord>
    void send(LMQHttpReqType type, const Json& body, OnRecord ok, OnFail fail, Kind kind = {})
    {
        sendMapped(type, body,
            [type, ok = std::move(ok)](const Json& reply, core::Error& error) mutable {
                auto record = LMQHttpAdepter::replyRecord<Record>(type, reply, error);
                if (!record)
                    return false;
                if constexpr (std::is_invocable_v<OnRecord&, std::shared_ptr<Record>, const Json&>)
                    ok(std::move(record), reply);
                else
                    ok(std::move(record));
                return true;
            },
            std::move(fail), std::move(kind));
    }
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
    // Maps a reply and hands it on; false, with `error` filled, when the
    // reply does not map.
    using TakeReply = std::function<bool(const Json& reply, core::Error& error)>;

    void sendMapped(LMQHttpReqType type, const Json& body, TakeReply take, OnFail fail, Kind kind);

    struct Requests;
    std::shared_ptr<Requests> m_requests;
};
