/*
 * Tests the settings screen, whose rows show the stored wifi flag, the chosen district name and
 * the app version. The wifi switch writes its value to state at once. The version check sends
 * "version" with an empty body behind an overlay and turns the reply into an alert. The city row
 * and its arrow present the city picker and store what it returns. check() drives a version check:
 * it notes the request count before tapping, so it answers exactly the request the tap sent,
 * whatever came before. The alert cases rely on the app and build versions being set in state
 * before open().
 */
#include "viewcontroller/settings/LMQSettingViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Switch.h"
#include "viewcontroller/settings/LMQSCityViewController.h"

#include "support/LogCapture.h"
#include "support/ScreenFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Two cities; the picker test taps 临江区, whose id 102 is then expected in state.
const nlohmann::json kSettingCities = { { "list",
    { { { "id", "1" }, { "name", "澜州市" },
          { "districts", { { { "id", "101" }, { "name", "东湖区" } }, { { "id", "102" }, { "name", "临江区" } } } } },
        { { "id", "2" }, { "name", "青岩市" }, { "districts", { { { "id", "201" }, { "name", "青岩城区" } } } } } } } };

class LMQSettingViewControllerTest : public test::ScreenFixture {
protected:
    std::shared_ptr<ui::Switch> wifiSwitch() const { return driver.find<ui::Switch>("wifi"); }

    std::shared_ptr<LMQSettingViewController> open()
    {
        auto screen = LMQSettingViewController::create();
        present(screen);
        return screen;
    }

    // Taps "点击检查更新" and answers the version request (the next one sent) with `body`.
    void check(LMQSettingViewController& screen, const nlohmann::json& body)
    {
        // The count before the tap is the index the tap's request will get.
        const std::size_t index = fake->count();
        ASSERT_TRUE(driver.tap("点击检查更新"));
        // Each tap sends exactly one request.
        ASSERT_EQ(fake->count(), index + 1);
        EXPECT_EQ(pathOf(index), "version");
        EXPECT_EQ(sent(index)["body"], nlohmann::json::object());
        EXPECT_TRUE(progressOverlay()->isShowing());
        // State 1 while the version request is out; 2 once a reply yields an alert.
        EXPECT_EQ(screen.downState(), 1);
        answer(index, body);
        ASSERT_TRUE(waitUntilHidden(progressOverlay())) << "the overlay hides on every outcome";
    }
};

TEST_F(LMQSettingViewControllerTest, ShowsTheThreeRowsWithTheStoredSettings)
{
    state->setUserWifi(true);
    state->setUserSet(101, "东湖区");
    auto screen = open();

    for (const char* text : { "设置", "仅WIFI情况下播放视频", "选择我的城市", "东湖区", "当前版本V1.0.0", "点击检查更新" })
        EXPECT_TRUE(driver.findView(text)) << text;
    EXPECT_TRUE(wifiSwitch()->isOn());
    EXPECT_EQ(wifiSwitch()->onTintColor(), ui::Color::rgb(75, 177, 255));
    // State 0 and no overlay: opening the screen sends nothing by itself.
    EXPECT_EQ(screen->downState(), 0);
    EXPECT_FALSE(progressOverlay()->isShowing());
}

TEST_F(LMQSettingViewControllerTest, TheCityPlaceStaysEmptyWhileNoCityIsChosen)
{
    // Area id 0 counts as no city chosen, so the stored name is not shown even though one is set.
    state->setUserSet(0, "东湖区");
    auto screen = open();
    EXPECT_EQ(driver.find<ui::Label>("cityName")->text(), "");
}

TEST_F(LMQSettingViewControllerTest, TheSwitchChangesTheSettingAtOnceAndAReopenedScreenShowsIt)
{
    open();
    EXPECT_FALSE(wifiSwitch()->isOn());
    ASSERT_TRUE(driver.tapId("wifi"));
    EXPECT_TRUE(state->isWifi());
    ASSERT_TRUE(driver.tapId("wifi"));
    EXPECT_FALSE(state->isWifi());
    // Three taps leave the switch on; the reopened screen reads the stored setting, so it must
    // show it on.
    ASSERT_TRUE(driver.tapId("wifi"));

    host->dismissViewController(false);
    open();
    EXPECT_TRUE(wifiSwitch()->isOn());
}

TEST_F(LMQSettingViewControllerTest, VersionRepliesGiveTheirAlerts)
{
    struct Case {
        const char* name;
        // appVersion is set in state before the screen opens and is compared against the reply's
        // version.
        std::string appVersion;
        nlohmann::json reply;
        std::vector<std::string> alert; // message, then the buttons
        std::string opened;             // pressing "前往", when offered
    };
    // Passed through unchanged: a case that offers it expects exactly this string to be opened.
    const std::string url = "http://demo.test/orvel-web/page/download";
    // forceUpdate read as the integer 1, from 1 or "1", gives the forced alert with one button. 0,
    // 1e300 and "1x" give the optional alert with 取消 and 前往. A lower reply version (1.1.9 against
    // 1.2.0) still offers an update; only an equal version, case ignored, counts as current. A
    // missing, empty or non-text url, or a missing or object version, gives the up-to-date alert.
    // A numeric version 2 prints as "2".
    const std::vector<Case> cases {
        { "forced", "1.0.0", { { "forceUpdate", 1 }, { "url", url }, { "version", "2.0.0" } },
            { "强制升级(2.0.0)", "前往" }, url },
        { "optional", "1.0.0", { { "forceUpdate", 0 }, { "url", url }, { "version", "2.0.0" } },
            { "有新版本(2.0.0)，请升级", "取消", "前往" }, url },
        { "forceUpdate as text", "1.0.0", { { "forceUpdate", "1" }, { "url", url }, { "version", "2.0.0" } },
            { "强制升级(2.0.0)", "前往" }, url },
        { "a huge forceUpdate is no force", "1.0.0", { { "forceUpdate", 1e300 }, { "url", url }, { "version", "2.0.0" } },
            { "有新版本(2.0.0)，请升级", "取消", "前往" }, url },
        { "lower", "1.2.0", { { "forceUpdate", 0 }, { "url", url }, { "version", "1.1.9" } },
            { "有新版本(1.1.9)，请升级", "取消", "前往" }, url },
        { "equal apart from case", "1.2.0-Beta", { { "forceUpdate", 1 }, { "url", url }, { "version", "1.2.0-bETA" } },
            { "现在是最新版本(Build:7)", "确定" }, "" },
        { "no url", "1.0.0", { { "forceUpdate", 1 }, { "version", "2.0.0" } }, { "现在是最新版本(Build:7)", "确定" }, "" },
        { "url not text", "1.0.0", { { "forceUpdate", 1 }, { "url", 5 }, { "version", "2.0.0" } },
            { "现在是最新版本(Build:7)", "确定" }, "" },
        { "no version", "1.0.0", { { "forceUpdate", 1 }, { "url", url } }, { "现在是最新版本(Build:7)", "确定" }, "" },
        { "empty", "1.0.0", nlohmann::json::object(), { "现在是最新版本(Build:7)", "确定" }, "" },
        // The offer is a record: its values read as every record's do.
        { "an empty url is none", "1.0.0", { { "forceUpdate", 1 }, { "url", "" }, { "version", "2.0.0" } },
            { "现在是最新版本(Build:7)", "确定" }, "" },
        { "forceUpdate that is no integer", "1.0.0", { { "forceUpdate", "1x" }, { "url", url }, { "version", "2.0.0" } },
            { "有新版本(2.0.0)，请升级", "取消", "前往" }, url },
        { "version as a number", "1.0.0", { { "url", url }, { "version", 2 } }, { "有新版本(2)，请升级", "取消", "前往" }, url },
        { "version an object", "1.0.0", { { "url", url }, { "version", { { "v", 2 } } } },
            { "现在是最新版本(Build:7)", "确定" }, "" },
    };
    // "7" is what the up-to-date message shows as Build:7.
    state->setBuildVersion("7");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state->setAppVersion(c.appVersion);
        auto screen = open();
        check(*screen, c.reply);
        // visibleAlert() gives the message first, then each button title in order.
        EXPECT_EQ(visibleAlert(), c.alert);
        EXPECT_EQ(ui::AlertView::visibleAlert()->title(), "提示");
        EXPECT_EQ(screen->downState(), 2);
        const bool offered = !c.opened.empty();
        // Presses 前往 when the case offers an address and 确定 otherwise; opened records every
        // address handed to the opener.
        ASSERT_TRUE(driver.pressAlertButton(offered ? "前往" : "确定"));
        EXPECT_EQ(opened, offered ? std::vector<std::string> { c.opened } : std::vector<std::string> {});
        EXPECT_FALSE(ui::AlertView::visibleAlert());
        // Cleared and dismissed so each case starts with no opened address and no presented
        // screen.
        opened.clear();
        host->dismissViewController(false);
    }
}

TEST_F(LMQSettingViewControllerTest, DecliningAnOptionalUpdateOpensNothing)
{
    auto screen = open();
    check(*screen, { { "forceUpdate", 0 }, { "url", "http://demo.test/d" }, { "version", "2.0.0" } });
    ASSERT_TRUE(driver.pressAlertButton("取消"));
    // 取消 closes the optional alert without handing anything to the opener.
    EXPECT_TRUE(opened.empty());
}

TEST_F(LMQSettingViewControllerTest, NoBodyAFailureOrAnUnreadableReplyShowNothingAndTheOverlayStillHides)
{
    struct Case {
        const char* name;
        nlohmann::json body;
        int code;
        long state;
    };
    // A null body or an empty array is Empty; result code 1301 is Failed; a non-empty array or a
    // string is Unreadable. None of them shows an alert.
    const std::vector<Case> cases {
        { "no body", nullptr, 1, LMQReqStateEmpty },
        { "an empty list for a body", nlohmann::json::array(), 1, LMQReqStateEmpty },
        { "refused by the server", nlohmann::json::object(), 1301, LMQReqStateFailed },
        { "not an object", nlohmann::json::array({ 1, 2 }), 1, LMQReqStateUnreadable },
        { "text", "2.0.0", 1, LMQReqStateUnreadable },
    };
    test::LogCapture log(core::LogLevel::Error);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = open();
        // Taken before the tap so the answer goes to the request this tap sends.
        const std::size_t index = fake->count();
        ASSERT_TRUE(driver.tap("点击检查更新"));
        answer(index, c.body, c.code);
        ASSERT_TRUE(waitUntilHidden(progressOverlay()));
        EXPECT_EQ(screen->downState(), c.state);
        EXPECT_FALSE(ui::AlertView::visibleAlert());
        host->dismissViewController(false);
    }
    EXPECT_TRUE(log.contains("version reply is no offer")) << log.text();
    // This text comes from the [1,2] case; both messages must appear somewhere across the loop.
    EXPECT_TRUE(log.contains("not a JSON object; body [1,2]")) << log.text();
}

// After the first alert is closed, a second check sends a new request at index 1 and its reply is
// handled too; the first request is no longer pending. The message shows Build:1.0 because this
// test leaves the state's build version unset.
TEST_F(LMQSettingViewControllerTest, ACheckAfterTheOverlayHidSendsANewRequestAndItsReplyIsHandled)
{
    auto screen = open();
    check(*screen, nlohmann::json::object());
    ASSERT_TRUE(driver.pressAlertButton("确定"));
    check(*screen, nlohmann::json::object());
    EXPECT_EQ(fake->count(), 2u);
    EXPECT_FALSE(fake->isPending(0));
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "现在是最新版本(Build:1.0)", "确定" }));
}

TEST_F(LMQSettingViewControllerTest, AScreenClosedDuringACheckCancelsItAndReleasesTheOverlaysWorker)
{
    auto screen = open();
    ASSERT_TRUE(driver.tap("点击检查更新"));
    // The weak pointer and the kept overlay allow checks after the screen itself is gone.
    std::weak_ptr<LMQSettingViewController> weak = screen;
    auto overlay = progressOverlay();
    host->dismissViewController(false);
    // With the host's hold dropped by the dismiss and this reference reset, the screen is freed;
    // its pending request 0 is then aborted.
    screen.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(fake->isAborted(0));
    // The overlay's task may end only after the loop runs, so the test waits on it rather than
    // checking at once.
    core::MainLoop::main().runUntil([&] { return !overlay->isTaskRunning(); });
    EXPECT_FALSE(overlay->isTaskRunning());
}

TEST_F(LMQSettingViewControllerTest, APickedCityShowsAtOnceAndBecomesTheUsersCity)
{
    auto screen = open();
    ASSERT_TRUE(driver.tapId("city"));
    auto picker = std::dynamic_pointer_cast<LMQSCityViewController>(screen->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);
    // The picker's request is the first one sent from this screen, so it is at index 0; the one
    // opened by the arrow later is at index 1.
    answer(0, kSettingCities);
    ASSERT_TRUE(waitUntilHidden(progressOverlay()));

    ASSERT_TRUE(driver.tap("临江区"));
    EXPECT_FALSE(screen->presentedViewController());
    // The picked name shows on the settings row at once, and state keeps both id 102 and the name.
    EXPECT_EQ(driver.find<ui::Label>("cityName")->text(), "临江区");
    EXPECT_EQ(state->areaId(), 102);
    EXPECT_EQ(state->areaName(), "临江区");

    // The arrow opens the picker too, and going back changes nothing.
    ASSERT_TRUE(driver.tapId("cityArrow"));
    picker = std::dynamic_pointer_cast<LMQSCityViewController>(screen->presentedViewController());
    ASSERT_TRUE(picker);
    answer(1, kSettingCities);
    ASSERT_TRUE(waitUntilHidden(progressOverlay()));
    ASSERT_TRUE(driver.tapId("back"));
    EXPECT_FALSE(screen->presentedViewController());
    // Going back from the picker leaves the earlier choice 102 in place.
    EXPECT_EQ(state->areaId(), 102);
}

} // namespace
