#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Transition.h"

#include <functional>
#include <memory>
#include <optional>

namespace ui {

class Image;
class View;

// View animations. Property changes made in an animation block (frame,
// bounds, centre, alpha, transform, background colour...) take their end
// values at once, and the completion runs when the duration has passed on the
// clock (core::Clock), so a test advances a manual clock past it. Running
// effects (a spinner's endless turn, a layer transition) are kept as markers
// that tests, dumps and snapshots can read.
//
// Headless that is all: a snapshot shows end states. A window on a desktop
// turns on playsAnimations: then each block also records, for every view of
// the key window whose frame, bounds, centre, alpha, transform or background
// colour it changed, where the view showed before, and presentation() answers
// the in-between value at a clock time (the block's curve is ease-in-ease-out,
// as the phone's); rotations turn with the clock and transitions play from
// the picture the window showed when they were added.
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
    // Drops the view's running transition, rotation and property animations.
    static void removeAllAnimations(const View* view);

    // ---- Playing them out (a desktop window) ----------------------------

    static void setPlaysAnimations(bool plays);
    static bool playsAnimations();

    // What the renderer paints of a view at a clock time.
    struct Presentation {
        Point center;
        Rect bounds;
        AffineTransform transform;
        double alpha { 1 };
        Color backgroundColor;
    };
    // The view's own values, or where its running animations have it at
    // `now` (a rotation turns its transform). An animation whose property was
    // set again since, without one, is over.
    static Presentation presentation(const View& view, double now);
    // Whether a property animation, rotation or transition of the view moves
    // at `now` (a window keeps painting frames while one does).
    static bool isAnimating(const View& view, double now);

    // A transition at a clock time: how far it has played (0 to 1, after its
    // timing curve) and the picture of the view it started from, when the
    // window had one.
    struct TransitionFrame {
        Transition transition;
        double progress { 0 };
        std::shared_ptr<Image> from;
    };
    static std::optional<TransitionFrame> transitionFrame(const View& view, double now);
    // Where a transition finds its starting picture: the desktop window gives
    // what it showed last at the view's place. Main thread.
    static void setTransitionSnapshotSource(std::function<std::shared_ptr<Image>(const View&)> source);
};

} // namespace ui
