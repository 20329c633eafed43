/*
 * Keeps observers in a vector guarded by a mutex. deliver() copies the matching entries under the
 * lock and calls them after releasing it. Each entry shares its callback and a `removed` flag
 * through shared_ptr. A copy taken by deliver() therefore keeps the callback alive, and it also
 * sees a removal made while the delivery is running.
 */
#include "platform/core/NotificationCenter.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace core {

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never deleted, so a post made during static destruction still finds a live center.
    static NotificationCenter* center = new NotificationCenter(); // lives for the whole process
    return *center;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, Callback callback)
{
    // An empty callback is not stored, so deliver() never calls an empty function.
    if (!callback)
        return;
    std::lock_guard lock(m_mutex);
    m_entries.push_back(Entry { m_nextId++, owner, name, std::make_shared<Callback>(std::move(callback)),
        std::make_shared<std::atomic<bool>>(false) });
}

void NotificationCenter::removeObserver(const void* owner)
{
    std::lock_guard lock(m_mutex);
    // The flag is set before the entry is erased, so copies already taken by a running deliver()
    // skip it.
    std::erase_if(m_entries, [&](const Entry& e) {
        if (e.owner != owner)
            return false;
        *e.removed = true;
        return true;
    });
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [&](const Entry& e) {
        if (e.owner != owner || e.name != name)
            return false;
        *e.removed = true;
        return true;
    });
}

void NotificationCenter::post(const std::string& name, const void* object)
{
    Notification notification { name, object, nullptr };
    deliver(notification);
}

void NotificationCenter::post(const std::string& name, const void* object, const nlohmann::json& userInfo)
{
    Notification notification { name, object, std::make_shared<nlohmann::json>(userInfo) };
    deliver(notification);
}

void NotificationCenter::deliver(const Notification& notification)
{
    // Callbacks run outside the lock so they may add, remove and post.
    std::vector<Entry> matching;
    {
        std::lock_guard lock(m_mutex);
        // Matched by name only. The sender is not used to filter observers.
        for (const auto& entry : m_entries)
            if (entry.name == notification.name)
                matching.push_back(entry);
    }
    for (const auto& entry : matching) {
        // Checked at each call because an earlier callback in this same delivery may have removed
        // this observer.
        if (*entry.removed)
            continue;
        (*entry.callback)(notification);
    }
}

} // namespace core
