#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace core {

// The one shared object of a kind that tests may put another in place of, or
// start afresh: the application state, the remote-key sender, the HTTP
// client, the clock, the media player, the image loader, the thumbnail maker,
// the speech recognizer, the store's connection; and the hand-offs that stand
// in for a default (the URL opener's, the location backend, the sound
// player's factory, the installed camera source, the web view's backend
// factory, the transitions' snapshot source). get() answers what set() put
// in, else what the default factory makes on first use (kept until the next
// set()); without a factory it answers none. Any thread: the slot is read by
// workers and late replies too.
// A process-wide object that no test replaces (the audio session, the decode
// budget, the system volume ...) needs no slot: it is a function-local static
// that is never destroyed.
//
// A shared object is reached one way, sharedInstance() and
// setSharedInstance() (the speech recognizer is put in by createUtility, its
// design's name); a hand-off by its own setter (setHandler, setBackend,
// setFactory, setInstalledSource, setDefaultBackendFactory,
// setTransitionSnapshotSource), as it is a function or a source, not the
// object itself. Each keeps its slot in a function that never destroys it,
// since late replies may still read it while the process ends:
//
//     core::SharedSlot<LMQRemoteManager>& slot()
//     {
//         static auto* shared = new core::SharedSlot<LMQRemoteManager>([] { return LMQRemoteManager::create(); });
//         return *shared;
//     }
//     std::shared_ptr<LMQRemoteManager> LMQRemoteManager::sharedInstance() { return slot().get(); }
//     void LMQRemoteManager::setSharedInstance(std::shared_ptr<LMQRemoteManager> manager) { slot().set(std::move(manager)); }
template <typename T>
class SharedSlot {
public:
    using Factory = std::function<std::shared_ptr<T>()>;

    explicit SharedSlot(Factory makeDefault = {})
        : m_makeDefault(std::move(makeDefault))
    {
    }
    SharedSlot(const SharedSlot&) = delete;
    SharedSlot& operator=(const SharedSlot&) = delete;

    std::shared_ptr<T> get()
    {
        std::lock_guard lock(m_mutex);
        if (!m_value && m_makeDefault)
            m_value = m_makeDefault();
        return m_value;
    }

    // What get() answers from now on; none lets the default be made again.
    // The object given up is released outside the lock.
    void set(std::shared_ptr<T> value)
    {
        std::shared_ptr<T> previous;
        {
            std::lock_guard lock(m_mutex);
            previous = std::exchange(m_value, std::move(value));
        }
    }
    void reset() { set(nullptr); }

    // What is in the slot now, without making the default (none while empty).
    std::shared_ptr<T> current() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<T> m_value;
    Factory m_makeDefault;
};

} // namespace core
