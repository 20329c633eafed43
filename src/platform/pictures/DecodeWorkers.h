#pragma once

#include "platform/core/DispatchQueue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pictures {

// The threads pictures are read and decoded on: a few (the machine's cores,
// 2 to 4) sharing one list of tasks, taken in the order they came. A task
// that has run for kSlowSeconds of the clock (a huge or costly picture, or
// one waiting for the decode budget) stops counting against that width, so
// another thread starts for what waits, up to kMostThreads in all: however
// long one picture takes, the ordinary ones behind it go on. What the
// decodes hold at once is bounded by DecodeBudget, not by the threads.
//
// A thread starts when there is a task for it and ends when there is none.
// Destroying the pool drops the tasks not yet started (a waiting sync()
// returns); those running finish on their threads.
class DecodeWorkers final : public core::DispatchQueue {
public:
    static constexpr double kSlowSeconds = 1;
    static constexpr std::size_t kMostThreads = 8;

    // `width` 0: the machine's cores, 2 to 4.
    static std::shared_ptr<DecodeWorkers> create(const std::string& label, std::size_t width = 0);
    ~DecodeWorkers() override;
    DecodeWorkers(const DecodeWorkers&) = delete;
    DecodeWorkers& operator=(const DecodeWorkers&) = delete;

    const std::string& label() const override;
    void async(std::function<void()> fn) override;
    void sync(std::function<void()> fn) override;
    bool isCurrent() const override;

    // The tasks that run at once before any is slow.
    std::size_t width() const;
    // Tasks running now.
    std::size_t running() const;

private:
    struct State;
    explicit DecodeWorkers(std::shared_ptr<State> state);
    // Starts what may start now and asks the clock to look again when a
    // running task turns slow. Takes the state's lock.
    static void startWhatMay(const std::shared_ptr<State>& state);
    static void run(std::shared_ptr<State> state, std::uint64_t id, std::function<void()> task);

    std::shared_ptr<State> m_state;
};

} // namespace pictures
