/*
 * Pushes, pops, presents and dismisses view controllers with a transition added to the view
 * involved, and remembers per controller the transition type, subtype and timing. The calls that
 * take explicit values store them under the calling controller, and the calls without values read
 * them back. This lets a screen presented with a transition be dismissed with the same one. Stored
 * values live in a map keyed by controller address that only the main thread may touch, each entry
 * tied weakly to its controller. Each call fixes its own duration.
 */
#include "viewcontroller/shell/CustomAnimation.h"

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Transition.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <map>

namespace {

struct Stored {
    // Tells when the controller is gone, so its entry can be swept.
    std::weak_ptr<const ui::Responder> owner;
    std::string type;
    std::string subType;
    std::optional<ui::TimingFunction> timing;
};

// Values kept per controller; entries of controllers that are gone are
// dropped on the next access, so a new controller at a reused address starts empty.
std::map<const ui::ViewController*, Stored>& table()
{
    SK_ASSERT_MAIN_THREAD();
    static std::map<const ui::ViewController*, Stored> values;
    // The sweep runs on every access, so each call costs one pass over all entries.
    for (auto it = values.begin(); it != values.end();)
        it = it->second.owner.expired() ? values.erase(it) : std::next(it);
    return values;
}

Stored& storedFor(const ui::ViewController& controller)
{
    auto& values = table();
    // operator[] inserts an empty entry when none exists. The default weak pointer of a new entry
    // is expired, so the owner is recorded right away.
    auto& entry = values[&controller];
    if (entry.owner.expired())
        entry.owner = controller.weak_from_this();
    return entry;
}

Stored lookup(const ui::ViewController& controller)
{
    auto& values = table();
    auto it = values.find(&controller);
    // A controller with nothing stored gets an empty type and subtype and no timing, which
    // makeTransition turns into ease-in-ease-out.
    return it == values.end() ? Stored {} : it->second;
}

ui::Transition makeTransition(const std::string& type, const std::string& subType,
    std::optional<ui::TimingFunction> timing, double duration)
{
    ui::Transition transition;
    transition.type = type;
    transition.subtype = subType;
    transition.duration = duration;
    transition.timing = timing.value_or(ui::TimingFunction::EaseInEaseOut);
    return transition;
}

void store(const ui::ViewController& controller, const std::string& type, const std::string& subType,
    std::optional<ui::TimingFunction> timing)
{
    auto& entry = storedFor(controller);
    entry.type = type;
    entry.subType = subType;
    entry.timing = timing;
}

void pushWith(ui::ViewController& controller, const std::shared_ptr<ui::ViewController>& screen, const ui::Transition& transition)
{
    auto navigation = controller.navigationController();
    // Without a navigation container, or with no screen, the call only logs a warning and nothing
    // is pushed.
    if (!navigation || !screen) {
        SK_LOG_WARN("push with a transition outside a navigation container");
        return;
    }
    // The transition goes on the container's view and the push itself is unanimated, so only the
    // transition is seen.
    ui::Animation::addTransition(navigation->view(), transition);
    navigation->pushViewController(screen, false);
}

void popWith(ui::ViewController& controller, const ui::Transition& transition)
{
    auto navigation = controller.navigationController();
    if (!navigation) {
        SK_LOG_WARN("pop with a transition outside a navigation container");
        return;
    }
    ui::Animation::addTransition(navigation->view(), transition);
    navigation->popViewController(false);
}

} // namespace

std::string typeAnimation(const ui::ViewController& controller) { return lookup(controller).type; }
void setTypeAnimation(const ui::ViewController& controller, const std::string& type) { storedFor(controller).type = type; }
std::string subTypeAnimation(const ui::ViewController& controller) { return lookup(controller).subType; }
void setSubTypeAnimation(const ui::ViewController& controller, const std::string& subType) { storedFor(controller).subType = subType; }
std::optional<ui::TimingFunction> mediaTimimgFunction(const ui::ViewController& controller) { return lookup(controller).timing; }
void setMediaTimimgFunction(const ui::ViewController& controller, std::optional<ui::TimingFunction> timing)
{
    storedFor(controller).timing = timing;
}

void presentNavVCAnimation(ui::ViewController& controller, const std::shared_ptr<ui::ViewController>& screen,
    const std::string& type, const std::string& subType, std::optional<ui::TimingFunction> mediaTFun)
{
    store(controller, type, subType, mediaTFun);
    // Explicit pushes take 0.4 seconds; pushes that reuse stored values take 0.2.
    pushWith(controller, screen, makeTransition(type, subType, mediaTFun, 0.4));
}

void presentNavVCAnimation(ui::ViewController& controller, const std::shared_ptr<ui::ViewController>& screen)
{
    const auto stored = lookup(controller);
    pushWith(controller, screen, makeTransition(stored.type, stored.subType, stored.timing, 0.2));
}

void dismissNavVCAnimation(ui::ViewController& controller, const std::string& type, const std::string& subType,
    std::optional<ui::TimingFunction> mediaTFun)
{
    // Unlike the present calls, the explicit dismiss does not store its values.
    popWith(controller, makeTransition(type, subType, mediaTFun, 0.5));
}

void dismissNavVCAnimation(ui::ViewController& controller)
{
    const auto stored = lookup(controller);
    popWith(controller, makeTransition(stored.type, stored.subType, stored.timing, 0.5));
}

void presentVCAnimation(ui::ViewController& controller, const std::shared_ptr<ui::ViewController>& screen,
    const std::string& type, const std::string& subType, std::optional<ui::TimingFunction> mediaTFun)
{
    store(controller, type, subType, mediaTFun);
    auto view = controller.view();
    // Animations still on the view are removed first, so the new transition does not stack on
    // them.
    ui::Animation::removeAllAnimations(view.get());
    auto transition = makeTransition(type, subType, mediaTFun, 0.5);
    // The transition runs at half speed on top of its 0.5-second duration and is removed from the
    // view once it completes.
    transition.speed = 0.5;
    transition.removedOnCompletion = true;
    ui::Animation::addTransition(view, transition);
    controller.presentViewController(screen, false, [] {});
}

void dismissVCAnimation(ui::ViewController& controller)
{
    const auto stored = lookup(controller);
    // The values come from what presentVCAnimation stored for this same controller, so call this
    // on the presenter. With nothing stored, a 0.3-second ease-in-ease-out transition with an
    // empty type is used.
    ui::Animation::addTransition(controller.view(), makeTransition(stored.type, stored.subType, stored.timing, 0.3));
    controller.dismissViewController(false);
}
