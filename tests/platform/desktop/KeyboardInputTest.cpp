/*
 * Drives desktop::KeyboardInput, which routes committed text and editing keys to the window's text
 * field that is first responder. Each call answers whether it used the input: false when no field
 * is editing, so the caller can pass the key on. The test traces the field's text and caret
 * through typing, deletion and caret moves over multi-byte characters.
 */
#include "platform/desktop/KeyboardInput.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"
#include "support/ReturnCounter.h"

#include <gtest/gtest.h>

namespace {

using namespace ui;

class KeyboardInputTest : public test::CoreFixture {};

TEST_F(KeyboardInputTest, TypingReachesOnlyTheFieldBeingEdited)
{
    auto window = Window::create({ 0, 0, 320, 568 });
    window->makeKeyAndVisible();
    auto field = TextField::create({ 10, 80, 300, 30 });
    window->addSubview(field);
    // The counter is the field's delegate and counts the Return key reports the field passes on.
    auto counter = std::make_shared<test::ReturnCounter>();
    field->setDelegate(counter);
    // KeyboardInput is given only the window; the editing field is found through it.
    desktop::KeyboardInput keyboard(window);

    // Nobody edits: the keys are not the keyboard's.
    EXPECT_FALSE(keyboard.isEditing());
    // With no first responder, text and keys are refused, editingRect() is empty and the field's
    // text is untouched.
    EXPECT_FALSE(keyboard.commit("新闻"));
    EXPECT_FALSE(keyboard.press(desktop::KeyboardInput::Key::Return));
    EXPECT_FALSE(keyboard.editingRect());
    EXPECT_EQ(field->text(), "");

    ASSERT_TRUE(field->becomeFirstResponder());
    // The editing rectangle is the field's frame. The field is a direct subview of a window at the
    // origin, so both coordinate spaces agree.
    EXPECT_EQ(keyboard.editingRect(), Rect(10, 80, 300, 30));
    EXPECT_TRUE(keyboard.commit("新闻"));
    EXPECT_TRUE(keyboard.commit("联播x"));
    // Backspace removes the trailing x, leaving the two commits joined.
    EXPECT_TRUE(keyboard.press(desktop::KeyboardInput::Key::Backspace));
    EXPECT_EQ(field->text(), "新闻联播");
    EXPECT_TRUE(keyboard.press(desktop::KeyboardInput::Key::Return));
    // Return reaches the delegate once and adds nothing to the text, as the check after resigning
    // shows.
    EXPECT_EQ(counter->returns, 1);

    // After resigning, input is refused again and the text keeps its value.
    field->resignFirstResponder();
    EXPECT_FALSE(keyboard.commit("体育"));
    EXPECT_FALSE(keyboard.press(desktop::KeyboardInput::Key::Left));
    EXPECT_EQ(field->text(), "新闻联播");

    // The caret keys move where typing goes.
    ASSERT_TRUE(field->becomeFirstResponder());
    // The caret starts at the end, so Left puts it before 播 and x goes there. Home and 《 give
    // 《新闻联x播 with the caret after 《. Right steps over 新, and Backspace deletes it as one
    // character. End and 》 finish at 《闻联x播》.
    EXPECT_TRUE(keyboard.press(desktop::KeyboardInput::Key::Left));
    EXPECT_TRUE(keyboard.commit("x"));
    EXPECT_EQ(field->text(), "新闻联x播");
    EXPECT_TRUE(keyboard.press(desktop::KeyboardInput::Key::Home));
    EXPECT_TRUE(keyboard.commit("《"));
    EXPECT_TRUE(keyboard.press(desktop::KeyboardInput::Key::Right));
    EXPECT_TRUE(keyboard.press(desktop::KeyboardInput::Key::Backspace));
    EXPECT_TRUE(keyboard.press(desktop::KeyboardInput::Key::End));
    EXPECT_TRUE(keyboard.commit("》"));
    EXPECT_EQ(field->text(), "《闻联x播》");
}

} // namespace
