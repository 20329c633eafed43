/*
 * Tests the box naming screen, opened on the first box of a logged-in state with a recording
 * receiver as its delegate. Each test taps a room or types its own name into the popup, checks the
 * rename request the fake server recorded, then answers it with answerLast. It then checks the
 * box's name, downState, any alert shown, what the receiver got, and whether the screen is still
 * presented. The box is renamed, and the receiver told, only after the server accepts the name.
 */
#include "viewcontroller/box/LMQBoxRNViewController.h"

#include "model/LMQBoxModel.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ModalPopup.h"
#include "platform/ui/PopTipView.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TextField.h"
#include "viewcontroller/box/LMQBoxRNViewControllerDelegate.h"
#include "viewcontroller/box/LMQModifyBoxView.h"

#include "support/ScreenFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

// Acts as the list: it records each name it is handed, and whether the screen had already been
// dismissed when the call came.
struct NamingReceiver : LMQBoxRNViewControllerDelegate {
    void selectBoxName(LMQBoxRNViewController& controller) override
    {
        names.push_back(controller.boxModel()->name());
        // True when the controller no longer has a presenting controller, meaning it was dismissed
        // before the delegate was told; the first test expects this order.
        closedFirst = !controller.presentingViewController();
    }
    std::vector<std::string> names;
    bool closedFirst { false };
};

class LMQBoxRNViewControllerTest : public test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // The box the list has just added: first, linked, named by its number.
        state->logInWithBoxes({ { { "id", 86001001 }, { "name", "客厅" }, { "status", 0 } },
            { { "id", 86001003 }, { "name", "86001003" }, { "status", 1 } } });
        // The tests keep this pointer to check that the state's own model is renamed in place once
        // an answer is accepted.
        box = state->getBoxArray().front();
        receiver = std::make_shared<NamingReceiver>();
        screen = LMQBoxRNViewController::create(box, receiver);
        present(screen);
    }

    void answerLast(const nlohmann::json& body, int code = 1)
    {
        // The overlay is fetched before answering, since the answer may close it. The helper then
        // waits for the overlay to hide, plus one loop turn so the delegate call and the dismissal
        // can run.
        auto overlay = progressOverlay();
        ASSERT_TRUE(overlay);
        // The answer always goes to the most recent request, so each case taps first and answers
        // second.
        answer(fake->count() - 1, body, code);
        ASSERT_TRUE(waitUntilHidden(*overlay));
        driver.wait(1);
    }

    // Opens the popup with "其它" and types `name` into it.
    std::shared_ptr<LMQModifyBoxView> typeOwnName(const std::string& name)
    {
        EXPECT_TRUE(driver.tap("其它"));
        driver.wait(1);
        auto popup = screen->popup();
        // Without a popup this returns null, so the caller's ASSERT_TRUE fails; the cast is also
        // null if the popup holds another kind of view.
        if (!popup)
            return nullptr;
        auto view = std::dynamic_pointer_cast<LMQModifyBoxView>(popup->contentView());
        EXPECT_TRUE(driver.tapId("name"));
        EXPECT_TRUE(driver.type(name));
        return view;
    }

    std::shared_ptr<LMQBoxModel> box;
    std::shared_ptr<NamingReceiver> receiver;
    std::shared_ptr<LMQBoxRNViewController> screen;
};

TEST_F(LMQBoxRNViewControllerTest, ARoomIsSentAtOnceAndTheAcceptedNameReachesTheListAfterClosing)
{
    for (const char* text : { "机顶盒命名", "客厅", "主卧", "次卧", "其它" })
        EXPECT_TRUE(driver.findView(text)) << text;
    // A room button sends at once, with no confirm step: exactly one request, carrying the box id
    // and the room name.
    ASSERT_TRUE(driver.tap("次卧"));
    ASSERT_EQ(fake->count(), 1u);
    EXPECT_EQ(pathOf(0), "box/rename");
    EXPECT_EQ(sent(0)["body"], (nlohmann::json { { "id", 86001003 }, { "name", "次卧" } }));
    EXPECT_TRUE(progressOverlay()->isShowing());
    // downState is 1 while the request is in flight and 2 once it succeeds.
    EXPECT_EQ(screen->downState(), 1);
    EXPECT_EQ(box->name(), "86001003") << "named only once the server accepts";

    answerLast({ { "id", 86001003 }, { "name", "次卧" } });
    EXPECT_EQ(box->name(), "次卧");
    EXPECT_EQ(screen->downState(), 2);
    EXPECT_EQ(receiver->names, (std::vector<std::string> { "次卧" }));
    EXPECT_TRUE(receiver->closedFirst);
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(LMQBoxRNViewControllerTest, ARefusedOrUnmatchedNameLeavesTheBoxAndTheScreen)
{
    // Three failing answers in turn. Code 1002 alerts 数据异常 and sets downState 3; an answer for
    // another id alerts 重命名失败 with downState 2; an answer with no id shows no alert and sets
    // downState 4.
    ASSERT_TRUE(driver.tap("主卧"));
    answerLast(nullptr, 1002);
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "数据异常", "确定" }));
    EXPECT_EQ(screen->downState(), 3);
    EXPECT_EQ(box->name(), "86001003");
    // Each alert is dismissed so that the next tap reaches the screen.
    ui::AlertView::dismissVisibleAlert();

    ASSERT_TRUE(driver.tap("主卧"));
    answerLast({ { "id", 99 }, { "name", "主卧" } });
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "重命名失败", "确定" }));
    EXPECT_EQ(screen->downState(), 2);
    ui::AlertView::dismissVisibleAlert();

    ASSERT_TRUE(driver.tap("主卧"));
    answerLast({ { "name", "主卧" } });
    EXPECT_EQ(screen->downState(), 4);
    EXPECT_TRUE(visibleAlert().empty());

    EXPECT_EQ(box->name(), "86001003");
    EXPECT_TRUE(receiver->names.empty());
    EXPECT_EQ(host->presentedViewController(), screen);
}

// An own name is sent trimmed, with no check: an empty or blank field sends
// an empty name.
TEST_F(LMQBoxRNViewControllerTest, AnOwnNameIsSentTrimmedAndAnEmptyOneToo)
{
    const struct {
        const char* typed;
        const char* sent;
    } cases[] = { { "", "" }, { " \u3000 ", "" }, { "\n 阁楼 \t", "阁楼" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        const std::size_t before = fake->count();
        auto popup = typeOwnName(c.typed);
        ASSERT_TRUE(popup);
        // The popup keeps the same 260 by 160 size whatever was typed.
        EXPECT_EQ(popup->frame().size, (ui::Size { 260, 160 }));
        ASSERT_TRUE(driver.tap("确定"));
        driver.wait(1);
        // Confirming both closes the popup and sends the request.
        EXPECT_FALSE(screen->popup());
        ASSERT_EQ(fake->count(), before + 1);
        EXPECT_EQ(sent(before)["body"], (nlohmann::json { { "id", 86001003 }, { "name", c.sent } }));
        if (std::string(c.sent).empty()) {
            // Refused here, so that the screen stays for the next case.
            answerLast(nullptr, 1002);
            ASSERT_TRUE(ui::AlertView::dismissVisibleAlert());
        } else {
            answerLast({ { "id", 86001003 }, { "name", c.sent } });
        }
    }
    // Only the third case was accepted, so the receiver heard one name.
    EXPECT_EQ(receiver->names, (std::vector<std::string> { "阁楼" }));
}

TEST_F(LMQBoxRNViewControllerTest, CancelAndBackSendNothingAndTellNoOne)
{
    ASSERT_TRUE(typeOwnName("阁楼"));
    ASSERT_TRUE(driver.tap("取消"));
    driver.wait(1);
    EXPECT_FALSE(screen->popup());
    ASSERT_TRUE(driver.tapId("back"));
    driver.wait(1);
    EXPECT_EQ(fake->count(), 0u);
    EXPECT_EQ(box->name(), "86001003");
    EXPECT_TRUE(receiver->names.empty());
    EXPECT_FALSE(host->presentedViewController());
}

} // namespace
