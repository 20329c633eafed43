/*
 * Schedules thumbnail jobs for clients on the main thread. want() drops a client's unstarted jobs,
 * queues new keys in a list indexed by key, and adds the client as a waiter to jobs already
 * waiting or running. startMore() moves jobs from that list onto the worker queue up to the
 * running limit. finished() then runs back on the main thread to store the result, call every
 * waiter and start more. Jobs running for DecodeWorkers::kSlowSeconds or longer stop counting
 * against the limit, and a delayed call checks again when the next one turns slow.
 */
#include "platform/pictures/ThumbnailMaker.h"

#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/core/SharedSlot.h"
#include "platform/pictures/DecodeWorkers.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <limits>

namespace pictures {

namespace {

core::SharedSlot<ThumbnailMaker>& sharedMaker()
{
    // The slot is allocated with new and never deleted, so it outlives static destruction. The
    // lambda is what the slot uses to make a maker with the defaults.
    static auto* slot = new core::SharedSlot<ThumbnailMaker>([] { return ThumbnailMaker::create(); });
    return *slot;
}

// Every maker made, for allIdle (main thread only, as makers are).
std::vector<std::weak_ptr<ThumbnailMaker>>& made()
{
    static std::vector<std::weak_ptr<ThumbnailMaker>> makers;
    return makers;
}

} // namespace

std::shared_ptr<ThumbnailMaker> ThumbnailMaker::create(std::size_t budgetBytes,
    std::shared_ptr<core::DispatchQueue> queue, std::size_t running)
{
    SK_ASSERT_MAIN_THREAD();
    auto maker = std::shared_ptr<ThumbnailMaker>(new ThumbnailMaker(budgetBytes, std::move(queue), running));
    auto& makers = made();
    // Expired entries are pruned on each create(), so the list holds only live makers plus those
    // gone since the last create().
    std::erase_if(makers, [](const std::weak_ptr<ThumbnailMaker>& m) { return m.expired(); });
    makers.push_back(maker);
    return maker;
}

bool ThumbnailMaker::allIdle()
{
    SK_ASSERT_MAIN_THREAD();
    // A maker already destroyed counts as idle.
    return std::all_of(made().begin(), made().end(), [](const std::weak_ptr<ThumbnailMaker>& m) {
        const auto maker = m.lock();
        return !maker || maker->isIdle();
    });
}

std::shared_ptr<ThumbnailMaker> ThumbnailMaker::sharedInstance()
{
    SK_ASSERT_MAIN_THREAD();
    return sharedMaker().get();
}

void ThumbnailMaker::setSharedInstance(std::shared_ptr<ThumbnailMaker> maker)
{
    SK_ASSERT_MAIN_THREAD();
    sharedMaker().set(std::move(maker));
}

ThumbnailMaker::ThumbnailMaker(std::size_t budgetBytes, std::shared_ptr<core::DispatchQueue> queue,
    std::size_t running)
    : m_cache(budgetBytes)
    , m_queue(queue ? std::move(queue) : DecodeWorkers::create("thumbnails", DecodeWorkers::kMostThreads))
    , m_maxRunning(std::max<std::size_t>(running, 1))
{
}

std::optional<std::shared_ptr<ui::Image>> ThumbnailMaker::cached(const std::string& key)
{
    SK_ASSERT_MAIN_THREAD();
    return m_cache.find(key);
}

void ThumbnailMaker::add(Waiters& waiters, const void* client, Done done)
{
    // A client already waiting keeps its first done. A later done from the same client for the
    // same key is dropped, so each client hears once per key.
    const bool there = std::any_of(waiters.begin(), waiters.end(), [client](const Waiter& w) { return w.client == client; });
    if (!there)
        waiters.push_back({ client, std::move(done) });
}

void ThumbnailMaker::want(const void* client, std::vector<Job> jobs)
{
    SK_ASSERT_MAIN_THREAD();
    // Removes this client from every job not yet started, and drops each job nobody else waits for
    // from both the list and its index. Jobs already running are not touched, so a done of this
    // client there still runs.
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        std::erase_if(it->waiters, [client](const Waiter& w) { return w.client == client; });
        if (!it->waiters.empty()) {
            ++it;
            continue;
        }
        m_waitingByKey.erase(it->key);
        it = m_waiting.erase(it);
    }
    for (auto& job : jobs) {
        // A job without make, or whose key the cache keeps (even as not decodable), is skipped and
        // its done is never called.
        if (!job.make || m_cache.contains(job.key))
            continue;
        if (auto running = m_running.find(job.key); running != m_running.end()) {
            add(running->second.waiters, client, std::move(job.done));
        } else if (auto waiting = m_waitingByKey.find(job.key); waiting != m_waitingByKey.end()) {
            add(waiting->second->waiters, client, std::move(job.done));
        } else {
            // A new key goes after those already waiting, in the order given.
            m_waiting.push_back({ job.key, std::move(job.make), { { client, std::move(job.done) } } });
            // The stored iterator stays valid because std::list iterators survive other insertions
            // and erasures.
            m_waitingByKey.emplace(job.key, std::prev(m_waiting.end()));
        }
    }
    startMore();
}

void ThumbnailMaker::startMore()
{
    const double now = core::Clock::sharedInstance()->now();
    const auto isSlow = [now](const auto& running) { return now - running.second.started >= DecodeWorkers::kSlowSeconds; };
    // With m_maxRunning 2, suppose jobs started at 0 and at half of kSlowSeconds. Both count until
    // kSlowSeconds, when the first turns slow. counted then drops to 1 and one more may start,
    // while m_running.size() stays capped at kMostThreads.
    auto counted = static_cast<std::size_t>(std::count_if(m_running.begin(), m_running.end(),
        [&](const auto& running) { return !isSlow(running); }));
    while (counted < m_maxRunning && m_running.size() < DecodeWorkers::kMostThreads && !m_waiting.empty()) {
        Waiting next = std::move(m_waiting.front());
        // The index entry is erased before pop_front() invalidates the iterator it holds.
        m_waitingByKey.erase(next.key);
        m_waiting.pop_front();
        // The waiters move with the job, so later want() calls for this key join them through
        // m_running.
        m_running[next.key] = { std::move(next.waiters), now };
        ++counted;
        // A job that throws ends as one whose picture does not decode, so its place is freed.
        auto make = [make = std::move(next.make)]() -> std::shared_ptr<ui::Image> {
            try {
                return make();
            } catch (const std::exception& error) {
                SK_LOG_WARN("thumbnail not made: %s", error.what());
                return nullptr;
            }
        };
        // A job started runs to its end, which frees its place; the maker's
        // going ends it.
        core::runThenOnMain(weak_from_this(), std::move(make),
            [key = next.key](ThumbnailMaker& self, std::shared_ptr<ui::Image> image) { self.finished(key, std::move(image)); },
            *m_queue)
            .detach();
    }
    // What still waits starts when a running job turns slow.
    m_lookAgain.cancel();
    // This finds the earliest time a still-counted job turns slow. It stays infinite when every
    // running job is already slow or none runs.
    double turnsSlow = std::numeric_limits<double>::infinity();
    for (const auto& running : m_running) {
        if (!isSlow(running))
            turnsSlow = std::min(turnsSlow, running.second.started + DecodeWorkers::kSlowSeconds);
    }
    // Nothing is posted when nothing waits or no job can still turn slow; then only a finished job
    // starts more.
    if (!m_waiting.empty() && turnsSlow != std::numeric_limits<double>::infinity())
        m_lookAgain = core::postToOwnerAfter(weak_from_this(), turnsSlow - now, &ThumbnailMaker::startMore);
}

void ThumbnailMaker::finished(const std::string& key, std::shared_ptr<ui::Image> image)
{
    Waiters waiters;
    // A key missing from m_running leaves no waiters, yet the result is still counted and stored.
    if (auto running = m_running.find(key); running != m_running.end()) {
        waiters = std::move(running->second.waiters);
        m_running.erase(running);
    }
    ++m_made;
    // The result is stored before the waiters run, so a done that calls cached() or want() finds
    // this key kept.
    m_cache.store(key, image);
    for (const auto& waiter : waiters) {
        if (waiter.done)
            waiter.done(image);
    }
    // The finished job's place is now free for what waits.
    startMore();
}

} // namespace pictures
