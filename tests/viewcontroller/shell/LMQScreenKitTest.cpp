/*
 * Tests LMQScreenKit's shared screen helpers: presenting the box list over a host screen, offering
 * that list through a two-button alert, showing one-button messages, and building section headers.
 * Each test gets a fixture that is logged in with two boxes and has an empty controller presented
 * as the host. connectTheStudy taps a row, answers the newest fake request and waits for the
 * progress overlay to hide. `heard` records which callbacks ran and in what order.
 */
#include "viewcontroller/shell/LMQScreenKit.h"

#include "additions/UIColorAdditions.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "viewcontroller/box/LMQBoxViewController.h"

#include "support/ScreenFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

// The study's id here is the one connectTheStudy echoes back as the linked box.
const nlohmann::json kKitBoxes = {
    { { "id", 86001002 }, { "name", "书房" }, { "status", 0 } },
    { { "id", 86001001 }, { "name", "客厅" }, { "status", 0 } },
};

class LMQScreenKitTest : public test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // Logging in before the host is presented gives the box list these two rows when a test
        // opens it.
        state->logInWithBoxes(kKitBoxes);
        screen = ui::ViewController::create();
        present(screen);
    }

    std::shared_ptr<LMQBoxViewController> boxList() const
    {
        // Null both when nothing is presented and when the presented controller is not a box list,
        // so ASSERT_TRUE catches either case.
        return std::dynamic_pointer_cast<LMQBoxViewController>(screen->presentedViewController());
    }

    // Taps 书房's row in the list shown and answers its connect request.
    void connectTheStudy()
    {
        auto list = boxList();
        ASSERT_TRUE(list);
        driver.wait(1);
        ASSERT_TRUE(driver.tap("书房"));
        auto overlay = progressOverlay();
        ASSERT_TRUE(overlay);
        // The tap sent the newest request, so count() - 1 is its index; the reply carries the
        // study's id.
        answer(fake->count() - 1, { { "id", 86001002 } });
        // The overlay hides only after the reply is handled, so the checks after this run once the
        // link is made.
        ASSERT_TRUE(waitUntilHidden(overlay));
        driver.wait(1);
    }

    std::shared_ptr<ui::ViewController> screen;
    std::vector<std::string> heard;
};

TEST_F(LMQScreenKitTest, TheBoxListClosesOnceABoxIsLinkedAndWhatFollowsRunsThen)
{
    // The fourth argument is left out here; the test that passes false shows that the list then
    // stays open.
    LMQScreenKit::presentBoxList(*screen, ui::ModalTransitionStyle::CrossDissolve, [this] { heard.push_back("linked"); });
    auto list = boxList();
    ASSERT_TRUE(list);
    // isCallBack being true goes with the list closing itself and running the callback after a
    // link.
    EXPECT_TRUE(list->isCallBack());
    EXPECT_EQ(list->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);
    EXPECT_TRUE(heard.empty());

    connectTheStudy();
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_TRUE(state->isLinkBox());
    EXPECT_EQ(heard, std::vector<std::string> { "linked" });
}

TEST_F(LMQScreenKitTest, AListTheUserClosesStaysAfterALinkAndTellsNothing)
{
    // Passing false leaves closing the list to the user, and the linked callback is never run.
    LMQScreenKit::presentBoxList(*screen, ui::ModalTransitionStyle::CoverVertical, [this] { heard.push_back("linked"); }, false);
    connectTheStudy();
    EXPECT_TRUE(state->isLinkBox());
    EXPECT_TRUE(boxList()) << "stays until the user closes it";
    EXPECT_TRUE(heard.empty());
}

TEST_F(LMQScreenKitTest, TheOfferOpensTheListOnItsLinkButtonAndDeclinesOnTheOther)
{
    // Fields in order: message, cancel title, link title, transition style, and a callback run
    // when the link button is pressed.
    const LMQScreenKit::BoxListOffer offer { "请连接机顶盒", "取消", "确定", ui::ModalTransitionStyle::CrossDissolve,
        [this] { heard.push_back("accepted"); } };
    LMQScreenKit::offerBoxList(*screen, offer, [this] { heard.push_back("linked"); }, [this] { heard.push_back("declined"); });
    auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    // No title was given, so the alert's title is empty.
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "请连接机顶盒", "取消", "确定" }));
    ASSERT_TRUE(driver.pressAlertButton("取消"));
    EXPECT_EQ(heard, std::vector<std::string> { "declined" });
    EXPECT_FALSE(boxList());

    LMQScreenKit::offerBoxList(*screen, offer, [this] { heard.push_back("linked"); }, [this] { heard.push_back("declined"); });
    ASSERT_TRUE(driver.pressAlertButton("确定"));
    ASSERT_TRUE(boxList());
    EXPECT_EQ(boxList()->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);
    connectTheStudy();
    // "accepted" runs when 确定 is pressed, before the list opens; "linked" follows only after the
    // study is connected.
    EXPECT_EQ(heard, (std::vector<std::string> { "declined", "accepted", "linked" }));
}

TEST_F(LMQScreenKitTest, AMessageHasNoTitleAndOneButton)
{
    // Empty options give an alert with no title and a single 确定 button.
    LMQScreenKit::showMessage("重命名失败", {}, [this] { heard.push_back("closed"); });
    auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "重命名失败", "确定" }));
    ASSERT_TRUE(driver.pressAlertButton("确定"));
    EXPECT_EQ(heard, std::vector<std::string> { "closed" });
    EXPECT_FALSE(ui::AlertView::visibleAlert());
}

TEST_F(LMQScreenKitTest, AMessageTakesItsTitleAndItsButton)
{
    LMQScreenKit::showMessage("没有绑定机顶盒", { .title = "提示", .button = "绑定" }, [this] { heard.push_back("closed"); });
    auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    // -1 means the only button is not the alert's cancel button.
    EXPECT_EQ(alert->cancelButtonIndex(), -1);
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "没有绑定机顶盒", "绑定" }));
    ASSERT_TRUE(driver.pressAlertButton("绑定"));
    EXPECT_EQ(heard, std::vector<std::string> { "closed" });
}

// A screen whose owner presents the box list gives the offer its own opener.
TEST_F(LMQScreenKitTest, AnOfferWithItsOwnOpenerLeavesTheListToIt)
{
    // openList takes the place of presenting the list; the cancel title is left out and comes out
    // as 取消.
    const LMQScreenKit::BoxListOffer offer { .message = "删除相片失败", .linkTitle = "绑定", .title = "提示",
        .openList = [this] { heard.push_back("opened"); } };
    LMQScreenKit::offerBoxList(*screen, offer, [this] { heard.push_back("linked"); });
    auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "删除相片失败", "取消", "绑定" }));
    ASSERT_TRUE(driver.pressAlertButton("绑定"));
    EXPECT_EQ(heard, std::vector<std::string> { "opened" });
    EXPECT_FALSE(boxList());

    // Not once the screen has gone.
    LMQScreenKit::offerBoxList(*screen, offer);
    // The host is dismissed and released; the expired weak_ptr proves nothing else owns it, so
    // pressing 绑定 must not reach openList.
    screen->dismissViewController(false);
    driver.wait(1);
    std::weak_ptr<ui::ViewController> gone = screen;
    screen.reset();
    ASSERT_TRUE(gone.expired());
    ASSERT_TRUE(driver.pressAlertButton("绑定"));
    EXPECT_EQ(heard, std::vector<std::string> { "opened" });
}

TEST_F(LMQScreenKitTest, ASectionHeaderIsWhiteWithItsTitleInEighteenPointBodyText)
{
    struct Case {
        double rightInset;
        double labelWidth;
    };
    // The label starts at x 10, so its width is 320 - 10 - rightInset: 300 for an inset of 10, 310
    // for 0.
    for (const Case& c : { Case { 10, 300 }, Case { 0, 310 } }) {
        SCOPED_TRACE(c.rightInset);
        auto header = LMQScreenKit::sectionHeader(320, 36, "热播", c.rightInset);
        EXPECT_EQ(header->frame(), (ui::Rect { 0, 0, 320, 36 }));
        EXPECT_EQ(header->backgroundColor(), ui::Color::white());
        ASSERT_EQ(header->subviews().size(), 1u);
        auto title = std::dynamic_pointer_cast<ui::Label>(header->subviews().front());
        ASSERT_TRUE(title);
        EXPECT_EQ(title->frame(), (ui::Rect { 10, 0, c.labelWidth, 36 }));
        EXPECT_EQ(title->text(), "热播");
        EXPECT_EQ(title->font().size, 18);
        EXPECT_EQ(title->textColor(), bodyTextColor());
    }
}

} // namespace
