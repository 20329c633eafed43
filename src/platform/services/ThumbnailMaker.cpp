/*
 * Runs thumbnail jobs on a dispatch queue, with a cap on how many run at once, and records each
 * result in a ThumbnailCache; all of its state is handled on the main thread. want replaces a
 * client's waiting jobs. startMore moves waiting jobs into m_running up to the cap. finished,
 * called back with the maker, caches the image, calls the job's done, and starts more.
 */
#include "platform/services/ThumbnailMaker.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace services {

std::shared_ptr<ThumbnailMaker> ThumbnailMaker::create(std::size_t budgetBytes,
    std::shared_ptr<core::DispatchQueue> queue, std::size_t running)
{
    return std::shared_ptr<ThumbnailMaker>(new ThumbnailMaker(budgetBytes, std::move(queue), running));
}

// A requested cap of zero is raised to one so that jobs still run.
ThumbnailMaker::ThumbnailMaker(std::size_t budgetBytes, std::shared_ptr<core::DispatchQueue> queue,
    std::size_t running)
    : m_cache(budgetBytes)
    , m_queue(std::move(queue))
    , m_maxRunning(std::max<std::size_t>(running, 1))
{
}

std::optional<std::shared_ptr<ui::Image>> ThumbnailMaker::cached(const std::string& key)
{
    SK_ASSERT_MAIN_THREAD();
    return m_cache.find(key);
}

void ThumbnailMaker::want(const void* client, std::vector<Job> jobs)
{
    SK_ASSERT_MAIN_THREAD();
    // Calling want again replaces that client's earlier waiting jobs; jobs already running keep
    // going.
    std::erase_if(m_waiting, [client](const Waiting& waiting) { return waiting.client == client; });
    std::set<std::string> named;
    for (const auto& waiting : m_waiting)
        named.insert(waiting.job.key);
    for (auto& job : jobs) {
        // A job is skipped if it has no make function, or if its key is cached (even as
        // undecodable), running, or already waiting for any client.
        if (!job.make || m_cache.contains(job.key) || m_running.contains(job.key) || !named.insert(job.key).second)
            continue;
        m_waiting.push_back({ client, std::move(job) });
    }
    startMore();
}

void ThumbnailMaker::startMore()
{
    auto& queue = m_queue ? *m_queue : core::DispatchQueue::global();
    while (m_running.size() < m_maxRunning && !m_waiting.empty()) {
        Job job = std::move(m_waiting.front().job);
        m_waiting.pop_front();
        m_running.insert(job.key);
        // A job that throws ends as one whose picture does not decode, so its place is freed.
        auto make = [make = std::move(job.make)]() -> std::shared_ptr<ui::Image> {
            try {
                return make();
            } catch (const std::exception& error) {
                SK_LOG_WARN("thumbnail not made: %s", error.what());
                return nullptr;
            }
        };
        core::runThenOnMain(weak_from_this(), std::move(make),
            [key = job.key, done = std::move(job.done)](ThumbnailMaker& self, std::shared_ptr<ui::Image> image) {
                self.finished(key, std::move(image), done);
            },
            queue);
    }
}

void ThumbnailMaker::finished(const std::string& key, std::shared_ptr<ui::Image> image, const Done& done)
{
    m_running.erase(key);
    ++m_made;
    // A null result is cached too, so a picture that does not decode is not queued again while the
    // cache keeps it.
    m_cache.store(key, image);
    if (done)
        done(image);
    startMore();
}

} // namespace services
