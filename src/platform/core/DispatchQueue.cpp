#include "platform/core/DispatchQueue.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace core {

namespace {

// The queue whose task this thread is running (compared, never dereferenced).
thread_local const DispatchQueue* t_currentQueue = nullptr;

void runGuarded(const std::string& label, const std::function<void()>& task)
{
    try {
        task();
    } catch (const std::exception& e) {
        SK_LOG_ERROR("task on queue %s threw: %s", label.c_str(), e.what());
    } catch (...) {
        SK_LOG_ERROR("task on queue %s threw a non-standard exception", label.c_str());
    }
}

void nameThread(const std::string& label)
{
    std::string name = label.substr(0, 15); // the kernel's limit
    pthread_setname_np(pthread_self(), name.c_str());
}

// Tasks and the threads that take them. Threads hold the core, not the
// queue, so a queue may go away while its thread still finishes a task.
struct WorkerCore {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::function<void()>> tasks;
    bool stop { false };

    // Notifies under the lock: the task may be the one that lets go of the
    // queue, and the core must not be touched once the lock is released.
    void push(std::function<void()> fn)
    {
        std::lock_guard lock(mutex);
        if (stop)
            return;
        tasks.push_back(std::move(fn));
        cv.notify_one();
    }

    static void run(std::shared_ptr<WorkerCore> core, const DispatchQueue* queue, std::string label)
    {
        t_currentQueue = queue;
        nameThread(label);
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(core->mutex);
                core->cv.wait(lock, [&] { return core->stop || !core->tasks.empty(); });
                if (core->stop)
                    return;
                task = std::move(core->tasks.front());
                core->tasks.pop_front();
            }
            runGuarded(label, task);
        }
    }
};

// Signals a waiting sync() when the task holding it is destroyed, run or not.
struct SyncSignal {
    std::mutex mutex;
    std::condition_variable cv;
    bool done { false };
    std::exception_ptr error;
};

struct SyncRelease {
    explicit SyncRelease(std::shared_ptr<SyncSignal> s)
        : signal(std::move(s))
    {
    }
    SyncRelease(const SyncRelease&) = delete;
    SyncRelease& operator=(const SyncRelease&) = delete;
    std::shared_ptr<SyncSignal> signal;
    ~SyncRelease()
    {
        std::lock_guard lock(signal->mutex);
        signal->done = true;
        signal->cv.notify_all();
    }
};

void syncOn(DispatchQueue& queue, std::function<void()> fn)
{
    if (queue.isCurrent()) {
        fn();
        return;
    }
    auto signal = std::make_shared<SyncSignal>();
    auto release = std::make_shared<SyncRelease>(signal);
    queue.async([fn = std::move(fn), release = std::move(release)]() mutable {
        try {
            fn();
        } catch (...) {
            release->signal->error = std::current_exception();
        }
        release.reset();
    });
    std::unique_lock lock(signal->mutex);
    signal->cv.wait(lock, [&] { return signal->done; });
    if (signal->error)
        std::rethrow_exception(signal->error);
}

// What every queue with worker threads shares: a label and one task list.
class WorkerQueue : public DispatchQueue {
public:
    explicit WorkerQueue(std::string label)
        : m_label(std::move(label))
    {
    }

    const std::string& label() const override { return m_label; }
    void async(std::function<void()> fn) override
    {
        if (fn)
            m_core->push(std::move(fn));
    }
    void sync(std::function<void()> fn) override
    {
        if (fn)
            syncOn(*this, std::move(fn));
    }
    bool isCurrent() const override { return t_currentQueue == this; }

protected:
    std::string m_label;
    std::shared_ptr<WorkerCore> m_core = std::make_shared<WorkerCore>();
};

class SerialQueue final : public WorkerQueue {
public:
    explicit SerialQueue(std::string label)
        : WorkerQueue(std::move(label))
    {
        m_thread = std::thread(&WorkerCore::run, m_core, this, m_label);
    }

    ~SerialQueue() override
    {
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard lock(m_core->mutex);
            m_core->stop = true;
            dropped.swap(m_core->tasks);
        }
        m_core->cv.notify_all();
        dropped.clear(); // outside the lock: dropping a sync task wakes its caller
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach(); // the last owner let go from inside a task
        else
            m_thread.join();
    }

private:
    std::thread m_thread;
};

// A few threads sharing one task list; lives for the whole process.
class GlobalQueue final : public WorkerQueue {
public:
    GlobalQueue(std::string label, int niceness)
        : WorkerQueue(std::move(label))
    {
        unsigned count = std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
        for (unsigned i = 0; i < count; ++i) {
            m_threads.emplace_back([core = m_core, self = this, label = m_label, niceness] {
                if (niceness > 0)
                    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceness);
                WorkerCore::run(core, self, label);
            });
        }
    }

private:
    std::vector<std::thread> m_threads;
};

class TimerSource final : public DispatchTimerSource {
public:
    struct State {
        std::mutex mutex;
        bool cancelled { false };
        ClockTimerId pending { 0 };
        std::shared_ptr<Clock> clock;
        double interval { 1 };
        std::shared_ptr<std::function<void()>> fn;
        std::weak_ptr<DispatchQueue> queue;
    };

    explicit TimerSource(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }
    ~TimerSource() override { cancel(); }

    void cancel() override
    {
        ClockTimerId pending = 0;
        std::shared_ptr<std::function<void()>> fn; // released outside the lock
        {
            std::lock_guard lock(m_state->mutex);
            m_state->cancelled = true;
            pending = m_state->pending;
            m_state->pending = 0;
            fn = std::move(m_state->fn);
        }
        if (pending)
            m_state->clock->cancel(pending);
    }

    bool isCancelled() const override
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->cancelled;
    }

    // Sets the next deadline first, then hands this firing to the queue.
    static void fire(const std::shared_ptr<State>& state, double deadline)
    {
        std::shared_ptr<DispatchQueue> queue;
        {
            std::lock_guard lock(state->mutex);
            if (state->cancelled)
                return;
            queue = state->queue.lock();
            if (!queue) {
                state->cancelled = true;
                state->fn = nullptr;
                return;
            }
            double next = deadline + state->interval;
            // Locked by hand: the hand-offs of WeakCall.h and RunThenOnMain.h are built on the queues, not these on them.
            std::weak_ptr<State> weak = state;
            state->pending = state->clock->schedule(next, [weak, next] {
                if (auto s = weak.lock())
                    fire(s, next);
            });
        }
        std::weak_ptr<State> weak = state;
        queue->async([weak] {
            auto s = weak.lock();
            if (!s)
                return;
            std::shared_ptr<std::function<void()>> fn;
            {
                std::lock_guard lock(s->mutex);
                if (s->cancelled)
                    return;
                fn = s->fn;
            }
            if (fn && *fn)
                (*fn)();
        });
    }

private:
    std::shared_ptr<State> m_state;
};

} // namespace

std::shared_ptr<DispatchQueue> DispatchQueue::createSerial(const std::string& label)
{
    return std::make_shared<SerialQueue>(label);
}

DispatchQueue& DispatchQueue::global(Priority priority)
{
    // Created on first use, never destroyed: workers may still run at exit.
    static auto* defaultQueue = new std::shared_ptr<DispatchQueue>(std::make_shared<GlobalQueue>("global.default", 0));
    switch (priority) {
    case Priority::Default:
        return **defaultQueue;
    case Priority::Low: {
        static auto* low = new std::shared_ptr<DispatchQueue>(std::make_shared<GlobalQueue>("global.low", 5));
        return **low;
    }
    case Priority::Background: {
        static auto* background
            = new std::shared_ptr<DispatchQueue>(std::make_shared<GlobalQueue>("global.backgrnd", 10));
        return **background;
    }
    }
    return **defaultQueue;
}

void DispatchQueue::detach(std::function<void()> fn)
{
    if (!fn)
        return;
    try {
        std::thread([fn = std::move(fn)] { runGuarded("detached", fn); }).detach();
    } catch (const std::system_error& e) {
        SK_LOG_ERROR("cannot start a worker thread: %s", e.what());
    }
}

std::shared_ptr<DispatchTimerSource> DispatchQueue::timerSource(double interval, std::function<void()> fn)
{
    auto state = std::make_shared<TimerSource::State>();
    state->clock = Clock::sharedInstance();
    // A zero interval would fire forever within one instant of a manual clock.
    state->interval = interval > 0.01 ? interval : 0.01;
    state->fn = std::make_shared<std::function<void()>>(std::move(fn));
    state->queue = weak_from_this();
    auto source = std::make_shared<TimerSource>(state);
    TimerSource::fire(state, state->clock->now());
    return source;
}

} // namespace core
