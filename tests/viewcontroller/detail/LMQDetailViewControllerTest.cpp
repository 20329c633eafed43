/*
 * Drives the title detail screen through a fixture that opens it, answers or fails its requests on
 * a fake transport, and then reads its views, alerts and state. Requests are numbered in the order
 * they reach the fake, so pathOf(n) and sent(n) name the nth request sent in the whole test. With
 * a linked box the title reply is followed by a price inquiry, which is why those tests answer
 * request 1 with prices. Tests that open several screens take the fake's count before each one,
 * and they dismiss and reset the screen before the next case. runPending is called after a failure
 * or a bare answer so that its callback has run before anything is checked.
 */
#include "viewcontroller/detail/LMQDetailScreenFixture.h"

namespace {

using nlohmann::json;

// The title, its prices, its layouts, its episodes and its tags.
class LMQDetailViewControllerTest : public LMQDetailScreenFixture {
};

// ---- Request 5 and its states ---------------------------------------------------

TEST_F(LMQDetailViewControllerTest, AsksForTheTitleBehindTheOverlayAndLaysItOut)
{
    // Opening sends the detail request at once, before any answer; its body holds only the source
    // and id, and the detail state is 1 while the overlay covers the screen.
    open("vod", "v2001");
    ASSERT_EQ(fake->count(), 1u);
    EXPECT_EQ(pathOf(0), "vod/detail");
    EXPECT_EQ(sent(0)["body"], json({ { "source", "vod" }, { "id", "v2001" } }));
    EXPECT_EQ(screen->reqDetailF(), 1);
    EXPECT_TRUE(overlay->isShowing());

    // The answer alone leaves the overlay up; finishOverlay lets its task end, after which the
    // title is laid out and the state reads 2.
    answer(0, vodTitle("2", 12));
    finishOverlay();
    EXPECT_EQ(screen->reqDetailF(), 2);
    EXPECT_FALSE(overlay->isShowing());
    EXPECT_EQ(driver.find<ui::Label>("titleName")->text(), "青石巷人家");
    // The screen's own source and id stand in the loaded title.
    EXPECT_EQ(screen->vodDetailModel()->source(), "vod");
    EXPECT_EQ(screen->vodDetailModel()->id(), "v2001");
    EXPECT_TRUE(driver.findView("剧情"));
}

TEST_F(LMQDetailViewControllerTest, TitleFailuresSayWhatWentWrongAndRetryOrLeave)
{
    // Each case gives how request "first" ends, the alert expected (message first, then its
    // buttons in order) and the detail state it leaves.
    struct Case {
        const char* name;
        bool transportFails;
        json body;
        std::vector<std::string> alert;
        long state;
    };
    const Case cases[] = {
        { "network", true, nullptr, { "网络异常", "返回", "重试" }, LMQReqStateFailed },
        { "empty body", false, json::object(), { "无数据", "返回", "重试" }, LMQReqStateEmpty },
        { "empty list", false, json::array(), { "无数据", "返回", "重试" }, LMQReqStateEmpty },
        { "no body", false, nullptr, { "无数据", "返回", "重试" }, LMQReqStateEmpty },
        { "a list", false, json::array({ 1 }), { "数据异常", "返回", "数据" }, LMQReqStateUnreadable },
        { "a text", false, "v1", { "数据异常", "返回", "数据" }, LMQReqStateUnreadable },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count before opening is the index this screen's detail request will get, since
        // earlier cases left their requests in the fake.
        const std::size_t first = fake->count();
        open("vod");
        if (c.transportFails)
            fake->fail(first, core::Error { "net", core::kErrorCannotConnect, std::nullopt, std::nullopt, "refused" });
        else
            answer(first, c.body);
        // Lets the failure or answer callback run before the overlay is finished and the alert is
        // read.
        core::MainLoop::main().runPending();
        finishOverlay();
        EXPECT_EQ(visibleAlert(), c.alert);
        EXPECT_EQ(screen->reqDetailF(), c.state);
        EXPECT_FALSE(overlay->isShowing());
        // Unreadable replies offer a button that only closes; every other failure here offers a
        // retry.
        if (c.state == LMQReqStateUnreadable) {
            // "数据" only closes the alert: the screen stays, without a title.
            ASSERT_TRUE(driver.pressAlertButton("数据"));
            core::MainLoop::main().runPending();
            EXPECT_TRUE(visibleAlert().empty());
            EXPECT_EQ(host->presentedViewController(), screen);
            EXPECT_FALSE(screen->vodDetailModel());
            // The count still at first + 1 proves that closing the alert sent no new request.
            EXPECT_EQ(fake->count(), first + 1);
        } else {
            // "重试" asks again behind the overlay.
            ASSERT_TRUE(driver.pressAlertButton("重试"));
            EXPECT_EQ(fake->count(), first + 2);
            EXPECT_EQ(pathOf(first + 1), "vod/detail");
            EXPECT_EQ(screen->reqDetailF(), 1);
            EXPECT_TRUE(overlay->isShowing());
            // The retried request is answered so that the overlay's task ends before the screen is
            // dismissed.
            answer(first + 1, vodTitle("1", 1));
            finishOverlay();
        }
        // Dismissing and dropping the only pointer leaves nothing of this screen behind for the
        // next case.
        host->dismissViewController(false);
        screen.reset();
    }
}

TEST_F(LMQDetailViewControllerTest, AScreenClosedBeforeItsTitleArrivesIsLeftAlone)
{
    open("vod");
    // The weak pointer shows whether anything still holds the screen while its request is
    // unanswered.
    std::weak_ptr<LMQDetailViewController> weak = screen;
    // A copy of the overlay is kept so its task can still be checked after the screen is gone.
    auto shownOverlay = overlay;
    host->dismissViewController(false);
    screen.reset();
    EXPECT_TRUE(weak.expired()) << "a request in flight keeps the screen alive";
    answer(0, vodTitle("2", 6));
    // The late answer must reach no screen; runUntil returns true only once the overlay's task has
    // stopped running.
    EXPECT_TRUE(core::MainLoop::main().runUntil([&] { return !shownOverlay->isTaskRunning(); }));
}

// ---- Prices ------------------------------------------------------------------------

TEST_F(LMQDetailViewControllerTest, PriceTextsFollowTheDisplay)
{
    struct Case {
        const char* price;
        const char* display;
        std::string text;
    };
    // Prices are in hundredths and shown with one decimal: "1550" gives 15.5, so "¥ 15.5"; display
    // "2" adds "/集". Zero, negative, empty or non-numeric text gives "免费"; "12元" reads 12, i.e.
    // 0.12, shown as "¥ 0.1".
    const Case cases[] = {
        { "1500", "2", "¥ 15.0/集" }, { "1500", "1", "¥ 15.0" }, { "1500", "3", "¥ 15.0" }, { "1550", "3", "¥ 15.5" },
        { "0", "2", "免费" }, { "-100", "1", "免费" }, { "", "1", "免费" }, { " ", "1", "免费" }, { "abc", "2", "免费" },
        // The price is the whole number the text starts with: white space
        // before it and a sign are read, anything after it is not.
        { "1550.5", "3", "¥ 15.5" }, { "600 ", "1", "¥ 6.0" }, { " 1500", "1", "¥ 15.0" }, { "+1500", "2", "¥ 15.0/集" },
        { "12元", "1", "¥ 0.1" }, { "元12", "1", "免费" }, { "-1500.5", "3", "免费" },
        // Past the largest whole number it is held there.
        { "99999999999999999999", "1", "¥ 92233720368547760.0" },
    };
    // priceText is static, so the cases need no screen.
    for (const Case& c : cases)
        EXPECT_EQ(LMQDetailLayout::priceText(c.price, c.display), c.text) << c.price << " " << c.display;
}

TEST_F(LMQDetailViewControllerTest, AnsweredPricesShowTheWholeHundredthsTheyStartWith)
{
    // The box is linked before loading, so the price inquiry follows the title and becomes request
    // 1.
    linkBox();
    load("vod", vodTitleOfThreeVariants("3", 2));
    ASSERT_EQ(pathOf(1), "vod/price");
    // A numeric 600.0 and the text "600 " both read as 600 hundredths; "1550.5" reads only its
    // leading 1550.
    answer(1, { { "prices", { { { "rateCode", "SD" }, { "price", "1550.5" } }, { { "rateCode", "HD" }, { "price", 600.0 } },
                                { { "rateCode", "UHD" }, { "price", "600 " } } } } });
    EXPECT_EQ(tile(0)->pricelabel()->text(), "¥ 15.5");
    EXPECT_EQ(tile(1)->pricelabel()->text(), "¥ 6.0");
    EXPECT_EQ(tile(2)->pricelabel()->text(), "¥ 6.0");
}

TEST_F(LMQDetailViewControllerTest, WithoutABoxTheVodTitleAsksForOneAndNoPrice)
{
    load("vod", vodTitle("1", 1));
    EXPECT_EQ(fake->count(), 1u) << "no price is asked without a box";
    // Price state 0 means nothing asked; the other tests show 1 while asking, 2 once answered and
    // 3 after a failure.
    EXPECT_EQ(screen->priceState(), 0);
    EXPECT_TRUE(driver.isVisible(*view("headTip")));
    EXPECT_TRUE(driver.findView("Skarvo点播仅支持电视观看，请先"));
    // With no box, tapping a playable tile offers the box list in an alert instead of sending
    // anything.
    tapTile(1);
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "请连接机顶盒", "取消", "前往" }));
    ASSERT_TRUE(driver.pressAlertButton("取消"));
    EXPECT_FALSE(screen->presentedViewController());

    // The tip's "连接" and the alert's "前往" open the box list, which closes
    // itself once a box is linked.
    ASSERT_TRUE(driver.tap("连接"));
    // The tip's tap presents the box list over the detail screen itself.
    EXPECT_TRUE(std::dynamic_pointer_cast<LMQBoxViewController>(screen->presentedViewController()));
    screen->dismissViewController(false);
    core::MainLoop::main().runPending();
    tapTile(1);
    ASSERT_TRUE(driver.pressAlertButton("前往"));
    auto list = std::dynamic_pointer_cast<LMQBoxViewController>(screen->presentedViewController());
    ASSERT_TRUE(list);
    // Only the list opened from the alert is expected to carry the isCallBack flag.
    EXPECT_TRUE(list->isCallBack());

    // Linked in the box list and back: the tip goes and the price is asked.
    linkBox();
    screen->dismissViewController(false);
    core::MainLoop::main().runPending();
    EXPECT_FALSE(driver.isVisible(*view("headTip")));
    // The price inquiry is the last request sent, and its body lists every rate code of the
    // title's variants.
    const std::size_t last = fake->count() - 1;
    EXPECT_EQ(pathOf(last), "vod/price");
    EXPECT_EQ(sent(last)["body"], json({ { "id", "v1" }, { "rateCode", { "SD", "HD" } } }));
    EXPECT_EQ(screen->priceState(), 1);
}

TEST_F(LMQDetailViewControllerTest, AVodTilePlaysOnTheTvOnlyOnceItsPriceIsKnown)
{
    linkBox();
    load("vod", vodTitleOfThreeVariants("1", 1));
    ASSERT_EQ(pathOf(1), "vod/price");
    // While the price is still being asked, a tap only warns and sends no request.
    tapTile(1);
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "正在询价", "确定" }));
    ASSERT_TRUE(driver.pressAlertButton("确定"));

    // The answer prices the first variant at nothing, the second with a text
    // that starts with no digit, and leaves the third out: each of them is free.
    answer(1, { { "prices", { { { "rateCode", "SD" }, { "price", "0" } }, { { "rateCode", "HD" }, { "price", "元" } },
                                { { "rateCode", "XX" }, { "price", "9" } } } } });
    EXPECT_EQ(screen->priceState(), 2);
    const char* names[] = { "标清", "高清", "超清" };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_FALSE(tile(i)->pricelabel()->isHidden());
        EXPECT_EQ(tile(i)->pricelabel()->text(), "免费");
        EXPECT_FALSE(tile(i)->titleLabel()->isHidden());
        EXPECT_EQ(tile(i)->titleLabel()->text(), names[i]);
    }

    // The inquiry has ended: a variant it left out plays too, and the server
    // decides what it charges.
    tapTile(2);
    EXPECT_TRUE(visibleAlert().empty());
    // Three requests: the title, the price, then the switch for the tapped variant.
    ASSERT_EQ(fake->count(), 3u);
    EXPECT_EQ(pathOf(2), "remote/switching");
    EXPECT_EQ(sent(2)["body"], json({ { "source", "vod" }, { "id", "v1" }, { "rateCode", "UHD" }, { "seriesCode", "1" } }));
    // The status line is set when the tile is tapped, before the switch is answered.
    EXPECT_EQ(driver.find<ui::Label>("keyStatus")->text(), "正在客厅上播放青石巷人家");
    // An empty object counts as success: the key panel opens and the play key shows pause.
    answer(2, json::object());
    EXPECT_FALSE(keyPanel()->isHidden());
    EXPECT_TRUE(keyPanelButtonShowsOpen());
    EXPECT_EQ(playKey()->playControlType(), LMQRemoteKeyPause);
}

// Three variants: tiles 85 points wide at steps of 90 with their play icon,
// the row running past the edge of the screen; the row scrolls sideways, so
// that each tile can be brought in whole, its name uncut, and a tap on it
// plays that variant, on the small phone and on the larger one.
TEST_F(LMQDetailViewControllerTest, EveryQualityTileCanBeReachedAndPlaysItsVariantAtEitherScreenSize)
{
    struct Size {
        int width;
        int height;
    };
    for (const Size size : { Size { 320, 568 }, Size { 375, 667 } }) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        // Each ScopedEnv lasts one iteration, and Config::reload is what reads the new size.
        test::ScopedEnv width("SKARVO_SCREEN_WIDTH", std::to_string(size.width));
        test::ScopedEnv height("SKARVO_SCREEN_HEIGHT", std::to_string(size.height));
        core::Config::reload();
        useWindow(size.width, size.height);
        // s scales the 320-wide layout; at 375 it is 1.171875, so a tile is about 99.6 wide and
        // steps about 105.5.
        const double s = size.width / 320.0;
        linkBox();
        json title = vodTitleOfThreeVariants("1", 1);
        const std::size_t first = fake->count();
        open("vod");
        answer(first, title);
        finishOverlay();
        window->layoutIfNeeded();
        // Request first + 1 is the price inquiry that the linked box caused after the title
        // arrived.
        answer(first + 1, { { "prices", { { { "rateCode", "SD" }, { "price", "0" } }, { { "rateCode", "HD" }, { "price", "300" } },
                                             { { "rateCode", "UHD" }, { "price", "600" } } } } });
        ASSERT_EQ(tileCount(), 3u);
        EXPECT_FALSE(driver.isVisible(*tile(2)->btnLabel())) << "the third tile starts past the edge";
        const char* codes[] = { "SD", "HD", "UHD" };
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(codes[i]);
            EXPECT_NEAR(tile(i)->frame().x(), 90 * s * static_cast<double>(i), 0.01);
            EXPECT_NEAR(tile(i)->frame().width(), 85 * s, 0.01);
            EXPECT_FALSE(tile(i)->imgV()->isHidden());
            // swipeTileInWhole fails the test if the row cannot bring the tile fully on screen.
            ASSERT_TRUE(swipeTileInWhole(i));
            EXPECT_TRUE(driver.isVisible(*tile(i)->imgV()));
            EXPECT_FALSE(tile(i)->btnLabel()->isTruncated());

            const std::size_t sentBefore = fake->count();
            ASSERT_TRUE(driver.tap(tile(i)->btnLabel()));
            // Each tap adds exactly one request, the switch for that tile's rate code.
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
    // Reloading after the loop, once every ScopedEnv is gone, puts the configuration back for
    // later tests.
    core::Config::reload();
}

// More variants than the screen can show side by side: the strip scrolls
// sideways to each of them.
TEST_F(LMQDetailViewControllerTest, TheStripOfManyVariantsScrollsToEachOfThem)
{
    linkBox();
    json title = vodTitleOfThreeVariants("1", 1);
    // A fourth rate is added to the title; the empty prices list still ends the inquiry.
    title["rates"].push_back({ { "name", "蓝光" }, { "rateCode", "BD" } });
    load("vod", title);
    answer(1, { { "prices", json::array() } });
    ASSERT_EQ(tileCount(), 4u);
    EXPECT_FALSE(driver.isVisible(*tile(3)->btnLabel()));
    ASSERT_TRUE(swipeTileInWhole(3));
    EXPECT_FALSE(tile(3)->btnLabel()->isTruncated());
    // And back to the first.
    ASSERT_TRUE(swipeTileInWhole(0));
    ASSERT_TRUE(swipeTileInWhole(3));
    ASSERT_TRUE(driver.tap(tile(3)->btnLabel()));
    // The three requests are the title, the price and the switch carrying "BD".
    ASSERT_EQ(fake->count(), 3u);
    EXPECT_EQ(sent(2)["body"]["rateCode"], "BD");
}

TEST_F(LMQDetailViewControllerTest, PriceAnswersApplyToTheFirstMatchingRateAndAFailureIsRetriedOnAppearing)
{
    linkBox();
    load("vod", vodTitle("2", 6));
    // The failed price inquiry leaves state 3; coverAndUncover makes the screen appear again,
    // which asks once more as request 2.
    fake->fail(1, core::Error { "net", core::kErrorTimedOut, std::nullopt, std::nullopt, "timed out" });
    core::MainLoop::main().runPending();
    EXPECT_EQ(screen->priceState(), 3);
    coverAndUncover();
    ASSERT_EQ(pathOf(2), "vod/price");
    // Both entries match "HD", and the later one is kept; 1550 hundredths under display "2" reads
    // "¥ 15.5/集".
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
    ASSERT_EQ(tileCount(), 3u);
    // Every tab tile shares one width.
    const double width = tile(0)->frame().width();
    for (std::size_t i = 1; i < 3; ++i)
        EXPECT_DOUBLE_EQ(tile(i)->frame().width(), width);
    // Two rates and the description tab split 320 points with one point between neighbours: (320 -
    // 2) / 3 = 106.
    EXPECT_DOUBLE_EQ(width, (320.0 - 2) / 3);
    EXPECT_EQ(tile(0)->btnLabel()->textColor(), ui::Color::rgb(75, 177, 255));
    // No box: the connect tip stands where the episodes would.
    EXPECT_TRUE(driver.isVisible(*view("tip")));
    EXPECT_FALSE(driver.isVisible(*episodes()));

    tapTile(2);
    // Tapping a tile changes its colour and moves the selection to it; tile 2 opens the
    // description.
    EXPECT_EQ(screen->selectIndex(), 2);
    EXPECT_TRUE(driver.isVisible(*view("description")));
    EXPECT_TRUE(driver.findView("一座小城里几户人家的二十年。"));
    EXPECT_FALSE(driver.isVisible(*view("tip")));
    EXPECT_EQ(tile(2)->btnLabel()->textColor(), ui::Color::rgb(75, 177, 255));
    EXPECT_EQ(tile(0)->btnLabel()->textColor(), ui::Color::rgb(54, 54, 54));

    linkBox();
    // With a box linked, a rate tab shows the episode list where the tip stood.
    tapTile(1);
    EXPECT_TRUE(driver.isVisible(*episodes()));
    EXPECT_FALSE(driver.isVisible(*view("tip")));
}

TEST_F(LMQDetailViewControllerTest, AListTitleWithoutDescriptionHasOnlyRateTabs)
{
    load("vod", vodTitle("3", 7, false));
    ASSERT_EQ(tileCount(), 2u);
    // Without a description there are only two rate tabs: (320 - 1) / 2 = 159.5.
    EXPECT_DOUBLE_EQ(tile(0)->frame().width(), (320.0 - 1) / 2);
    EXPECT_TRUE(driver.isVisible(*view("tip")));
}

TEST_F(LMQDetailViewControllerTest, EpisodeRowsFollowTheDisplay)
{
    linkBox();
    struct Case {
        const char* display;
        int episodes;
        long rows;
    };
    // Display "2" puts five episodes in a row, so 6 gives 2 rows and 11 gives 3; display "3" puts
    // one episode in each row; any other display shows none.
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
    // Six episodes in rows of five leave row 1 with only "第6集"; its other four buttons are hidden.
    auto second = std::dynamic_pointer_cast<LMQDetailJiOneCell>(episodes()->cellForRow({ 0, 1 }));
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->buttons()[0]->isHidden());
    EXPECT_EQ(second->buttons()[0]->currentTitle(), "第6集");
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_TRUE(second->buttons()[i]->isHidden());
    // The first episode is marked before any tap.
    auto first = std::dynamic_pointer_cast<LMQDetailJiOneCell>(episodes()->cellForRow({ 0, 0 }));
    EXPECT_TRUE(first->buttons()[0]->isSelected());
    // A mark for a column the row does not fill is ignored.
    screen->setSelectCellRow(1);
    screen->setSelectCellI(4);
    episodes()->reloadData();
    window->layoutIfNeeded();
    second = std::dynamic_pointer_cast<LMQDetailJiOneCell>(episodes()->cellForRow({ 0, 1 }));
    first = std::dynamic_pointer_cast<LMQDetailJiOneCell>(episodes()->cellForRow({ 0, 0 }));
    for (const auto& button : second->buttons())
        EXPECT_FALSE(button->isSelected());
    for (const auto& button : first->buttons())
        EXPECT_FALSE(button->isSelected());
}

// ---- Episodes and the index they play ---------------------------------------------------

TEST_F(LMQDetailViewControllerTest, EpisodeIndexRules)
{
    // episodeIndex counts from zero: display "2" gives row × 5 + column, so 2 × 5 + 3 = 13;
    // display "3" gives the row; any other display gives 0.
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
    // The switch carries rate code "SD", the first variant, the one priced at zero.
    EXPECT_EQ(sent(2)["body"]["rateCode"], "SD");
    auto first = std::dynamic_pointer_cast<LMQDetailJiOneCell>(episodes()->cellForRow({ 0, 0 }));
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
    // Under display "3", "第2集" is row 1; with the price unanswered, the tap marks it but sends
    // nothing past the two requests already made.
    ASSERT_TRUE(driver.tap("第2集"));
    EXPECT_EQ(screen->selectCellRow(), 1);
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "正在询价", "确定" }));
    EXPECT_EQ(fake->count(), 2u);
}


// ---- Tags ----------------------------------------------------------------------------------

TEST_F(LMQDetailViewControllerTest, ALongTagExpandsAndPushesTheTagsBelowDown)
{
    json title = vodTitle("1", 1);
    title["tags"] = { "这是一条很长很长的标签，需要好几行才能放下它全部的文字内容", "短标签" };
    load("vod", title);
    auto longTag = std::dynamic_pointer_cast<CDetailLabel>(driver.findView("这是一条很长很长的标签，需要好几行才能放下它全部的文字内容"));
    auto shortTag = std::dynamic_pointer_cast<CDetailLabel>(driver.findView("短标签"));
    ASSERT_TRUE(longTag);
    ASSERT_TRUE(shortTag);
    const double before = shortTag->frame().y();
    // Only the tag that needs expanding gets a tap recognizer.
    EXPECT_EQ(longTag->gestureRecognizers().size(), 1u);
    EXPECT_TRUE(shortTag->gestureRecognizers().empty());

    // The tap is given in window coordinates, converted from a point inside the long tag.
    driver.tap(longTag->convertPointToView(ui::Point { 10, 5 }, nullptr));
    EXPECT_EQ(longTag->handleState(), 1);
    EXPECT_GE(longTag->numberOfLines(), 2);
    EXPECT_FALSE(longTag->isTruncated());
    // The expanded tag pushes the next tag down by more than 10 points.
    EXPECT_GT(shortTag->frame().y(), before + 10);

    driver.tap(longTag->convertPointToView(ui::Point { 10, 5 }, nullptr));
    EXPECT_EQ(longTag->handleState(), 0);
    // A second tap collapses the tag, and the short tag returns exactly to where it was.
    EXPECT_DOUBLE_EQ(shortTag->frame().y(), before);
}

} // namespace
