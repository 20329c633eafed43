// Operator pages on WebKitGTK in the window that flood the page bridge with
// "vdetail_" messages as they load, opened and closed again and again in the
// sanitized test program: each opens one programme, and WebKit's script
// engine, which read the messages, goes away cleanly.
#include "DesktopFixture.h"

#include "manager/LMQHttpAdepter.h"
#include "model/LMQShowDetailModel.h"
#include "platform/core/Log.h"
#include "platform/ui/ViewController.h"
#include "viewcontroller/detail/LMQDetailViewController.h"
#include "viewcontroller/web/LMQPWebViewController.h"

#include "support/FakeAppState.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// The page side of the bridge as the operator's pages have it, and a load
// that posts 300 detail messages at once; with `longId`, the second of them
// carries a 2 MB id.
std::string floodingPage(bool longId)
{
    return std::string(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><script>
var store = {}, next = 1;
function signal(url) {
  var frame = document.createElement('iframe');
  frame.style.display = 'none';
  frame.src = url;
  document.body.appendChild(frame);
  setTimeout(function () { document.body.removeChild(frame); }, 0);
}
window.jsBridge = {
  popNotificationObject: function (id) { var m = store[id]; delete store[id]; return m ? JSON.stringify(m) : ''; },
  trigger: function () {},
  post: function (name, info) { var id = next++; store[id] = { name: name, userInfo: info }; signal('jsbridge://PostNotificationWithClass-' + id); }
};
var longId = )") + (longId ? "true" : "false") + R"(;
window.addEventListener('load', function () {
  for (var i = 1; i <= 300; ++i)
    jsBridge.post('vdetail_', { id: longId && i == 2 ? '7'.repeat(2 << 20) : 'v' + (2000 + i), source: 'vod' });
});
</script></head><body><p>暑期观影季</p></body></html>)";
}

class FloodingPagesTest : public test::DesktopFixture {
protected:
    void SetUp() override
    {
        DesktopFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        state = test::FakeAppState::install();
        for (const bool longId : { false, true }) {
            server.route(longId ? "/flood-with-a-long-id" : "/flood", [longId](const test::LoopbackRequest&) {
                test::LoopbackReply reply;
                reply.contentType = "text/html; charset=utf-8";
                reply.body = floodingPage(longId);
                return reply;
            });
        }
        LMQHttpAdepter::setApiHost(server.baseUrl());
        root = ui::ViewController::create();
        window->setRootViewController(root);
        show();
    }
    void TearDown() override
    {
        if (root)
            root->dismissViewController(false);
        root.reset();
        core::MainLoop::main().runPending();
        if (state)
            test::FakeAppState::uninstall();
        LMQHttpAdepter::setApiHost("");
        DesktopFixture::TearDown();
    }

    std::size_t detailRequests() const
    {
        const auto requests = server.requests();
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(),
            [](const test::LoopbackRequest& r) { return r.path == "/orvel-web/api/vod/detail"; }));
    }

    test::LoopbackServer server;
    std::shared_ptr<test::FakeAppState> state;
    std::shared_ptr<ui::ViewController> root;
};

TEST_F(FloodingPagesTest, EachPageOpensOneProgrammeAndTheScriptEngineGoesAwayCleanly)
{
    test::LogCapture log(core::LogLevel::Warn);
    constexpr int kBatches = 2;
    constexpr int kPages = 3;
    for (int batch = 0; batch < kBatches; ++batch) {
        for (int page = 0; page < kPages; ++page) {
            const bool first = batch == 0 && page == 0;
            auto help = LMQPWebViewController::create("帮助", server.url(first ? "flood-with-a-long-id" : "flood"));
            root->presentViewController(help, false);
            // The first message opens its programme.
            ASSERT_TRUE(pumpUntil([&] {
                return std::dynamic_pointer_cast<LMQDetailViewController>(help->presentedViewController()) != nullptr;
            }, 120)) << "page " << page << " of batch " << batch;
            auto detail = std::dynamic_pointer_cast<LMQDetailViewController>(help->presentedViewController());
            // WebKit may drop the signal of a frame the page removes at once,
            // so under load the first programme may be a later one of the flood.
            const std::string id = detail->reqDetailModel()->id();
            EXPECT_TRUE(id.size() == 5 && id >= "v2001" && id <= "v2300") << id.substr(0, 40);
            // Its presentation plays out; more of the flood opens nothing
            // while the programme covers the page, and the 2 MB id is refused.
            advance(LMQWebPageViewController::kDetailInterval);
            if (first) {
                EXPECT_TRUE(pumpUntil([&] { return log.contains("page message vdetail_ ignored: its id (2097152 bytes)"); },
                    120)) << log.text().substr(0, 2000);
            }
            settle();
            EXPECT_EQ(help->presentedViewController(), detail);
            root->dismissViewController(false);
            settle();
        }
        // WebKit lets go of the engine that read the pages' answers once it
        // has not been used for ten seconds of its own (real) time.
        pumpFor(15);
    }
    EXPECT_TRUE(pumpUntil([&] { return detailRequests() == kBatches * kPages; }, 30))
        << detailRequests() << " programmes were asked for";
}

} // namespace
