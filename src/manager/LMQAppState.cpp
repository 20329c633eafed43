#include "manager/LMQAppState.h"

#include "additions/DictionaryToString.h"
#include "manager/LMQManager.h"

#include <nlohmann/json.hpp>

#include <mutex>

namespace {

struct Replacement {
    std::mutex mutex;
    std::shared_ptr<LMQAppState> state;
};

Replacement& replacement()
{
    static auto* instance = new Replacement(); // reached by late replies while the process ends
    return *instance;
}

} // namespace

std::shared_ptr<LMQAppState> LMQAppState::sharedInstance()
{
    {
        auto& slot = replacement();
        std::lock_guard lock(slot.mutex);
        if (slot.state)
            return slot.state;
    }
    return LMQManager::sharedInstance();
}

void LMQAppState::setSharedInstance(std::shared_ptr<LMQAppState> state)
{
    auto& slot = replacement();
    std::lock_guard lock(slot.mutex);
    slot.state = std::move(state);
}

std::string LMQAppState::envelopeText(const Json& body) const
{
    return envelopeText(getReqHead(), body);
}

std::string LMQAppState::envelopeText(const Json& head, const Json& body)
{
    Json envelope = Json::object();
    envelope["head"] = head;
    envelope["body"] = body;
    return toString(envelope);
}
