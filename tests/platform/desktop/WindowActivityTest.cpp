#include "platform/desktop/WindowActivity.h"

#include "platform/core/Application.h"
#include "platform/core/NotificationCenter.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using core::Application;

class WindowActivityTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        for (const char* name : { core::kAppWillResignActive, core::kAppDidEnterBackground,
                 core::kAppWillEnterForeground, core::kAppDidBecomeActive, core::kAppWillTerminate }) {
            core::NotificationCenter::defaultCenter().addObserver(this, name,
                [this](const core::Notification& n) { notices.push_back(shortName(n.name)); });
        }
    }
    void TearDown() override
    {
        core::NotificationCenter::defaultCenter().removeObserver(this);
        Application::sharedInstance().setState(Application::State::Active);
        CoreFixture::TearDown();
    }

    static std::string shortName(const std::string& name)
    {
        if (name == core::kAppWillResignActive)
            return "resign";
        if (name == core::kAppDidEnterBackground)
            return "background";
        if (name == core::kAppWillEnterForeground)
            return "foreground";
        if (name == core::kAppDidBecomeActive)
            return "active";
        return "terminate";
    }

    std::vector<std::string> notices;
};

// What the window does, one letter a step: f/u its focus comes and goes,
// i/r it is minimised and restored, c its run ends; '.' ends a burst of
// window events (they have all been handled).
void act(desktop::WindowActivity& activity, char step)
{
    switch (step) {
    case 'f': activity.windowFocused(true); break;
    case 'u': activity.windowFocused(false); break;
    case 'i': activity.windowIconified(true); break;
    case 'r': activity.windowIconified(false); break;
    case 'c': activity.windowClosed(); break;
    case '.': activity.eventsHandled(); break;
    default: FAIL() << step;
    }
}

TEST_F(WindowActivityTest, TheWindowsFocusAndMinimisingPostThePhonesNoticesInItsOrder)
{
    struct Case {
        const char* steps;
        std::vector<std::string> notices;
        Application::State state;
    };
    const Case cases[] = {
        // Losing the focus, then minimised; restored, then focused.
        { "u.i.", { "resign", "background" }, Application::State::Background },
        { "u.i.r.f.", { "resign", "background", "foreground", "active" }, Application::State::Active },
        // Restored without the focus: in the foreground, not yet active.
        { "u.i.r.", { "resign", "background", "foreground" }, Application::State::Inactive },
        // Minimised before the focus went: the steps between are posted all the same.
        { "i", { "resign", "background" }, Application::State::Background },
        { "ir", { "resign", "background", "foreground", "active" }, Application::State::Active },
        // The focus coming and going while minimised changes nothing.
        { "i.u.f.u.", { "resign", "background" }, Application::State::Background },
        // Focus alone: resigning and becoming active, no background.
        { "u.f.u.f.", { "resign", "active", "resign", "active" }, Application::State::Active },
        // A focus lost counts once its burst is handled, and only when it
        // did not come back in it: restored under the pointer, the window
        // has the pointer's focus, loses it and gets the real one at once.
        { "u", {}, Application::State::Active },
        { "u.", { "resign" }, Application::State::Inactive },
        { "uf.", {}, Application::State::Active },
        { "u.i.rf.uf.", { "resign", "background", "foreground", "active" }, Application::State::Active },
        { "ufu.", { "resign" }, Application::State::Inactive },
        // A window unmapped loses its focus in the same burst.
        { "ui.", { "resign", "background" }, Application::State::Background },
        // What does not change posts nothing: the application starts active.
        { "ffrr", {}, Application::State::Active },
        // The end: out of sight first, then terminating; nothing afterwards.
        { "c", { "resign", "background", "terminate" }, Application::State::Background },
        { "u.i.c", { "resign", "background", "terminate" }, Application::State::Background },
        { "uc.", { "resign", "background", "terminate" }, Application::State::Background },
        { "cfrc", { "resign", "background", "terminate" }, Application::State::Background },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        Application::sharedInstance().setState(Application::State::Active);
        notices.clear();
        desktop::WindowActivity activity;
        for (const char* step = c.steps; *step; ++step)
            act(activity, *step);
        EXPECT_EQ(notices, c.notices);
        EXPECT_EQ(Application::sharedInstance().state(), c.state);
    }
}

} // namespace
