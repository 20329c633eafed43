// The desktop's mouse, wheel and keyboard, sent through the X server, reach
// the views as a finger and the phone's keyboard would.
#include "DesktopFixture.h"

#include "platform/desktop/PointerInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

#include "support/ReturnCounter.h"

#include <X11/keysym.h>

namespace {

using namespace ui;

class DesktopInputTest : public test::DesktopFixture {};

TEST_F(DesktopInputTest, AClickTapsAButtonAndADragScrollsAndFlingsAList)
{
    auto ok = Button::create(ButtonType::Custom, { 100, 40, 120, 44 });
    ok->setTitle("确定");
    ok->setBackgroundColor(Color::rgb(200, 200, 200));
    window->addSubview(ok);
    int taps = 0;
    ok->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    auto list = ScrollView::create({ 0, 100, 320, 468 });
    list->setContentSize({ 320, 5000 });
    window->addSubview(list);
    show();

    click({ 160, 62 });
    EXPECT_EQ(taps, 1);

    // A finger's drag: down, up the screen a frame at a time, up again.
    pointerTo({ 160, 500 });
    button(1, true);
    settle();
    for (int i = 1; i <= 10; ++i) {
        advance(1.0 / 60);
        pointerTo({ 160, 500 - 30.0 * i });
        settle();
    }
    EXPECT_GT(list->contentOffset().y, 250);
    button(1, false);
    settle();
    // Let go while moving: the list flies on and slows down.
    EXPECT_TRUE(list->isDecelerating());
    const double released = list->contentOffset().y;
    advance(0.5);
    EXPECT_GT(list->contentOffset().y, released + 100);
}

TEST_F(DesktopInputTest, TheWheelScrollsTheListUnderThePointer)
{
    auto list = ScrollView::create({ 0, 0, 320, 568 });
    list->setContentSize({ 320, 3000 });
    window->addSubview(list);
    show();
    pointerTo({ 160, 300 });
    settle();
    for (int notch = 0; notch < 3; ++notch) {
        button(5, true); // the wheel turned towards the user
        button(5, false);
    }
    ASSERT_TRUE(pumpUntil([&] { return list->contentOffset().y >= 3 * desktop::PointerInput::kWheelStep; }, 60));
    button(4, true);
    button(4, false);
    ASSERT_TRUE(pumpUntil([&] { return list->contentOffset().y == 2 * desktop::PointerInput::kWheelStep; }, 60));
}

TEST_F(DesktopInputTest, KeysAndTheInputMethodTypeIntoTheFieldBeingEdited)
{
    auto field = TextField::create({ 20, 100, 280, 36 });
    field->setPlaceholder("搜索节目");
    window->addSubview(field);
    auto counter = std::make_shared<test::ReturnCounter>();
    field->setDelegate(counter);
    show();

    // Before the field is tapped the keys go nowhere.
    key(XK_a);
    EXPECT_EQ(field->text(), "");

    click({ 160, 118 });
    ASSERT_TRUE(field->isEditing());
    key(XK_a);
    // What an input method commits after the user picked the characters.
    g_signal_emit_by_name(shown->inputMethod(), "commit", "新闻联播");
    settle();
    EXPECT_EQ(field->text(), "a新闻联播");
    key(XK_BackSpace);
    EXPECT_EQ(field->text(), "a新闻联");
    key(XK_Return);
    EXPECT_EQ(counter->returns, 1);

    // Text that is not UTF-8 is not typed.
    g_signal_emit_by_name(shown->inputMethod(), "commit", "\xff\xfe");
    EXPECT_EQ(field->text(), "a新闻联");

    // The arrow keys, Home and End move the caret, and typing goes there.
    key(XK_Left);
    key(XK_b);
    EXPECT_EQ(field->text(), "a新闻b联");
    key(XK_Home);
    key(XK_c);
    key(XK_End);
    key(XK_Right);
    key(XK_d);
    EXPECT_EQ(field->text(), "ca新闻b联d");
}

} // namespace
