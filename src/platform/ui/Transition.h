#pragma once

#include "platform/ui/TimingFunction.h"

#include <string>

namespace ui {

// A layer transition: the next change of a view's content (a push, a pop, a
// swapped subview) is shown with this effect. Type and subtype are texts so a
// caller can keep them as it got them; the usual ones are the constants below.
struct Transition {
    static constexpr const char* kFade = "fade";
    static constexpr const char* kMoveIn = "moveIn";
    static constexpr const char* kPush = "push";
    static constexpr const char* kReveal = "reveal";

    static constexpr const char* kFromLeft = "fromLeft";
    static constexpr const char* kFromRight = "fromRight";
    static constexpr const char* kFromTop = "fromTop";
    static constexpr const char* kFromBottom = "fromBottom";

    std::string type { kFade };
    std::string subtype;               // empty: none
    double duration { 0.25 };          // seconds, at speed 1
    TimingFunction timing { TimingFunction::Default };
    double speed { 1 };                // 0.5 plays it at half speed (twice as long)
    bool removedOnCompletion { true };

    // Clock seconds the effect takes to play out.
    double playTime() const { return speed > 0 ? duration / speed : duration; }
};

} // namespace ui
