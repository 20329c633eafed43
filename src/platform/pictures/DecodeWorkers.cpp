/*
 * Runs tasks on detached threads that share one queue in State, which the pool and every running
 * thread each hold through a shared_ptr, so a thread can outlive the pool that started it. async()
 * queues a task and calls startWhatMay(), which starts as many threads as allowed() permits at the
 * clock's now. While tasks still wait, it also asks the clock to call it again when the earliest
 * running task turns slow. Each thread, in run(), takes the next waiting task itself after
 * finishing one, and ends when none may be taken. Destruction sets stopped and drops what waits;
 * sync() is built on async() with a promise.
 */
#include "platform/pictures/DecodeWorkers.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <future>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>

namespace pictures {

namespace {

// The pool whose task this thread runs (compared, never dereferenced).
thread_local const void* t_workersOf = nullptr;

// Infinity marks "no look asked for": any real time compares smaller, so std::min and the < test
// in startWhatMay need no special case.
constexpr double kNotAsked = std::numeric_limits<double>::infinity();

} // namespace

// Shared by the pool, by every scheduled look and by every running thread; label and width are set
// before it is shared, and everything else changes only under mutex.
struct DecodeWorkers::State {
    std::string label;
    std::size_t width { 2 };
    mutable std::mutex mutex;
    std::deque<std::function<void()>> waiting;
    // The running tasks by number, with the clock's time each started.
    std::map<std::uint64_t, double> started;
    // Each id is handed out once, so a finished task erases only its own entry in started.
    std::uint64_t nextId { 1 };
    // Set by the destructor; from then on nothing is queued or started, and running threads exit
    // after their current task.
    bool stopped { false };
    // When the clock is to look again at what waits.
    double lookAgainAt { kNotAsked };

    // How many may run at `now`: the width, and one more for each slow task.
    std::size_t allowed(double now) const
    {
        // For example, with width 2 and three running tasks, two of which began 1.5 s before now,
        // slow is 2, so 4 may run and one more starts; kMostThreads caps the sum.
        const auto slow = static_cast<std::size_t>(std::count_if(started.begin(), started.end(),
            [now](const auto& task) { return now - task.second >= kSlowSeconds; }));
        return std::min(kMostThreads, width + slow);
    }
};

std::shared_ptr<DecodeWorkers> DecodeWorkers::create(const std::string& label, std::size_t width)
{
    auto state = std::make_shared<State>();
    state->label = label;
    // hardware_concurrency may answer 0, which the clamp turns into 2; a width that is given is
    // capped at kMostThreads.
    state->width = width > 0 ? std::min(width, kMostThreads)
                             : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 4);
    // Built with new because the constructor is private to the class.
    return std::shared_ptr<DecodeWorkers>(new DecodeWorkers(std::move(state)));
}

DecodeWorkers::DecodeWorkers(std::shared_ptr<State> state)
    : m_state(std::move(state))
{
}

DecodeWorkers::~DecodeWorkers()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_state->mutex);
        // Tasks already running are not interrupted; their threads see stopped after the task and
        // exit.
        m_state->stopped = true;
        dropped.swap(m_state->waiting);
    }
    dropped.clear(); // outside the lock: dropping a sync task wakes its caller
}

const std::string& DecodeWorkers::label() const
{
    return m_state->label;
}

void DecodeWorkers::async(std::function<void()> fn)
{
    if (!fn)
        return;
    {
        std::lock_guard lock(m_state->mutex);
        // A task refused here is destroyed unrun; for sync() that breaks the promise, and
        // future.get() throws future_error.
        if (m_state->stopped)
            return;
        m_state->waiting.push_back(std::move(fn));
    }
    startWhatMay(m_state);
}

void DecodeWorkers::sync(std::function<void()> fn)
{
    if (!fn)
        return;
    // A task from one of this pool's own threads runs in place, so the pool never waits on itself.
    if (isCurrent()) {
        fn();
        return;
    }
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    async([fn = std::move(fn), done] {
        try {
            fn();
            // An exception from fn is carried to the caller and rethrown by future.get(); only
            // future_error, a broken promise, is swallowed below.
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    try {
        future.get();
    } catch (const std::future_error&) {
        // Dropped before it ran: the pool went away.
    }
}

bool DecodeWorkers::isCurrent() const
{
    // run() sets t_workersOf to the State's address, so this is true only on threads started by
    // this pool.
    return t_workersOf == m_state.get();
}

std::size_t DecodeWorkers::width() const
{
    return m_state->width;
}

std::size_t DecodeWorkers::running() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->started.size();
}

void DecodeWorkers::startWhatMay(const std::shared_ptr<State>& state)
{
    auto clock = core::Clock::sharedInstance();
    // Threads are created after the lock is released; the tasks and their ids are collected here
    // until then.
    std::vector<std::pair<std::uint64_t, std::function<void()>>> starting;
    double lookAt = kNotAsked;
    {
        std::lock_guard lock(state->mutex);
        if (state->stopped)
            return;
        const double now = clock->now();
        // allowed(now) is re-evaluated on each pass, and started grows with every task taken, so
        // the loop stops at width plus the slow tasks.
        while (!state->waiting.empty() && state->started.size() < state->allowed(now)) {
            const std::uint64_t id = state->nextId++;
            state->started[id] = now;
            starting.emplace_back(id, std::move(state->waiting.front()));
            state->waiting.pop_front();
        }
        if (!state->waiting.empty()) {
            // Only tasks not yet slow can raise allowed() later. The earliest since + kSlowSeconds
            // is when another thread may start: tasks started at 10.0 and 10.4, with now at 10.6,
            // ask for a look at 11.0.
            for (const auto& [id, since] : state->started) {
                if (now - since < kSlowSeconds)
                    lookAt = std::min(lookAt, since + kSlowSeconds);
            }
        }
        // lookAgainAt keeps the earliest look asked for; a later one is not asked, because the
        // earlier look runs startWhatMay, which asks again.
        if (lookAt < state->lookAgainAt)
            state->lookAgainAt = lookAt;
        else
            lookAt = kNotAsked; // an earlier look is already asked for
    }
    for (auto& [id, task] : starting) {
        try {
            // The thread holds its own reference to state, so it keeps running after the pool is
            // gone.
            std::thread([state, id = id, task = std::move(task)]() mutable { run(std::move(state), id, std::move(task)); })
                .detach();
        } catch (const std::system_error& error) {
            SK_LOG_ERROR("%s: cannot start a thread: %s", state->label.c_str(), error.what());
            std::lock_guard lock(state->mutex);
            // A thread that cannot start gives its slot back, so started counts only tasks that
            // run.
            state->started.erase(id);
        }
    }
    if (lookAt != kNotAsked) {
        // The clock holds only a weak reference: once nothing holds State any more, the look does
        // nothing.
        clock->schedule(lookAt, [weak = std::weak_ptr<State>(state)] {
            auto again = weak.lock();
            if (!again)
                return;
            {
                std::lock_guard lock(again->mutex);
                // Cleared before the call, so that startWhatMay may ask for a new look.
                again->lookAgainAt = kNotAsked;
            }
            startWhatMay(again);
        });
    }
}

void DecodeWorkers::run(std::shared_ptr<State> state, std::uint64_t id, std::function<void()> task)
{
    // Set once: the thread serves only this pool until it ends, so isCurrent() holds for every
    // task it takes.
    t_workersOf = state.get();
    // Thread names are limited to 15 characters plus the terminator, so the label is cut to fit.
    pthread_setname_np(pthread_self(), state->label.substr(0, 15).c_str());
    while (task) {
        try {
            task();
        } catch (const std::exception& error) {
            SK_LOG_ERROR("task on %s threw: %s", state->label.c_str(), error.what());
        } catch (...) {
            SK_LOG_ERROR("task on %s threw a non-standard exception", state->label.c_str());
        }
        task = nullptr; // what it holds goes before the next is taken
        {
            std::lock_guard lock(state->mutex);
            state->started.erase(id);
            if (state->stopped)
                return;
            const double now = core::Clock::sharedInstance()->now();
            // The thread takes the next task under the same rule as startWhatMay; when none may be
            // taken, task stays empty, and the loop and the thread end.
            if (!state->waiting.empty() && state->started.size() < state->allowed(now)) {
                id = state->nextId++;
                state->started[id] = now;
                task = std::move(state->waiting.front());
                state->waiting.pop_front();
            }
        }
        // The look again at what still waits, now that this task is counted anew.
        startWhatMay(state);
    }
}

} // namespace pictures
