#pragma once

#include "manager/LMQKeySource.h"
#include "manager/LMQRemoteKey.h"
#include "platform/core/Creatable.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class LMQRemoteManagerDelegate;

// Sends the keys of the box's remote control: each key is one request 21
// (remote/key) with {"action": the key's wire text, "keySource": where it was
// pressed}, and the server relays it to the linked box named by the request
// head. One key is in flight at a time: a key pressed meanwhile is refused,
// not queued.
//
// A sender sets itself as the delegate, then sends:
//
//   auto remote = LMQRemoteManager::sharedInstance();
//   remote->setRemoteManagerDelegate(weakSelf(this));
//   if (!remote->sendRemoteKey(button.playControlType(), LMQKeySourceRemote))
//       ... another key is in flight
//
// The result of a key goes to the delegate that was set when the key was
// sent (held weakly: a screen gone by then is not called), so a screen whose
// own key was refused is never handed another screen's result.
// Main thread only.
class LMQRemoteManager : public core::Creatable<LMQRemoteManager> {
public:
    // The state of the last key (LMQReqState numbers).
    enum Status : std::int64_t { StatusIdle = 0, StatusSending = 1, StatusDone = 2, StatusFailed = 3 };

    // The one sender of the process, made on first use.
    static std::shared_ptr<LMQRemoteManager> sharedInstance();
    // Puts another in its place (tests); nullptr makes a fresh one on the next call.
    static void setSharedInstance(std::shared_ptr<LMQRemoteManager> manager);

    // A sender of its own (tests); screens use sharedInstance().
    static std::shared_ptr<LMQRemoteManager> create();
    LMQRemoteManager(const LMQRemoteManager&) = delete;
    LMQRemoteManager& operator=(const LMQRemoteManager&) = delete;

    // True: the key was sent. False: refused, as another key is in flight
    // (nothing sent, nothing queued, no result for this key). A negative
    // `Type` leaves "keySource" out.
    bool sendRemoteKey(LMQRemoteKey key, std::int64_t Type);
    // The same without "keySource".
    bool sendRemoteKey(LMQRemoteKey key);

    // The wire text of a key code; "" (logged) for a number that is no key.
    static std::string getRK(std::int32_t key);

    // A setter, not an argument of create(): the one sender is shared, and
    // each screen sets itself as the delegate before it sends a key.
    std::shared_ptr<LMQRemoteManagerDelegate> remoteManagerDelegate() const { return m_delegate.lock(); }
    void setRemoteManagerDelegate(std::weak_ptr<LMQRemoteManagerDelegate> delegate) { m_delegate = std::move(delegate); }

    std::int64_t status() const { return m_status.load(); }
    void setStatus(std::int64_t status) { m_status.store(status); }

protected:
    LMQRemoteManager() = default;

private:
    bool send(LMQRemoteKey key, std::optional<std::int64_t> keySource);

    std::atomic<std::int64_t> m_status { StatusIdle };
    std::weak_ptr<LMQRemoteManagerDelegate> m_delegate;
};
