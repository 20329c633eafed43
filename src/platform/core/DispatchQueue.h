#pragma once

#include <functional>
#include <memory>
#include <string>

namespace core {

class DispatchTimerSource;

// A labelled serial queue on its own thread, or one of the global
// (concurrent) queues by priority. A task that throws is logged and the
// queue goes on. Destroying a serial queue lets the running task finish and
// drops the ones not yet started (a waiting sync() returns); it is safe from
// the queue's own thread too.
class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    enum class Priority { Default, Low, Background };

    static std::shared_ptr<DispatchQueue> createSerial(const std::string& label);
    static DispatchQueue& global(Priority priority = Priority::Default);
    // Runs `fn` on a new detached worker thread.
    static void detach(std::function<void()> fn);

    virtual ~DispatchQueue() = default;
    virtual const std::string& label() const = 0;
    virtual void async(std::function<void()> fn) = 0;
    // Runs `fn` on the queue and waits for it; an exception it throws comes
    // back here. Called from the queue itself, it runs `fn` at once.
    virtual void sync(std::function<void()> fn) = 0;
    virtual bool isCurrent() const = 0;

    // A timer source on this queue: fires `fn` at once, then every `interval`
    // seconds of clock time, until cancelled or destroyed. The next deadline is
    // set when one fires (not after `fn` returns), so a manual clock drives it
    // deterministically. It stops by itself once the queue is gone.
    std::shared_ptr<DispatchTimerSource> timerSource(double interval, std::function<void()> fn);
};

class DispatchTimerSource {
public:
    virtual ~DispatchTimerSource() = default;
    virtual void cancel() = 0;
    virtual bool isCancelled() const = 0;
};

} // namespace core
