#include "viewcontroller/detail/LMQDetailViewController.h"

#include "manager/LMQRemoteManager.h"
#include "model/LMQShowDetailModel.h"
#include "model/LMQShowRatesModel.h"
#include "platform/automation/Driver.h"
#include "platform/core/Config.h"
#include "platform/core/MainLoop.h"
#include "platform/media/FakeMediaPlayer.h"
#include "platform/services/ExternalURLOpener.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "view/CDetailLabel.h"
#include "view/LMQControlButton.h"
#include "view/PopoverView.h"
#include "viewcontroller/box/LMQBoxViewController.h"
#include "viewcontroller/detail/LMQCustomAngleView.h"
#include "viewcontroller/detail/LMQDetailJiOneCell.h"
#include "viewcontroller/detail/LMQDetailJiTwoCell.h"
#include "viewcontroller/player/MobilePlayKitViewController.h"
#include "viewcontroller/player/PlayerSession.h"

#include "support/ScopedEnv.h"
#include "support/ScreenFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The sample titles of these tests, as request 5 answers them.
json episodesNamed(int count, const std::string& prefix = "第")
{
    json list = json::array();
    for (int k = 1; k <= count; ++k)
        list.push_back({ { "name", prefix + std::to_string(k) + "集" }, { "code", std::to_string(k) } });
    return list;
}

json vodTitle(const std::string& display, int episodes, bool withDetail = true)
{
    json title = { { "id", "v1" }, { "title", "青石巷人家" }, { "display", display }, { "tags", { "剧情" } },
        { "rates", { { { "name", "标清" }, { "rateCode", "SD" } }, { { "name", "高清" }, { "rateCode", "HD" } } } },
        { "series", episodesNamed(episodes) } };
    if (withDetail)
        title["detail"] = "一座小城里几户人家的二十年。";
    return title;
}

json sourceTitle(const std::string& display)
{
    return { { "id", "w1" }, { "title", "合租屋日记" }, { "display", display }, { "detail", "几个年轻人的日常。" },
        { "rates", { { { "name", "源一" }, { "rateCode", "S1" }, { "icon", "1" } },
                       { { "name", "源二" }, { "rateCode", "S2" }, { "icon", "22" } } } },
        { "playMode", { { { "name", "手机播放" }, { "code", "1" } }, { { "name", "电视播放" }, { "code", "2" } } } } };
}

class LMQDetailViewControllerTest : public test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        LMQRemoteManager::setSharedInstance(nullptr);
    }

    void TearDown() override
    {
        while (ui::AlertView::dismissVisibleAlert()) {
        }
        if (screen && screen->progressHUD())
            finishOverlay();
        LMQRemoteManager::setSharedInstance(nullptr);
        screen.reset();
        ScreenFixture::TearDown();
    }

    void linkBox() { state->logInWithBoxes({ { { "id", 86001001 }, { "name", "客厅" }, { "status", 1 } } }); }

    // A window of another phone's size in place of the fixture's (the
    // screen's size must be configured first).
    void useWindow(double width, double height)
    {
        window = ui::Window::create({ 0, 0, width, height });
        window->makeKeyAndVisible();
        host = ui::ViewController::create();
        window->setRootViewController(host);
        driver = automation::Driver(window);
    }

    // Opens the title as an opener does: id, source, then presented.
    void open(const std::string& source, const std::string& id = "v1")
    {
        screen = LMQDetailViewController::create();
        screen->reqDetailModel()->setId(id);
        screen->setSource(source);
        present(screen);
    }

    // The overlay's worker hands back on the main loop once the title request has ended.
    void finishOverlay()
    {
        core::MainLoop::main().runUntil([this] { return !screen->progressHUD()->isTaskRunning(); });
    }

    // Opens the title and answers request 5 with it.
    void load(const std::string& source, const json& title)
    {
        open(source, title.value("id", "v1"));
        answer(0, title);
        finishOverlay();
        window->layoutIfNeeded();
    }

    // Opens the source list from the row showing `shown` and picks `row`;
    // the list closes, animated.
    void pickSource(const std::string& shown, const std::string& row)
    {
        ASSERT_TRUE(driver.tap(shown));
        ASSERT_TRUE(screen->popoverView());
        auto list = screen->popoverView()->tableView();
        std::shared_ptr<ui::View> target;
        for (const auto& view : driver.findViews(row))
            if (view->isDescendantOfView(list.get()))
                target = view;
        ASSERT_TRUE(target) << row;
        ASSERT_TRUE(driver.tap(target));
        advance(1);
        EXPECT_FALSE(screen->popoverView());
        EXPECT_EQ(screen->sourceArrowBtn()->tag(), 0);
    }

    // The screen is covered by another and shown again (as after the box list).
    void coverAndUncover()
    {
        screen->presentViewController(ui::ViewController::create(), false);
        screen->dismissViewController(false);
        core::MainLoop::main().runPending();
    }

    std::shared_ptr<LMQCustomAngleView> tile(std::size_t index) const { return screen->headTabArray().at(index); }
    void tapTile(std::size_t index) { ASSERT_TRUE(driver.tap(tile(index)->button())); }
    long rows() const { return screen->seriesTableView()->numberOfRows(0); }

    std::shared_ptr<LMQDetailViewController> screen;
};

// ---- Request 5 and its states ---------------------------------------------------

TEST_F(LMQDetailViewControllerTest, AsksForTheTitleBehindTheOverlayAndLaysItOut)
{
    open("vod", "v2001");
    ASSERT_EQ(fake->count(), 1u);
    EXPECT_EQ(pathOf(0), "vod/detail");
    EXPECT_EQ(sent(0)["body"], json({ { "source", "vod" }, { "id", "v2001" } }));
    EXPECT_EQ(screen->reqDetailF(), 1);
    EXPECT_TRUE(screen->progressHUD()->isShowing());

    answer(0, vodTitle("2", 12));
    finishOverlay();
    EXPECT_EQ(screen->reqDetailF(), 2);
    EXPECT_FALSE(screen->progressHUD()->isShowing());
    EXPECT_EQ(screen->contextLabel()->text(), "青石巷人家");
    // The screen's own source and id stand in the loaded title.
    EXPECT_EQ(screen->vodDetailModel()->source(), "vod");
    EXPECT_EQ(screen->vodDetailModel()->id(), "v2001");
    EXPECT_TRUE(driver.findView("剧情"));
}

TEST_F(LMQDetailViewControllerTest, TitleFailuresSayWhatWentWrongAndRetryOrLeave)
{
    struct Case {
        const char* name;
        bool transportFails;
        json body;
        std::vector<std::string> alert;
        long state;
    };
    const Case cases[] = {
        { "network", true, nullptr, { "网络异常", "返回", "重试" }, 3 },
        { "empty body", false, json::object(), { "无数据", "返回", "重试" }, 2 },
        { "not a record", false, json::array({ 1, 2 }), { "无数据", "返回", "重试" }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t first = fake->count();
        open("vod");
        if (c.transportFails)
            fake->fail(first, core::Error { "net", core::kErrorCannotConnect, std::nullopt, std::nullopt, "refused" });
        else
            answer(first, c.body);
        core::MainLoop::main().runPending();
        finishOverlay();
        EXPECT_EQ(visibleAlert(), c.alert);
        EXPECT_EQ(screen->reqDetailF(), c.state);
        EXPECT_FALSE(screen->progressHUD()->isShowing());
        // "重试" asks again behind the overlay.
        ASSERT_TRUE(driver.pressAlertButton("重试"));
        EXPECT_EQ(fake->count(), first + 2);
        EXPECT_EQ(pathOf(first + 1), "vod/detail");
        EXPECT_EQ(screen->reqDetailF(), 1);
        EXPECT_TRUE(screen->progressHUD()->isShowing());
        answer(first + 1, vodTitle("1", 1));
        finishOverlay();
        host->dismissViewController(false);
        screen.reset();
    }
}

TEST_F(LMQDetailViewControllerTest, AScreenClosedBeforeItsTitleArrivesIsLeftAlone)
{
    open("vod");
    std::weak_ptr<LMQDetailViewController> weak = screen;
    auto overlay = screen->progressHUD();
    host->dismissViewController(false);
    screen.reset();
    EXPECT_TRUE(weak.expired()) << "a request in flight keeps the screen alive";
    answer(0, vodTitle("2", 6));
    EXPECT_TRUE(core::MainLoop::main().runUntil([&] { return !overlay->isTaskRunning(); }));
}

// ---- Prices ------------------------------------------------------------------------

TEST_F(LMQDetailViewControllerTest, PriceTextsFollowTheDisplay)
{
    struct Case {
        const char* price;
        const char* display;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        { "1500", "2", "¥ 15.0/集" }, { "1500", "1", "¥ 15.0" }, { "1550", "3", "¥ 15.5" }, { "0", "2", "免费" },
        { "-100", "1", "免费" }, { "", "1", std::nullopt }, { "12元", "1", std::nullopt }, { "abc", "2", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LMQDetailViewController::priceText(c.price, c.display), c.text) << c.price << " " << c.display;
}

TEST_F(LMQDetailViewControllerTest, WithoutABoxTheVodTitleAsksForOneAndNoPrice)
{
    load("vod", vodTitle("1", 1));
    EXPECT_EQ(fake->count(), 1u) << "no price is asked without a box";
    EXPECT_EQ(screen->priceState(), 0);
    EXPECT_TRUE(driver.isVisible(*screen->vodHeadTiShiV()));
    EXPECT_TRUE(driver.findView("Skarvo点播仅支持电视观看，请先"));
    tapTile(1);
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "请连接机顶盒", "取消", "前往" }));
    ASSERT_TRUE(driver.pressAlertButton("取消"));
    EXPECT_FALSE(screen->presentedViewController());

    // The tip's "连接" and the alert's "前往" open the box list, which closes
    // itself once a box is linked.
    ASSERT_TRUE(driver.tap("连接"));
    EXPECT_TRUE(std::dynamic_pointer_cast<LMQBoxViewController>(screen->presentedViewController()));
    screen->dismissViewController(false);
    core::MainLoop::main().runPending();
    tapTile(1);
    ASSERT_TRUE(driver.pressAlertButton("前往"));
    auto list = std::dynamic_pointer_cast<LMQBoxViewController>(screen->presentedViewController());
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isCallBack());

    // Linked in the box list and back: the tip goes and the price is asked.
    linkBox();
    screen->dismissViewController(false);
    core::MainLoop::main().runPending();
    EXPECT_FALSE(driver.isVisible(*screen->vodHeadTiShiV()));
    const std::size_t last = fake->count() - 1;
    EXPECT_EQ(pathOf(last), "vod/price");
    EXPECT_EQ(sent(last)["body"], json({ { "id", "v1" }, { "rateCode", { "SD", "HD" } } }));
    EXPECT_EQ(screen->priceState(), 1);
}

TEST_F(LMQDetailViewControllerTest, AVodTilePlaysOnTheTvOnlyOnceItsPriceIsKnown)
{
    linkBox();
    load("vod", vodTitle("1", 1));
    ASSERT_EQ(pathOf(1), "vod/price");
    tapTile(1);
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "正在询价", "确定" }));
    ASSERT_TRUE(driver.pressAlertButton("确定"));

    // The answer prices the first variant only; the second stays unknown.
    answer(1, { { "prices", { { { "rateCode", "SD" }, { "price", "0" } }, { { "rateCode", "XX" }, { "price", "9" } } } } });
    EXPECT_EQ(screen->priceState(), 2);
    EXPECT_EQ(tile(0)->pricelabel()->text(), "免费");
    EXPECT_FALSE(tile(0)->titleLabel()->isHidden());
    EXPECT_TRUE(tile(1)->pricelabel()->isHidden()) << "an unknown price is not shown";
    EXPECT_EQ(tile(1)->textLabel()->text(), "高清");

    // The inquiry has ended: a variant it left out plays too, and the server
    // decides what it charges.
    tapTile(1);
    EXPECT_TRUE(visibleAlert().empty());
    ASSERT_EQ(fake->count(), 3u);
    EXPECT_EQ(pathOf(2), "remote/switching");
    EXPECT_EQ(sent(2)["body"], json({ { "source", "vod" }, { "id", "v1" }, { "rateCode", "HD" }, { "seriesCode", "1" } }));
    EXPECT_EQ(screen->linkingLabel()->text(), "正在客厅上播放青石巷人家");
    answer(2, json::object());
    EXPECT_FALSE(screen->remoteControlView()->isHidden());
    EXPECT_EQ(screen->remoteBtn()->tag(), 1);
    EXPECT_EQ(screen->playBtn()->playControlType(), LMQRemoteKeyPause);
}

// Three variants share the strip under the tags: each tile shows whole,
// its name uncut, and a tap on it plays that variant, on the small phone
// and on the larger one.
TEST_F(LMQDetailViewControllerTest, EveryQualityTileShowsWholeAndPlaysItsVariantAtEitherScreenSize)
{
    struct Size {
        int width;
        int height;
    };
    for (const Size size : { Size { 320, 568 }, Size { 375, 667 } }) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        test::ScopedEnv width("SKARVO_SCREEN_WIDTH", std::to_string(size.width));
        test::ScopedEnv height("SKARVO_SCREEN_HEIGHT", std::to_string(size.height));
        core::Config::reload();
        useWindow(size.width, size.height);
        linkBox();
        json title = vodTitle("1", 1);
        title["rates"].push_back({ { "name", "超清" }, { "rateCode", "UHD" } });
        const std::size_t first = fake->count();
        open("vod");
        answer(first, title);
        finishOverlay();
        window->layoutIfNeeded();
        answer(first + 1, { { "prices", { { { "rateCode", "SD" }, { "price", "0" } }, { { "rateCode", "HD" }, { "price", "300" } },
                                             { { "rateCode", "UHD" }, { "price", "600" } } } } });
        ASSERT_EQ(screen->headTabArray().size(), 3u);
        const char* codes[] = { "SD", "HD", "UHD" };
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(codes[i]);
            const auto whole = tile(i)->convertRectToView(tile(i)->bounds(), nullptr);
            const auto shown = driver.visibleRect(*tile(i));
            ASSERT_TRUE(shown);
            EXPECT_NEAR(shown->width(), whole.width(), 0.01);
            EXPECT_NEAR(shown->height(), whole.height(), 0.01);
            EXPECT_TRUE(driver.isVisible(*tile(i)->btnLabel()));
            EXPECT_FALSE(tile(i)->btnLabel()->isTruncated());

            const std::size_t sentBefore = fake->count();
            ASSERT_TRUE(driver.tap(tile(i)->btnLabel()));
            ASSERT_EQ(fake->count(), sentBefore + 1);
            EXPECT_EQ(pathOf(sentBefore), "remote/switching");
            EXPECT_EQ(sent(sentBefore)["body"]["rateCode"], codes[i]);
            // The switch fails, so that the key panel stays closed over the tiles.
            fake->fail(sentBefore, core::Error { "net", core::kErrorTimedOut, std::nullopt, std::nullopt, "timed out" });
            core::MainLoop::main().runPending();
            ASSERT_TRUE(driver.pressAlertButton("取消"));
        }
        host->dismissViewController(false);
        core::MainLoop::main().runPending();
        screen.reset();
    }
    core::Config::reload();
}

// More variants than the strip can hold side by side: it scrolls to the last.
TEST_F(LMQDetailViewControllerTest, TheStripOfManyVariantsScrollsToEachOfThem)
{
    linkBox();
    json title = vodTitle("1", 1);
    title["rates"].push_back({ { "name", "超清" }, { "rateCode", "UHD" } });
    title["rates"].push_back({ { "name", "蓝光" }, { "rateCode", "BD" } });
    load("vod", title);
    answer(1, { { "prices", json::array() } });
    ASSERT_EQ(screen->headTabArray().size(), 4u);
    EXPECT_FALSE(driver.isVisible(*tile(3)->btnLabel()));
    ASSERT_TRUE(driver.scrollSidewaysToText("蓝光"));
    EXPECT_FALSE(tile(3)->btnLabel()->isTruncated());
    ASSERT_TRUE(driver.tap(tile(3)->btnLabel()));
    ASSERT_EQ(fake->count(), 3u);
    EXPECT_EQ(sent(2)["body"]["rateCode"], "BD");
}

TEST_F(LMQDetailViewControllerTest, PriceAnswersApplyToTheFirstMatchingRateAndAFailureIsRetriedOnAppearing)
{
    linkBox();
    load("vod", vodTitle("2", 6));
    fake->fail(1, core::Error { "net", core::kErrorTimedOut, std::nullopt, std::nullopt, "timed out" });
    core::MainLoop::main().runPending();
    EXPECT_EQ(screen->priceState(), 3);
    coverAndUncover();
    ASSERT_EQ(pathOf(2), "vod/price");
    answer(2, { { "prices", { { { "rateCode", "HD" }, { "price", "1500" } }, { { "rateCode", "HD" }, { "price", "1550" } } } } });
    EXPECT_EQ(screen->vodDetailModel()->rates().at(1)->price(), "1550") << "the later entry wins";
    EXPECT_EQ(tile(1)->pricelabel()->text(), "¥ 15.5/集");
    // Without "prices" the answer still ends the inquiry.
    coverAndUncover();
    EXPECT_EQ(fake->count(), 3u) << "a known price is not asked again";
}

// ---- Layouts and tabs -------------------------------------------------------------------

TEST_F(LMQDetailViewControllerTest, VodGridTabsShareTheStripAndTheDescriptionTabShowsIt)
{
    load("vod", vodTitle("2", 6));
    ASSERT_EQ(screen->headTabArray().size(), 3u);
    const double width = tile(0)->frame().width();
    for (std::size_t i = 1; i < 3; ++i)
        EXPECT_DOUBLE_EQ(tile(i)->frame().width(), width);
    EXPECT_DOUBLE_EQ(width, (320.0 - 2) / 3);
    EXPECT_EQ(tile(0)->btnLabel()->textColor(), ui::Color::rgb(75, 177, 255));
    // No box: the connect tip stands where the episodes would.
    EXPECT_TRUE(driver.isVisible(*screen->tishiLabelView()));
    EXPECT_FALSE(driver.isVisible(*screen->seriesTableView()));

    tapTile(2);
    EXPECT_EQ(screen->selectIndex(), 2);
    EXPECT_TRUE(driver.isVisible(*screen->detailScrollView()));
    EXPECT_TRUE(driver.findView("一座小城里几户人家的二十年。"));
    EXPECT_FALSE(driver.isVisible(*screen->tishiLabelView()));
    EXPECT_EQ(tile(2)->btnLabel()->textColor(), ui::Color::rgb(75, 177, 255));
    EXPECT_EQ(tile(0)->btnLabel()->textColor(), ui::Color::rgb(54, 54, 54));

    linkBox();
    tapTile(1);
    EXPECT_TRUE(driver.isVisible(*screen->seriesTableView()));
    EXPECT_FALSE(driver.isVisible(*screen->tishiLabelView()));
}

TEST_F(LMQDetailViewControllerTest, AListTitleWithoutDescriptionHasOnlyRateTabs)
{
    load("vod", vodTitle("3", 7, false));
    ASSERT_EQ(screen->headTabArray().size(), 2u);
    EXPECT_DOUBLE_EQ(tile(0)->frame().width(), (320.0 - 1) / 2);
    EXPECT_TRUE(driver.isVisible(*screen->tishiLabelView()));
}

TEST_F(LMQDetailViewControllerTest, EpisodeRowsFollowTheDisplay)
{
    linkBox();
    struct Case {
        const char* display;
        int episodes;
        long rows;
    };
    const Case cases[] = { { "2", 0, 0 }, { "2", 5, 1 }, { "2", 6, 2 }, { "2", 11, 3 }, { "3", 7, 7 }, { "1", 7, 0 }, { "9", 7, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display) + " with " + std::to_string(c.episodes));
        const std::size_t first = fake->count();
        open("vod");
        answer(first, vodTitle(c.display, c.episodes));
        finishOverlay();
        EXPECT_EQ(rows(), c.rows);
        host->dismissViewController(false);
        screen.reset();
    }
}

TEST_F(LMQDetailViewControllerTest, GridRowsShowTheirEpisodesAndOneMark)
{
    linkBox();
    load("vod", vodTitle("2", 6));
    window->layoutIfNeeded();
    auto second = std::dynamic_pointer_cast<LMQDetailJiOneCell>(screen->seriesTableView()->cellForRow({ 0, 1 }));
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->buttons()[0]->isHidden());
    EXPECT_EQ(second->buttons()[0]->currentTitle(), "第6集");
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_TRUE(second->buttons()[i]->isHidden());
    // The first episode is marked before any tap.
    auto first = std::dynamic_pointer_cast<LMQDetailJiOneCell>(screen->seriesTableView()->cellForRow({ 0, 0 }));
    EXPECT_TRUE(first->buttons()[0]->isSelected());
    // A mark for a column the row does not fill is ignored.
    screen->setSelectCellRow(1);
    screen->setSelectCellI(4);
    screen->seriesTableView()->reloadData();
    window->layoutIfNeeded();
    second = std::dynamic_pointer_cast<LMQDetailJiOneCell>(screen->seriesTableView()->cellForRow({ 0, 1 }));
    first = std::dynamic_pointer_cast<LMQDetailJiOneCell>(screen->seriesTableView()->cellForRow({ 0, 0 }));
    for (const auto& button : second->buttons())
        EXPECT_FALSE(button->isSelected());
    for (const auto& button : first->buttons())
        EXPECT_FALSE(button->isSelected());
}

// ---- Episodes and the index they play ---------------------------------------------------

TEST_F(LMQDetailViewControllerTest, EpisodeIndexRules)
{
    EXPECT_EQ(LMQDetailViewController::episodeIndex("2", 2, 3), 13);
    EXPECT_EQ(LMQDetailViewController::episodeIndex("3", 7, 4), 7);
    EXPECT_EQ(LMQDetailViewController::episodeIndex("1", 7, 4), 0);
}

TEST_F(LMQDetailViewControllerTest, TappedEpisodesPlayOnTheTvWithTheirCode)
{
    linkBox();
    load("vod", vodTitle("2", 15));
    answer(1, { { "prices", { { { "rateCode", "SD" }, { "price", "0" } }, { { "rateCode", "HD" }, { "price", "100" } } } } });
    window->layoutIfNeeded();
    // Row 2, column 3: the fourteenth episode.
    ASSERT_TRUE(driver.tap("第14集"));
    EXPECT_EQ(screen->selectCellRow(), 2);
    EXPECT_EQ(screen->selectCellI(), 3);
    ASSERT_EQ(pathOf(2), "remote/switching");
    EXPECT_EQ(sent(2)["body"]["seriesCode"], "14");
    EXPECT_EQ(sent(2)["body"]["rateCode"], "SD");
    auto first = std::dynamic_pointer_cast<LMQDetailJiOneCell>(screen->seriesTableView()->cellForRow({ 0, 0 }));
    EXPECT_FALSE(first->buttons()[0]->isSelected()) << "the old mark goes";

    // An index past the list's end sends the first episode.
    screen->setSelectCellRow(9);
    screen->reqRSwitching();
    EXPECT_EQ(sent(3)["body"]["seriesCode"], "1");
    // A failed switch offers the box list.
    fake->fail(3, core::Error { "server", 1301, std::string("未连接机顶盒"), 1301, "no box" });
    core::MainLoop::main().runPending();
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "未连接机顶盒", "取消", "绑定" }));
}

TEST_F(LMQDetailViewControllerTest, AVodEpisodeWithoutAKnownPriceSaysSo)
{
    linkBox();
    load("vod", vodTitle("3", 4));
    window->layoutIfNeeded();
    ASSERT_TRUE(driver.tap("第2集"));
    EXPECT_EQ(screen->selectCellRow(), 1);
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "正在询价", "确定" }));
    EXPECT_EQ(fake->count(), 2u);
}

// ---- Other sources: sources and their episodes -----------------------------------------

TEST_F(LMQDetailViewControllerTest, EpisodesOfTheChosenSourceAreAskedOnceAndKeptWhereAsked)
{
    load("varno", sourceTitle("2"));
    ASSERT_EQ(fake->count(), 2u);
    EXPECT_EQ(pathOf(1), "vod/series");
    EXPECT_EQ(sent(1)["body"], json({ { "source", "varno" }, { "id", "w1" }, { "rateCode", "S1" } }));
    EXPECT_EQ(screen->seriesV(), 1);
    EXPECT_TRUE(driver.findView("源一"));
    EXPECT_TRUE(screen->sourceImgV()->image()) << "icon 1 has a picture";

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
    EXPECT_FALSE(screen->sourceImgV()->image()) << "icon 22 has no picture";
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

TEST_F(LMQDetailViewControllerTest, EpisodeListFailuresShowInTheEpisodeArea)
{
    load("varno", sourceTitle("3"));
    fake->fail(1, core::Error { "net", core::kErrorCannotConnect, std::nullopt, std::nullopt, "refused" });
    core::MainLoop::main().runPending();
    EXPECT_EQ(screen->seriesV(), 3);
    EXPECT_EQ(screen->seriesTSLabel()->text(), "网络异常");
    EXPECT_FALSE(screen->seriesTSLabel()->isHidden());
    EXPECT_FALSE(screen->ativityIndicatorView()->isAnimating());
    EXPECT_EQ(rows(), 0);
}

TEST_F(LMQDetailViewControllerTest, ATitleWithoutSourcesAsksForNoEpisodes)
{
    json title = sourceTitle("2");
    title["rates"] = json::array();
    load("varno", title);
    EXPECT_EQ(fake->count(), 1u);
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(screen->ratesView());
}

TEST_F(LMQDetailViewControllerTest, PlayModeTabsSwitchBetweenPhoneTvAndDescription)
{
    load("varno", sourceTitle("2"));
    answer(1, { { "series", episodesNamed(12) } });
    ASSERT_EQ(screen->headTabArray().size(), 3u);
    EXPECT_TRUE(driver.isVisible(*screen->seriesTableView()));
    EXPECT_FALSE(driver.isVisible(*screen->remoteBtn()));

    tapTile(1);
    EXPECT_EQ(screen->selectIndex(), 1);
    EXPECT_TRUE(driver.isVisible(*screen->remoteBtn()));
    EXPECT_TRUE(driver.isVisible(*screen->tishiLabelView())) << "no box: the tip asks for one";

    tapTile(2);
    EXPECT_TRUE(driver.isVisible(*screen->detailScrollView()));
    EXPECT_FALSE(driver.isVisible(*screen->remoteBtn()));
    EXPECT_FALSE(driver.isVisible(*screen->seriesTableView()));

    // On the TV tab an episode goes to the TV.
    linkBox();
    tapTile(1);
    window->layoutIfNeeded();
    ASSERT_TRUE(driver.tap("第7集"));
    ASSERT_EQ(pathOf(2), "remote/switching");
    EXPECT_EQ(sent(2)["body"], json({ { "source", "varno" }, { "id", "w1" }, { "rateCode", "S1" }, { "seriesCode", "7" } }));
}

TEST_F(LMQDetailViewControllerTest, SingleDisplayTilesPlayOnThePhoneOrAtOnceOnTheTv)
{
    load("varno", sourceTitle("1"));
    ASSERT_EQ(screen->headTabArray().size(), 3u);
    EXPECT_EQ(tile(0)->tag(), 100);
    // The description tab keeps the description and shows no key-panel button.
    tapTile(2);
    EXPECT_TRUE(driver.isVisible(*screen->detailScrollView()));
    EXPECT_FALSE(driver.isVisible(*screen->remoteBtn()));
    // The TV tile sends request 22 at once, with no box linked.
    tapTile(1);
    ASSERT_EQ(pathOf(2), "remote/switching");
    EXPECT_TRUE(driver.isVisible(*screen->remoteBtn()));
    fake->fail(2, core::Error { "server", 1301, std::string(""), 1301, "no box" });
    core::MainLoop::main().runPending();
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "切屏失败", "取消", "绑定" }));
}

TEST_F(LMQDetailViewControllerTest, ThePhonePlaysInThePlayerAtTheChosenEpisode)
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
        if (c.tapped)
            ASSERT_TRUE(driver.tap(c.tapped));
        else
            tapTile(0);
        auto player = std::dynamic_pointer_cast<MobilePlayKitViewController>(screen->presentedViewController());
        ASSERT_TRUE(player);
        EXPECT_EQ(player->session().currentSeries(), c.episode);
        EXPECT_EQ(player->session().opener(), screen) << "the player reads and writes this screen's choices";
        EXPECT_FALSE(driver.isVisible(*screen->remoteBtn()));
        screen->dismissViewController(false);
        host->dismissViewController(false);
        core::MainLoop::main().runPending();
        screen.reset();
    }
    media::MediaPlayer::setSharedInstance(nullptr);
}

// ---- Tags ----------------------------------------------------------------------------------

TEST_F(LMQDetailViewControllerTest, ALongTagExpandsAndPushesTheTagsBelowDown)
{
    json title = vodTitle("1", 1);
    title["tags"] = { "这是一条很长很长的标签，需要好几行才能放下它全部的文字内容", "短标签" };
    load("vod", title);
    ASSERT_EQ(screen->labelArray().size(), 2u);
    auto longTag = screen->labelArray()[0];
    auto shortTag = screen->labelArray()[1];
    const double before = shortTag->frame().y();
    EXPECT_EQ(longTag->gestureRecognizers().size(), 1u);
    EXPECT_TRUE(shortTag->gestureRecognizers().empty());

    driver.tap(longTag->convertPointToView(ui::Point { 10, 5 }, nullptr));
    EXPECT_EQ(longTag->handleState(), 1);
    EXPECT_GE(longTag->numberOfLines(), 2);
    EXPECT_FALSE(longTag->isTruncated());
    EXPECT_GT(shortTag->frame().y(), before + 10);

    driver.tap(longTag->convertPointToView(ui::Point { 10, 5 }, nullptr));
    EXPECT_EQ(longTag->handleState(), 0);
    EXPECT_DOUBLE_EQ(shortTag->frame().y(), before);
}

// ---- The key panel ----------------------------------------------------------------------

TEST_F(LMQDetailViewControllerTest, KeysGoOneAtATimeAndTheExitKeyAsksFirst)
{
    linkBox();
    load("vod", vodTitle("1", 1));
    ASSERT_TRUE(driver.tap(screen->remoteBtn()));
    ASSERT_TRUE(driver.isVisible(*screen->remoteControlView()));
    const std::size_t first = fake->count();

    // Play twice quickly: one key.
    ASSERT_TRUE(driver.tap(screen->playBtn()));
    ASSERT_TRUE(driver.tap(screen->playBtn()));
    ASSERT_EQ(fake->count(), first + 1);
    EXPECT_EQ(pathOf(first), "remote/key");
    EXPECT_EQ(sent(first)["body"], json({ { "action", "PLAY" }, { "keySource", 1 } }));
    answer(first, json::object());
    EXPECT_EQ(screen->playBtn()->playControlType(), LMQRemoteKeyPause);
    EXPECT_FALSE(screen->sendKeyF());

    // Mute flips its picture and tag; a failed key changes nothing.
    ASSERT_TRUE(driver.tap(screen->muteBtn()));
    answer(first + 1, json::object());
    EXPECT_EQ(screen->muteBtn()->tag(), 1);
    ASSERT_TRUE(driver.tap(screen->playBtn()));
    EXPECT_EQ(sent(first + 2)["body"]["action"], "PAUSE");
    fake->fail(first + 2, core::Error { "net", core::kErrorTimedOut, std::nullopt, std::nullopt, "timed out" });
    core::MainLoop::main().runPending();
    EXPECT_EQ(screen->playBtn()->playControlType(), LMQRemoteKeyPause);

    // Exit: "取消" sends nothing; "退出" sends EXIT and closes the panel on success.
    std::shared_ptr<LMQControlButton> exitKey;
    for (const auto& view : screen->remoteControlView()->subviews())
        if (auto key = std::dynamic_pointer_cast<LMQControlButton>(view); key && key->playControlType() == LMQRemoteKeyStop)
            exitKey = key;
    ASSERT_TRUE(exitKey);
    ASSERT_TRUE(driver.tap(exitKey));
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "你需要退出？", "取消", "退出" }));
    ASSERT_TRUE(driver.pressAlertButton("取消"));
    EXPECT_EQ(fake->count(), first + 3);
    ASSERT_TRUE(driver.tap(exitKey));
    ASSERT_TRUE(driver.pressAlertButton("退出"));
    ASSERT_EQ(fake->count(), first + 4);
    EXPECT_EQ(sent(first + 3)["body"]["action"], "EXIT");
    EXPECT_EQ(screen->stopFlag(), 1);
    answer(first + 3, json::object());
    EXPECT_EQ(screen->stopFlag(), 0);
    EXPECT_FALSE(driver.isVisible(*screen->remoteControlView()));
    EXPECT_EQ(screen->remoteBtn()->tag(), 0);
}

// Another screen's key on its way: a panel key is refused, and the panel
// takes the next tap once that key is in.
TEST_F(LMQDetailViewControllerTest, AKeyRefusedForAnotherScreensKeyLeavesThePanelReady)
{
    linkBox();
    load("vod", vodTitle("1", 1));
    ASSERT_TRUE(driver.tap(screen->remoteBtn()));
    const std::size_t first = fake->count();
    ASSERT_TRUE(LMQRemoteManager::sharedInstance()->sendRemoteKey(LMQRemoteKeyOK, LMQKeySourceRemote));
    ASSERT_TRUE(driver.tap(screen->playBtn()));
    EXPECT_EQ(fake->count(), first + 1) << "refused while the other key is on its way";
    EXPECT_FALSE(screen->sendKeyF());

    answer(first, json::object());
    ASSERT_TRUE(driver.tap(screen->playBtn()));
    ASSERT_EQ(fake->count(), first + 2);
    EXPECT_EQ(sent(first + 1)["body"]["action"], "PLAY");
}

// ---- Sharing ------------------------------------------------------------------------------

TEST_F(LMQDetailViewControllerTest, ShareLinkAndText)
{
    EXPECT_EQ(LMQDetailViewController::shareLink("http://h/orvel-web/api/share/forward", "a b&c=1", "vod", 42),
        "http://h/orvel-web/api/share/forward?id=a%20b%26c%3D1&source=vod&uid=42&platform=iphone");
    EXPECT_EQ(LMQDetailViewController::shareText("Skarvo", ""), "我正在使用“Skarvo”手机客户端，看《》");
}

TEST_F(LMQDetailViewControllerTest, MailCarriesTheTextAndTheLinkAndMessagingAppsAreNotThere)
{
    state->setUid(77);
    load("vod", vodTitle("1", 1));
    screen->ShareBtnAction();
    auto sheet = ui::ActionSheet::visibleSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(driver.pressAlertButton("电子邮件"));
    core::MainLoop::main().runPending();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("mailto:", 0), 0u);
    EXPECT_NE(opened[0].find("share%2Fforward%3Fid%3Dv1%26source%3Dvod%26uid%3D77%26platform%3Diphone"), std::string::npos)
        << opened[0];
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "分享成功", "确定" }));
    ASSERT_TRUE(driver.pressAlertButton("确定"));

    screen->ShareBtnAction();
    ASSERT_TRUE(driver.pressAlertButton("微信好友"));
    core::MainLoop::main().runPending();
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "分享失败", "确定" }));
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace
