/*
 * Tests TextField editing: focus and keyboard notifications, delegate vetoes, UTF-16 ranges, the
 * clear and return buttons, caret movement, and horizontal scrolling checked against rendered
 * snapshots. Delegate logs its callbacks and records every proposed range, with flags to refuse
 * begin, end, clear, return or any change containing a given string. The fixture puts a 250x30
 * field in a 320x568 window and observes the default NotificationCenter's
 * keyboard-will-change-frame and will-hide notifications, logging the end frame's y as
 * "change:<y>". inkIn decodes a driver snapshot and returns the box around its dark pixels, so the
 * tests can see where text is actually drawn.
 */
#include "platform/automation/Driver.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/MainThreadAllowance.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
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
    // The range is recorded before deciding, so refused changes are logged too.
    bool shouldChangeCharacters(TextField&, TextRange range, const std::string& replacement) override
    {
        ranges.push_back(range);
        // An empty forbidden string accepts every change.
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
            // std::to_string prints six decimals, so a y of 352 becomes "352.000000".
            keyboard.push_back("change:" + std::to_string((*n.userInfo)["endFrame"]["y"].get<double>()));
        });
        center.addObserver(this, core::kKeyboardWillHide, [this](const core::Notification&) { keyboard.push_back("hide"); });
    }
    void TearDown() override
    {
        // The observers capture this, so they are removed before the fixture is destroyed.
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
    // A 216-point keyboard in a 568-point window has its top at 352.
    EXPECT_EQ(keyboard, (std::vector<std::string> { "change:352.000000" }));
    EXPECT_EQ(window->keyboardFrame(), Rect(0, 352, 320, 216));

    EXPECT_TRUE(field->resignFirstResponder());
    EXPECT_FALSE(field->isEditing());
    // Hiding moves the keyboard frame to the window's bottom edge, 568, and then sends the hide
    // notification.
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
    // endEditing without force respects the delegate's refusal; forced, it ends editing and hides
    // the keyboard.
    EXPECT_FALSE(window->endEditing());
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(window->isKeyboardVisible());

    // Not in a window: nothing to focus.
    auto loose = TextField::create();
    // A field outside any window cannot take the focus.
    EXPECT_FALSE(loose->becomeFirstResponder());
}

TEST_F(TextFieldTest, ChangesAskTheDelegateWithUtf16Ranges)
{
    ASSERT_TRUE(field->becomeFirstResponder());
    int changed = 0;
    field->addTarget(ControlEvent::EditingChanged, [&](Control&) { ++changed; });
    // Ranges count UTF-16 units: the two Chinese characters are one unit each, so the emoji goes
    // in at 2; the emoji is a surrogate pair, so "a" goes in at 4.
    EXPECT_TRUE(field->insertText("机顶"));
    EXPECT_TRUE(field->insertText("😀"));
    EXPECT_TRUE(field->insertText("a"));
    EXPECT_EQ(field->text(), "机顶😀a");
    EXPECT_EQ(delegate->ranges, (std::vector<TextRange> { { 0, 0 }, { 2, 0 }, { 4, 0 } }));
    // The first delete removes "a"; the second removes the whole emoji as range {2, 2}.
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_TRUE(field->deleteBackward()); // the emoji: two units at once
    EXPECT_EQ(delegate->ranges.back(), (TextRange { 2, 2 }));
    EXPECT_EQ(field->text(), "机顶");
    // Three inserts plus two deletes give 5 EditingChanged events.
    EXPECT_EQ(changed, 5);

    delegate->forbidden = "x";
    // A refused change alters neither the text nor the event count.
    EXPECT_FALSE(field->insertText("xyz"));
    EXPECT_EQ(field->text(), "机顶");
    EXPECT_EQ(changed, 5);

    // Ranges outside the text or splitting a character are refused without asking.
    const auto asked = delegate->ranges.size();
    // The text is 2 units long: {3, 0} starts past the end, {1, 5} runs past it, and a start of
    // SIZE_MAX, where start plus length wraps around, is refused as well.
    EXPECT_FALSE(field->replaceCharacters({ 3, 0 }, "a"));
    EXPECT_FALSE(field->replaceCharacters({ 1, 5 }, "a"));
    EXPECT_FALSE(field->replaceCharacters({ SIZE_MAX, 2 }, "a"));
    EXPECT_EQ(delegate->ranges.size(), asked);
    EXPECT_TRUE(field->replaceCharacters({ 0, 1 }, "电"));
    EXPECT_EQ(field->text(), "电顶");
    field->setText("😀");
    // Position 1 is between the two units of the emoji.
    EXPECT_FALSE(field->replaceCharacters({ 1, 1 }, ""));
}

TEST_F(TextFieldTest, ClearButtonAndReturnKey)
{
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field->setText("hello");
    // With WhileEditing, the button stays hidden until editing begins.
    EXPECT_FALSE(field->isClearButtonVisible());
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isClearButtonVisible());

    delegate->allowClear = false;
    EXPECT_FALSE(field->pressClearButton());
    EXPECT_EQ(field->text(), "hello");
    delegate->allowClear = true;
    // The clear button's centre in window coordinates; a tap there clears the text once the
    // delegate allows it.
    const Point c = field->convertPointToView(field->clearButtonRect().center(), nullptr);
    window->sendTouch(TouchPhase::Began, c);
    window->sendTouch(TouchPhase::Ended, c);
    EXPECT_EQ(field->text(), "");
    // An empty text hides the clear button even while editing.
    EXPECT_FALSE(field->isClearButtonVisible());

    int onExit = 0;
    field->addTarget(ControlEvent::EditingDidEndOnExit, [&](Control&) { ++onExit; });
    field->setEnablesReturnKeyAutomatically(true);
    delegate->log.clear();
    // With automatic return-key enabling, an empty field refuses return without asking the
    // delegate.
    EXPECT_FALSE(field->pressReturn()); // disabled while empty
    EXPECT_TRUE(delegate->log.empty());
    field->insertText("x");
    delegate->allowReturn = false;
    // The press counts as handled even though the delegate refuses, but no EditingDidEndOnExit is
    // sent.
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
    // The focus moves straight to the other field, so the keyboard sends no new frame change and
    // no hide.
    ASSERT_TRUE(other->becomeFirstResponder());
    EXPECT_FALSE(field->isEditing());
    EXPECT_TRUE(other->isEditing());
    EXPECT_EQ(keyboard, (std::vector<std::string> { "change:352.000000" }));
    // Only the first field has a delegate so far, so the log shows its begin followed by its end.
    EXPECT_EQ(delegate->log, (std::vector<std::string> { "shouldBegin", "didBegin", "shouldEnd", "didEnd" }));

    // A field that refuses to end keeps the focus.
    other->setDelegate(delegate);
    delegate->allowEnd = false;
    // The focused field refuses to end, so the first field cannot take the focus.
    EXPECT_FALSE(field->becomeFirstResponder());
    EXPECT_EQ(window->firstResponder(), other);

    // Leaving the window drops the focus and the keyboard.
    delegate->allowEnd = true;
    other->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(other->isEditing());
    EXPECT_EQ(keyboard.back(), "hide");
}

// Where the snapshot shows dark ink (the black text; the caret is blue)
// inside `area`, in window points.
std::optional<Rect> inkIn(const automation::Driver& driver, const Rect& area)
{
    // The snapshot PNG is decoded into an image whose pixels can be read.
    const auto png = driver.snapshotPng();
    core::MainThreadAllowance readBack; // the test reads the snapshot back
    const auto picture = Image::fromData(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    if (!picture)
        return std::nullopt;
    // Pixels per point: for example, a 640-pixel-wide snapshot of the 320-point window gives 2.
    const double scale = picture->pixelSize().width / driver.window()->bounds().width();
    std::optional<Rect> ink;
    // Only the pixels that fall inside area, converted from points by the scale, are visited.
    for (int y = static_cast<int>(area.minY() * scale); y < static_cast<int>(area.maxY() * scale); ++y) {
        for (int x = static_cast<int>(area.minX() * scale); x < static_cast<int>(area.maxX() * scale); ++x) {
            const Color c = picture->pixelAt(x, y);
            // A pixel with any channel above 0.5 is not ink, so the white background is skipped.
            if (c.r > 0.5 || c.g > 0.5 || c.b > 0.5)
                continue;
            // Each dark pixel becomes a rectangle in points, merged into one box; nullopt means no
            // ink at all.
            const Rect dot { x / scale, y / scale, 1 / scale, 1 / scale };
            ink = ink ? ink->unionWith(dot) : dot;
        }
    }
    return ink;
}

TEST_F(TextFieldTest, TheTextScrollsToKeepTheCaretInViewAndATapPutsTheCaretWhereItShows)
{
    // A white background makes the black text the only dark ink.
    window->setBackgroundColor(Color::white());
    automation::Driver driver(window);
    const Rect shown = field->frame();
    ASSERT_TRUE(driver.tap(field));
    ASSERT_TRUE(field->isEditing());

    // Far wider than the field: the letter typed last, at the caret, shows
    // at the field's right end, just before the caret.
    ASSERT_TRUE(driver.type("A" + std::string(60, ' ')));
    ASSERT_TRUE(driver.type("B"));
    const Rect caret = field->convertRectToView(field->caretRect(), nullptr);
    EXPECT_TRUE(shown.contains(caret)) << caret.x() << " " << caret.maxX();
    auto ink = inkIn(driver, shown);
    ASSERT_TRUE(ink) << "the character at the caret is out of sight";
    // Ink in the right half means the text has scrolled to keep the caret in view.
    EXPECT_GT(ink->minX(), shown.midX());
    // "B" ends within 3 points of the caret.
    EXPECT_NEAR(ink->maxX(), caret.minX(), 3);

    // A tap amid the spaces puts the caret where the finger was, in the
    // scrolled text: what is typed then shows there.
    const Point finger { shown.minX() + 60, shown.midY() };
    driver.tap(finger);
    // "B" is at position 61, so the caret lands among the spaces before it.
    EXPECT_LT(field->caretPosition(), 61u);
    EXPECT_NEAR(field->convertRectToView(field->caretRect(), nullptr).midX(), finger.x, 3);
    ASSERT_TRUE(driver.type("C"));
    // 62 characters plus "C" gives 63.
    EXPECT_EQ(field->text().size(), 63u);
    EXPECT_EQ(field->text().find('C'), field->caretPosition() - 1);
    // A 40-point-wide strip centred on the finger.
    ink = inkIn(driver, { finger.x - 20, shown.minY(), 40, shown.height() });
    ASSERT_TRUE(ink);
    EXPECT_NEAR(ink->midX(), finger.x, 8);

    // Done editing, the text shows from its start again, also one set by
    // code (its caret at the end). A tap begins editing there, the caret
    // where the finger was and the text unmoved.
    field->resignFirstResponder();
    // Text set while not editing shows from its start, so the "A" is drawn at the field's left
    // edge.
    field->setText("A" + std::string(60, ' ') + "B");
    ink = inkIn(driver, shown);
    ASSERT_TRUE(ink);
    EXPECT_NEAR(ink->minX(), shown.minX(), 2);
    // This tap begins editing without scrolling the text.
    driver.tap(finger);
    ASSERT_TRUE(field->isEditing());
    EXPECT_NEAR(field->convertRectToView(field->caretRect(), nullptr).midX(), finger.x, 3);
    ink = inkIn(driver, shown);
    ASSERT_TRUE(ink);
    EXPECT_NEAR(ink->minX(), shown.minX(), 2);

    // A text that comes to fit shows from its start too.
    field->setCaretPosition(SIZE_MAX);
    ASSERT_GT(field->caretRect().minX(), shown.width() - 10);
    // 55 deletes leave "A" and six spaces, which fit, so the text shows from its start again.
    for (int i = 0; i < 55; ++i)
        field->deleteBackward();
    ink = inkIn(driver, shown);
    ASSERT_TRUE(ink);
    EXPECT_NEAR(ink->minX(), shown.minX(), 2);
}

TEST_F(TextFieldTest, TypingAndDeletingActAtTheCaret)
{
    ASSERT_TRUE(field->becomeFirstResponder());
    field->setText("机顶😀盒");
    // 1 + 1 + 2 + 1 = 5 UTF-16 units.
    EXPECT_EQ(field->caretPosition(), 5u); // setText: at the end

    // The emoji is one character of two units, never split.
    EXPECT_TRUE(field->moveCaret(-1));
    EXPECT_EQ(field->caretPosition(), 4u);
    EXPECT_TRUE(field->moveCaret(-1));
    EXPECT_EQ(field->caretPosition(), 2u);
    // Position 3 is inside the emoji, so the caret is placed at 2 instead.
    field->setCaretPosition(3);
    EXPECT_EQ(field->caretPosition(), 2u);
    EXPECT_TRUE(field->insertText("a"));
    EXPECT_EQ(field->text(), "机顶a😀盒");
    EXPECT_EQ(field->caretPosition(), 3u);
    // From 3 the caret steps over the emoji to 5, and the delete removes the emoji as range {3,
    // 2}.
    EXPECT_TRUE(field->moveCaret(1));
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_EQ(field->text(), "机顶a盒");
    EXPECT_EQ(delegate->ranges.back(), (TextRange { 3, 2 }));
    EXPECT_EQ(field->caretPosition(), 3u);

    // At the ends: nothing moves, nothing is deleted before the start.
    field->setCaretPosition(SIZE_MAX);
    EXPECT_EQ(field->caretPosition(), 4u);
    EXPECT_FALSE(field->moveCaret(1));
    // -10 clamps to 0; the call still returns true because the caret moved.
    EXPECT_TRUE(field->moveCaret(-10));
    EXPECT_EQ(field->caretPosition(), 0u);
    // At position 0 there is nothing before the caret to delete.
    EXPECT_FALSE(field->deleteBackward());
    EXPECT_EQ(field->text(), "机顶a盒");

    // Bytes that are not UTF-8 (from a server) show as U+FFFD, a unit each,
    // and the caret stands between the characters as they show.
    field->setText("a\xff\xfe" "b");
    double left = -1;
    // Each of the positions 0 to 4 must put the caret strictly further right than the one before.
    for (std::size_t at = 0; at <= 4; ++at) {
        field->setCaretPosition(at);
        EXPECT_GT(field->caretRect().minX(), left) << at;
        left = field->caretRect().minX();
    }
    field->setText("机顶a盒");
    field->setCaretPosition(0);

    // A change the delegate refuses leaves the caret; the clear button puts it at the start.
    delegate->forbidden = "x";
    EXPECT_FALSE(field->insertText("x"));
    // The refused insertion leaves the caret at 0.
    EXPECT_EQ(field->caretPosition(), 0u);
    field->setClearButtonMode(TextFieldViewMode::Always);
    EXPECT_TRUE(field->pressClearButton());
    // Clearing the text puts the caret at the start.
    EXPECT_EQ(field->caretPosition(), 0u);
}

} // namespace
