#pragma once

#include "platform/core/DelayedCall.h"
#include "platform/pictures/ThumbnailCache.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace core {
class DispatchQueue;
}
namespace ui {
class Image;
}

namespace pictures {

// Makes thumbnails on a worker, a few at a time, of what its clients want
// now, and keeps them in a ThumbnailCache.
//
// A client (a list) says with want() which thumbnails it needs, nearest
// first, each time what it shows changes: its jobs not yet started that it
// no longer names are dropped, so a list flung past thousands of photos
// leaves a window of jobs, never a backlog. At most `running` jobs are on
// the worker at once, a job that has run for DecodeWorkers::kSlowSeconds
// (a costly photo) not counting, so that it holds no other (up to
// DecodeWorkers::kMostThreads in all); one already there finishes and its
// thumbnail is kept.
// A key wanted by several clients is made once, and each client's `done`
// runs on the main loop once its thumbnail is made (null: the picture does
// not decode); the cache then knows it too.
//
// Main thread only; a job's `make` runs on the worker and must touch
// nothing of the views (it captures what it reads).
class ThumbnailMaker : public std::enable_shared_from_this<ThumbnailMaker> {
public:
    using Make = std::function<std::shared_ptr<ui::Image>()>;
    using Done = std::function<void(const std::shared_ptr<ui::Image>& image)>;
    struct Job {
        std::string key;
        Make make;
        Done done;
    };

    // About 260 thumbnails of 75 points at scale 2: a few screens of a grid.
    static constexpr std::size_t kDefaultBudgetBytes = 24u << 20;
    static constexpr std::size_t kDefaultRunning = 2;

    // `queue` null: workers of its own (DecodeWorkers).
    static std::shared_ptr<ThumbnailMaker> create(std::size_t budgetBytes = kDefaultBudgetBytes,
        std::shared_ptr<core::DispatchQueue> queue = nullptr, std::size_t running = kDefaultRunning);
    // The application's maker of the thumbnails of its own files (the photos
    // kept on the phone for upload), shared by the lists that show them.
    static std::shared_ptr<ThumbnailMaker> sharedInstance();
    // Null: a new one of the defaults on next use (tests start afresh).
    static void setSharedInstance(std::shared_ptr<ThumbnailMaker> maker);
    // Whether no maker alive has a thumbnail waiting or being made: the
    // shared one and each photo picker's own.
    static bool allIdle();

    // The kept thumbnail (null: it does not decode); none when not kept.
    std::optional<std::shared_ptr<ui::Image>> cached(const std::string& key);
    // What `client` wants made, in order: replaces its jobs not yet started.
    // Keys kept are skipped; one being made, or waiting for another client,
    // is not made twice: `client` hears of it too.
    void want(const void* client, std::vector<Job> jobs);
    // Drops what `client` waits for (it is going away).
    void forget(const void* client) { want(client, {}); }

    const ThumbnailCache& cache() const { return m_cache; }
    // Thumbnails made (or found not to decode) since the maker was made.
    std::uint64_t madeCount() const { return m_made; }
    std::size_t waitingCount() const { return m_waiting.size(); }
    std::size_t runningCount() const { return m_running.size(); }
    bool isIdle() const { return m_waiting.empty() && m_running.empty(); }

private:
    ThumbnailMaker(std::size_t budgetBytes, std::shared_ptr<core::DispatchQueue> queue, std::size_t running);

    struct Waiter {
        const void* client { nullptr };
        Done done;
    };
    using Waiters = std::vector<Waiter>;
    struct Running {
        Waiters waiters;
        double started { 0 }; // the clock's time
    };
    struct Waiting {
        std::string key;
        Make make;
        Waiters waiters;
    };
    static void add(Waiters& waiters, const void* client, Done done);
    void startMore();
    void finished(const std::string& key, std::shared_ptr<ui::Image> image);

    ThumbnailCache m_cache;
    std::shared_ptr<core::DispatchQueue> m_queue;
    std::size_t m_maxRunning;
    std::list<Waiting> m_waiting; // in the order first wanted
    std::unordered_map<std::string, std::list<Waiting>::iterator> m_waitingByKey;
    std::map<std::string, Running> m_running;
    // Starts more once a running job has turned slow.
    core::DelayedCall m_lookAgain;
    std::uint64_t m_made { 0 };
};

} // namespace pictures
