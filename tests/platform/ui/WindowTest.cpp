/*
 * Checks that screen metrics follow the device profile in core::Config, and that a window tracks
 * key status and its root content view.
 */
#include "platform/core/Config.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace ui;

class WindowTest : public test::CoreFixture {};

TEST_F(WindowTest, ScreenComesFromTheDeviceProfile)
{
    EXPECT_EQ(Screen::mainBounds(), Rect(0, 0, 320, 568));
    // The default profile is 320 x 568 at scale 2, so pixels are 640 x 1136.
    EXPECT_EQ(Screen::mainScale(), 2);
    EXPECT_EQ(Screen::mainPixelSize(), Size(640, 1136));
    core::Config config = core::Config::current();
    config.screenWidth = 375;
    config.screenHeight = 667;
    config.screenScale = 3;
    core::Config::set(config);
    // 375 * 3 = 1125 and 667 * 3 = 2001.
    EXPECT_EQ(Screen::mainPixelSize(), Size(1125, 2001));
    // A window created without a frame takes the screen bounds.
    EXPECT_EQ(Window::create()->frame(), Rect(0, 0, 375, 667));
    config.screenScale = 0; // nonsense in a profile: treated as 1
    core::Config::set(config);
    EXPECT_EQ(Screen::mainScale(), 1);
    // Restores the profile so later tests see the defaults.
    core::Config::reload();
}

TEST_F(WindowTest, KeyWindowAndRootContent)
{
    auto window = Window::create({ 0, 0, 320, 568 });
    EXPECT_FALSE(window->isKeyWindow());
    window->makeKeyAndVisible();
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(Window::keyWindow(), window);

    auto overlay = View::create({ 0, 0, 10, 10 });
    window->addSubview(overlay);
    auto first = View::create();
    window->setRootContentView(first);
    EXPECT_EQ(window->subviews().front(), first); // at the back, under views added straight onto the window
    EXPECT_EQ(first->frame(), window->bounds());
    window->setFrame({ 0, 0, 320, 480 });
    EXPECT_EQ(first->frame(), Rect(0, 0, 320, 480));

    auto second = View::create();
    window->setRootContentView(second);
    // Replacing the root detaches the old one, leaving overlay and second.
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(window->rootContentView(), second);
    EXPECT_EQ(window->subviews().size(), 2u);

    window.reset();
    // Destroying the window clears the key window rather than keeping it alive.
    EXPECT_EQ(Window::keyWindow(), nullptr);
}

} // namespace
