/*
 * Exercises the landscape video player screen against a fake media component and the fixture's
 * fake network. The screen is presented by an LMQPlayDataViewController that is the window's root.
 * The player sends vod/series to fetch a source's episode list and vod/url to fetch its addresses,
 * and the tests answer each request by its index. A play runs from the episode list, when the
 * chosen source has none, to the address request. It then goes to attach, reset, setDataSource and
 * prepareAsync on the component, and starts once the fake reports prepared. The player writes the
 * list state, chosen source and episode cell back to the opener, and leaving must stop playback
 * and store a single history record.
 */
#include "viewcontroller/player/MobilePlayKitViewController.h"

#include "model/LMQPlayHistoryItemModel.h"
#include "model/LMQSeriesModel.h"
#include "model/LMQShowDetailModel.h"
#include "model/LMQShowRatesModel.h"
#include "platform/automation/Driver.h"
#include "platform/core/Application.h"
#include "platform/core/Config.h"
#include "platform/core/Device.h"
#include "platform/core/Network.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/FakeMediaPlayer.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopTipView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "viewcontroller/player/LMQRatesPlayerView.h"
#include "viewcontroller/player/LMQSeriesPlayerView.h"
#include "viewcontroller/player/LMQSourcePlayerView.h"
#include "viewcontroller/player/NotRespondView.h"
#include "viewcontroller/player/PlayerSession.h"
#include "viewcontroller/player/PlayerSlider.h"
#include "viewcontroller/settings/LMQSettingViewController.h"
#include "viewcontroller/shell/LMQPlayDataViewController.h"

#include "support/ScreenFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

// A programme of `sources` sources, each with `episodes` episodes named
// "第N集" with code "N" (none when 0).
std::shared_ptr<LMQShowDetailModel> programme(const std::string& display, int sources, int episodes)
{
    Json rates = Json::array();
    for (int s = 0; s < sources; ++s) {
        Json series = Json::array();
        for (int e = 1; e <= episodes; ++e)
            series.push_back({ { "name", "第" + std::to_string(e) + "集" }, { "code", std::to_string(e) } });
        // Source s, counting from 0, is named 源N with rate code SN and icon N, where N = s + 1.
        // For example, the second source has code S2, which the request bodies carry.
        rates.push_back({ { "name", "源" + std::to_string(s + 1) }, { "rateCode", "S" + std::to_string(s + 1) },
            { "icon", std::to_string(s + 1) }, { "series", series } });
    }
    // Every programme shares the same id, source, title and cateId, and the request bodies and
    // history records are checked against these values.
    return LMQShowDetailModel::fromJSON({ { "id", "w1201" }, { "source", "varno" }, { "title", "合租屋日记" },
        { "display", display }, { "cateId", 12 }, { "rates", rates } });
}

Json urlList(std::vector<Json> entries)
{
    return { { "list", entries } };
}

Json entry(const std::string& name, const std::string& url, int preferred = 0)
{
    // Marks the default entry through the key spelled defalut: 1 marks it, and the default of 0
    // leaves it unmarked.
    return { { "name", name }, { "url", url }, { "defalut", preferred } };
}

// The opener is the window's root, as the programme detail and the live
// channel page are when they open the player.
class MobilePlayKitViewControllerTest : public test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // Makes the device report Wi-Fi, so the wifi-only setting blocks nothing unless a test
        // changes the override.
        core::Network::setWiFiOverride(true);
        media = media::FakeMediaPlayer::create();
        // The player reaches the media component through the shared instance, so the fake is
        // installed before any screen is made.
        media::MediaPlayer::setSharedInstance(media);
        opener = LMQPlayDataViewController::create();
        useRoot(opener);
    }

    void TearDown() override
    {
        // Each pass dismisses one visible alert, and the loop stops once none is left, so alerts a
        // test left open do not carry into the next test.
        while (ui::AlertView::dismissVisibleAlert()) {
        }
        player.reset();
        opener.reset();
        // The screens go while the fake player is still in place.
        host.reset();
        window.reset();
        media::MediaPlayer::setSharedInstance(nullptr);
        media.reset();
        // nullopt removes the override for later tests.
        core::Network::setWiFiOverride(std::nullopt);
        ScreenFixture::TearDown();
    }

    // Presents the player as its openers do.
    void open(std::shared_ptr<LMQShowDetailModel> model, long episode = 0, bool live = false)
    {
        // The player reads the programme from the opener, so the model is set before the player is
        // created.
        opener->setVodDetailModel(std::move(model));
        player = MobilePlayKitViewController::create(opener, episode, live);
        opener->presentViewController(player, true);
        // One second on the manual clock lets the animated presentation and the work it starts run
        // before the test looks at anything.
        advance(1);
    }

    void openLive()
    {
        auto channel = LMQShowDetailModel::create();
        channel->setSource("live");
        channel->setId("c101");
        channel->setTitle("天合综合");
        // Passes episode index 1 with live set. The live path sends fixed codes instead of a
        // source's and episode's codes.
        open(channel, 1, true);
    }

    // Answers request `index` (vod/url) with the entries and lets the
    // screen start playing; the fake then reports prepared.
    void answerUrls(std::size_t index, std::vector<Json> entries, bool prepare = true)
    {
        answer(index, urlList(std::move(entries)));
        // The fake is reported as prepared only if the screen actually asked it to prepare, so a
        // refused play stays refused. The duration is in milliseconds (200000 is 200 s), as the
        // time labels in the playback test show.
        if (prepare && media->called("prepareAsync")) {
            media->setDuration(200000);
            media->sendPrepared();
        }
    }

    void playFirstEpisode(const std::string& display = "2", int episodes = 12)
    {
        open(programme(display, 2, episodes));
        // Uses two sources of 12 episodes by default. The second address entry is marked default,
        // so its address is the one that plays.
        answerUrls(0, { entry("流畅", "http://media.test/1-ld.mkv"), entry("高清", "http://media.test/1-hd.mkv", 1) });
    }

    std::shared_ptr<LMQPlayHistoryItemModel> lastRecord() const
    {
        auto history = state->playHistory();
        // The newest record is the last one in the history.
        return history.empty() ? nullptr : history.back();
    }

    std::vector<std::string> visibleAlertTexts() const
    {
        auto alert = ui::AlertView::visibleAlert();
        if (!alert)
            return {};
        // Returns the title first and then the message; the player's alerts checked here have an
        // empty title.
        return { alert->title(), alert->message() };
    }

    // The player's view of that identifier (reported when missing).
    template <class T>
    std::shared_ptr<T> viewOf(const std::string& identifier) const
    {
        auto found = driver.find<T>(identifier);
        // A missing view is reported as a failure, but the helper still returns, handing back null
        // instead of stopping the test.
        EXPECT_TRUE(found) << identifier;
        return found;
    }

    // Taps a button of the bars, bringing the bars back first with a tap on
    // the video when they are hidden.
    bool tapBar(const std::string& identifier)
    {
        // isFullScreen is true while the bars show. When it is false, a tap on the middle of the
        // video brings the bars back, and advance lets them appear before the button is tapped.
        if (!player->isFullScreen()) {
            driver.tap(ui::Point { 200, 150 });
            advance(1);
        }
        return driver.tapId(identifier);
    }

    // A finger dragged across the video from `from` by the given steps.
    void panBy(ui::Point from, const std::vector<ui::Point>& to)
    {
        // Each step starts where the previous one ended, so the steps form one continuous move.
        ui::Point at = from;
        for (const auto& point : to) {
            driver.drag(at, point);
            at = point;
        }
    }

    std::shared_ptr<media::FakeMediaPlayer> media;
    std::shared_ptr<LMQPlayDataViewController> opener;
    std::shared_ptr<MobilePlayKitViewController> player;
};

// ---- Opening and the requests -------------------------------------------------------

TEST_F(MobilePlayKitViewControllerTest, OpensLandscapeOverTheWholeRotatedScreenWithItsBarsAndTheLoadingBubble)
{
    // Episode index 3 is the fourth episode, and the label shows its name with a leading space.
    open(programme("2", 2, 12), 3);
    const auto& config = core::Config::current();
    // In landscape the longer screen side is the width, whatever order the config lists the two
    // sides in.
    const double width = std::max(config.screenWidth, config.screenHeight);
    const double height = std::min(config.screenWidth, config.screenHeight);
    EXPECT_TRUE(ui::isLandscape(ui::Application::sharedApplication().statusBarOrientation()));
    EXPECT_EQ(window->bounds().width(), width);
    EXPECT_EQ(player->view()->frame().size, ui::Size(width, height));
    // The head bar starts below a 20-point strip and is 50 high. The end bar is 70 high at the
    // bottom; a height of 320, for example, places it at y 250.
    EXPECT_EQ(viewOf<ui::View>("headBar")->frame(), ui::Rect(0, 20, width, 50));
    EXPECT_EQ(viewOf<ui::View>("endBar")->frame(), ui::Rect(0, height - 70, width, 70));
    // Both buttons are placed from the right edge: the source button 201 points in and the
    // episodes button 67 points in.
    EXPECT_EQ(viewOf<ui::Button>("sourceButton")->frame().origin.x, width - 201);
    EXPECT_EQ(viewOf<ui::Button>("episodesButton")->frame().origin.x, width - 67);
    EXPECT_EQ(viewOf<ui::Label>("title")->text(), "合租屋日记");
    EXPECT_EQ(viewOf<ui::Label>("episodeName")->text(), " 第4集");
    EXPECT_EQ(viewOf<ui::Label>("sourceName")->text(), "源1");
    EXPECT_TRUE(driver.isVisible(*viewOf<ui::Label>("bubble")));
    EXPECT_EQ(viewOf<ui::Label>("bubble")->text(), "正在加载...");
    EXPECT_EQ(media->host(), player->view()) << "the video lies in the screen's own view";
    EXPECT_EQ(player->supportedInterfaceOrientations(), ui::InterfaceOrientationMask::Landscape);

    // Leaving turns the interface back to the opener's portrait.
    player->goBackButtonAction();
    advance(1);
    EXPECT_EQ(ui::Application::sharedApplication().statusBarOrientation(), ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(window->bounds().width(), config.screenWidth);
}

TEST_F(MobilePlayKitViewControllerTest, StartDecisionAsksForEpisodesOnlyWhenTheChosenSourceHasNone)
{
    // Each case sets the opener's list state and the number of episodes, then checks which request
    // goes out first and which list state remains afterwards.
    struct Case {
        const char* name;
        int episodes;
        LMQReqState seriesV;
        const char* firstPath;
        LMQReqState seriesVAfter;
    };
    // Only a source with no episodes and no finished list asks for the list, and asking sets
    // seriesV to Running. A Done list goes straight to the address, even with zero episodes.
    const Case cases[] = {
        { "episodes at hand, list not asked", 12, LMQReqStateIdle, "vod/url", LMQReqStateIdle },
        { "episodes at hand after a failed list", 12, LMQReqStateFailed, "vod/url", LMQReqStateFailed },
        { "list received, even empty", 0, LMQReqStateDone, "vod/url", LMQReqStateDone },
        { "no episodes yet", 0, LMQReqStateIdle, "vod/series", LMQReqStateRunning },
        { "no episodes after a failure", 0, LMQReqStateFailed, "vod/series", LMQReqStateRunning },
        { "the opener's own request still runs", 0, LMQReqStateRunning, "vod/series", LMQReqStateRunning },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = fake->count();
        opener->setSeriesV(c.seriesV);
        open(programme("2", 2, c.episodes));
        // Exactly one request goes out per open; the rest of the flow waits for answers that these
        // cases never give.
        ASSERT_EQ(fake->count(), before + 1);
        EXPECT_EQ(pathOf(before), c.firstPath);
        EXPECT_EQ(opener->seriesV(), c.seriesVAfter);
        // Leaving and then resetting seriesV to Idle keeps each case from seeing the previous
        // one's state.
        player->goBackButtonAction();
        advance(1);
        opener->setSeriesV(LMQReqStateIdle);
    }
}

TEST_F(MobilePlayKitViewControllerTest, EpisodeListRepliesReplaceTheSourcesEpisodesThenTheAddressIsAskedFor)
{
    // Source index 1 is chosen before opening, so the list request carries the second source's
    // code, S2.
    opener->setSelectSourceIndex(1);
    // Asks for episode index 9 while the source has no episodes yet.
    open(programme("2", 2, 0), 9);
    EXPECT_EQ(sent(0)["body"], Json({ { "source", "varno" }, { "id", "w1201" }, { "rateCode", "S2" } }));
    EXPECT_EQ(opener->seriesV(), LMQReqStateRunning);

    // Fewer episodes than the index asked for: the last one plays.
    answer(0, { { "series", { { { "name", "一" }, { "code", "a" } }, { { "name", "二" }, { "code", "b" } } } } });
    EXPECT_EQ(opener->seriesV(), LMQReqStateDone);
    EXPECT_EQ(opener->vodDetailModel()->rates().at(1)->series().count(), 2u);
    // Index 9 falls to the last of the two episodes received, index 1, and the address request
    // carries that episode's code, b.
    EXPECT_EQ(player->session().currentSeries(), 1);
    EXPECT_EQ(viewOf<ui::Label>("episodeName")->text(), " 二") << "the label names the episode once it is known";
    ASSERT_EQ(pathOf(1), "vod/url");
    EXPECT_EQ(sent(1)["body"], Json({ { "source", "varno" }, { "id", "w1201" }, { "rateCode", "S2" }, { "seriesCode", "b" } }));
    // The bubble text moves from the episode-list stage to the address stage.
    EXPECT_EQ(viewOf<ui::Label>("bubble")->text(), "请求播放地址...");
}

TEST_F(MobilePlayKitViewControllerTest, AnEmptyEpisodeListSendsTheAddressRequestWithoutAnEpisode)
{
    // An empty list, no body at all, or a body without entries.
    const char* replies[] = { R"({"result":{"code":1},"body":{"series":[]}})", R"({"result":{"code":1}})",
                              R"({"result":{"code":1},"body":[]})" };
    // Each reply is raw JSON with result code 1. All three count as a finished list, and each
    // leads straight to an address request whose body has no seriesCode.
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        // Request indices keep counting across the loop, so each case starts from the count it
        // found.
        const std::size_t index = fake->count();
        open(programme("2", 1, 0));
        fake->respond(index, 200, "application/json", reply);
        advance(0.1);
        EXPECT_EQ(opener->seriesV(), LMQReqStateDone);
        ASSERT_EQ(pathOf(index + 1), "vod/url");
        EXPECT_EQ(sent(index + 1)["body"], Json({ { "source", "varno" }, { "id", "w1201" }, { "rateCode", "S1" } }));
        player->goBackButtonAction();
        advance(1);
        opener->setSeriesV(LMQReqStateIdle);
    }
}

TEST_F(MobilePlayKitViewControllerTest, AFailedEpisodeListHidesTheBubbleQuietlyAndPlaysNothing)
{
    open(programme("2", 1, 0));
    // A network-level failure of the episode-list request.
    fake->fail(0, core::Error { "net", 7, std::nullopt, std::nullopt, "refused" });
    advance(1);
    EXPECT_EQ(opener->seriesV(), LMQReqStateFailed);
    // A failed list ends the attempt quietly: no alert appears, no address request is sent, and
    // nothing reaches the media component.
    EXPECT_FALSE(driver.isVisible(*viewOf<ui::Label>("bubble")));
    EXPECT_FALSE(ui::AlertView::visibleAlert());
    EXPECT_EQ(fake->count(), 1u);
    EXPECT_FALSE(media->called("setDataSource"));
}

TEST_F(MobilePlayKitViewControllerTest, AnEpisodeListReplyThatIsNoRecordEndsAsUnreadableAndPlaysNothing)
{
    open(programme("2", 1, 0));
    // A bare array instead of a record leaves the list Unreadable, which is a state distinct from
    // Failed. The screen reacts the same way, with no alert and no further request.
    answer(0, Json::array({ 1, 2 }));
    advance(1);
    EXPECT_EQ(opener->seriesV(), LMQReqStateUnreadable);
    EXPECT_FALSE(driver.isVisible(*viewOf<ui::Label>("bubble")));
    EXPECT_FALSE(ui::AlertView::visibleAlert());
    EXPECT_EQ(fake->count(), 1u);
}

TEST_F(MobilePlayKitViewControllerTest, ALiveChannelAsksForItsAddressAtOnceWithTheFixedCodesAndHasNoChoices)
{
    openLive();
    ASSERT_EQ(fake->count(), 1u);
    EXPECT_EQ(pathOf(0), "vod/url");
    // A live channel sends rate code 0 and series code 1 whatever the model holds, and the list is
    // marked Done without being asked for.
    EXPECT_EQ(sent(0)["body"], Json({ { "source", "live" }, { "id", "c101" }, { "rateCode", "0" }, { "seriesCode", "1" } }));
    EXPECT_EQ(opener->seriesV(), LMQReqStateDone);
    // None of the source, episode or next controls exist for a channel, and the progress slider is
    // disabled.
    EXPECT_FALSE(driver.find<ui::Button>("sourceButton"));
    EXPECT_FALSE(driver.find<ui::Button>("episodesButton"));
    EXPECT_FALSE(driver.find<ui::Button>("next"));
    EXPECT_FALSE(driver.find<LMQSourcePlayerView>("sourcePanel"));
    EXPECT_FALSE(viewOf<PlayerSlider>("progress")->isEnabled());
    EXPECT_EQ(viewOf<ui::Label>("title")->text(), "天合综合");

    media->sendSetupPlayerPreference();
    // The preference setup asks the component for a buffer of 1024 * 1024.
    EXPECT_EQ(media->bufferSize(), 1024 * 1024);
    answerUrls(0, { entry("标清", "http://media.test/live/sd.mkv"), entry("高清", "http://media.test/live/hd.mkv", 1) });
    EXPECT_EQ(media->dataSource(), "http://media.test/live/hd.mkv");

    // No record for a channel.
    player->goBackButtonAction();
    EXPECT_FALSE(lastRecord());
}

TEST_F(MobilePlayKitViewControllerTest, TheLastDefaultEntryPlaysAndTheQualityLabelAndPanelFollowIt)
{
    struct Case {
        const char* name;
        std::vector<Json> entries;
        std::size_t chosen;
        const char* label;
    };
    // The entry chosen is the last one marked default (index 2 when entries 0 and 2 are both
    // marked), or the first entry when none is marked. A marker given as the text "1" also counts.
    const Case cases[] = {
        { "entries 0 and 2 default",
            { entry("流畅", "http://m.test/0", 1), entry("标清", "http://m.test/1"), entry("高清", "http://m.test/2", 1) }, 2, "高清" },
        { "none default", { entry("流畅", "http://m.test/0"), entry("标清", "http://m.test/1") }, 0, "流畅" },
        { "default as text", { entry("流畅", "http://m.test/0"), { { "name", "标清" }, { "url", "http://m.test/1" }, { "defalut", "1" } } },
            1, "标清" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t index = fake->count();
        open(programme("2", 1, 3));
        answerUrls(index, c.entries);
        // The chosen index drives currentRate, the data source, the quality label and the panel's
        // selection together.
        EXPECT_EQ(player->session().currentRate(), c.chosen);
        EXPECT_EQ(media->dataSource(), "http://m.test/" + std::to_string(c.chosen));
        EXPECT_EQ(viewOf<ui::Label>("qualityName")->text(), c.label);
        EXPECT_EQ(viewOf<LMQRatesPlayerView>("qualityPanel")->selectIndex(), static_cast<int>(c.chosen));
        EXPECT_EQ(player->session().playRequestState(), LMQReqStateDone);
        // Left without a pick, the history names the default entry played.
        player->goBackButtonAction();
        ASSERT_TRUE(lastRecord());
        EXPECT_EQ(lastRecord()->rateCode(), c.label);
        advance(1);
    }
}

TEST_F(MobilePlayKitViewControllerTest, AddressRepliesWithoutAPlayableNetworkAddressShowTheNoAddressAlertWhichLeaves)
{
    struct Case {
        const char* name;
        Json body;
        LMQReqState state = LMQReqStateDone;
    };
    // No body here holds a playable network address, and every case must end in the same alert
    // with no data source set. A missing body, or an empty array as the body, leaves the request
    // Empty; all the other cases leave it Done. Addresses without a scheme, with a file or script
    // scheme, or with a url that is not text are all refused.
    const Case cases[] = {
        { "no body", nullptr, LMQReqStateEmpty },
        // An empty list for a body is no body, as for every reply.
        { "an empty list for a body", Json::array(), LMQReqStateEmpty },
        { "no list", Json::object() },
        { "list not an array", { { "list", "http://m.test/a" } } },
        { "empty list", { { "list", Json::array() } } },
        { "a file", urlList({ entry("高清", "file:///etc/passwd", 1) }) },
        { "no scheme", urlList({ entry("高清", "m.test/clip.mkv") }) },
        { "a script", urlList({ entry("高清", "javascript:alert(1)") }) },
        { "url not a text", urlList({ { { "name", "高清" }, { "url", 5 } } }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t index = fake->count();
        open(programme("2", 1, 3));
        // The null-body case is answered with raw JSON, so the reply carries no body key at all.
        if (c.body.is_null()) {
            fake->respond(index, 200, "application/json", R"({"result":{"code":1}})");
            advance(0.1);
        } else {
            answer(index, c.body);
        }
        EXPECT_EQ(visibleAlertTexts(), std::vector<std::string>({ "", "播放URL不存在" }));
        EXPECT_EQ(player->session().playRequestState(), c.state);
        EXPECT_FALSE(media->called("setDataSource"));
        // Confirming this alert makes the player leave and be dismissed from the opener.
        ASSERT_TRUE(driver.pressAlertButton("确定"));
        advance(1);
        EXPECT_TRUE(player->session().isLeaving());
        EXPECT_FALSE(opener->presentedViewController());
        media->clearCalls();
    }
}

TEST_F(MobilePlayKitViewControllerTest, UnreadableAddressRepliesAndFailuresEndTheRequestAsTheirOwn)
{
    // One good entry next to an entry that is not a record makes the whole list Unreadable. No
    // alert appears, the bubble hides, and next stays enabled so another episode can be tried.
    open(programme("2", 1, 3));
    answer(0, urlList({ entry("高清", "http://m.test/a"), Json("not an entry") }));
    EXPECT_EQ(player->session().playRequestState(), LMQReqStateUnreadable);
    EXPECT_FALSE(ui::AlertView::visibleAlert());
    EXPECT_FALSE(driver.isVisible(*viewOf<ui::Label>("bubble")));
    EXPECT_TRUE(viewOf<ui::Button>("next")->isEnabled());

    struct Case {
        const char* msg;
        const char* shown;
    };
    // A failing result code shows the reply's msg, or a fixed text when msg is empty. Unlike the
    // no-address alert, confirming this one keeps the player open.
    for (const Case& c : { Case { "片源已下线", "片源已下线" }, Case { "", "无法播放" } }) {
        SCOPED_TRACE(c.shown);
        ASSERT_TRUE(tapBar("next"));
        // Tapping next has just sent the address request for the following episode, which is the
        // latest request.
        const std::size_t index = fake->count() - 1;
        Json reply = { { "result", { { "code", 1404 }, { "msg", c.msg } } }, { "body", Json::object() } };
        fake->respond(index, 200, "application/json", reply.dump());
        advance(0.1);
        EXPECT_EQ(player->session().playRequestState(), LMQReqStateFailed);
        EXPECT_EQ(visibleAlertTexts(), std::vector<std::string>({ "", c.shown }));
        ASSERT_TRUE(driver.pressAlertButton("确定"));
        EXPECT_FALSE(player->session().isLeaving()) << "the player stays";
    }
}

// ---- Playback -----------------------------------------------------------------------

TEST_F(MobilePlayKitViewControllerTest, PlaysThroughTheComponentInItsOrderAndHidesTheBarsOncePrepared)
{
    open(programme("2", 1, 3));
    answer(0, urlList({ entry("高清", "http://m.test/a.mkv", 1) }));
    // The component is attached, reset, given the address and prepared, in that order, before
    // anything starts.
    EXPECT_EQ(media->calls(), std::vector<std::string>({ "attach", "reset", "setDataSource http://m.test/a.mkv", "prepareAsync" }));
    EXPECT_EQ(viewOf<ui::Label>("bubble")->text(), "加载中...");
    EXPECT_FALSE(viewOf<ui::Button>("playPause")->isEnabled());
    EXPECT_TRUE(core::Device::isIdleTimerDisabled());

    media->setDuration(61000);
    media->sendPrepared();
    EXPECT_TRUE(media->called("start"));
    EXPECT_EQ(media->fillMode(), media::VideoFillMode::Fit);
    EXPECT_EQ(player->session().duration(), 61000);
    // The play button's tag is 1 while playing and 0 while paused.
    EXPECT_EQ(viewOf<ui::Button>("playPause")->tag(), 1);
    EXPECT_TRUE(viewOf<ui::Button>("playPause")->isEnabled());
    // Once prepared, the bars hide, so isFullScreen reads false.
    EXPECT_FALSE(player->isFullScreen());
    EXPECT_TRUE(viewOf<ui::View>("headBar")->isHidden());

    media->setCurrentPosition(30500);
    // One tick later, 30500 ms shows as 00:00:30 and the 61000 ms duration as 00:01:01. The slider
    // sits at 30500 / 61000, about 0.5.
    advance(1.0);
    EXPECT_EQ(viewOf<ui::Label>("position")->text(), "00:00:30");
    EXPECT_EQ(viewOf<ui::Label>("duration")->text(), " / 00:01:01");
    EXPECT_NEAR(viewOf<PlayerSlider>("progress")->value(), 0.5, 0.001);

    // The first tap on the play button pauses.
    media->clearCalls();
    ASSERT_TRUE(tapBar("playPause"));
    EXPECT_EQ(media->calls(), std::vector<std::string>({ "pause" }));
    EXPECT_EQ(viewOf<ui::Button>("playPause")->tag(), 0);
    // The second tap plays again, so the end-of-episode check below starts from a playing state.
    ASSERT_TRUE(tapBar("playPause"));

    // At the end of the episode nothing follows and the timer keeps running.
    const std::size_t requests = fake->count();
    media->setPlaying(false);
    media->sendPlaybackComplete();
    advance(2);
    EXPECT_EQ(fake->count(), requests);
    EXPECT_TRUE(player->session().isPositionTimerRunning());
}

// The player holds at the end of a clip: the button shows it paused there,
// and after the slider is dragged back, and its first tap plays.
TEST_F(MobilePlayKitViewControllerTest, AfterTheEndAndASeekThePlayButtonShowsWhatThePlayerDoes)
{
    playFirstEpisode();
    // Puts the position at the full 200000 ms duration.
    media->setCurrentPosition(200000);
    advance(1);
    media->setPlaying(false); // as the player does at the end
    media->sendPlaybackComplete();
    EXPECT_EQ(viewOf<ui::Button>("playPause")->tag(), 0);
    EXPECT_EQ(viewOf<ui::Button>("playPause")->imageForState(ui::ControlState::Normal), ui::Image::named("tv_player/button_play"));

    // The bars come back with a tap; the thumb is dragged from the end to the middle.
    driver.tap(ui::Point { 200, 150 });
    advance(1);
    ASSERT_TRUE(player->isFullScreen());
    // Thumb and track are taken in window points, so the drag starts on the thumb and ends at the
    // middle of the track.
    const auto thumb = viewOf<PlayerSlider>("progress")->convertRectToView(viewOf<PlayerSlider>("progress")->thumbRect(), nullptr);
    const auto track = viewOf<PlayerSlider>("progress")->convertRectToView(viewOf<PlayerSlider>("progress")->bounds(), nullptr);
    media->clearCalls();
    driver.drag({ thumb.origin.x + thumb.size.width / 2, thumb.origin.y + thumb.size.height / 2 },
        { track.origin.x + track.size.width / 2, thumb.origin.y + thumb.size.height / 2 });
    ASSERT_TRUE(media->called("seekTo"));
    EXPECT_FALSE(media->isPlaying());
    EXPECT_EQ(viewOf<ui::Button>("playPause")->tag(), 0) << "the player waits where the slider was let go";

    ASSERT_TRUE(driver.tapId("playPause"));
    EXPECT_EQ(media->calls().back(), "start");
    EXPECT_TRUE(media->isPlaying());
    EXPECT_EQ(viewOf<ui::Button>("playPause")->tag(), 1);
    EXPECT_EQ(viewOf<ui::Button>("playPause")->imageForState(ui::ControlState::Normal), ui::Image::named("tv_player/button_stop"));
}

TEST_F(MobilePlayKitViewControllerTest, OnlyHttpAddressesPlayWithoutTheLiveStreamOption)
{
    struct Case {
        const char* url;
        bool liveOption;
    };
    // Only the http scheme, in either letter case, plays without the live option. Every other
    // scheme gets setOptions -rtmp_live=-1, and all of them still prepare.
    const Case cases[] = {
        { "http://m.test/a.mkv", false },
        { "HTTP://m.test/a.mkv", false },
        { "https://m.test/a.mkv", true },
        { "rtmp://m.test/live/a", true },
        { "rtsp://m.test/a", true },
        { "mms://m.test/a", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const std::size_t index = fake->count();
        open(programme("2", 1, 3));
        media->clearCalls();
        answer(index, urlList({ entry("高清", c.url) }));
        EXPECT_EQ(media->called("setOptions -rtmp_live=-1"), c.liveOption);
        EXPECT_TRUE(media->called("prepareAsync"));
        player->goBackButtonAction();
        advance(1);
    }
}

TEST_F(MobilePlayKitViewControllerTest, TheWifiOnlySettingRefusesToPlayOffWifiAtEveryPlay)
{
    struct Case {
        bool wifiOnly;
        bool onWifi;
        bool plays;
    };
    // Runs the four combinations of the setting and the network; only wifi-only while off Wi-Fi
    // refuses to play.
    for (const Case c : { Case { false, false, true }, Case { false, true, true }, Case { true, true, true }, Case { true, false, false } }) {
        SCOPED_TRACE(testing::Message() << "wifi only " << c.wifiOnly << ", on wifi " << c.onWifi);
        state->setUserWifi(c.wifiOnly);
        core::Network::setWiFiOverride(c.onWifi);
        const std::size_t index = fake->count();
        open(programme("2", 1, 3));
        media->clearCalls();
        answer(index, urlList({ entry("流畅", "http://m.test/ld"), entry("高清", "http://m.test/hd", 1) }));
        EXPECT_EQ(media->called("prepareAsync"), c.plays);
        if (c.plays) {
            player->goBackButtonAction();
            advance(1);
            continue;
        }
        // The refusal alert's go button opens the settings screen over the player, and its cancel
        // button leaves the player.
        EXPECT_EQ(visibleAlertTexts(), std::vector<std::string>({ "", "请修改网络设置，当前设置非wifi网络无法播放视频" }));
        // Each later play asks again.
        ASSERT_TRUE(driver.pressAlertButton("前往"));
        advance(1);
        auto settings = std::dynamic_pointer_cast<LMQSettingViewController>(player->presentedViewController());
        ASSERT_TRUE(settings) << "the settings screen opens over the player";
        settings->dismissViewController(true);
        advance(1);
        EXPECT_FALSE(player->presentedViewController());
        EXPECT_FALSE(player->session().isLeaving());
        EXPECT_FALSE(media->called("prepareAsync")) << "back from the settings the player waits";
        // Picking a quality while the play is refused still does not prepare anything.
        player->selectRates(0);
        EXPECT_FALSE(media->called("prepareAsync"));
        ASSERT_TRUE(driver.pressAlertButton("取消"));
        advance(1);
        EXPECT_TRUE(player->session().isLeaving());
        ASSERT_TRUE(lastRecord());
        EXPECT_EQ(lastRecord()->rateCode(), "流畅") << "the entry that was about to play";
    }
}

TEST_F(MobilePlayKitViewControllerTest, BufferingPausesWithAProgressBubbleAndAnErrorResetsTheTimesWithATip)
{
    playFirstEpisode();
    // A download rate of 512 shows as 512KB/s.
    media->sendDownloadRate(512);
    EXPECT_EQ(viewOf<ui::Label>("downloadRate")->text(), "512KB/s");
    media->clearCalls();
    // Buffering pauses the component, marks the button paused and disabled, and shows the bubble
    // at 0%.
    media->sendBufferingStart();
    EXPECT_EQ(media->calls(), std::vector<std::string>({ "pause" }));
    EXPECT_EQ(viewOf<ui::Button>("playPause")->tag(), 0);
    EXPECT_FALSE(viewOf<ui::Button>("playPause")->isEnabled());
    EXPECT_EQ(viewOf<ui::Label>("bubble")->text(), "缓冲... 0%");
    media->sendBufferingUpdate(42);
    EXPECT_EQ(viewOf<ui::Label>("bubble")->text(), "缓冲... 42%");
    media->sendBufferingEnd();
    EXPECT_EQ(viewOf<ui::Button>("playPause")->tag(), 1);
    EXPECT_FALSE(driver.isVisible(*viewOf<ui::Label>("bubble")));
    media->sendBufferingUpdate(70);
    EXPECT_EQ(viewOf<ui::Label>("bubble")->text(), "") << "progress while the bubble is hidden changes nothing";

    media->sendBufferingStart();
    media->setCurrentPosition(5000);
    advance(1);
    // An error hides the bubble, zeroes both time labels and shows a tip instead of an alert.
    media->sendError();
    EXPECT_FALSE(driver.isVisible(*viewOf<ui::Label>("bubble")));
    EXPECT_EQ(viewOf<ui::Label>("position")->text(), "00:00:00");
    EXPECT_EQ(viewOf<ui::Label>("duration")->text(), " / 00:00:00");
    ASSERT_TRUE(driver.find<ui::PopTipView>("tip"));
    EXPECT_EQ(driver.find<ui::PopTipView>("tip")->message(), "视频播放错误");
    EXPECT_FALSE(ui::AlertView::visibleAlert());
    // 3.5 seconds later the tip has removed itself.
    advance(3.5);
    EXPECT_FALSE(driver.find<ui::PopTipView>("tip")) << "the tip goes by itself";
}

TEST_F(MobilePlayKitViewControllerTest, ActivityChangesHideThePictureAndBecomingActiveLeavesThePlayButtonInStep)
{
    playFirstEpisode();
    ASSERT_TRUE(tapBar("playPause"));
    EXPECT_EQ(viewOf<ui::Button>("playPause")->tag(), 0);
    ASSERT_FALSE(media->isPlaying());

    // Going inactive while paused keeps the picture shown. Becoming active then starts playback,
    // and the button's tag follows.
    core::Application::sharedInstance().setState(core::Application::State::Inactive);
    EXPECT_TRUE(media->isVideoShown()) << "a paused picture stays";
    core::Application::sharedInstance().setState(core::Application::State::Active);
    EXPECT_TRUE(media->isPlaying()) << "becoming active plays again";
    EXPECT_EQ(viewOf<ui::Button>("playPause")->tag(), 1) << "and the button says so";

    // Going inactive while playing hides the picture but keeps playback running.
    core::Application::sharedInstance().setState(core::Application::State::Inactive);
    EXPECT_FALSE(media->isVideoShown());
    EXPECT_TRUE(media->isPlaying()) << "playback goes on behind";
    core::Application::sharedInstance().setState(core::Application::State::Active);
    EXPECT_TRUE(media->isVideoShown());

    // After leaving, changes of activity no longer reach the component.
    player->goBackButtonAction();
    media->clearCalls();
    core::Application::sharedInstance().setState(core::Application::State::Inactive);
    core::Application::sharedInstance().setState(core::Application::State::Active);
    EXPECT_TRUE(media->calls().empty()) << "a left player does not start again";
}

// ---- Bars, panels, gestures ---------------------------------------------------------

TEST_F(MobilePlayKitViewControllerTest, OneHeadPanelOpensAtATimeAndASingleTapClosesThemAll)
{
    playFirstEpisode();
    driver.tap(ui::Point { 200, 150 });
    advance(1);
    ASSERT_TRUE(player->isFullScreen());

    // Two quality entries give the panel two rows and a height of 80, and the arrow's tag is 1
    // while the panel is open.
    ASSERT_TRUE(driver.tapId("qualityButton"));
    EXPECT_TRUE(driver.isVisible(*viewOf<LMQRatesPlayerView>("qualityPanel")));
    EXPECT_EQ(viewOf<ui::ImageView>("qualityArrow")->tag(), 1);
    EXPECT_EQ(viewOf<LMQRatesPlayerView>("qualityPanel")->tableView()->numberOfRows(0), 2);
    EXPECT_EQ(viewOf<LMQRatesPlayerView>("qualityPanel")->frame().height(), 80);

    // Opening the source panel closes the quality panel and resets the arrow; reopening quality
    // closes the source panel in turn.
    ASSERT_TRUE(driver.tapId("sourceButton"));
    EXPECT_TRUE(viewOf<LMQRatesPlayerView>("qualityPanel")->isHidden());
    EXPECT_EQ(viewOf<ui::ImageView>("qualityArrow")->tag(), 0);
    EXPECT_TRUE(driver.isVisible(*viewOf<LMQSourcePlayerView>("sourcePanel")));
    EXPECT_TRUE(driver.findView("源2"));
    ASSERT_TRUE(driver.tapId("qualityButton"));
    EXPECT_TRUE(driver.isVisible(*viewOf<LMQRatesPlayerView>("qualityPanel")));

    // One tap on the video closes every panel and hides the bars.
    driver.tap(ui::Point { 200, 150 });
    advance(1);
    EXPECT_TRUE(viewOf<LMQRatesPlayerView>("qualityPanel")->isHidden());
    EXPECT_TRUE(viewOf<LMQSourcePlayerView>("sourcePanel")->isHidden());
    EXPECT_EQ(viewOf<ui::ImageView>("qualityArrow")->tag(), 0);
    EXPECT_FALSE(player->isFullScreen()) << "the tap also hid the bars";
}

TEST_F(MobilePlayKitViewControllerTest, PickingAnEpisodeCancelsTheRunningRequestAndWritesTheChoiceBack)
{
    struct Case {
        const char* display;
        long pick;
        long row;
        long column;
    };
    // Episode 8 is index 7. Display 2 shows the episodes as a grid and display 3 as a list, and
    // the opener receives the cell row for each layout, 1 or 7, with column 2 in both.
    for (const Case c : { Case { "2", 7, 1, 2 }, Case { "3", 7, 7, 2 } }) {
        SCOPED_TRACE(c.display);
        const std::size_t first = fake->count();
        open(programme(c.display, 1, 12));
        // The address of the first episode is still on its way.
        ASSERT_TRUE(fake->isPending(first));
        ASSERT_TRUE(tapBar("episodesButton"));
        ASSERT_TRUE(driver.isVisible(*viewOf<LMQSeriesPlayerView>("episodesPanel")));
        EXPECT_EQ(viewOf<LMQSeriesPlayerView>("episodesPanel")->type(), std::string(c.display) == "3" ? LMQPlayDataViewController::LMQDisplayList : LMQPlayDataViewController::LMQDisplayGrid);
        ASSERT_TRUE(driver.scrollToText("第8集"));
        ASSERT_TRUE(driver.tap("第8集"));
        // Picking the episode aborts the first address request and sends a new one carrying code
        // 8.
        EXPECT_TRUE(fake->isAborted(first));
        EXPECT_EQ(player->session().currentSeries(), c.pick);
        EXPECT_EQ(opener->selectCellRow(), c.row);
        EXPECT_EQ(opener->selectCellI(), c.column);
        EXPECT_EQ(viewOf<ui::Label>("episodeName")->text(), "第8集");
        EXPECT_TRUE(viewOf<LMQSeriesPlayerView>("episodesPanel")->isHidden());
        ASSERT_EQ(fake->count(), first + 2);
        EXPECT_EQ(sent(first + 1)["body"]["seriesCode"], "8");

        // The cancelled reply arriving late plays nothing.
        media->clearCalls();
        // A late reply to the aborted request must not reach the component, while the answer to
        // the new request plays.
        fake->respond(first, 200, "application/json",
            Json({ { "result", { { "code", 1 }, { "msg", "" } } }, { "body", urlList({ entry("旧", "http://m.test/old", 1) }) } }).dump());
        advance(0.1);
        EXPECT_FALSE(media->called("setDataSource"));
        answerUrls(first + 1, { entry("高清", "http://m.test/8", 1) });
        EXPECT_EQ(media->dataSource(), "http://m.test/8");
        player->goBackButtonAction();
        advance(1);
    }
}

TEST_F(MobilePlayKitViewControllerTest, NextEpisodeCancelsTheRunningRequestAndStopsAtTheLastEpisode)
{
    // Opens at index 1 of 3 episodes, so next moves to index 2, the last one.
    open(programme("2", 1, 3), 1);
    ASSERT_TRUE(fake->isPending(0));
    ASSERT_TRUE(tapBar("next"));
    EXPECT_TRUE(fake->isAborted(0));
    EXPECT_EQ(player->session().currentSeries(), 2);
    EXPECT_FALSE(viewOf<ui::Button>("next")->isEnabled()) << "until the address is known";
    EXPECT_EQ(sent(1)["body"]["seriesCode"], "3");
    EXPECT_EQ(opener->selectCellI(), 2);

    answerUrls(1, { entry("高清", "http://m.test/3", 1) });
    EXPECT_TRUE(viewOf<ui::Button>("next")->isEnabled());
    // At the last episode, next shows an alert and keeps the index, and confirming the alert does
    // not leave.
    ASSERT_TRUE(tapBar("next"));
    EXPECT_EQ(visibleAlertTexts(), std::vector<std::string>({ "", "集数不存在" }));
    EXPECT_EQ(player->session().currentSeries(), 2);
    ASSERT_TRUE(driver.pressAlertButton("确定"));
    EXPECT_FALSE(player->session().isLeaving());
}

TEST_F(MobilePlayKitViewControllerTest, PickingASourceStopsAndAsksAgainEvenForTheSameSource)
{
    // Source 1 is given no episodes, so switching to it needs an episode-list request first.
    auto model = programme("2", 2, 5);
    model->rates().at(1)->setSeries({});
    open(model, 4);
    answerUrls(0, { entry("高清", "http://m.test/a", 1) });

    media->clearCalls();
    // Picking the source that is already playing still resets the component first, brings the bars
    // up, clears the qualities and asks for an address again.
    player->selectSPV(0);
    EXPECT_EQ(media->calls().front(), "reset");
    EXPECT_TRUE(player->isFullScreen());
    EXPECT_EQ(fake->count(), 2u);
    EXPECT_EQ(pathOf(1), "vod/url");
    EXPECT_TRUE(player->session().qualities().empty());

    // A source without episodes asks for them first.
    player->selectSPV(1);
    // The pending address request is aborted, and the opener's chosen source and the source label
    // both update.
    EXPECT_TRUE(fake->isAborted(1));
    EXPECT_EQ(opener->selectSourceIndex(), 1);
    EXPECT_EQ(viewOf<ui::Label>("sourceName")->text(), "源2");
    ASSERT_EQ(pathOf(2), "vod/series");
    EXPECT_EQ(viewOf<ui::Label>("bubble")->text(), "请求视频集数...");

    // An index from nowhere stops playback and changes nothing else.
    player->selectSPV(9);
    EXPECT_EQ(fake->count(), 3u);
    EXPECT_EQ(viewOf<ui::Label>("sourceName")->text(), "源2");
}

TEST_F(MobilePlayKitViewControllerTest, PickingAQualityPlaysItsAddressWithoutARequest)
{
    playFirstEpisode();
    const std::size_t requests = fake->count();
    media->clearCalls();
    ASSERT_TRUE(tapBar("qualityButton"));
    // Picking an entry plays its stored address directly: no new request goes out, and the panel
    // closes.
    ASSERT_TRUE(driver.tap("流畅"));
    EXPECT_EQ(player->session().currentRate(), 0u);
    EXPECT_EQ(viewOf<ui::Label>("qualityName")->text(), "流畅");
    EXPECT_EQ(viewOf<LMQRatesPlayerView>("qualityPanel")->selectIndex(), 0);
    EXPECT_EQ(media->dataSource(), "http://media.test/1-ld.mkv");
    EXPECT_EQ(fake->count(), requests);
    EXPECT_TRUE(viewOf<LMQRatesPlayerView>("qualityPanel")->isHidden());

    // An index beyond the entries does nothing.
    media->clearCalls();
    player->selectRates(5);
    EXPECT_TRUE(media->calls().empty());
    EXPECT_EQ(player->session().currentRate(), 0u);
}

TEST_F(MobilePlayKitViewControllerTest, AQualityWithoutANetworkAddressStopsTheOnePlayingAndShowsTheNoAddressAlert)
{
    open(programme("2", 2, 12));
    // The non-default first entry holds a local file address. Picking it only resets the
    // component, updates the label and shows the no-address alert, which leaves on confirm.
    answerUrls(0, { entry("流畅", "file:///etc/passwd"), entry("高清", "http://media.test/1-hd.mkv", 1) });
    media->clearCalls();
    ASSERT_TRUE(tapBar("qualityButton"));
    ASSERT_TRUE(driver.tap("流畅"));
    EXPECT_EQ(media->calls(), std::vector<std::string>({ "reset" }));
    EXPECT_EQ(viewOf<ui::Label>("qualityName")->text(), "流畅");
    EXPECT_EQ(visibleAlertTexts(), std::vector<std::string>({ "", "播放URL不存在" }));
    ASSERT_TRUE(driver.pressAlertButton("确定"));
    advance(1);
    EXPECT_TRUE(player->session().isLeaving());
}

TEST_F(MobilePlayKitViewControllerTest, TouchesOnTheBarsNeitherToggleThemNorSeek)
{
    playFirstEpisode();
    driver.tap(ui::Point { 200, 150 });
    advance(1);
    ASSERT_TRUE(player->isFullScreen());
    const auto bar = viewOf<ui::View>("endBar")->convertRectToView(viewOf<ui::View>("endBar")->bounds(), nullptr);
    // Taps inside either bar keep the bars shown, and a drag along the end bar does not seek.
    driver.tap(ui::Point { bar.origin.x + 300, bar.origin.y + 45 });
    advance(1);
    EXPECT_TRUE(player->isFullScreen());
    const auto head = viewOf<ui::View>("headBar")->convertRectToView(viewOf<ui::View>("headBar")->bounds(), nullptr);
    driver.tap(ui::Point { head.origin.x + 300, head.origin.y + 25 });
    advance(1);
    EXPECT_TRUE(player->isFullScreen());

    media->clearCalls();
    driver.drag({ bar.origin.x + 300, bar.origin.y + 45 }, { bar.origin.x + 400, bar.origin.y + 45 });
    advance(1);
    EXPECT_FALSE(media->called("seekTo"));
}

TEST_F(MobilePlayKitViewControllerTest, ASingleTapWhereTheBackButtonLiesLeavesWhileTheBarsAreHidden)
{
    playFirstEpisode();
    // The bars are hidden after prepare, yet a tap where the back button lies still makes the
    // player leave.
    ASSERT_FALSE(player->isFullScreen());
    const auto back = viewOf<ui::Button>("back")->convertRectToView(viewOf<ui::Button>("back")->bounds(), nullptr);
    driver.tap(ui::Point { back.origin.x + 21, back.origin.y + 21 });
    advance(1);
    EXPECT_TRUE(player->session().isLeaving());
    EXPECT_FALSE(opener->presentedViewController());
}

TEST_F(MobilePlayKitViewControllerTest, PanDirectionFollowsTheTranslation)
{
    struct Case {
        const char* name;
        ui::Point t;
        double previousX;
        PlayerGestures::Direction previous;
        PlayerGestures::Direction direction;
    };
    // In these cases, a move that is too short or too diagonal keeps the previous direction.
    // Mostly horizontal moves give right or left, and mostly vertical ones give down or up. An x
    // below previousX turns a rightward pan to the left, for example x 40 after 60.
    const Case cases[] = {
        { "too short to tell", { 15, 18 }, 0, PlayerGestures::kNone, PlayerGestures::kNone },
        { "too short keeps the last", { 15, 18 }, 30, PlayerGestures::kRight, PlayerGestures::kRight },
        { "right", { 25, 3 }, 0, PlayerGestures::kNone, PlayerGestures::kRight },
        { "right, turning back", { 40, 0 }, 60, PlayerGestures::kRight, PlayerGestures::kLeft },
        { "left", { -25, 0 }, 0, PlayerGestures::kNone, PlayerGestures::kLeft },
        { "down, steep", { 3, 30 }, 0, PlayerGestures::kNone, PlayerGestures::kDown },
        { "up, straight", { 0, -30 }, 0, PlayerGestures::kNone, PlayerGestures::kUp },
        { "diagonal keeps the last", { 10, 30 }, 0, PlayerGestures::kNone, PlayerGestures::kNone },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlayerGestures::determineCameraDirectionIfNeeded(c.t, c.previousX, c.previous), c.direction);
    }
}

TEST_F(MobilePlayKitViewControllerTest, ASidewaysPanMovesTheSliderAndSeeksWhenItEndsWhilePlaying)
{
    playFirstEpisode();
    media->clearCalls();
    const double before = viewOf<PlayerSlider>("progress")->value();
    // A 200-point drag to the right moves the slider forward. Because the player is playing, the
    // drag seeks on release and the position timer keeps running.
    driver.drag({ 100, 150 }, { 300, 150 });
    advance(0.1);
    EXPECT_EQ(player->direction(), PlayerGestures::kRight);
    EXPECT_GT(viewOf<PlayerSlider>("progress")->value(), before);
    ASSERT_TRUE(media->called("seekTo"));
    EXPECT_TRUE(player->session().isPositionTimerRunning());

    // Ended while paused: no seek, and the timer waits.
    ASSERT_TRUE(tapBar("playPause"));
    media->clearCalls();
    driver.drag({ 300, 150 }, { 100, 150 });
    advance(0.1);
    EXPECT_EQ(player->direction(), PlayerGestures::kLeft);
    EXPECT_FALSE(media->called("seekTo"));
    EXPECT_FALSE(player->session().isPositionTimerRunning());
}

TEST_F(MobilePlayKitViewControllerTest, APanOnALiveChannelMovesNothingButTheTimerRunsAgain)
{
    openLive();
    answerUrls(0, { entry("高清", "http://media.test/live/hd.mkv", 1) });
    media->clearCalls();
    // A live channel's slider stays at 0 and nothing seeks, yet the position timer runs after the
    // pan.
    driver.drag({ 100, 150 }, { 300, 150 });
    advance(0.1);
    EXPECT_EQ(viewOf<PlayerSlider>("progress")->value(), 0);
    EXPECT_FALSE(media->called("seekTo"));
    EXPECT_TRUE(player->session().isPositionTimerRunning());
}

TEST_F(MobilePlayKitViewControllerTest, AStreamWithoutDurationNeverDividesByIt)
{
    openLive();
    answer(0, urlList({ entry("高清", "http://media.test/live/hd.mkv", 1) }));
    // With duration 0, the position text still counts up while the slider stays at 0, and dragging
    // the slider does not seek.
    media->setDuration(0);
    media->sendPrepared();
    media->setCurrentPosition(7000);
    advance(1);
    EXPECT_EQ(viewOf<PlayerSlider>("progress")->value(), 0);
    EXPECT_EQ(viewOf<ui::Label>("position")->text(), "00:00:07");
    auto slider = viewOf<PlayerSlider>("progress");
    const auto track = slider->convertRectToView(slider->bounds(), nullptr);
    driver.drag({ track.origin.x + 10, track.origin.y + track.size.height / 2 },
        { track.origin.x + track.size.width / 2, track.origin.y + track.size.height / 2 });
    EXPECT_FALSE(media->called("seekTo"));
}

// ---- Leaving ------------------------------------------------------------------------

TEST_F(MobilePlayKitViewControllerTest, LeavingReadsThePositionFirstThenStopsEverythingAndRecordsTheEpisodeName)
{
    playFirstEpisode("2", 12);
    // Switches to index 3, the fourth episode, and answers its address request, which is the
    // latest one sent.
    player->selectSeriesI(3);
    answerUrls(fake->count() - 1, { entry("流畅", "http://m.test/4-ld"), entry("高清", "http://m.test/4-hd", 1) });
    // 239900 ms is recorded as 239 whole seconds.
    media->setCurrentPosition(239900);
    media->clearCalls();
    player->goBackButtonAction();
    // Leaving detaches and resets the component and turns the idle timer back on.
    EXPECT_EQ(media->calls(), std::vector<std::string>({ "detach", "reset" }));
    EXPECT_FALSE(core::Device::isIdleTimerDisabled());
    EXPECT_TRUE(player->session().isLeaving());

    auto record = lastRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->id(), "w1201");
    EXPECT_EQ(record->source(), "varno");
    EXPECT_EQ(record->title(), "合租屋日记");
    EXPECT_EQ(record->rateCode(), "高清");
    EXPECT_EQ(record->seriesCode(), "第4集") << "the episode's name, not its code";
    EXPECT_EQ(record->playTime(), 239);
    EXPECT_EQ(record->cateId(), 12);
    EXPECT_EQ(record->playEpisode(), "");
    advance(1);
    EXPECT_FALSE(opener->presentedViewController());

    // Leaving twice records once.
    player->goBackButtonAction();
    EXPECT_EQ(state->playHistory().size(), 1u);
}

TEST_F(MobilePlayKitViewControllerTest, ARecordLeavesOutWhatWasNeverKnown)
{
    // The source gets an empty episode list, and then its address request fails. After the alert
    // is confirmed, the record has an empty rate and series and a play time of 0.
    open(programme("2", 1, 0));
    answer(0, { { "series", Json::array() } });
    fake->fail(1, core::Error { "net", 7, std::nullopt, std::nullopt, "refused" });
    advance(0.1);
    ASSERT_TRUE(driver.pressAlertButton("确定"));
    player->goBackButtonAction();
    auto record = lastRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->rateCode(), "") << "the address request failed";
    EXPECT_EQ(record->seriesCode(), "") << "the source has no episodes";
    EXPECT_EQ(record->playTime(), 0);
}

TEST_F(MobilePlayKitViewControllerTest, NothingArrivingAfterLeavingPlaysOrAlerts)
{
    open(programme("2", 1, 3));
    ASSERT_TRUE(fake->isPending(0));
    // Leaving while the address request is pending aborts it, so a late reply and a late prepared
    // report reach nothing.
    player->goBackButtonAction();
    EXPECT_TRUE(fake->isAborted(0));
    media->clearCalls();
    fake->respond(0, 200, "application/json",
        Json({ { "result", { { "code", 1 }, { "msg", "" } } }, { "body", urlList({ entry("高清", "http://m.test/a", 1) }) } }).dump());
    advance(1);
    EXPECT_TRUE(media->calls().empty());
    EXPECT_FALSE(ui::AlertView::visibleAlert());

    // A report of the component that was in flight changes nothing either.
    media->sendPrepared();
    EXPECT_FALSE(media->called("start"));
}

TEST_F(MobilePlayKitViewControllerTest, LeavingTakesAnOpenAlertAlongAndAClosedPlayerLetsGoOfThePlayer)
{
    open(programme("2", 1, 3));
    // An empty address list raises the no-address alert, and leaving takes the alert down with the
    // player.
    answer(0, { { "list", Json::array() } });
    ASSERT_TRUE(ui::AlertView::visibleAlert());
    player->goBackButtonAction();
    EXPECT_FALSE(ui::AlertView::visibleAlert());
    advance(1);
    media->clearCalls();
    std::weak_ptr<MobilePlayKitViewController> weak = player;
    // Dropping the test's pointer frees the closed player, and its release sends releasePlayer to
    // the component.
    player.reset();
    EXPECT_TRUE(weak.expired()) << "nothing keeps a closed player";
    EXPECT_EQ(media->calls(), std::vector<std::string>({ "releasePlayer" }));
}

} // namespace
