#include "platform/ui/Animation.h"

#include "platform/core/MainLoop.h"
#include "platform/ui/View.h"

#include <map>

namespace ui {

namespace {

struct Markers {
    std::weak_ptr<View> view;
    std::optional<double> rotation;
    std::optional<Transition> transition;
    std::uint64_t transitionId { 0 };
};

// Keyed by address; an entry whose view has died is stale, whatever now
// lives at that address. Main thread only, like every view.
std::map<const View*, Markers>& markers()
{
    static auto* table = new std::map<const View*, Markers>();
    return *table;
}

Markers* find(const View* view)
{
    auto& table = markers();
    auto it = table.find(view);
    if (it == table.end())
        return nullptr;
    if (it->second.view.expired()) {
        table.erase(it);
        return nullptr;
    }
    return &it->second;
}

Markers& entry(const std::shared_ptr<View>& view)
{
    if (auto* existing = find(view.get()))
        return *existing;
    // Stale entries of dead views go now and then, so the table stays small.
    auto& table = markers();
    std::erase_if(table, [](const auto& item) { return item.second.view.expired(); });
    auto& made = table[view.get()];
    made.view = view;
    return made;
}

void dropIfEmpty(const View* view)
{
    auto& table = markers();
    auto it = table.find(view);
    if (it != table.end() && !it->second.rotation && !it->second.transition)
        table.erase(it);
}

} // namespace

void Animation::animate(double duration, const std::function<void()>& changes, Completion completion)
{
    animate(duration, 0, changes, std::move(completion));
}

void Animation::animate(double duration, double delay, const std::function<void()>& changes, Completion completion)
{
    if (changes)
        changes();
    if (!completion)
        return;
    const double total = (duration > 0 ? duration : 0) + (delay > 0 ? delay : 0);
    core::MainLoop::main().after(total, [completion = std::move(completion)] { completion(true); });
}

void Animation::startRotation(const std::shared_ptr<View>& view, double secondsPerTurn)
{
    if (!view || !(secondsPerTurn > 0))
        return;
    entry(view).rotation = secondsPerTurn;
}

void Animation::stopRotation(const View* view)
{
    if (auto* m = find(view)) {
        m->rotation.reset();
        dropIfEmpty(view);
    }
}

std::optional<double> Animation::rotationPeriod(const View* view)
{
    auto* m = find(view);
    return m ? m->rotation : std::nullopt;
}

void Animation::addTransition(const std::shared_ptr<View>& view, const Transition& transition)
{
    if (!view)
        return;
    auto& m = entry(view);
    m.transition = transition;
    // Ids are global, so a dropped and re-made entry never matches an old timer.
    static std::uint64_t lastId = 0;
    const std::uint64_t id = ++lastId;
    m.transitionId = id;
    if (!transition.removedOnCompletion)
        return;
    const View* key = view.get();
    std::weak_ptr<View> weak = view;
    core::MainLoop::main().after(transition.playTime(), [key, weak, id] {
        if (weak.expired())
            return;
        auto* entry = find(key);
        if (!entry || entry->transitionId != id)
            return;
        entry->transition.reset();
        dropIfEmpty(key);
    });
}

std::optional<Transition> Animation::transition(const View* view)
{
    auto* m = find(view);
    return m ? m->transition : std::nullopt;
}

void Animation::removeAllAnimations(const View* view)
{
    if (auto* m = find(view)) {
        m->rotation.reset();
        m->transition.reset();
        m->transitionId = 0;
        dropIfEmpty(view);
    }
}

} // namespace ui
