#pragma once

#include <condition_variable>
#include <mutex>

namespace test {

// Holds each thread that passes it until the test opens it, counting those
// that came: a decode or a job held on its worker, for as long as the test
// needs, without any real time.
//
//   auto gate = std::make_shared<test::HoldGate>();
//   loader->setBeforeDecode([gate](const std::string&) { gate->pass(); });
//   ... core::MainLoop::main().runUntil([&] { return gate->entered() == 2; }, 60);
//   gate->open();
class HoldGate {
public:
    void pass()
    {
        std::unique_lock lock(m_mutex);
        ++m_entered;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    int entered() const
    {
        std::lock_guard lock(m_mutex);
        return m_entered;
    }
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_entered { 0 };
    bool m_open { false };
};

} // namespace test
