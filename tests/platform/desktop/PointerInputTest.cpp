/*
 * Drives desktop::PointerInput against a window holding a vertical list, with a horizontal strip
 * nested near the list's top. A wheel delta goes to the innermost scroll view under the point that
 * can still move in that direction, clamped to its content range, and scroll() answers whether
 * anything moved. Press, move and release reach controls as a single touch. cancel() ends that
 * touch, so a later release is ignored.
 */
#include "platform/desktop/PointerInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ui;

class PointerInputTest : public test::CoreFixture {
protected:
    // The list fills the window and has 2000 points of content, so its vertical offset runs from 0
    // to 2000 - 568 = 1432. The strip sits at list y 100..200 and scrolls sideways from 0 to 1000
    // - 320 = 680. Neither view can move on its other axis, because its content there is the size
    // of its frame.
    void SetUp() override
    {
        test::CoreFixture::SetUp();
        window = Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
        // A long list with a sideways strip of pictures near its top.
        list = ScrollView::create({ 0, 0, 320, 568 });
        list->setContentSize({ 320, 2000 });
        window->addSubview(list);
        strip = ScrollView::create({ 0, 100, 320, 100 });
        strip->setContentSize({ 1000, 100 });
        list->addSubview(strip);
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> list;
    std::shared_ptr<ScrollView> strip;
};

TEST_F(PointerInputTest, TheWheelScrollsTheInnermostListThatCanMoveThatWayWithinItsRange)
{
    desktop::PointerInput pointer(window);
    // Each case feeds one wheel step and gives the offsets both views must have afterwards. The
    // cases run in order, each starting from the previous one's offsets.
    struct Case {
        const char* name;
        Point at;
        Point delta;
        bool moves;
        Point list;
        Point strip;
    };
    // Down 96 over the strip passes to the list, from 0 to 96, since the strip can't move
    // vertically. 5000 down clamps at 1432, where the strip is scrolled out of view, so (160, 400)
    // is over the list alone.
    const std::vector<Case> cases {
        { "down over the list", { 160, 400 }, { 0, 48 }, true, { 0, 48 }, { 0, 0 } },
        { "up past the top stops at it", { 160, 400 }, { 0, -480 }, true, { 0, 0 }, { 0, 0 } },
        { "up at the top: nothing moves", { 160, 400 }, { 0, -48 }, false, { 0, 0 }, { 0, 0 } },
        { "sideways over the strip", { 160, 150 }, { 48, 0 }, true, { 0, 0 }, { 48, 0 } },
        { "down over the strip scrolls the list", { 160, 150 }, { 0, 96 }, true, { 0, 96 }, { 48, 0 } },
        { "down past the end stops at it", { 160, 400 }, { 0, 5000 }, true, { 0, 1432 }, { 48, 0 } },
        { "sideways over the list: nothing can", { 160, 400 }, { 48, 0 }, false, { 0, 1432 }, { 48, 0 } },
        { "outside the window", { 500, 900 }, { 0, -48 }, false, { 0, 1432 }, { 48, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointer.scroll(c.at, c.delta), c.moves);
        EXPECT_EQ(list->contentOffset(), c.list);
        EXPECT_EQ(strip->contentOffset(), c.strip);
    }
    // With scrolling disabled, the list refuses even a direction it could otherwise move, up from
    // 1432.
    list->setScrollEnabled(false);
    EXPECT_FALSE(pointer.scroll({ 160, 400 }, { 0, -48 }));
}

TEST_F(PointerInputTest, TheButtonIsAFingerWhoseLostReleaseCancelsTheTouch)
{
    // The button covers x 100..200 and y 300..344, so (150, 320) and (152, 321) both lie inside
    // it.
    auto button = Button::create(ButtonType::Custom, { 100, 300, 100, 44 });
    window->addSubview(button);
    int taps = 0;
    button->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    desktop::PointerInput pointer(window);

    pointer.move({ 150, 320 }); // hovering is nothing
    EXPECT_FALSE(window->hasOpenTouch());
    // Press, a small move inside and release make one touch that ends inside, so one TouchUpInside
    // is counted, read after advance(0).
    pointer.press({ 150, 320 });
    pointer.move({ 152, 321 });
    pointer.release({ 152, 321 });
    advance(0);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(pointer.isPressed());

    pointer.press({ 150, 320 });
    EXPECT_TRUE(window->hasOpenTouch());
    // cancel() ends the open touch without a tap, and the release after it has no press to end.
    pointer.cancel();
    pointer.release({ 150, 320 }); // the release that comes late is ignored
    advance(0);
    EXPECT_FALSE(window->hasOpenTouch());
    EXPECT_EQ(taps, 1);
}

} // namespace
