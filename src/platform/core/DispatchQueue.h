#pragma once

#include <functional>
#include <memory>
#include <string>

namespace core {

class DispatchTimerSource;

// A labelled serial queue on its own thread, or one of the global
// (concurrent) queues by priority.
class DispatchQueue {
public:
    enum class Priority { Default, Low, Background };

    static std::shared_ptr<DispatchQueue> createSerial(const std::string& label);
    static DispatchQueue& global(Priority priority = Priority::Default);
    // Runs `fn` on a new detached worker thread.
    static void detach(std::function<void()> fn);

    virtual ~DispatchQueue() = default;
    virtual const std::string& label() const = 0;
    virtual void async(std::function<void()> fn) = 0;
    // Runs `fn` on the queue and waits for it (never from the queue itself).
    virtual void sync(std::function<void()> fn) = 0;
    virtual bool isCurrent() const = 0;

    // A timer source on this queue: fires `fn` at once, then every `interval`
    // seconds of clock time, until cancelled or destroyed. The next deadline is
    // set when one fires (not after `fn` returns), so a manual clock drives it
    // deterministically.
    std::shared_ptr<DispatchTimerSource> timerSource(double interval, std::function<void()> fn);
};

class DispatchTimerSource {
public:
    virtual ~DispatchTimerSource() = default;
    virtual void cancel() = 0;
    virtual bool isCancelled() const = 0;
};

} // namespace core
