/*
 * Checks the detail web page that is pushed onto a navigation container. The page POSTs the app's
 * request envelope to the item's jump address, and the head is built from the state at the moment
 * of sending. It shows its refresh state while the request runs. If the address is not http or
 * https, the page sends nothing and shows a no-page text. Page detail messages push a programme's
 * detail screen that hides the tab bar. A new one opens only while the page is on top and at least
 * kDetailInterval after the last one opened.
 */
#include "viewcontroller/web/LMQWebDetailViewController.h"

#include "model/LMQShowDetailModel.h"
#include "platform/services/web/FakeWebBackend.h"
#include "platform/services/web/WebView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "viewcontroller/detail/LMQDetailViewController.h"

#include "support/LogCapture.h"
#include "support/ScreenFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class LMQWebDetailViewControllerTest : public test::ScreenFixture {
protected:
    // The page pushed on a navigation container over the host, as the Home
    // tab pushes it. With no backend: the headless one, which fetches through
    // the fake transport.
    std::shared_ptr<LMQWebDetailViewController> open(const std::string& jumpUrl,
                                                     std::shared_ptr<services::WebBackend> backend = nullptr)
    {
        // Every item opened here has its source set to "define".
        auto item = LMQShowDetailModel::create();
        item->setJumpUrl(jumpUrl);
        item->setSource("define");
        auto page = LMQWebDetailViewController::create(std::move(item));
        if (backend)
            page->setWebBackend(std::move(backend));
        // A root controller sits under the page, so the page can be popped off. The bar is hidden
        // because the page draws its own title.
        navigation = ui::NavigationController::create(ui::ViewController::create());
        navigation->setNavigationBarHidden(true);
        present(navigation);
        navigation->pushViewController(page, false);
        window->layoutIfNeeded();
        // Running pending main-loop work lets the load started on appearance reach the transport
        // before the test checks it.
        core::MainLoop::main().runPending();
        return page;
    }

    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(LMQWebDetailViewControllerTest, PostsTheRequestEnvelopeToTheItemsAddress)
{
    // Logging in with one box, id 12, gives the envelope head a stbId.
    state->logInWithBoxes({ { { "id", 12 }, { "name", "客厅" }, { "status", 1 } } });
    auto page = open("http://pages.test/orvel-web/page/summer?from=home");
    EXPECT_EQ(driver.find<ui::Label>("title")->text(), "详情");
    EXPECT_TRUE(page->loadFlag());
    EXPECT_TRUE(page->isRefreshing());

    ASSERT_EQ(fake->count(), 1u);
    const net::HttpRequest request = fake->request(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, "http://pages.test/orvel-web/page/summer?from=home");
    // The request is sent as text/html with a 20-second timeout and skips the local cache. Its
    // body is the envelope around an empty JSON object.
    EXPECT_EQ(request.headers.value("Content-Type"), "text/html");
    EXPECT_EQ(request.timeout, 20);
    EXPECT_TRUE(request.ignoreLocalCache);
    EXPECT_EQ(request.body, state->envelopeText(nlohmann::json::object()));
    const auto envelope = nlohmann::json::parse(request.body);
    EXPECT_EQ(envelope["head"]["stbId"], 12);
    EXPECT_EQ(envelope["head"]["udid"], test::FakeAppState::kUdid);
    EXPECT_EQ(envelope["body"], nlohmann::json::object());

    fake->respond(0, 200, "text/html", "<html><body>暑期观影季</body></html>");
    core::MainLoop::main().runPending();
    EXPECT_FALSE(page->isRefreshing());
}

TEST_F(LMQWebDetailViewControllerTest, APullPostsAgainWithTheHeadOfNow)
{
    state->logInWithBoxes({ { { "id", 12 }, { "name", "客厅" }, { "status", 1 } } });
    auto page = open("https://pages.test/a");
    fake->respond(0, 200, "text/html", "<p>a</p>");
    core::MainLoop::main().runPending();

    // The link is dropped before the pull, and the second body has no stbId. The head is rebuilt
    // for each send rather than reused.
    state->disconnectLMQLink(0);
    ASSERT_TRUE(driver.pullToRefresh(driver.find<services::WebView>("page")->scrollView()));
    ASSERT_EQ(fake->count(), 2u);
    EXPECT_EQ(fake->request(1).body, state->envelopeText(nlohmann::json::object()));
    EXPECT_FALSE(nlohmann::json::parse(fake->request(1).body)["head"].contains("stbId"));
    EXPECT_TRUE(page->isRefreshing());

    core::Error offline;
    offline.domain = "net";
    offline.code = -1009;
    fake->fail(1, offline);
    core::MainLoop::main().runPending();
    EXPECT_FALSE(page->isRefreshing());
}

TEST_F(LMQWebDetailViewControllerTest, WithoutAWebAddressNothingIsSentTheRefreshEndsAndThePageSaysSo)
{
    test::LogCapture log(core::LogLevel::Error);
    // Cases: an empty address, one with no scheme, and the ftp, file, javascript and jsbridge
    // schemes. All are refused the same way.
    for (const char* address : { "", "pages.test/summer", "ftp://pages.test/summer", "file:///etc/passwd",
             "javascript:alert(1)", "jsbridge://NotificationReady" }) {
        SCOPED_TRACE(address);
        auto page = open(address);
        EXPECT_EQ(fake->count(), 0u);
        EXPECT_FALSE(page->isRefreshing());
        EXPECT_TRUE(driver.findView(LMQWebDetailViewController::kNoPageText));
        // Dismissing between addresses lets each one start again from a fresh navigation
        // container.
        host->dismissViewController(false);
    }
    EXPECT_TRUE(log.contains("loadPage error jumpUrl is")) << log.text();
}

TEST_F(LMQWebDetailViewControllerTest, ADetailMessagePushesTheProgrammeAndHidesTheTabBar)
{
    auto backend = std::make_shared<services::FakeWebBackend>();
    auto page = open("http://pages.test/summer", backend);
    ASSERT_EQ(backend->loads().size(), 1u);
    // The fake backend finishes its loads unless told otherwise, so refreshing has already ended.
    EXPECT_FALSE(page->isRefreshing()) << "the fake page finished loading";
    EXPECT_FALSE(driver.findView(LMQWebDetailViewController::kNoPageText));

    // A mixed-case "vDetail_" still counts as a detail message.
    backend->setScriptResult("jsBridge.popNotificationObject(1)",
        R"({"name": "vDetail_", "userInfo": {"id": "v2003", "source": "vod"}})");
    backend->simulateNavigation("jsbridge://PostNotificationWithClass-1");
    auto detail = std::dynamic_pointer_cast<LMQDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    EXPECT_EQ(detail->reqDetailModel()->id(), "v2003");
    EXPECT_EQ(detail->source(), "vod");

    // Back from the detail once it has its programme, then back from the page.
    answer(0, { { "id", "v2003" }, { "title", "晴天食堂" } });
    ASSERT_TRUE(waitUntilHidden(progressOverlay()));
    ASSERT_TRUE(driver.tapId("back"));
    EXPECT_EQ(navigation->topViewController(), page);
    // A play message opens nothing, and the page stays on top.
    backend->setScriptResult("jsBridge.popNotificationObject(2)", R"({"name": "vplay_", "userInfo": {"id": "v1"}})");
    backend->simulateNavigation("jsbridge://PostNotificationWithClass-2");
    EXPECT_EQ(navigation->topViewController(), page);
    ASSERT_TRUE(driver.tapId("back"));
    EXPECT_NE(navigation->topViewController(), page);
}

TEST_F(LMQWebDetailViewControllerTest, APageFloodingDetailMessagesOpensOneProgrammeAtATime)
{
    auto backend = std::make_shared<services::FakeWebBackend>();
    auto page = open("http://pages.test/summer", backend);
    int next = 0;
    const auto post = [&](const std::string& id) {
        const std::string messageId = std::to_string(++next);
        backend->setScriptResult("jsBridge.popNotificationObject(" + messageId + ")",
            nlohmann::json { { "name", "vdetail_" }, { "userInfo", { { "id", id }, { "source", "vod" } } } }.dump());
        backend->simulateNavigation("jsbridge://PostNotificationWithClass-" + messageId);
    };
    // Messages are counted as the stack size minus the root and the page.
    const auto details = [&] { return navigation->viewControllers().size() - 2; };

    // The page posts 300 detail messages as it loads: one programme opens
    // and asks for its detail once.
    test::LogCapture log(core::LogLevel::Warn);
    // Only the first message opens a programme. The other 299 are ignored while that programme
    // covers the page, and together they log a single warning line.
    for (int i = 0; i < 300; ++i)
        post("v" + std::to_string(2001 + i));
    EXPECT_EQ(details(), 1u);
    auto detail = std::dynamic_pointer_cast<LMQDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->reqDetailModel()->id(), "v2001");
    EXPECT_EQ(fake->count(), 1u);
    EXPECT_EQ(pathOf(0), "vod/detail");
    EXPECT_EQ(log.lines().size(), 1u) << log.text();
    EXPECT_TRUE(log.contains("page message vdetail_ ignored")) << log.text();

    // While the programme covers the page, time passing opens nothing more.
    advance(LMQWebPageViewController::kDetailInterval * 5);
    post("v2400");
    EXPECT_EQ(details(), 1u);

    // Back on the page, the next message opens its programme; one right
    // after it waits for the interval to pass.
    navigation->popViewController(false);
    post("v2500");
    EXPECT_EQ(details(), 1u);
    navigation->popViewController(false);
    post("v2600");
    EXPECT_EQ(details(), 0u);
    advance(LMQWebPageViewController::kDetailInterval);
    post("v2700");
    ASSERT_EQ(details(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<LMQDetailViewController>(navigation->topViewController())->reqDetailModel()->id(),
        "v2700");
}

} // namespace
