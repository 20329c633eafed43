/*
 * Checks the titled web page screen, such as the help page, over a fake web backend and fake
 * transport. The screen loads its address once with a plain GET and shows an activity indicator
 * until the load ends. It refuses to load without an address. It listens to page messages through
 * the bridge, and a detail message opens a programme's detail screen modally; that screen then
 * fetches its own data. Other names, bad info, and ids or sources over the length limit open
 * nothing.
 */
#include "viewcontroller/web/LMQPWebViewController.h"

#include "model/LMQShowDetailModel.h"
#include "platform/services/web/FakeWebBackend.h"
#include "platform/services/web/WebView.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/RichTextView.h"
#include "viewcontroller/detail/LMQDetailViewController.h"
#include "viewcontroller/web/LMQPageMessage.h"

#include "support/LogCapture.h"
#include "support/ScreenFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class LMQPWebViewControllerTest : public test::ScreenFixture {
protected:
    std::shared_ptr<LMQPWebViewController> open(const std::string& url)
    {
        // The backend is set before presenting, so the load made on appearance goes to the fake.
        auto screen = LMQPWebViewController::create("帮助", url);
        screen->setWebBackend(backend);
        present(screen);
        return screen;
    }

    std::shared_ptr<ui::ActivityIndicator> activity() const { return driver.find<ui::ActivityIndicator>("activity"); }

    std::shared_ptr<services::FakeWebBackend> backend { std::make_shared<services::FakeWebBackend>() };
};

TEST_F(LMQPWebViewControllerTest, TheHelpButtonsPageIsTheApiServersHelpAddress)
{
    auto help = LMQPWebViewController::helpPage();
    EXPECT_EQ(help->title(), "帮助");
    // The help address is the API host followed by "orvel-web/api/help".
    EXPECT_EQ(help->url(), std::string(kApiHost) + "orvel-web/api/help");

    setHosts("api.test:8080", "");
    EXPECT_EQ(LMQPWebViewController::helpPage()->url(), "http://api.test:8080/orvel-web/api/help");
    setHosts("", "");
    EXPECT_EQ(LMQPWebViewController::helpPage()->url(), "");
}

TEST_F(LMQPWebViewControllerTest, LoadsThePageOnceWithAPlainGetAndShowsActivityMeanwhile)
{
    backend->setFinishesLoads(false);
    auto screen = open("http://api.test/orvel-web/api/help");
    EXPECT_EQ(driver.find<ui::Label>("title")->text(), "帮助");
    // The web view starts 45 points down, below the title.
    EXPECT_EQ(driver.find("page")->frame(), (ui::Rect { 0, 45, 320, 503 }));
    ASSERT_EQ(backend->loads().size(), 1u);
    EXPECT_EQ(backend->loads()[0].url, "http://api.test/orvel-web/api/help");
    EXPECT_EQ(backend->loads()[0].method, "GET");
    EXPECT_EQ(backend->loads()[0].cachePolicy, services::WebCachePolicy::UseProtocolCachePolicy);
    EXPECT_TRUE(activity()->isAnimating());
    backend->finishLoad();
    EXPECT_FALSE(activity()->isAnimating());

    // Coming back from a screen presented over it loads nothing again.
    auto over = ui::ViewController::create();
    screen->presentViewController(over, false);
    screen->dismissViewController(false);
    EXPECT_EQ(backend->loads().size(), 1u);
    EXPECT_TRUE(screen->webViewFlag());
}

TEST_F(LMQPWebViewControllerTest, AFailedLoadStopsTheActivity)
{
    backend->setFinishesLoads(false);
    auto screen = open("http://api.test/orvel-web/api/help");
    core::Error offline;
    offline.domain = "net";
    offline.code = -1009;
    backend->failLoad(offline);
    EXPECT_FALSE(activity()->isAnimating());
}

TEST_F(LMQPWebViewControllerTest, WithoutAnAddressNothingLoads)
{
    // An empty address loads nothing and logs an error.
    test::LogCapture log(core::LogLevel::Error);
    auto screen = open("");
    EXPECT_TRUE(backend->loads().empty());
    EXPECT_TRUE(log.contains("loadPage error pweb is")) << log.text();
}

TEST_F(LMQPWebViewControllerTest, ADetailMessagePresentsTheProgrammeWhichFetchesItself)
{
    auto screen = open("http://api.test/orvel-web/api/help");
    // The name is matched without regard to case, so "VDETAIL_" still opens the programme.
    backend->setScriptResult("jsBridge.popNotificationObject(3)",
        R"({"name": "VDETAIL_", "userInfo": {"id": "v1002", "source": "vod"}})");
    EXPECT_FALSE(backend->simulateNavigation("jsbridge://PostNotificationWithClass-3"));

    auto detail = std::dynamic_pointer_cast<LMQDetailViewController>(screen->presentedViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->reqDetailModel()->id(), "v1002");
    EXPECT_EQ(detail->source(), "vod");
    // The detail screen makes the only transport request: vod/detail with the message's source and
    // id.
    ASSERT_EQ(fake->count(), 1u);
    EXPECT_EQ(pathOf(0), "vod/detail");
    EXPECT_EQ(sent(0)["body"], (nlohmann::json { { "source", "vod" }, { "id", "v1002" } }));

    answer(0, { { "id", "v1002" }, { "title", "鲸落之城" }, { "display", "1" },
                  { "detail", "一支深海科考队在鲸落旁发现了一座失落的城市，他们必须在补给耗尽之前找到回到水面的路。" } });
    ASSERT_TRUE(waitUntilHidden(progressOverlay()));
    EXPECT_TRUE(driver.findView("鲸落之城"));
    const auto description = driver.find<ui::RichTextView>("descriptionText");
    ASSERT_TRUE(description);
    // The description's frame is at least as tall as its text needs at that width.
    EXPECT_GE(description->frame().height(), description->heightForWidth(description->frame().width()))
        << "the description wraps over as many lines as it needs";
    EXPECT_EQ(detail->vodDetailModel()->title(), "鲸落之城");

    // Its back button dismisses it, back to the page (which is not reloaded).
    ASSERT_TRUE(driver.tapId("back"));
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(backend->loads().size(), 1u);
}

TEST_F(LMQPWebViewControllerTest, OtherMessagesOpenNothing)
{
    auto screen = open("http://api.test/orvel-web/api/help");
    const auto detailWith = [](const std::string& id, const std::string& source) {
        return nlohmann::json { { "name", "vdetail_" }, { "userInfo", { { "id", id }, { "source", source } } } }.dump();
    };
    // Cases: a play message; a name that contains vdetail_ but does not start with it; another
    // name; info with no id, an object id, or no info at all; an empty answer; and three that
    // exceed the length limit in id or source.
    const std::string answers[] = {
        R"({"name": "vplay_", "userInfo": {"id": "v1002", "source": "vod"}})",
        R"({"name": "VPLAY_vdetail_", "userInfo": {"id": "v1002", "source": "vod"}})",
        R"({"name": "share", "userInfo": {"id": "v1002"}})",
        R"({"name": "vdetail_", "userInfo": {"source": "vod"}})",
        R"({"name": "vdetail_", "userInfo": {"id": {"x": 1}}})",
        R"({"name": "vdetail_"})",
        "",
        // Longer than any programme's id or source.
        detailWith(std::string(2 << 20, '7'), "vod"),
        detailWith("v" + std::string(LMQPageMessage::kMaximumIdLength, '1'), "vod"),
        detailWith("v1002", std::string(LMQPageMessage::kMaximumIdLength + 1, 'v')),
    };
    test::LogCapture log(core::LogLevel::Warn);
    for (const std::string& answer : answers) {
        backend->setScriptResult("jsBridge.popNotificationObject(1)", answer);
        backend->simulateNavigation("jsbridge://PostNotificationWithClass-1");
        EXPECT_FALSE(screen->presentedViewController()) << answer.substr(0, 100);
    }
    EXPECT_EQ(fake->count(), 0u);
    // The 2 << 20 id is logged as 2097152 bytes, together with the 3-byte source.
    EXPECT_TRUE(log.contains("page message vdetail_ ignored: its id (2097152 bytes) or source (3 bytes) is longer"))
        << log.text().substr(0, 2000);

    // The longest id there may be still opens its programme.
    backend->setScriptResult("jsBridge.popNotificationObject(1)",
        detailWith(std::string(LMQPageMessage::kMaximumIdLength, '7'), "vod"));
    backend->simulateNavigation("jsbridge://PostNotificationWithClass-1");
    EXPECT_TRUE(screen->presentedViewController());
}

TEST_F(LMQPWebViewControllerTest, ANumericIdAndALongerDetailNameStillOpenTheProgramme)
{
    auto screen = open("http://api.test/orvel-web/api/help");
    // A number id is turned into the string "1002", and a name that only starts with vdetail_
    // still counts.
    backend->setScriptResult("jsBridge.popNotificationObject(1)",
        R"({"name": "vdetail_open", "userInfo": {"id": 1002, "source": "varno"}})");
    backend->simulateNavigation("jsbridge://PostNotificationWithClass-1");
    auto detail = std::dynamic_pointer_cast<LMQDetailViewController>(screen->presentedViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->reqDetailModel()->id(), "1002");
    EXPECT_EQ(detail->source(), "varno");
}

TEST_F(LMQPWebViewControllerTest, TheBackButtonClosesThePage)
{
    auto screen = open("http://api.test/orvel-web/api/help");
    ASSERT_TRUE(driver.tapId("back"));
    EXPECT_FALSE(host->presentedViewController());
}

} // namespace
