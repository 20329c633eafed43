#pragma once

#include "platform/core/DispatchQueue.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace test {

// A serial dispatch queue whose worker can be held: while held, what is put
// on it waits, and runs in order once released. A test holds the worker of
// the code under test to see what it does while work is under way. Released
// when it goes away, so the queue can end.
class HeldQueue {
public:
    explicit HeldQueue(const std::string& label = "held-queue")
        : m_queue(core::DispatchQueue::createSerial(label))
    {
    }
    ~HeldQueue() { release(); }
    HeldQueue(const HeldQueue&) = delete;
    HeldQueue& operator=(const HeldQueue&) = delete;

    const std::shared_ptr<core::DispatchQueue>& queue() const { return m_queue; }

    // What is put on the queue from now on waits until release().
    void hold()
    {
        auto gate = std::make_shared<Gate>();
        {
            std::lock_guard lock(m_mutex);
            if (m_gate)
                return;
            m_gate = gate;
        }
        m_queue->async([gate] {
            std::unique_lock lock(gate->mutex);
            gate->opened.wait(lock, [&] { return gate->open; });
        });
    }
    void release()
    {
        std::shared_ptr<Gate> gate;
        {
            std::lock_guard lock(m_mutex);
            gate = std::move(m_gate);
        }
        if (!gate)
            return;
        {
            std::lock_guard lock(gate->mutex);
            gate->open = true;
        }
        gate->opened.notify_all();
    }

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open { false };
    };

    std::shared_ptr<core::DispatchQueue> m_queue;
    std::mutex m_mutex;
    std::shared_ptr<Gate> m_gate;
};

} // namespace test
