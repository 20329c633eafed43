#include "viewcontroller/shell/LMQRequester.h"

#include "manager/LMQAppState.h"
#include "manager/LMQHttpAdepter.h"
#include "platform/core/Error.h"
#include "platform/core/MainThread.h"
#include "platform/core/WeakCall.h"

#include <nlohmann/json.hpp>

#include <map>
#include <utility>

// What the requester knows, shared with the callbacks of its requests (which
// hold it weakly, so a reply after the requester went finds nothing).
struct LMQRequester::Requests {
    struct Running {
        std::uint64_t ticket { 0 };
        std::shared_ptr<LMQHttpAdepter> client;
    };

    explicit Requests(std::weak_ptr<const void> from)
        : owner(std::move(from))
    {
    }

    // The request of `kind` with `ticket` has been answered: its callback
    // runs when it is the current one of its kind and the owner is there,
    // the owner held for as long as it runs.
    template <typename Callback, typename Value>
    void deliver(const Kind& kind, std::uint64_t ticket, const Callback& callback, const Value& value)
    {
        SK_ASSERT_MAIN_THREAD();
        auto it = running.find(kind);
        if (it == running.end() || it->second.ticket != ticket)
            return;
        running.erase(it);
        // The owner is known only as an object to keep alive (any screen or part), so it is held by hand.
        auto holder = owner.lock();
        if (!holder || !callback)
            return;
        callback(value);
    }

    std::weak_ptr<const void> owner;
    std::uint64_t lastTicket { 0 };
    std::map<Kind, Running> running;
};

LMQRequester::LMQRequester(std::weak_ptr<const void> owner)
    : m_requests(std::make_shared<Requests>(std::move(owner)))
{
}

LMQRequester::~LMQRequester() = default;

LMQRequester::Kind LMQRequester::kindOf(LMQHttpReqType type)
{
    if (const char* path = LMQHttpReqTypePath(type))
        return path;
    return "type " + std::to_string(static_cast<int>(type));
}

void LMQRequester::send(LMQHttpReqType type, const Json& body, OnReply ok, OnFail fail, Kind kind)
{
    SK_ASSERT_MAIN_THREAD();
    if (kind.empty())
        kind = kindOf(type);
    const std::uint64_t ticket = ++m_requests->lastTicket;
    auto client = LMQHttpAdepter::create();
    m_requests->running[kind] = Requests::Running { ticket, client };

    const std::weak_ptr<Requests> weak = m_requests;
    client->requesetData(type, LMQAppState::sharedInstance()->envelopeText(body),
        core::weakCall(weak,
            [kind, ticket, ok = std::move(ok)](Requests& requests, const std::shared_ptr<LMQHttpAdepter>&, const Json& reply) {
                requests.deliver(kind, ticket, ok, reply);
            }),
        core::weakCall(weak,
            [kind, ticket, fail = std::move(fail)](Requests& requests, const std::shared_ptr<LMQHttpAdepter>&,
                const core::Error& error) { requests.deliver(kind, ticket, fail, error); }));
}

void LMQRequester::sendMapped(LMQHttpReqType type, const Json& body, TakeReply take, OnFail fail, Kind kind)
{
    auto onReply = [take = std::move(take), fail](const Json& reply) {
        core::Error error;
        if (take(reply, error))
            return;
        if (fail)
            fail(error);
    };
    send(type, body, std::move(onReply), std::move(fail), std::move(kind));
}

void LMQRequester::cancel(const Kind& kind)
{
    SK_ASSERT_MAIN_THREAD();
    auto it = m_requests->running.find(kind);
    if (it == m_requests->running.end())
        return;
    // Forgotten first: the cancelled transfer reports its failure, and that
    // report is no longer anyone's.
    auto client = std::move(it->second.client);
    m_requests->running.erase(it);
    if (client)
        client->cancel();
}

void LMQRequester::cancelAll()
{
    SK_ASSERT_MAIN_THREAD();
    auto running = std::exchange(m_requests->running, {});
    for (auto& [kind, request] : running) {
        if (request.client)
            request.client->cancel();
    }
}

bool LMQRequester::isRunning(const Kind& kind) const
{
    return m_requests->running.count(kind) > 0;
}
