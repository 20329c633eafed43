#pragma once

#include "additions/Json.h"
#include "manager/LMQHttpReqType.h"
#include "platform/core/Creatable.h"
#include "platform/core/Error.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace net {
class HttpTask;
struct HttpResponse;
}

class LMQHttpAdepter;

// The reply's "body" (null when it has none).
using LMQHttpSuccessFun = std::function<void(const std::shared_ptr<LMQHttpAdepter>& client, const Json& body)>;
// A "server" or "local" error, or the HTTP client's own error (no "msg").
using LMQHttpFailFun = std::function<void(const std::shared_ptr<LMQHttpAdepter>& client, const core::Error& error)>;

// The API client: one object per request. It POSTs the request text to the
// type's path on the API host and calls one of the callbacks on the main
// thread; the reply is read and parsed before that, on a worker. A request
// in flight keeps its client alive until a callback ran, so a caller may drop
// the client right after sending.
//
// A reply that is a record is asked for as one, requestRecord<Record>: the
// body is mapped (replyRecord, the mapping the screens' requester uses too)
// and `ok` takes the record, or `fail` the mapper's error. A failure reads as
// one LMQReplyFailure (replyFailureOf), whichever way it came.
//
//     LMQHttpAdepter::create()->requestRecord<LMQListBoxModel>(LMQTypeGetBoxList, text,
//         core::weakCall(weakSelf(this), &LMQManager::handleBoxListReply),
//         core::weakCall(weakSelf(this), &LMQManager::handleBoxListFailure));
class LMQHttpAdepter : public core::Creatable<LMQHttpAdepter> {
public:
    // Seconds without a byte moving before the request fails.
    static constexpr double kTimeout = 20.0;
    // Seconds from the start in which the whole exchange must end, so that a
    // reply trickling in byte by byte cannot keep a screen waiting for ever.
    // The API's replies take well under a second; this leaves room for a
    // slow network.
    static constexpr double kOverallTimeout = 60.0;
    // The largest reply read. The largest the API sends (the city list, a
    // long page of titles, a channel list with its guide days) stay well
    // under 1 MB; eight times that is room enough, and far from what would
    // take the memory of a phone.
    static constexpr std::size_t kMaxReplyBytes = 8u * 1024u * 1024u;
    static constexpr const char* kServerErrorDomain = "server";
    static constexpr const char* kLocalErrorDomain = "local";
    static constexpr const char* kDefaultMsg = "数据错误";

    static std::shared_ptr<LMQHttpAdepter> create();

    // Any thread; returns at once. A second call replaces the callbacks, so
    // an earlier reply still in flight reaches the new ones.
    void requesetData(LMQHttpReqType type, std::string reqData, LMQHttpSuccessFun success, LMQHttpFailFun fail);
    // The same for a reply that is a `Record`: `ok` takes the record; a body
    // that does not map reaches `fail` as a bad reply.
    template <class Record>
    void requestRecord(LMQHttpReqType type, std::string reqData, std::function<void(std::shared_ptr<Record>)> ok,
        std::function<void(const core::Error&)> fail)
    {
        requesetData(type, std::move(reqData),
            [type, ok = std::move(ok), fail](const std::shared_ptr<LMQHttpAdepter>&, const Json& body) {
                core::Error error;
                if (auto record = replyRecord<Record>(type, body, error)) {
                    if (ok)
                        ok(std::move(record));
                } else if (fail) {
                    fail(error);
                }
            },
            [fail](const std::shared_ptr<LMQHttpAdepter>&, const core::Error& error) {
                if (fail)
                    fail(error);
            });
    }
    // Cancels the request held (the failure callback gets the cancellation error).
    void cancel();

    // The body of a reply to `type` as a `Record`: none when it does not map,
    // `error` then the mapper's, its description naming the request's path,
    // what did not map and how the body began. A reply without a body (or
    // with an empty list for one) does not map either: JSONMapper::kErrorEmpty.
    template <class Record>
    static std::shared_ptr<Record> replyRecord(LMQHttpReqType type, const Json& body, core::Error& error)
    {
        auto record = Record::fromJSON(body, &error);
        if (!record)
            nameBadReply(type, body, error);
        return record;
    }

    LMQHttpSuccessFun successFun() const;
    LMQHttpFailFun failFun() const;

    // The endpoint of a request type on the API host; empty for an
    // unsupported type.
    static std::string urlForType(LMQHttpReqType type);
    // The API server's base URL (any thread; set at start-up from the settings).
    static void setApiHost(std::string baseURL);
    static std::string apiHost();
    // How many requests were sent and have not yet been answered, failed or
    // cancelled (any thread).
    static int requestsInFlight();

private:
    struct Reply;

    LMQHttpAdepter() = default;
    // Puts the request's path and the start of the body into the mapper's
    // description of a body that did not map.
    static void nameBadReply(LMQHttpReqType type, const Json& body, core::Error& error);
    // Off the main loop: what the reply says, ready for the callbacks.
    static void readReply(net::HttpResponse& response, Reply& reply);
    void handleReply(const std::optional<core::Error>& error, const Reply& reply);
    void deliverReply(const Reply& reply);
    void deliverLocalError(int status);

    mutable std::mutex m_mutex;
    // Weak: the request's completion holds this client, and the HTTP client
    // holds the request for as long as it runs.
    std::weak_ptr<net::HttpTask> m_operation;
    LMQHttpSuccessFun m_successFun;
    LMQHttpFailFun m_failFun;
};
