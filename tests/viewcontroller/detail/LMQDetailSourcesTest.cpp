#include "viewcontroller/detail/LMQDetailScreenFixture.h"

namespace {

using nlohmann::json;

// A title of another source: its sources, their episodes and the play modes.
class LMQDetailSourcesTest : public LMQDetailScreenFixture {
};

// ---- Other sources: sources and their episodes -----------------------------------------

TEST_F(LMQDetailSourcesTest, EpisodesOfTheChosenSourceAreAskedOnceAndKeptWhereAsked)
{
    load("varno", sourceTitle("2"));
    ASSERT_EQ(fake->count(), 2u);
    EXPECT_EQ(pathOf(1), "vod/series");
    EXPECT_EQ(sent(1)["body"], json({ { "source", "varno" }, { "id", "w1" }, { "rateCode", "S1" } }));
    EXPECT_EQ(screen->seriesV(), 1);
    EXPECT_TRUE(driver.findView("源一"));
    EXPECT_TRUE(driver.find<ui::ImageView>("sourceIcon")->image()) << "icon 1 has a picture";

    // A pick while the list loads is ignored.
    pickSource("源一", "源二");
    EXPECT_EQ(screen->selectSourceIndex(), 0);

    // The answer belongs to the source it was asked for, even when another is
    // chosen by the time it arrives (the player may change it).
    screen->setSelectSourceIndex(1);
    answer(1, { { "series", episodesNamed(3) } });
    screen->setSelectSourceIndex(0);
    EXPECT_EQ(screen->seriesV(), 2);
    EXPECT_EQ(screen->vodDetailModel()->rates().at(0)->series().count(), 3u);
    EXPECT_TRUE(screen->vodDetailModel()->rates().at(1)->series().isEmpty());
    pickSource("源一", "源二");
    EXPECT_EQ(screen->selectSourceIndex(), 1);
    EXPECT_FALSE(driver.find<ui::ImageView>("sourceIcon")->image()) << "icon 22 has no picture";
    ASSERT_EQ(fake->count(), 3u);
    EXPECT_EQ(sent(2)["body"]["rateCode"], "S2");
    answer(2, { { "series", episodesNamed(8) } });
    EXPECT_EQ(screen->vodDetailModel()->rates().at(1)->series().count(), 8u);
    EXPECT_EQ(rows(), 2);

    // Back to a source that has its list: nothing is sent; picking the chosen one neither.
    pickSource("源二", "源一");
    pickSource("源一", "源一");
    EXPECT_EQ(fake->count(), 3u);
    EXPECT_EQ(rows(), 1);
}

TEST_F(LMQDetailSourcesTest, EpisodeListFailuresShowInTheEpisodeArea)
{
    load("varno", sourceTitle("3"));
    fake->fail(1, core::Error { "net", core::kErrorCannotConnect, std::nullopt, std::nullopt, "refused" });
    core::MainLoop::main().runPending();
    EXPECT_EQ(screen->seriesV(), 3);
    auto note = driver.find<ui::Label>("episodeNote");
    EXPECT_EQ(note->text(), "网络异常");
    EXPECT_FALSE(note->isHidden());
    EXPECT_FALSE(driver.find<ui::ActivityIndicator>("episodesSpinner")->isAnimating());
    EXPECT_EQ(rows(), 0);

    // A reply that is no episode list says the data is wrong.
    pickSource("源一", "源二");
    ASSERT_EQ(fake->count(), 3u);
    answer(2, json::array({ 1, 2 }));
    EXPECT_EQ(screen->seriesV(), 4);
    EXPECT_EQ(note->text(), "数据异常");
    EXPECT_FALSE(note->isHidden());
    EXPECT_FALSE(driver.find<ui::ActivityIndicator>("episodesSpinner")->isAnimating());
    EXPECT_EQ(rows(), 0);
}

TEST_F(LMQDetailSourcesTest, AnEpisodeReplyWithoutABodyLeavesTheSourceWithoutEpisodesQuietly)
{
    load("varno", sourceTitle("2"));
    auto note = driver.find<ui::Label>("episodeNote");
    struct Case {
        const char* name;
        json body;
    };
    const Case cases[] = { { "no body", nullptr }, { "an empty list", json::array() } };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        if (i > 0)
            pickSource("源一", "源二");
        ASSERT_EQ(fake->count(), i + 2);
        EXPECT_EQ(pathOf(i + 1), "vod/series");
        answer(i + 1, cases[i].body);
        EXPECT_EQ(screen->seriesV(), 2);
        EXPECT_TRUE(note->isHidden());
        EXPECT_FALSE(driver.find<ui::ActivityIndicator>("episodesSpinner")->isAnimating());
        EXPECT_TRUE(screen->vodDetailModel()->rates().at(i)->series().isEmpty());
        EXPECT_EQ(rows(), 0);
    }
}

TEST_F(LMQDetailSourcesTest, ATitleWithoutSourcesAsksForNoEpisodes)
{
    json title = sourceTitle("2");
    title["rates"] = json::array();
    load("varno", title);
    EXPECT_EQ(fake->count(), 1u);
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(view("sourceRow"));
}

TEST_F(LMQDetailSourcesTest, PlayModeTabsSwitchBetweenPhoneTvAndDescription)
{
    load("varno", sourceTitle("2"));
    answer(1, { { "series", episodesNamed(12) } });
    ASSERT_EQ(tileCount(), 3u);
    EXPECT_TRUE(driver.isVisible(*episodes()));
    EXPECT_FALSE(driver.isVisible(*remoteButton()));

    tapTile(1);
    EXPECT_EQ(screen->selectIndex(), 1);
    EXPECT_TRUE(driver.isVisible(*remoteButton()));
    EXPECT_TRUE(driver.isVisible(*view("tip"))) << "no box: the tip asks for one";

    tapTile(2);
    EXPECT_TRUE(driver.isVisible(*view("description")));
    EXPECT_FALSE(driver.isVisible(*remoteButton()));
    EXPECT_FALSE(driver.isVisible(*episodes()));

    // On the TV tab an episode goes to the TV.
    linkBox();
    tapTile(1);
    window->layoutIfNeeded();
    ASSERT_TRUE(driver.tap("第7集"));
    ASSERT_EQ(pathOf(2), "remote/switching");
    EXPECT_EQ(sent(2)["body"], json({ { "source", "varno" }, { "id", "w1" }, { "rateCode", "S1" }, { "seriesCode", "7" } }));
}

TEST_F(LMQDetailSourcesTest, SingleDisplayTilesPlayOnThePhoneOrAtOnceOnTheTv)
{
    load("varno", sourceTitle("1"));
    ASSERT_EQ(tileCount(), 3u);
    EXPECT_EQ(tile(0)->tag(), 100);
    // The description tab keeps the description and shows no key-panel button.
    tapTile(2);
    EXPECT_TRUE(driver.isVisible(*view("description")));
    EXPECT_FALSE(driver.isVisible(*remoteButton()));
    // The TV tile sends request 22 at once, with no box linked.
    tapTile(1);
    ASSERT_EQ(pathOf(2), "remote/switching");
    EXPECT_TRUE(driver.isVisible(*remoteButton()));
    fake->fail(2, core::Error { "server", 1301, std::string(""), 1301, "no box" });
    core::MainLoop::main().runPending();
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "切屏失败", "取消", "绑定" }));
}

TEST_F(LMQDetailSourcesTest, ThePhonePlaysInThePlayerAtTheChosenEpisode)
{
    auto media = media::FakeMediaPlayer::create();
    media::MediaPlayer::setSharedInstance(media);
    struct Case {
        const char* display;
        const char* tapped; // an episode, or none for the phone tile
        long episode;
    };
    // Grid: row 2, column 3 is episode index 13; list: row 4 is 4; one programme: 0.
    const Case cases[] = { { "2", "第14集", 13 }, { "3", "第5集", 4 }, { "1", nullptr, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        const std::size_t first = fake->count();
        open("varno", "w1");
        answer(first, sourceTitle(c.display));
        finishOverlay();
        answer(first + 1, { { "series", episodesNamed(15) } });
        window->layoutIfNeeded();
        // Found while the screen shows: the player covers it.
        auto remote = remoteButton();
        ASSERT_TRUE(remote);
        if (c.tapped)
            ASSERT_TRUE(driver.tap(c.tapped));
        else
            tapTile(0);
        auto player = std::dynamic_pointer_cast<MobilePlayKitViewController>(screen->presentedViewController());
        ASSERT_TRUE(player);
        EXPECT_EQ(player->session().currentSeries(), c.episode);
        EXPECT_EQ(player->session().opener(), screen) << "the player reads and writes this screen's choices";
        EXPECT_FALSE(driver.isVisible(*remote));
        screen->dismissViewController(false);
        host->dismissViewController(false);
        core::MainLoop::main().runPending();
        screen.reset();
    }
    media::MediaPlayer::setSharedInstance(nullptr);
}

// An episode that cannot be read is no episode: the grid, the player and
// the addresses it asks for all count without it.
TEST_F(LMQDetailSourcesTest, AnUnreadableEpisodeIsLeftOutOfTheGridAndThePlayerAlike)
{
    auto media = media::FakeMediaPlayer::create();
    media::MediaPlayer::setSharedInstance(media);
    load("varno", sourceTitle("2"));
    json series = episodesNamed(3);
    series[0] = nullptr;
    answer(1, { { "series", series } });
    window->layoutIfNeeded();
    EXPECT_EQ(screen->vodDetailModel()->rates().at(0)->series().count(), 2u);
    ASSERT_TRUE(driver.tap("第2集"));
    auto player = std::dynamic_pointer_cast<MobilePlayKitViewController>(screen->presentedViewController());
    ASSERT_TRUE(player);
    advance(1);
    EXPECT_EQ(driver.find<ui::Label>("episodeName")->text(), " 第2集");
    const std::size_t last = fake->count() - 1;
    ASSERT_EQ(pathOf(last), "vod/url");
    EXPECT_EQ(sent(last)["body"], json({ { "source", "varno" }, { "id", "w1" }, { "rateCode", "S1" }, { "seriesCode", "2" } }));
    screen->dismissViewController(false);
    core::MainLoop::main().runPending();
    media::MediaPlayer::setSharedInstance(nullptr);
}

} // namespace
