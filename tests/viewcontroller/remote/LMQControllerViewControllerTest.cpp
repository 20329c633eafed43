/*
 * Tests the remote-control screen. Each of its ten key buttons sends a remote/key request through
 * the shared remote manager, and only one key can be on its way at a time. Successful MUTE replies
 * toggle the mute picture. A tap is refused while another screen's key is pending. Without a
 * linked box, a tap offers the box list. The fixture clears the shared manager around every test
 * and logs in with one linked box, so each test starts with no pending key and no leftover
 * delegate.
 */
#include "viewcontroller/remote/LMQControllerViewController.h"

#include "manager/LMQRemoteManager.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "view/LMQControlButton.h"
#include "viewcontroller/box/LMQBoxViewController.h"

#include "support/LogCapture.h"
#include "support/ScreenFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands for another screen that has taken the remote manager's delegate, and records every key
// result delivered to it.
struct OtherSender : LMQRemoteManagerDelegate {
    void remoteKeyResult(LMQRemoteKey key, bool SuccF) override { results.emplace_back(key, SuccF); }
    std::vector<std::pair<LMQRemoteKey, bool>> results;
};

class LMQControllerViewControllerTest : public test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // Drops any manager left by an earlier test, so its pending key or delegate cannot refuse
        // or receive this test's keys.
        LMQRemoteManager::setSharedInstance(nullptr);
        state->logInWithBoxes({ { { "id", 86001001 }, { "name", "客厅" }, { "status", 1 } } });
    }
    void TearDown() override
    {
        LMQRemoteManager::setSharedInstance(nullptr);
        ScreenFixture::TearDown();
    }

    std::shared_ptr<LMQControllerViewController> open()
    {
        auto screen = LMQControllerViewController::create();
        present(screen);
        return screen;
    }

    std::shared_ptr<LMQControlButton> key(LMQRemoteKey code) const
    {
        // Buttons are found by "key." plus the key's getRK text, so MUTE's button is "key.MUTE",
        // as tapId uses in the mute test.
        return driver.find<LMQControlButton>("key." + LMQRemoteManager::getRK(code));
    }

    // The name of the mute key's picture in `state`, of those it may show.
    std::string muteImage(unsigned state = ui::ControlState::Normal) const
    {
        // Compares the shown image with each known picture; no image or no match gives "", which
        // then appears in the failure message.
        const auto shown = key(LMQRemoteKeyMute)->imageForState(state);
        for (const char* name : { "tv_control/button_voice_1", "tv_control/button_voice_2", "tv_control/button_voice_2_choose" })
            if (shown && shown == ui::Image::named(name))
                return name;
        return "";
    }
};

TEST_F(LMQControllerViewControllerTest, EachKeySendsItsCodeFromTheRemote)
{
    auto screen = open();
    const auto& inBody = driver.find("body")->subviews();
    // The body holds exactly ten control buttons, one for each row of the table below.
    EXPECT_EQ(std::count_if(inBody.begin(), inBody.end(), [](const auto& view) { return std::dynamic_pointer_cast<LMQControlButton>(view) != nullptr; }), 10);
    const std::vector<std::pair<LMQRemoteKey, const char*>> table = {
        { LMQRemoteKeyUp, "UP" }, { LMQRemoteKeyDown, "DOWN" }, { LMQRemoteKeyLeft, "LEFT" },
        { LMQRemoteKeyRight, "RIGHT" }, { LMQRemoteKeyOK, "OK" }, { LMQRemoteKeyBackward, "BACKWARD" },
        { LMQRemoteKeyForward, "FORWARD" }, { LMQRemoteKeyHome, "HOME" }, { LMQRemoteKeyMute, "MUTE" },
        { LMQRemoteKeyBack, "BACK" },
    };
    // Each key is answered before the next is tapped, so request i belongs to row i and the
    // request count is i + 1.
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& [code, text] = table[i];
        SCOPED_TRACE(text);
        auto button = key(code);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->playControlType(), code);
        ASSERT_TRUE(driver.tap(button));
        ASSERT_EQ(fake->count(), i + 1);
        EXPECT_EQ(pathOf(i), "remote/key");
        // Keys from this screen carry keySource 0, unlike the detail-source key sent in the
        // refusal test.
        EXPECT_EQ(sent(i)["body"], (nlohmann::json { { "action", text }, { "keySource", 0 } }));
        answer(i, { { "action", text } });
        // Once the answer arrives, sendKeyF is false again, so the next row's tap is sent rather
        // than dropped.
        EXPECT_FALSE(screen->sendKeyF());
    }
}

TEST_F(LMQControllerViewControllerTest, TapsWaitForTheKeyOnItsWayAndAFailureSaysNothing)
{
    auto screen = open();
    ASSERT_TRUE(driver.tap(key(LMQRemoteKeyUp)));
    // DOWN and OK arrive while UP is pending; they are dropped, not queued, so the count stays 1
    // and the later DOWN becomes request 1.
    ASSERT_TRUE(driver.tap(key(LMQRemoteKeyDown)));
    ASSERT_TRUE(driver.tap(key(LMQRemoteKeyOK)));
    EXPECT_EQ(fake->count(), 1u) << "one key at a time";
    EXPECT_TRUE(screen->sendKeyF());
    // A reply with code 1301 is a failure: it clears the pending flag but shows no alert.
    answer(0, nullptr, 1301);
    EXPECT_FALSE(screen->sendKeyF());
    EXPECT_TRUE(visibleAlert().empty());
    ASSERT_TRUE(driver.tap(key(LMQRemoteKeyDown)));
    EXPECT_EQ(sent(1)["body"]["action"], "DOWN");
}

TEST_F(LMQControllerViewControllerTest, TheMutePictureTogglesOnEachMuteThatSucceeds)
{
    auto screen = open();
    EXPECT_EQ(muteImage(), "tv_control/button_voice_2");
    // Code 1 toggles the picture and 1302 fails, leaving it alone: voice_2 goes to voice_1, stays
    // voice_1, then returns to voice_2.
    const std::vector<std::pair<int, const char*>> steps = {
        { 1, "tv_control/button_voice_1" }, { 1302, "tv_control/button_voice_1" }, { 1, "tv_control/button_voice_2" },
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        ASSERT_TRUE(driver.tapId("key.MUTE"));
        answer(i, { { "action", "MUTE" } }, steps[i].first);
        EXPECT_EQ(muteImage(), steps[i].second) << i;
    }
    // Two successful toggles bring the tag back to 0, its value at the start.
    EXPECT_EQ(key(LMQRemoteKeyMute)->tag(), 0);
    EXPECT_EQ(muteImage(ui::ControlState::Highlighted), "tv_control/button_voice_2_choose");
}

// Another screen's key on its way refuses this one; its result goes to
// that screen, and this one is ready again at once.
TEST_F(LMQControllerViewControllerTest, AKeyRefusedForAnotherScreensKeyLeavesTheRemoteReady)
{
    auto screen = open();
    auto other = std::make_shared<OtherSender>();
    auto remote = LMQRemoteManager::sharedInstance();
    // The other sender owns the delegate and its detail-source MUTE is pending, so the remote is
    // busy with a key that is not this screen's.
    remote->setRemoteManagerDelegate(other);
    ASSERT_TRUE(remote->sendRemoteKey(LMQRemoteKeyMute, LMQKeySourceDetail));

    test::LogCapture log;
    // The OK tap is refused: no second request is made, the screen's flag is left clear, and the
    // refusal is logged under controlAction.
    ASSERT_TRUE(driver.tap(key(LMQRemoteKeyOK)));
    EXPECT_EQ(fake->count(), 1u);
    EXPECT_FALSE(screen->sendKeyF());
    EXPECT_TRUE(log.contains("controlAction")) << log.text();

    // The MUTE result reaches only the other delegate, so this screen's mute picture does not
    // change.
    answer(0, { { "action", "MUTE" } });
    EXPECT_EQ(other->results, (std::vector<std::pair<LMQRemoteKey, bool>> { { LMQRemoteKeyMute, true } }));
    EXPECT_EQ(muteImage(), "tv_control/button_voice_2") << "another screen's MUTE is not this one's";
    ASSERT_TRUE(driver.tap(key(LMQRemoteKeyOK)));
    EXPECT_EQ(fake->count(), 2u);
}

TEST_F(LMQControllerViewControllerTest, WithoutALinkedBoxATapOffersTheBoxList)
{
    // Drops the link to the logged-in box, so taps must go through the box list instead of
    // sending.
    state->disconnectLMQLink(0);
    auto screen = open();
    ASSERT_TRUE(driver.tap(key(LMQRemoteKeyOK)));
    // The alert appears only after a short wait, not during the tap.
    driver.wait(0.1);
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "请连接机顶盒", "取消", "确定" }));
    ASSERT_TRUE(driver.pressAlertButton("取消"));
    // Cancelling presents nothing and sends nothing.
    EXPECT_FALSE(screen->presentedViewController());

    ASSERT_TRUE(driver.tap(key(LMQRemoteKeyOK)));
    driver.wait(0.1);
    ASSERT_TRUE(driver.pressAlertButton("确定"));
    // Confirming presents the box list in callback mode, and still no request has been made.
    driver.wait(1);
    auto list = std::dynamic_pointer_cast<LMQBoxViewController>(screen->presentedViewController());
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isCallBack());
    EXPECT_EQ(fake->count(), 0u);

    // Connecting a box closes the list, and the next tap sends.
    ASSERT_TRUE(driver.tap("客厅"));
    // The box list's connect request is request 0, since no key was sent before it; answering with
    // the box id links the box and closes the list.
    answer(0, { { "id", 86001001 } });
    driver.wait(1);
    EXPECT_FALSE(screen->presentedViewController());
    ASSERT_TRUE(driver.tap(key(LMQRemoteKeyOK)));
    // The first key sent after linking is request 1.
    EXPECT_EQ(pathOf(1), "remote/key");
}

// The bottom row stays whole inside the body on every phone, centred in
// the space under the separator line.
TEST_F(LMQControllerViewControllerTest, TheBottomRowStaysOnScreenAtEverySize)
{
    struct Size {
        int width;
        int height;
    };
    for (const Size size : { Size { 320, 480 }, Size { 320, 568 }, Size { 375, 667 }, Size { 414, 736 } }) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        useScreenSize(size.width, size.height);
        open();
        // s scales design points from the 320-point-wide layout to the current width.
        const double s = size.width / 320.0;
        const auto body = driver.find("body")->bounds();
        const auto mute = key(LMQRemoteKeyMute)->frame();
        EXPECT_LE(mute.origin.y + mute.size.height, body.size.height);
        // The space under the separator starts at 350 scaled points plus 0.5. At 320 × 568, s is 1
        // and below is 350.5, so a mute top of 402 leaves 51.5 above the key, and 51.5 must also
        // remain beneath it.
        const double below = 350 * s + 0.5;
        EXPECT_NEAR(mute.origin.y - below, body.size.height - (mute.origin.y + mute.size.height), 0.01);
        if (size.width == 320 && size.height == 568) {
            EXPECT_DOUBLE_EQ(mute.origin.y, 402);
        }
        // Dismissed so the next size opens a fresh screen laid out for that size.
        host->dismissViewController(false);
    }
}

} // namespace
