/*
 * Keeps the process's application state in a shared slot that falls back to LMQManager, and wraps
 * request bodies in a head-and-body JSON envelope.
 */
#include "manager/LMQAppState.h"

#include "additions/DictionaryToString.h"
#include "manager/LMQManager.h"
#include "platform/core/SharedSlot.h"

#include <nlohmann/json.hpp>

namespace {

core::SharedSlot<LMQAppState>& sharedState()
{
    // Reached by late replies while the process ends.
    static auto* slot = new core::SharedSlot<LMQAppState>([] { return LMQManager::sharedInstance(); });
    return *slot;
}

} // namespace

std::shared_ptr<LMQAppState> LMQAppState::sharedInstance()
{
    return sharedState().get();
}

void LMQAppState::setSharedInstance(std::shared_ptr<LMQAppState> state)
{
    sharedState().set(std::move(state));
}

std::string LMQAppState::envelopeText(const Json& body) const
{
    // Takes a fresh head from this state on each call, so the envelope follows the link of that
    // moment.
    return envelopeText(getReqHead(), body);
}

std::string LMQAppState::envelopeText(const Json& head, const Json& body)
{
    // Starting from an empty object leaves head and body as the only keys.
    Json envelope = Json::object();
    envelope["head"] = head;
    envelope["body"] = body;
    return toString(envelope);
}
