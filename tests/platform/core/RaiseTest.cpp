/*
 * Tests core::raise: an event that was set is called with forwarded arguments, move-only ones
 * included, one left empty is skipped, and a call that destroys the object holding the event still
 * completes.
 */
#include "platform/core/Raise.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct RaisedEvents {
    std::function<void(std::unique_ptr<std::string>, int)> arrived;
    std::function<void()> ended;
};

TEST(RaiseTest, AnEventSetIsCalledWithItsArgumentsEvenWhenItEndsItsPartAndOneNobodySetIsNot)
{
    std::vector<std::string> heard;
    // The designated initializer leaves ended empty, so raising it must do nothing.
    RaisedEvents events { .arrived = [&](std::unique_ptr<std::string> text, int count) {
        heard.push_back(*text + " " + std::to_string(count));
    } };
    // A unique_ptr argument shows arguments are forwarded, not copied.
    core::raise(events.arrived, std::make_unique<std::string>("list"), 3);
    core::raise(events.ended);
    EXPECT_EQ(heard, std::vector<std::string> { "list 3" });

    // An event whose call ends the part that holds it.
    auto part = std::make_unique<RaisedEvents>();
    part->ended = [&part, &heard, text = std::string("ended")] {
        // Resetting part destroys the std::function being run; the test expects its captured text
        // to be usable afterwards.
        part.reset();
        heard.push_back(text);
    };
    core::raise(part->ended);
    EXPECT_EQ(heard, (std::vector<std::string> { "list 3", "ended" }));
}

} // namespace
