#include "platform/ui/DisplayLink.h"

#include "platform/core/MainLoop.h"
#include "platform/core/MainThread.h"

#include <utility>
#include <vector>

namespace ui {

namespace {

struct Waiting {
    core::DelayedCall::Ticket call;
    std::function<void()> fn;
};

struct LinkState {
    std::weak_ptr<DisplayLink::Source> source;
    std::vector<Waiting> waiting;
};

LinkState& state()
{
    static LinkState* link = new LinkState(); // lives for the whole process
    return *link;
}

// One frame's time on the clock, for a call that no source will run.
void onTimer(Waiting waiting)
{
    // The call's own handle cancels it, through the ticket.
    core::MainLoop::main()
        .after(DisplayLink::kFrameInterval,
            [call = std::move(waiting.call), fn = std::move(waiting.fn)]() mutable {
                if (call.claim())
                    fn();
            })
        .detach();
}

// Hands the waiting calls to the source, or to timers when it cannot paint.
void handOver()
{
    LinkState& link = state();
    if (link.waiting.empty())
        return;
    auto source = link.source.lock();
    if (source && source->requestFrame())
        return;
    auto waiting = std::exchange(link.waiting, {});
    for (auto& w : waiting)
        onTimer(std::move(w));
}

} // namespace

core::DelayedCall DisplayLink::nextFrame(std::function<void()> fn)
{
    SK_ASSERT_MAIN_THREAD();
    LinkState& link = state();
    auto call = core::DelayedCall::unscheduled();
    link.waiting.push_back({ call.ticket(), std::move(fn) });
    handOver();
    return call;
}

void DisplayLink::setSource(const std::weak_ptr<Source>& source)
{
    SK_ASSERT_MAIN_THREAD();
    state().source = source;
    handOver();
}

void DisplayLink::dropSource(const Source* source)
{
    SK_ASSERT_MAIN_THREAD();
    LinkState& link = state();
    auto current = link.source.lock();
    if (!current || current.get() != source)
        return;
    link.source.reset();
    handOver();
}

void DisplayLink::runFrame()
{
    SK_ASSERT_MAIN_THREAD();
    auto waiting = std::exchange(state().waiting, {});
    for (auto& w : waiting) {
        if (w.call.claim())
            w.fn();
    }
}

bool DisplayLink::hasWaiting()
{
    SK_ASSERT_MAIN_THREAD();
    for (const auto& w : state().waiting) {
        if (w.call.isPending())
            return true;
    }
    return false;
}

} // namespace ui
