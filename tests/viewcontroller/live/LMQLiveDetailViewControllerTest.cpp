/*
 * Tests of the live channel detail page, run through the screen fixture's fake network and UI
 * driver. Each test opens the page over a navigation controller, then answers or fails its
 * "live/bill" guide requests and "remote/switching" TV requests by their index in the fake. It
 * then checks the screen, the page's state and the guides stored in the channel model. The switch
 * hint state is a static on LMQLiveTVSwitch, so the fixture resets it around every test. Hint and
 * overlay timing are driven with advance() rather than real waiting.
 */
#include "viewcontroller/live/LMQLiveDetailViewController.h"

#include "platform/media/FakeMediaPlayer.h"
#include "viewcontroller/box/LMQBoxViewController.h"
#include "view/LMQTitleBar.h"
#include "viewcontroller/player/MobilePlayKitViewController.h"
#include "viewcontroller/player/PlayerSession.h"

#include "model/LMQLinkType.h"
#include "model/LMQLiveItemModel.h"
#include "model/LMQLiveListBill.h"
#include "model/LMQLiveModel.h"
#include "model/LMQShowDetailModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "view/UIColumnView.h"
#include "viewcontroller/live/LMQLiveBillLoader.h"
#include "viewcontroller/live/LMQLiveBillViewCell.h"
#include "viewcontroller/live/LMQLiveContextViewCell.h"
#include "viewcontroller/live/LMQLiveTVSwitch.h"

#include "support/ScreenFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Three channels (c0 of both modes, c1 TV only, c2 phone only) and three
// days, the middle one today.
std::shared_ptr<LMQLiveModel> liveDetailModel()
{
    // The "current" flag of the date list marks the middle day, and the page is expected to start
    // its day bar there, at index 1.
    json reply = { { "total", 3 },
        { "list", json::array({
            { { "id", "c0" }, { "title", "一台" }, { "current", "早间新闻" }, { "type", 1 }, { "mode", 0 } },
            { { "id", "c1" }, { "title", "二台" }, { "type", 1 }, { "mode", 1 } },
            { { "id", "c2" }, { "title", "三台" }, { "type", 2 }, { "mode", 2 } },
        }) },
        { "date", json::array({ { { "code", "d-1" }, { "name", "昨天" }, { "current", 0 } },
                      { { "code", "d0" }, { "name", "今天" }, { "current", 1 } },
                      { { "code", "d1" }, { "name", "明天" }, { "current", 0 } } }) } };
    // Every test builds a fresh model from this, because loaded guides are written into the
    // channel records and would otherwise leak between tests.
    return LMQLiveModel::fromJSON(reply);
}

// Builds four programmes at 8:00 to 11:00 named prefix plus index, and flags the one at onAir as
// current. For example, guide("节目", 2) gives 节目0 to 节目3 with 节目2 on air, and -1 leaves nothing on
// air.
json guide(const std::string& prefix, int onAir)
{
    json list = json::array();
    for (int i = 0; i < 4; ++i)
        list.push_back({ { "time", std::to_string(8 + i) + ":00" }, { "name", prefix + std::to_string(i) },
            { "current", i == onAir ? 1 : 0 } });
    return { { "list", list } };
}

class LMQLiveDetailViewControllerTest : public test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // The hint shows only while the state is None, so a test that showed it would change what
        // the next test sees.
        LMQLiveTVSwitch::setHintState(LMQSwitchHintStateNone);
        model = liveDetailModel();
    }

    void TearDown() override
    {
        LMQLiveTVSwitch::setHintState(LMQSwitchHintStateNone);
        ScreenFixture::TearDown();
    }

    std::shared_ptr<LMQLiveDetailViewController> open(long index)
    {
        // The page gets the whole channel list plus the index to open at, as the list screen
        // passes it.
        auto page = LMQLiveDetailViewController::create(model, model->list().records(), index);
        // A blank root under the page means popViewController later returns to it rather than
        // emptying the stack.
        navigation = ui::NavigationController::create(ui::ViewController::create());
        navigation->setNavigationBarHidden(true);
        present(navigation);
        navigation->pushViewController(page, false);
        window->layoutIfNeeded();
        // Layout and pending main-loop work run here, so the first guide request has already been
        // sent when a test starts checking.
        core::MainLoop::main().runPending();
        return page;
    }

    std::shared_ptr<LMQLiveBillViewCell> guideRow(const LMQLiveContextViewCell& page, long row)
    {
        // Rows are in section 0 of the page cell's own table; the cast yields null for any other
        // cell type, so callers assert on the result.
        return std::dynamic_pointer_cast<LMQLiveBillViewCell>(page.tableView()->cellForRow(ui::IndexPath { 0, row }));
    }

    // A box with status 1 counts as linked, and the TV button then switches directly; the tests
    // with status 0 get the unbound alert instead.
    void linkBox() { state->logInWithBoxes({ { { "id", 12 }, { "name", "客厅" }, { "status", 1 } } }); }

    // The index of the last request with that path (-1: none).
    long lastRequest(const std::string& path) const
    {
        // The scan runs from the newest request so the latest match wins; i is signed so the loop
        // can end below zero, which an unsigned index would wrap past.
        for (long i = static_cast<long>(fake->count()) - 1; i >= 0; --i) {
            if (pathOf(static_cast<std::size_t>(i)) == path)
                return i;
        }
        return -1;
    }

    // A finger's swipe from the page on screen to the one on its right.
    void swipeToTheNextChannel(LMQLiveDetailViewController& page)
    {
        // An ASSERT inside this void helper ends only the helper; the failure is still recorded
        // for the calling test.
        auto cell = page.pageCell(page.preSelectItemIndex());
        ASSERT_TRUE(cell);
        // A drag of -200 points moves the content left, bringing the page on the right into view.
        ASSERT_TRUE(driver.swipe(cell->tvNameLabel(), -200, 0));
    }

    std::shared_ptr<UIColumnView> pages() const { return driver.find<UIColumnView>("pages"); }
    std::shared_ptr<ui::View> hint() const { return driver.find("switchHint"); }

    std::shared_ptr<LMQLiveModel> model;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(LMQLiveDetailViewControllerTest, ShowsTodaysGuideOfTheChannelAndKeepsItInTheChannel)
{
    auto page = open(1);
    EXPECT_EQ(driver.find<ui::Label>("title")->text(), "详情");
    EXPECT_EQ(page->selectDateIndex(), 1);
    EXPECT_TRUE(driver.find<ui::Button>("day.1")->isSelected());
    // The pager is scrolled one page to the right, to index 1.
    EXPECT_DOUBLE_EQ(pages()->contentOffset().x, 320);
    // Three tabs fit the strip: it starts at its left end.
    EXPECT_DOUBLE_EQ(driver.find<UIColumnView>("tabs")->contentOffset().x, 0);

    const long asked = lastRequest("live/bill");
    ASSERT_GE(asked, 0);
    // The first guide request names the opened channel, c1, and today's code, d0, taken from the
    // day flagged current.
    EXPECT_EQ(sent(static_cast<std::size_t>(asked))["body"], json({ { "id", "c1" }, { "date", "d0" } }));
    auto cell = page->pageCell(1);
    ASSERT_TRUE(cell);
    // c1 has mode 1, which shows only the TV button.
    EXPECT_FALSE(cell->tvPlayBtn()->isHidden());
    EXPECT_TRUE(cell->phonePlayBtn()->isHidden());

    // Row 2 comes back on air: it carries the playing label and the highlight colour, while the
    // earlier row 0 is greyed.
    answer(static_cast<std::size_t>(asked), guide("节目", 2));
    EXPECT_EQ(page->reqBillState(), LMQReqStateDone);
    EXPECT_EQ(cell->isPlayIndex(), 2);
    auto over = guideRow(*cell, 0);
    auto onAir = guideRow(*cell, 2);
    ASSERT_TRUE(over);
    ASSERT_TRUE(onAir);
    EXPECT_EQ(onAir->tishiLabel()->text(), "正在播放");
    EXPECT_EQ(onAir->titleLabel()->textColor(), ui::Color::rgb(255, 129, 72));
    EXPECT_EQ(over->titleLabel()->textColor(), ui::Color::rgb(201, 201, 201));

    auto channel = model->list().at(1);
    // The guide is stored in one slot per day, and billFlag 1 marks today's slot, index 1, as
    // loaded.
    ASSERT_EQ(channel->bill().count(), 3u);
    EXPECT_EQ(channel->bill().at(1)->billFlag(), 1);

    // Another day asks for its guide; the same day again asks nothing.
    const auto before = fake->count();
    ASSERT_TRUE(driver.tap("明天"));
    ASSERT_EQ(fake->count(), before + 1);
    EXPECT_EQ(sent(before)["body"], json({ { "id", "c1" }, { "date", "d1" } }));
    // A day tapped while that request runs changes nothing.
    ASSERT_TRUE(driver.tap("昨天"));
    // The day tapped while a request runs is ignored, so the selection stays on index 2 and no
    // request is added.
    EXPECT_EQ(page->selectDateIndex(), 2);
    EXPECT_EQ(fake->count(), before + 1);
    answer(before, guide("明日", -1));
    ASSERT_TRUE(driver.tap("明天"));
    // Tapping the day already shown sends nothing and leaves the request state idle.
    EXPECT_EQ(page->reqBillState(), LMQReqStateIdle);
    EXPECT_EQ(fake->count(), before + 1);

    // Today's guide, loaded before, shows at once.
    ASSERT_TRUE(driver.tap("今天"));
    EXPECT_EQ(fake->count(), before + 1);
    EXPECT_FALSE(cell->isLoading());
    // Today's slot is filled, so switching back to it shows 节目2 with no spinner and no request.
    EXPECT_TRUE(driver.findView("节目2"));
}

// Opening at a channel builds its page alone: only its guide is asked for.
TEST_F(LMQLiveDetailViewControllerTest, OpeningAtAChannelAsksOnlyForThatChannelsGuide)
{
    for (long index : { 0L, 1L, 2L }) {
        SCOPED_TRACE(index);
        // Counts are taken before each opening, because the fake keeps requests from earlier
        // iterations.
        const std::size_t before = apiRequests("live/bill").size();
        auto page = open(index);
        const auto asked = apiRequests("live/bill");
        ASSERT_EQ(asked.size(), before + 1);
        EXPECT_EQ(sent(asked.back())["body"]["id"], "c" + std::to_string(index));
        EXPECT_TRUE(page->pageCell(static_cast<std::size_t>(index)));
        // The page is dismissed before the next index so that pages do not pile up on the host.
        host->dismissViewController(false);
        core::MainLoop::main().runPending();
    }
}

TEST_F(LMQLiveDetailViewControllerTest, AGuideShowsOnlyUnderTheDayItWasAskedForAndAFailureSaysSo)
{
    auto page = open(0);
    const long today = lastRequest("live/bill");
    ASSERT_GE(today, 0);
    // A transport failure leaves the page in the Failed state, with its warning label shown and no
    // spinner.
    fake->fail(static_cast<std::size_t>(today), core::Error { "net", -1009, std::nullopt, std::nullopt, "offline" });
    core::MainLoop::main().runPending();
    auto cell = page->pageCell(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(page->reqBillState(), LMQReqStateFailed);
    ASSERT_TRUE(cell->warringLabel());
    EXPECT_EQ(cell->warringLabel()->text(), "网络异常");
    EXPECT_FALSE(cell->isLoading());

    // Tomorrow's guide of this channel.
    ASSERT_TRUE(driver.tap("明天"));
    answer(static_cast<std::size_t>(lastRequest("live/bill")), guide("明日", -1));
    EXPECT_TRUE(driver.findView("明日0"));

    // A swipe to the next channel builds its page with tomorrow, then the day
    // bar returns to today and the page asks for today's guide too.
    const auto before = fake->count();
    swipeToTheNextChannel(*page);
    EXPECT_EQ(page->selectDateIndex(), 1);
    // The new channel's page asks for the day still selected, d1, first; once the day bar returns
    // to today it asks for d0.
    ASSERT_EQ(fake->count(), before + 2);
    EXPECT_EQ(sent(before)["body"], json({ { "id", "c1" }, { "date", "d1" } }));
    EXPECT_EQ(sent(before + 1)["body"], json({ { "id", "c1" }, { "date", "d0" } }));

    // Tomorrow's answer fills its own slot and does not show under today.
    answer(before, guide("后来", -1));
    // The d1 answer lands in slot 2 but stays off screen, because today is selected.
    EXPECT_FALSE(driver.findView("后来0"));
    EXPECT_EQ(model->list().at(1)->bill().at(2)->billFlag(), 1);
    answer(before + 1, guide("今日", 1));
    EXPECT_TRUE(driver.findView("今日0"));
    EXPECT_EQ(model->list().at(1)->bill().at(1)->billFlag(), 1);
}

TEST_F(LMQLiveDetailViewControllerTest, PhoneButtonPlaysTheChannel)
{
    // A fake shared player stands in for playback, and it is cleared at the end so that later
    // tests start without it.
    media::MediaPlayer::setSharedInstance(media::FakeMediaPlayer::create());
    auto page = open(0);
    auto cell = page->pageCell(0);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver.tap(cell->phonePlayBtn()));
    ASSERT_TRUE(page->vodDetailModel());
    // The phone button builds a play model from the channel: source "live" plus the channel's id
    // and title.
    EXPECT_EQ(page->vodDetailModel()->source(), "live");
    EXPECT_EQ(page->vodDetailModel()->id(), "c0");
    EXPECT_EQ(page->vodDetailModel()->title(), "一台");
    auto player = std::dynamic_pointer_cast<MobilePlayKitViewController>(page->presentedViewController());
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->session().isLive());
    EXPECT_EQ(player->session().opener(), page) << "the player plays the page's channel";
    page->dismissViewController(false);
    core::MainLoop::main().runPending();
    media::MediaPlayer::setSharedInstance(nullptr);
}

TEST_F(LMQLiveDetailViewControllerTest, TVButtonWithoutABoxOffersTheBoxListAndSwitchesOnceABoxIsLinkedThere)
{
    // Status 0 leaves the box unlinked, so the TV button must first offer the box list.
    state->logInWithBoxes({ { { "id", 12 }, { "name", "客厅" }, { "status", 0 } } });
    auto page = open(0);
    ASSERT_TRUE(driver.tap(page->pageCell(0)->tvPlayBtn()));
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "未绑定机顶盒", "取消", "连接" }));
    ASSERT_TRUE(driver.pressAlertButton("连接"));
    // wait(1) lets the presentation finish before the presented controller is read.
    driver.wait(1);
    auto boxes = std::dynamic_pointer_cast<LMQBoxViewController>(page->presentedViewController());
    ASSERT_TRUE(boxes);
    EXPECT_EQ(boxes->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);

    // The box is connected in the list, which closes: the switch starts by itself.
    ASSERT_TRUE(driver.tap("客厅"));
    ASSERT_EQ(pathOf(fake->count() - 1), "box/connect");
    // Answering box/connect links the box; the list then closes, and the switch waiting on the
    // page is sent for c0.
    answer(fake->count() - 1, { { "id", 12 } });
    driver.wait(1);
    EXPECT_FALSE(page->presentedViewController());
    const long switching = lastRequest("remote/switching");
    ASSERT_GE(switching, 0);
    EXPECT_EQ(sent(static_cast<std::size_t>(switching))["body"], json({ { "source", "live" }, { "id", "c0" } }));
    EXPECT_TRUE(driver.findView("正在客厅上播放一台"));
    // A switch through this path also marks the hint as shown.
    EXPECT_EQ(LMQLiveTVSwitch::hintState(), LMQSwitchHintStateShown);
}

// The box list opened from one page, left without a box; a box linked
// elsewhere; the next live page that comes into view starts the switch.
TEST_F(LMQLiveDetailViewControllerTest, AnyLivePageThatComesIntoViewWithABoxStartsTheSwitchThatWaited)
{
    state->logInWithBoxes({ { { "id", 12 }, { "name", "客厅" }, { "status", 0 } } });
    auto page = open(0);
    ASSERT_TRUE(driver.tap(page->pageCell(0)->tvPlayBtn()));
    ASSERT_TRUE(driver.pressAlertButton("连接"));
    driver.wait(1);
    auto boxes = std::dynamic_pointer_cast<LMQBoxViewController>(page->presentedViewController());
    ASSERT_TRUE(boxes);
    // Leaving the box list without a box sends no switch, even after the page is popped.
    ASSERT_TRUE(driver.tapId("back"));
    driver.wait(1);
    ASSERT_FALSE(page->presentedViewController());
    navigation->popViewController(false);
    driver.wait(1);
    EXPECT_EQ(lastRequest("remote/switching"), -1);

    // The box is linked outside the page, and a new page for c1 then comes into view.
    state->setCurLMQLink(LMQLinkTypeBox, 0, 12, "客厅");
    auto other = LMQLiveDetailViewController::create(model, model->list().records(), 1);
    navigation->pushViewController(other, false);
    driver.wait(1);
    const long switching = lastRequest("remote/switching");
    ASSERT_GE(switching, 0);
    // The waiting switch is sent for the channel of the page now in view, c1, not for c0, where it
    // began.
    EXPECT_EQ(sent(static_cast<std::size_t>(switching))["body"]["id"], "c1");
    EXPECT_TRUE(driver.findView("正在客厅上播放二台"));
    EXPECT_EQ(LMQLiveTVSwitch::hintState(), LMQSwitchHintStateShown);
}

TEST_F(LMQLiveDetailViewControllerTest, FirstSwitchShowsTheHintAndTheOverlayCoversThePageUntilTheTVHasSwitched)
{
    linkBox();
    auto page = open(0);
    ASSERT_TRUE(driver.tap(page->pageCell(0)->tvPlayBtn()));
    // When the hint state is None, the first tap shows the hint and holds the switch back.
    EXPECT_TRUE(driver.isVisible(*hint()));
    EXPECT_EQ(lastRequest("remote/switching"), -1);

    // The hint closes by itself after 3 s and starts the switch once.
    advance(LMQLiveTVSwitch::kHintDelay);
    EXPECT_FALSE(driver.isVisible(*hint()));
    const long first = lastRequest("remote/switching");
    ASSERT_GE(first, 0);
    EXPECT_TRUE(driver.findView("正在客厅上播放一台"));
    // Under the overlay the button cannot send the switch again.
    driver.tap(page->pageCell(0)->tvPlayBtn());
    core::MainLoop::main().runPending();
    EXPECT_EQ(lastRequest("remote/switching"), first);

    answer(static_cast<std::size_t>(first), json::object());
    // The overlay stays for kOverlayLinger after the answer before it goes.
    EXPECT_TRUE(driver.findView("正在客厅上播放一台")) << "the overlay stays a moment after the answer";
    advance(LMQLiveTVSwitch::kOverlayLinger);
    EXPECT_FALSE(driver.findView("正在客厅上播放一台"));

    // A swipe to the next channel switches the TV to it.
    swipeToTheNextChannel(*page);
    EXPECT_EQ(page->preSelectItemIndex(), 1);
    const long second = lastRequest("remote/switching");
    ASSERT_GT(second, first);
    EXPECT_EQ(sent(static_cast<std::size_t>(second))["body"]["id"], "c1");
    // Switches that follow a swipe show a different overlay text from the first switch.
    EXPECT_TRUE(driver.findView("正在为您在客厅上播放"));
}

TEST_F(LMQLiveDetailViewControllerTest, TheTVFollowsASwipeOntoAChannelWithoutItsButtonUntilASwitchFails)
{
    linkBox();
    // With the hint already shown, the tap sends the switch on the next main-loop turn.
    LMQLiveTVSwitch::setHintState(LMQSwitchHintStateShown);
    auto page = open(1);
    ASSERT_TRUE(driver.tap(page->pageCell(1)->tvPlayBtn()));
    EXPECT_FALSE(driver.isVisible(*hint())) << "the hint shows once a run";
    core::MainLoop::main().runPending();
    const long first = lastRequest("remote/switching");
    ASSERT_GE(first, 0);
    answer(static_cast<std::size_t>(first), json::object());
    advance(LMQLiveTVSwitch::kOverlayLinger);

    // Channel c2 shows no "电视": the TV follows all the same.
    swipeToTheNextChannel(*page);
    ASSERT_EQ(page->preSelectItemIndex(), 2);
    // c2 has mode 2 and so no TV button, yet the TV still follows the swipe.
    ASSERT_TRUE(page->pageCell(2)->tvPlayBtn()->isHidden());
    const long second = lastRequest("remote/switching");
    ASSERT_GT(second, first);
    EXPECT_EQ(sent(static_cast<std::size_t>(second))["body"], json({ { "source", "live" }, { "id", "c2" } }));
    EXPECT_TRUE(driver.findView("正在为您在客厅上播放"));

    // A failed switch tells the user and the TV stops following.
    fake->fail(static_cast<std::size_t>(second), core::Error { "net", -1001, std::nullopt, std::nullopt, "timed out" });
    advance(LMQLiveTVSwitch::kOverlayLinger);
    EXPECT_FALSE(driver.findView("正在为您在客厅上播放"));
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { LMQLiveTVSwitch::kSwitchFailed, "确定" }));
    ASSERT_TRUE(driver.pressAlertButton("确定"));
    ASSERT_TRUE(driver.swipe(page->pageCell(2)->tvNameLabel(), 200, 0));
    EXPECT_EQ(page->preSelectItemIndex(), 1);
    // The swipe back to c1 adds no switch request.
    EXPECT_EQ(lastRequest("remote/switching"), second);
}

TEST_F(LMQLiveDetailViewControllerTest, AFailedSwitchTellsTheServersMessageOrItsOwn)
{
    linkBox();
    LMQLiveTVSwitch::setHintState(LMQSwitchHintStateShown);
    auto page = open(0);
    struct Case {
        const char* name;
        // An empty string is a reply with a blank message, unlike nullopt, where no reply came at
        // all.
        std::optional<std::string> msg; // none: no reply, the request itself failed
        std::string shown;
    };
    // Messages are trimmed, including the ideographic space U+3000 and newlines; a message that is
    // blank after trimming falls back to kSwitchFailed.
    const Case cases[] = {
        { "refused without a message", std::string(), LMQLiveTVSwitch::kSwitchFailed },
        { "refused with a message", std::string("机顶盒不在线"), "机顶盒不在线" },
        { "refused with white space alone", std::string(" \u3000\n "), LMQLiveTVSwitch::kSwitchFailed },
        { "refused with a message in white space", std::string(" 机顶盒不在线\n"), "机顶盒不在线" },
        { "no reply", std::nullopt, LMQLiveTVSwitch::kSwitchFailed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same page retries each case, and a newer request index proves that the button still
        // sends after a failed switch.
        const long before = lastRequest("remote/switching");
        ASSERT_TRUE(driver.tap(page->pageCell(0)->tvPlayBtn()));
        core::MainLoop::main().runPending();
        const long request = lastRequest("remote/switching");
        ASSERT_GT(request, before);
        if (c.msg) {
            const json reply = { { "result", { { "code", 1404 }, { "msg", *c.msg } } }, { "body", json::object() } };
            // The HTTP status is 200, so the failure comes from the result code and message in the
            // reply envelope.
            fake->respond(static_cast<std::size_t>(request), 200, "application/json", reply.dump());
        } else {
            fake->fail(static_cast<std::size_t>(request), core::Error { "net", -1004, std::nullopt, std::nullopt, "refused" });
        }
        core::MainLoop::main().runPending();
        // The alert only shows once the overlay's linger has passed.
        advance(LMQLiveTVSwitch::kOverlayLinger);
        EXPECT_EQ(visibleAlert(), (std::vector<std::string> { c.shown, "确定" }));
        ASSERT_TRUE(driver.pressAlertButton("确定"));
    }
}

TEST_F(LMQLiveDetailViewControllerTest, TheHintOfAPageThatHasGoneDoesNothing)
{
    linkBox();
    {
        auto page = open(0);
        ASSERT_TRUE(driver.tap(page->pageCell(0)->tvPlayBtn()));
        // Popping the page and ending the block drops the test's reference before the hint delay
        // runs out.
        navigation->popViewController(false);
    }
    core::MainLoop::main().runPending();
    advance(LMQLiveTVSwitch::kHintDelay);
    // The hint timer of a page that has gone sends no switch.
    EXPECT_EQ(lastRequest("remote/switching"), -1);
}

TEST_F(LMQLiveDetailViewControllerTest, TabsAreAtLeastSeventyPointsAndAChannelOutsideTheListStartsAtTheStart)
{
    // Index 7 is past the three channels, so the pager stays at its first page.
    auto page = open(7);
    EXPECT_DOUBLE_EQ(page->tabWidth(0), 70);
    // With tabs 70 points wide, tab 2 starts at 2 × 70 = 140.
    EXPECT_DOUBLE_EQ(page->tabOrigin(2), 140);
    EXPECT_DOUBLE_EQ(pages()->contentOffset().x, 0);
}

TEST_F(LMQLiveDetailViewControllerTest, AGuideReplyThatIsNoGuideEndsTheWaitQuietly)
{
    auto page = open(0);
    const long today = lastRequest("live/bill");
    ASSERT_GE(today, 0);
    // The reply body is an array rather than an object with a list.
    answer(static_cast<std::size_t>(today), json::array({ 1, 2 }));
    auto cell = page->pageCell(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(page->reqBillState(), LMQReqStateUnreadable);
    EXPECT_FALSE(cell->isLoading());
    EXPECT_FALSE(driver.findView("网络异常")) << "no failure is told";
    // The Unreadable state shows no warning and stores nothing, so today's slot of c0 stays
    // unloaded.
    EXPECT_FALSE(LMQLiveBillLoader::isLoaded(*model->list().at(0), 1)) << "no guide is kept";
}

} // namespace
