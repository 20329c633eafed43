#include "manager/LMQRemoteManager.h"

#include "manager/LMQAppState.h"
#include "manager/LMQHttpAdepter.h"
#include "manager/LMQRemoteManagerDelegate.h"
#include "platform/core/Log.h"
#include "platform/core/SharedSlot.h"
#include "platform/core/WeakCall.h"

#include <nlohmann/json.hpp>

#include <array>

namespace {

// Indexed by key code.
constexpr std::array<const char*, 19> kRemoteKeyTexts = { "UP", "DOWN", "LEFT", "RIGHT", "OK", "BACK", "PLAY", "PAUSE",
    "STOP", "FORWARD", "BACKWARD", "SEEK", "VOLUMNUP", "VOLUMNDOWN", "VOLUMNAT", "MUTE", "HOME", "CANCEL", "EXIT" };

core::SharedSlot<LMQRemoteManager>& sharedRemoteManager()
{
    // Reached by late replies while the process ends.
    static auto* slot = new core::SharedSlot<LMQRemoteManager>([] { return LMQRemoteManager::create(); });
    return *slot;
}

} // namespace

std::shared_ptr<LMQRemoteManager> LMQRemoteManager::sharedInstance()
{
    return sharedRemoteManager().get();
}

std::shared_ptr<LMQRemoteManager> LMQRemoteManager::create()
{
    return adopt(new LMQRemoteManager());
}

void LMQRemoteManager::setSharedInstance(std::shared_ptr<LMQRemoteManager> manager)
{
    sharedRemoteManager().set(std::move(manager));
}

std::string LMQRemoteManager::getRK(std::int32_t key)
{
    if (key < 0 || static_cast<std::size_t>(key) >= kRemoteKeyTexts.size()) {
        SK_LOG_ERROR("%s,%d", __func__, key);
        return "";
    }
    return kRemoteKeyTexts[static_cast<std::size_t>(key)];
}

bool LMQRemoteManager::sendRemoteKey(LMQRemoteKey key, std::int64_t Type)
{
    return send(key, Type >= 0 ? std::optional<std::int64_t>(Type) : std::nullopt);
}

bool LMQRemoteManager::sendRemoteKey(LMQRemoteKey key)
{
    return send(key, std::nullopt);
}

bool LMQRemoteManager::send(LMQRemoteKey key, std::optional<std::int64_t> keySource)
{
    if (m_status.load() == StatusSending)
        return false;

    Json body = { { "action", getRK(key) } };
    if (keySource)
        body["keySource"] = *keySource;
    const std::string text = LMQAppState::sharedInstance()->envelopeText(body);
    m_status.store(StatusSending);

    // The answer goes to the delegate of this key; the manager itself lives
    // for the whole run, but a replaced one (tests) is not kept alive.
    // The delegate is told even when this manager has gone meanwhile.
    auto finished = core::weakCall(weakSelf(this),
        [](LMQRemoteManager& self, bool success) { self.m_status.store(success ? StatusDone : StatusFailed); });
    auto finish = [finished, delegate = m_delegate, key](bool success) {
        finished(success);
        if (auto receiver = delegate.lock())
            receiver->remoteKeyResult(key, success);
    };
    // Any success is the key's, whatever its body: no record is read from it.
    LMQHttpAdepter::create()->requesetData(LMQTypeRemoteKey, text,
        [finish](const std::shared_ptr<LMQHttpAdepter>&, const Json&) { finish(true); },
        [finish](const std::shared_ptr<LMQHttpAdepter>&, const core::Error&) { finish(false); });
    return true;
}
