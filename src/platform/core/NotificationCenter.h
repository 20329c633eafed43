#pragma once

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace core {

struct Notification {
    std::string name;
    const void* object { nullptr };   // the sender, compared by address only
    std::shared_ptr<nlohmann::json> userInfo; // may be null
};

// Observers by name (any sender). Delivery is synchronous on the posting
// thread, in the order observers were added. An observer added during a post
// is first called by the next post; one removed during a post is not called
// again, not even by that post, so a callback may remove (and destroy)
// another observer or itself. Callbacks may add, remove and post.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // `owner` identifies the observation for removeObserver(owner).
    void addObserver(const void* owner, const std::string& name, Callback callback);
    void removeObserver(const void* owner);
    void removeObserver(const void* owner, const std::string& name);
    void post(const std::string& name, const void* object = nullptr);
    void post(const std::string& name, const void* object, const nlohmann::json& userInfo);

private:
    void deliver(const Notification& notification);

    struct Entry {
        std::uint64_t id;
        const void* owner;
        std::string name;
        std::shared_ptr<Callback> callback;
        std::shared_ptr<std::atomic<bool>> removed;
    };
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
    std::uint64_t m_nextId { 1 };
};

// Application notifications posted by the platform layer.
inline constexpr const char* kAppDidBecomeActive = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kAppWillResignActive = "UIApplicationWillResignActiveNotification";
inline constexpr const char* kAppDidEnterBackground = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kAppWillEnterForeground = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kAppWillTerminate = "UIApplicationWillTerminateNotification";
inline constexpr const char* kAppDidReceiveMemoryWarning = "UIApplicationDidReceiveMemoryWarningNotification";
inline constexpr const char* kKeyboardWillChangeFrame = "UIKeyboardWillChangeFrameNotification";
inline constexpr const char* kKeyboardWillHide = "UIKeyboardWillHideNotification";

} // namespace core
