/*
 * Tests the stock controls by driving a 320 x 568 window with synthetic touches and checking which
 * events fire. The checks cover button event routing and highlight tracking, per-state title,
 * colour and image fallback, and button layout. They also cover switch toggling, slider thumb
 * dragging, page-control paging by tapping either side, and activity indicator visibility. Each
 * test builds its controls fresh on the fixture's window.
 */
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"
#include "support/Create.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ui;

class ControlsTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = Window::create({ 0, 0, 320, 568 });
    }
    // Began and Ended go to one point with no clock advance between them, so no movement is ever
    // reported.
    void tap(Point p)
    {
        window->sendTouch(TouchPhase::Began, p);
        window->sendTouch(TouchPhase::Ended, p);
    }
    std::shared_ptr<Window> window;
};

TEST_F(ControlsTest, ButtonFiresTouchUpInsideOnlyWhenTheTouchEndsInside)
{
    auto button = Button::create(ButtonType::Custom, { 10, 10, 100, 40 });
    window->addSubview(button);
    std::vector<std::string> events;
    button->onTouchDown([&](Control&) { events.push_back("down"); });
    button->onTouchUpInside([&](Control&) { events.push_back("up-inside"); });
    button->addTarget(ControlEvent::TouchUpOutside, [&](Control&) { events.push_back("up-outside"); });

    // Highlight tracks whether the touch is inside the frame (x 10..110). Moving to x 200 clears
    // it, coming back to x 30 sets it again, and only the end point decides between up-inside and
    // up-outside.
    window->sendTouch(TouchPhase::Began, { 20, 20 });
    EXPECT_TRUE(button->isHighlighted());
    window->sendTouch(TouchPhase::Moved, { 200, 20 });
    EXPECT_FALSE(button->isHighlighted());
    window->sendTouch(TouchPhase::Moved, { 30, 20 });
    EXPECT_TRUE(button->isHighlighted());
    window->sendTouch(TouchPhase::Ended, { 30, 20 });
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(events, (std::vector<std::string> { "down", "up-inside" }));

    events.clear();
    window->sendTouch(TouchPhase::Began, { 20, 20 });
    // Ending at y 200, below the frame's 10..50, fires up-outside instead of up-inside.
    window->sendTouch(TouchPhase::Ended, { 20, 200 });
    EXPECT_EQ(events, (std::vector<std::string> { "down", "up-outside" }));

    events.clear();
    window->sendTouch(TouchPhase::Began, { 20, 20 });
    // A cancelled touch fires neither up event but still clears the highlight.
    window->sendTouch(TouchPhase::Cancelled, { 20, 20 });
    EXPECT_EQ(events, (std::vector<std::string> { "down" }));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ControlsTest, DisabledButtonFiresNothingAndPassesTheTouchUp)
{
    // A plain view under the button that counts touchesBegan, to see where a disabled button's
    // touch goes.
    struct Catcher : View {
        int began { 0 };
        void touchesBegan(const Touches&, const Event&) override { ++began; }
    };
    auto holder = test::create<Catcher>();
    holder->setFrame({ 0, 0, 320, 200 });
    window->addSubview(holder);
    auto button = Button::create(ButtonType::Custom, { 10, 10, 100, 40 });
    holder->addSubview(button);
    int fired = 0;
    button->onTouchUpInside([&](Control&) { ++fired; });
    button->setEnabled(false);
    // While disabled, the tap reaches the holder (began becomes 1) and the button fires nothing.
    // Once enabled, the button takes the touch and the holder's count stays at 1.
    tap({ 20, 20 });
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(holder->began, 1);
    button->setEnabled(true);
    tap({ 20, 20 });
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(holder->began, 1);
}

TEST_F(ControlsTest, ButtonValuesFallBackByState)
{
    auto button = Button::create();
    auto normal = Image::filled(10, 10, Color::red());
    auto pressed = Image::filled(10, 10, Color::blue());
    // Highlighted gets no title of its own, so it falls back to the normal title "管理", and
    // titleForState(Highlighted) reports no value.
    button->setTitle("管理");
    button->setTitle("完成", ControlState::Selected);
    button->setTitleColor(Color::rgb(54, 54, 54));
    button->setTitleColor(Color::rgb(75, 177, 255), ControlState::Highlighted);
    button->setBackgroundImage(normal);
    button->setBackgroundImage(pressed, ControlState::Highlighted);

    EXPECT_EQ(button->currentTitle(), "管理");
    EXPECT_EQ(button->titleLabel()->text(), "管理");
    EXPECT_EQ(button->currentBackgroundImage(), normal);
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitleColor(), Color::rgb(75, 177, 255));
    EXPECT_EQ(button->titleLabel()->textColor(), Color::rgb(75, 177, 255));
    EXPECT_EQ(button->currentBackgroundImage(), pressed);
    EXPECT_EQ(button->currentTitle(), "管理");
    button->setHighlighted(false);
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "完成");
    EXPECT_EQ(button->currentTitleColor(), Color::rgb(54, 54, 54));
    // Selected and Disabled combine in state(); with no disabled title set, the selected title
    // still shows.
    button->setEnabled(false);
    EXPECT_EQ(button->state(), ControlState::Selected | ControlState::Disabled);
    EXPECT_EQ(button->currentTitle(), "完成");
    EXPECT_FALSE(button->titleForState(ControlState::Highlighted));
}

TEST_F(ControlsTest, ButtonLaysOutImageAndTitleByAlignmentAndKeepsSubviewsInside)
{
    auto button = Button::create(ButtonType::Custom, { 0, 0, 200, 50 });
    button->setImage(Image::filled(20, 20, Color::red()));
    button->setTitle("OK");
    button->layoutIfNeeded();
    const Rect image = button->imageView()->frame();
    const Rect title = button->titleLabel()->frame();
    // A 20-wide image and the title sit end to end and are centred as a pair: the gap left of the
    // image equals the gap right of the title.
    EXPECT_NEAR(image.maxX(), title.minX(), 1e-9);
    EXPECT_NEAR(image.minX() - 0, 200 - title.maxX(), 1e-6); // centred as a pair
    EXPECT_NEAR(image.midY(), 25, 1e-9);

    button->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    // Left alignment plus a 10-point inset in the second place puts the image at x 10.
    button->setContentEdgeInsets({ 0, 10, 0, 0 });
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame().x(), 10);

    // A view added inside the button does not take the tap from it.
    auto badge = Label::create({ 150, 0, 50, 50 });
    button->addSubview(badge);
    window->addSubview(button);
    int fired = 0;
    button->onTouchUpInside([&](Control&) { ++fired; });
    // x 170 lies inside the badge (x 150..200), yet the button's handler fires.
    tap({ 170, 20 });
    EXPECT_EQ(fired, 1);
}

TEST_F(ControlsTest, SwitchTogglesOnTapOnly)
{
    auto toggle = Switch::create({ 10, 10, 100, 100 });
    // The 100 x 100 frame asked for is replaced by the switch's fixed kSize.
    EXPECT_EQ(toggle->frame().size, Switch::kSize);
    window->addSubview(toggle);
    std::vector<bool> values;
    toggle->addTarget(ControlEvent::ValueChanged, [&](Control& c) { values.push_back(static_cast<Switch&>(c).isOn()); });
    // Setting the value from code sends no ValueChanged; only touches do.
    toggle->setOn(true);
    EXPECT_TRUE(values.empty());
    tap({ 20, 20 });
    tap({ 20, 20 });
    // The two taps give false and then true. This touch ends outside the switch, so it toggles
    // nothing and values keeps two entries.
    window->sendTouch(TouchPhase::Began, { 20, 20 });
    window->sendTouch(TouchPhase::Ended, { 200, 200 });
    EXPECT_EQ(values, (std::vector<bool> { false, true }));
}

TEST_F(ControlsTest, SliderFollowsADragFromTheThumb)
{
    // The track is 228 wide and the thumb 28, leaving 200 points of travel, so value = thumb left
    // edge / 200.
    auto slider = Slider::create({ 0, 100, 228, 31 });
    window->addSubview(slider);
    // Thumb 28 wide: values map onto x 0..200 of the thumb's left edge.
    int changes = 0;
    slider->addTarget(ControlEvent::ValueChanged, [&](Control&) { ++changes; });
    // x 14 is the middle of the thumb at value 0. Moving 50 points to x 64 puts the left edge at
    // 50, and 50 / 200 = 0.25.
    window->sendTouch(TouchPhase::Began, { 14, 115 }); // on the thumb at value 0
    window->sendTouch(TouchPhase::Moved, { 64, 115 });
    EXPECT_NEAR(slider->value(), 0.25, 1e-9);
    window->sendTouch(TouchPhase::Moved, { 114, 115 });
    // x 500 clamps the value to 1. Each of the two moves and the end reports a change: 0.25, 0.5,
    // 1.
    window->sendTouch(TouchPhase::Ended, { 500, 115 });
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(changes, 3);

    // Not continuous: one change, at the end.
    slider->setContinuous(false);
    // Value 0.5 puts the thumb's left edge at 100; the drag of -50 takes it to 50, which is 0.25,
    // reported once on Ended.
    slider->setValue(0.5);
    changes = 0;
    const double thumbX = slider->thumbRect().midX();
    window->sendTouch(TouchPhase::Began, { thumbX, 115 });
    window->sendTouch(TouchPhase::Moved, { thumbX - 20, 115 });
    window->sendTouch(TouchPhase::Moved, { thumbX - 40, 115 });
    EXPECT_EQ(changes, 0);
    window->sendTouch(TouchPhase::Ended, { thumbX - 50, 115 });
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(slider->value(), 0.25, 1e-9);

    // A touch away from the thumb, or on a disabled slider, moves nothing.
    window->sendTouch(TouchPhase::Began, { 220, 115 });
    window->sendTouch(TouchPhase::Ended, { 10, 115 });
    EXPECT_NEAR(slider->value(), 0.25, 1e-9);
    slider->setEnabled(false);
    window->sendTouch(TouchPhase::Began, { slider->thumbRect().midX(), 115 });
    window->sendTouch(TouchPhase::Ended, { 220, 115 });
    EXPECT_NEAR(slider->value(), 0.25, 1e-9);
    // Out-of-range values clamp to the maximum, 1.
    slider->setValue(7);
    EXPECT_EQ(slider->value(), 1);
}

TEST_F(ControlsTest, PageControlDotsPagesAndSinglePage)
{
    auto pages = PageControl::create({ 0, 498, 320, 72 });
    window->addSubview(pages);
    pages->setDotSize(8);
    pages->setDotSpacing(8);
    pages->setNumberOfPages(3);
    // Three 8-point dots with 8 points between them are 3*8 + 2*8 = 40 wide. Centred in 320 they
    // start at (320 - 40) / 2 = 140, the third dot at 140 + 2*16 = 172, and y is (72 - 8) / 2 =
    // 32.
    EXPECT_EQ(pages->sizeForNumberOfPages(3).width, 40);
    EXPECT_EQ(pages->dotRect(0), Rect(140, 32, 8, 8));
    EXPECT_EQ(pages->dotRect(2), Rect(172, 32, 8, 8));
    int changes = 0;
    pages->addTarget(ControlEvent::ValueChanged, [&](Control&) { ++changes; });
    // Each tap right of the middle moves forward one page. The third tap, already on the last
    // page, sends no ValueChanged, so changes stays at 2; the tap at x 10, left of the middle,
    // goes back one page.
    tap({ 300, 530 });
    tap({ 300, 530 });
    tap({ 300, 530 }); // already on the last page
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(changes, 2);
    tap({ 10, 530 });
    EXPECT_EQ(pages->currentPage(), 1);
    // Page 9 clamps to the last page, 2, and cutting the count to one page moves the current page
    // to 0.
    pages->setCurrentPage(9);
    EXPECT_EQ(pages->currentPage(), 2);
    pages->setNumberOfPages(1);
    EXPECT_EQ(pages->currentPage(), 0);
    EXPECT_TRUE(pages->isShowingDots());
    pages->setHidesForSinglePage(true);
    EXPECT_FALSE(pages->isShowingDots());
    // With the dots hidden, a hit at the control's middle falls through to the window.
    EXPECT_EQ(window->hitTest({ 160, 530 }), window);
}

TEST_F(ControlsTest, ActivityIndicatorShowsOnlyWhileAnimating)
{
    // The Gray style has a fixed 20 x 20 size and gray colour, and is hidden except while
    // animating. Turning hidesWhenStopped off shows the spinner even while stopped.
    auto spinner = ActivityIndicator::create(ActivityIndicatorStyle::Gray);
    EXPECT_EQ(spinner->frame().size, Size(20, 20));
    EXPECT_EQ(spinner->color(), Color::gray());
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isHidden());
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_EQ(ActivityIndicator::create(ActivityIndicatorStyle::White)->color(), Color::white());
}

} // namespace
