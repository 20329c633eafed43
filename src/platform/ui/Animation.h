#pragma once

#include "platform/ui/Transition.h"

#include <functional>
#include <memory>
#include <optional>

namespace ui {

class View;

// View animations. This system runs headless: property changes made in an
// animation block (frame, alpha, transform, hidden...) take their end values
// at once, and the completion runs when the duration has passed on the clock
// (core::Clock), so a test advances a manual clock past it. Running effects
// (a spinner's endless turn, a layer transition) are kept as markers that
// tests, dumps and snapshots can read.
class Animation {
public:
    // The duration of a view animation when none is given.
    static constexpr double kDefaultDuration = 0.2;

    using Completion = std::function<void(bool finished)>;

    // `changes` runs at once; `completion` (true: finished) runs after
    // delay + duration, on a later turn of the main loop even for zero.
    static void animate(double duration, const std::function<void()>& changes, Completion completion = {});
    static void animate(double duration, double delay, const std::function<void()>& changes, Completion completion);

    // A steady endless turn, one turn per `secondsPerTurn` (a spinner).
    // Starting again replaces the speed; the view's transform is untouched.
    static void startRotation(const std::shared_ptr<View>& view, double secondsPerTurn);
    static void stopRotation(const View* view);
    static bool isRotating(const View* view) { return rotationPeriod(view).has_value(); }
    // Seconds per turn while the view turns.
    static std::optional<double> rotationPeriod(const View* view);

    // A layer transition on `view`: the effect plays for its play time (then
    // is dropped, unless it stays on completion).
    static void addTransition(const std::shared_ptr<View>& view, const Transition& transition);
    static std::optional<Transition> transition(const View* view);
    // Drops the view's running transition and rotation.
    static void removeAllAnimations(const View* view);
};

} // namespace ui
