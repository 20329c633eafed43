#include "platform/core/NotificationCenter.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using namespace ui;

struct Delegate : TextFieldDelegate {
    bool allowBegin { true };
    bool allowEnd { true };
    bool allowClear { true };
    bool allowReturn { true };
    std::string forbidden; // replacements containing this are refused
    std::vector<std::string> log;
    std::vector<TextRange> ranges;

    bool shouldBeginEditing(TextField&) override { log.push_back("shouldBegin"); return allowBegin; }
    void didBeginEditing(TextField&) override { log.push_back("didBegin"); }
    bool shouldEndEditing(TextField&) override { log.push_back("shouldEnd"); return allowEnd; }
    void didEndEditing(TextField&) override { log.push_back("didEnd"); }
    bool shouldChangeCharacters(TextField&, TextRange range, const std::string& replacement) override
    {
        ranges.push_back(range);
        return forbidden.empty() || replacement.find(forbidden) == std::string::npos;
    }
    bool shouldClear(TextField&) override { log.push_back("shouldClear"); return allowClear; }
    bool shouldReturn(TextField&) override { log.push_back("shouldReturn"); return allowReturn; }
};

class TextFieldTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = Window::create({ 0, 0, 320, 568 });
        field = TextField::create({ 10, 10, 250, 30 });
        window->addSubview(field);
        delegate = std::make_shared<Delegate>();
        field->setDelegate(delegate);
        auto& center = core::NotificationCenter::defaultCenter();
        center.addObserver(this, core::kKeyboardWillChangeFrame, [this](const core::Notification& n) {
            keyboard.push_back("change:" + std::to_string((*n.userInfo)["endFrame"]["y"].get<double>()));
        });
        center.addObserver(this, core::kKeyboardWillHide, [this](const core::Notification&) { keyboard.push_back("hide"); });
    }
    void TearDown() override
    {
        core::NotificationCenter::defaultCenter().removeObserver(this);
        CoreFixture::TearDown();
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<TextField> field;
    std::shared_ptr<Delegate> delegate;
    std::vector<std::string> keyboard;
};

TEST_F(TextFieldTest, TapBeginsEditingAndShowsTheKeyboard)
{
    int began = 0;
    field->addTarget(ControlEvent::EditingDidBegin, [&](Control&) { ++began; });
    window->sendTouch(TouchPhase::Began, { 20, 20 });
    window->sendTouch(TouchPhase::Ended, { 20, 20 });
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(window->firstResponder(), field);
    EXPECT_EQ(delegate->log, (std::vector<std::string> { "shouldBegin", "didBegin" }));
    EXPECT_EQ(began, 1);
    EXPECT_EQ(keyboard, (std::vector<std::string> { "change:352.000000" }));
    EXPECT_EQ(window->keyboardFrame(), Rect(0, 352, 320, 216));

    EXPECT_TRUE(field->resignFirstResponder());
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(keyboard, (std::vector<std::string> { "change:352.000000", "change:568.000000", "hide" }));
    EXPECT_FALSE(window->isKeyboardVisible());
}

TEST_F(TextFieldTest, DelegateCanRefuseBeginAndEnd)
{
    delegate->allowBegin = false;
    EXPECT_FALSE(field->becomeFirstResponder());
    EXPECT_FALSE(field->isEditing());
    EXPECT_TRUE(keyboard.empty());
    EXPECT_FALSE(field->insertText("x")); // no typing without the keyboard
    EXPECT_EQ(field->text(), "");

    delegate->allowBegin = true;
    ASSERT_TRUE(field->becomeFirstResponder());
    delegate->allowEnd = false;
    EXPECT_FALSE(field->resignFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_FALSE(window->endEditing());
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(window->isKeyboardVisible());

    // Not in a window: nothing to focus.
    auto loose = TextField::create();
    EXPECT_FALSE(loose->becomeFirstResponder());
}

TEST_F(TextFieldTest, ChangesAskTheDelegateWithUtf16Ranges)
{
    ASSERT_TRUE(field->becomeFirstResponder());
    int changed = 0;
    field->addTarget(ControlEvent::EditingChanged, [&](Control&) { ++changed; });
    EXPECT_TRUE(field->insertText("机顶"));
    EXPECT_TRUE(field->insertText("😀"));
    EXPECT_TRUE(field->insertText("a"));
    EXPECT_EQ(field->text(), "机顶😀a");
    EXPECT_EQ(delegate->ranges, (std::vector<TextRange> { { 0, 0 }, { 2, 0 }, { 4, 0 } }));
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_TRUE(field->deleteBackward()); // the emoji: two units at once
    EXPECT_EQ(delegate->ranges.back(), (TextRange { 2, 2 }));
    EXPECT_EQ(field->text(), "机顶");
    EXPECT_EQ(changed, 5);

    delegate->forbidden = "x";
    EXPECT_FALSE(field->insertText("xyz"));
    EXPECT_EQ(field->text(), "机顶");
    EXPECT_EQ(changed, 5);

    // Ranges outside the text or splitting a character are refused without asking.
    const auto asked = delegate->ranges.size();
    EXPECT_FALSE(field->replaceCharacters({ 3, 0 }, "a"));
    EXPECT_FALSE(field->replaceCharacters({ 1, 5 }, "a"));
    EXPECT_FALSE(field->replaceCharacters({ SIZE_MAX, 2 }, "a"));
    EXPECT_EQ(delegate->ranges.size(), asked);
    EXPECT_TRUE(field->replaceCharacters({ 0, 1 }, "电"));
    EXPECT_EQ(field->text(), "电顶");
    field->setText("😀");
    EXPECT_FALSE(field->replaceCharacters({ 1, 1 }, ""));
}

TEST_F(TextFieldTest, ClearButtonAndReturnKey)
{
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field->setText("hello");
    EXPECT_FALSE(field->isClearButtonVisible());
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isClearButtonVisible());

    delegate->allowClear = false;
    EXPECT_FALSE(field->pressClearButton());
    EXPECT_EQ(field->text(), "hello");
    delegate->allowClear = true;
    const Point c = field->convertPointToView(field->clearButtonRect().center(), nullptr);
    window->sendTouch(TouchPhase::Began, c);
    window->sendTouch(TouchPhase::Ended, c);
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->isClearButtonVisible());

    int onExit = 0;
    field->addTarget(ControlEvent::EditingDidEndOnExit, [&](Control&) { ++onExit; });
    field->setEnablesReturnKeyAutomatically(true);
    delegate->log.clear();
    EXPECT_FALSE(field->pressReturn()); // disabled while empty
    EXPECT_TRUE(delegate->log.empty());
    field->insertText("x");
    delegate->allowReturn = false;
    EXPECT_TRUE(field->pressReturn());
    EXPECT_EQ(onExit, 0);
    delegate->allowReturn = true;
    EXPECT_TRUE(field->pressReturn());
    EXPECT_EQ(onExit, 1);
    EXPECT_EQ(delegate->log, (std::vector<std::string> { "shouldReturn", "shouldReturn" }));
}

TEST_F(TextFieldTest, FocusMovesBetweenFieldsWithoutHidingTheKeyboard)
{
    auto other = TextField::create({ 10, 50, 250, 30 });
    window->addSubview(other);
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(other->becomeFirstResponder());
    EXPECT_FALSE(field->isEditing());
    EXPECT_TRUE(other->isEditing());
    EXPECT_EQ(keyboard, (std::vector<std::string> { "change:352.000000" }));
    EXPECT_EQ(delegate->log, (std::vector<std::string> { "shouldBegin", "didBegin", "shouldEnd", "didEnd" }));

    // A field that refuses to end keeps the focus.
    other->setDelegate(delegate);
    delegate->allowEnd = false;
    EXPECT_FALSE(field->becomeFirstResponder());
    EXPECT_EQ(window->firstResponder(), other);

    // Leaving the window drops the focus and the keyboard.
    delegate->allowEnd = true;
    other->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(other->isEditing());
    EXPECT_EQ(keyboard.back(), "hide");
}

} // namespace
