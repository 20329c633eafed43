#include "viewcontroller/album/LMQPBViewController.h"

#include "manager/LMQRemoteManager.h"
#include "manager/LMQUploadTask.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ScrollView.h"
#include "viewcontroller/album/AlbumFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace test {
namespace {

class PhotoBrowserTest : public AlbumFixture {
protected:
    // The album of `count` photos, its browser opened on tile `index`.
    std::shared_ptr<LMQPBViewController> openBrowser(int count, long index)
    {
        album = openLoaded(count);
        tapTile(index);
        auto browser = album->photoBroswerVC();
        EXPECT_TRUE(browser->isShown());
        advance(0.3); // the fade-in
        settle();
        return browser;
    }

    void swipeLeft()
    {
        ASSERT_TRUE(driver.swipe(driver.find("pages"), -200, 0));
        advance(1);
        settle();
    }

    // Whether a progress overlay shows anywhere in the window.
    bool waitingShows(const ui::View& view) const
    {
        if (auto overlay = dynamic_cast<const ui::ProgressOverlay*>(&view); overlay && overlay->isShowing() && driver.isVisible(view))
            return true;
        for (const auto& subview : view.subviews())
            if (waitingShows(*subview))
                return true;
        return false;
    }

    // The browser's title: the page shown and the count.
    std::string browserTitle() const
    {
        auto title = driver.find<ui::Label>("title");
        return title ? title->text() : std::string("<none>");
    }
    long tvTag() const { return driver.find("tv")->tag(); }
    bool tvImageIs(const std::string& name) const
    {
        auto image = driver.find<ui::Button>("tv")->imageForState(ui::ControlState::Normal);
        return image && image == ui::Image::named(name);
    }
    double pagerOffset() const { return driver.find<ui::ScrollView>("pages")->contentOffset().x; }

    std::shared_ptr<LMQMPhotoViewController> album;
};

TEST_F(PhotoBrowserTest, OpensOnTheTappedPhotoAndPagesExactlyOnePhotoAtATime)
{
    auto browser = openBrowser(10, 3);
    EXPECT_EQ(browserTitle(), "4/10");
    EXPECT_DOUBLE_EQ(pagerOffset(), 3 * 320.0);
    // A page asks for the photo at twice the screen's points.
    std::vector<std::string> urls;
    for (std::size_t i = 0; i < fake->count(); ++i)
        urls.push_back(fake->request(i).url);
    EXPECT_NE(std::find(urls.begin(), urls.end(), "http://api.test/media/photo?id=4&cut=false&type=3&format=640x1136"), urls.end())
        << ::testing::PrintToString(urls);

    swipeLeft();
    EXPECT_EQ(browser->selectIndex(), 4);
    EXPECT_EQ(browserTitle(), "5/10");
    EXPECT_DOUBLE_EQ(pagerOffset(), 4 * 320.0);
    // Nothing is on the TV: paging sends nothing.
    EXPECT_EQ(apiCount(), 1u);

    // A tap hides the bars and the album's status bar; another shows them.
    ASSERT_TRUE(tapId("pages"));
    advance(0.3);
    EXPECT_TRUE(hidden("titleBar"));
    EXPECT_TRUE(hidden("browserBar"));
    EXPECT_TRUE(album->prefersStatusBarHidden());
    ASSERT_TRUE(tapId("pages"));
    advance(0.3);
    EXPECT_FALSE(hidden("titleBar"));
    EXPECT_FALSE(album->prefersStatusBarHidden());
}

TEST_F(PhotoBrowserTest, ShowsThePhotoOnTheTvAndFollowsEachPageThere)
{
    auto browser = openBrowser(4, 1);
    ASSERT_TRUE(tapId("tv"));
    ASSERT_EQ(apiCount(), 2u);
    EXPECT_EQ(apiPath(1), "remote/switching");
    EXPECT_EQ(apiBody(1), (nlohmann::json { { "source", "photo" }, { "id", "2" }, { "seriesCode", "1" },
                              { "url", "http://api.test/media/photo?id=2" } }));
    // The button tells what the TV shows: not yet.
    EXPECT_EQ(tvTag(), 0);
    answerApi(1, nlohmann::json::object());
    EXPECT_EQ(tvTag(), 1);
    EXPECT_TRUE(browser->switchScreenFlag());

    swipeLeft();
    ASSERT_EQ(apiCount(), 3u);
    EXPECT_EQ(apiBody(2)["id"], "3");
    EXPECT_EQ(apiBody(2)["seriesCode"], "2");

    // A failure turns it off and says so.
    failApi(2, 1404, "");
    EXPECT_EQ(tvTag(), 0);
    EXPECT_FALSE(browser->switchScreenFlag());
    EXPECT_EQ(alertTitle(), "提示");
    EXPECT_EQ(alertMessage(), "切屏失败");
    press("取消");
    swipeLeft();
    EXPECT_EQ(apiCount(), 3u);
}

TEST_F(PhotoBrowserTest, APhotoWithoutAddressGoesToTheTvWithoutUrl)
{
    linkBox();
    album = openAlbum();
    auto reply = listReply(2);
    reply["list"][0].erase("image");
    answerApi(0, reply);
    tapTile(0);
    advance(0.3);
    ASSERT_TRUE(album->photoBroswerVC()->isShown());
    ASSERT_TRUE(tapId("tv"));
    ASSERT_EQ(apiCount(), 2u);
    EXPECT_EQ(apiBody(1), (nlohmann::json { { "source", "photo" }, { "id", "1" }, { "seriesCode", "0" } }));
}

TEST_F(PhotoBrowserTest, ReopeningWhileOnTheTvSendsTheNewPhotoAfterTheFade)
{
    auto browser = openBrowser(5, 0);
    ASSERT_TRUE(tapId("tv"));
    answerApi(1, nlohmann::json::object());
    ASSERT_TRUE(tapId("back"));
    EXPECT_FALSE(browser->isShown());

    tapTile(3);
    EXPECT_EQ(apiCount(), 2u);
    advance(0.3);
    settle();
    ASSERT_EQ(apiCount(), 3u);
    EXPECT_EQ(apiBody(2)["id"], "4");
    EXPECT_EQ(apiBody(2)["seriesCode"], "3");
}

// Stopping: the button turns off as soon as BACK is sent, before the box has
// it. A failed BACK says nothing and leaves the photo counted as on the TV, so
// the next tap sends BACK again and the next page still goes to the TV.
TEST_F(PhotoBrowserTest, StoppingTurnsTheButtonOffAtOnceAndAFailedBackKeepsThePhotoOnTheTv)
{
    auto browser = openBrowser(3, 0);
    ASSERT_TRUE(tapId("tv"));
    answerApi(1, nlohmann::json::object());
    ASSERT_EQ(tvTag(), 1);
    ASSERT_TRUE(tvImageIs("mine_picture_history/icon_picture_tv2"));

    ASSERT_TRUE(tapId("tv"));
    ASSERT_EQ(apiCount(), 3u);
    EXPECT_EQ(apiPath(2), "remote/key");
    EXPECT_EQ(apiBody(2)["action"], "BACK");
    EXPECT_EQ(apiBody(2)["keySource"], 2);
    EXPECT_EQ(tvTag(), 0);
    EXPECT_TRUE(tvImageIs("mine_picture_history/icon_picture_tv1"));
    EXPECT_TRUE(waitingShows(*window));

    failApi(2, 1501, "");
    EXPECT_EQ(alertTitle(), "<none>") << alertMessage();
    EXPECT_FALSE(waitingShows(*window));
    EXPECT_EQ(browser->reqSwitchScreenFlag(), LMQReqStateFailed);
    EXPECT_EQ(tvTag(), 0);
    EXPECT_TRUE(browser->switchScreenFlag());

    ASSERT_TRUE(tapId("tv"));
    ASSERT_EQ(apiCount(), 4u);
    EXPECT_EQ(apiPath(3), "remote/key");
    EXPECT_EQ(apiBody(3)["action"], "BACK");
    failApi(3, 1501, "");

    swipeLeft();
    ASSERT_EQ(apiCount(), 5u);
    EXPECT_EQ(apiPath(4), "remote/switching");
    EXPECT_EQ(apiBody(4)["seriesCode"], "1");
    answerApi(4, nlohmann::json::object());
    EXPECT_EQ(tvTag(), 1);

    // A BACK the box takes ends the showing: paging sends nothing more.
    ASSERT_TRUE(tapId("tv"));
    ASSERT_EQ(apiCount(), 6u);
    EXPECT_EQ(tvTag(), 0);
    answerApi(5, nlohmann::json::object());
    EXPECT_EQ(tvTag(), 0);
    EXPECT_FALSE(browser->switchScreenFlag());
    EXPECT_EQ(browser->reqSwitchScreenFlag(), LMQReqStateDone);
    swipeLeft();
    EXPECT_EQ(apiCount(), 6u);
}

// Another screen's key still on its way: the BACK key is refused and never
// sent, so nothing waits for it; the user hears that the TV was not told, and
// the button still shows the photo on the TV.
TEST_F(PhotoBrowserTest, ABackKeyThatCannotBeSentIsNotWaitedFor)
{
    auto browser = openBrowser(3, 0);
    ASSERT_TRUE(tapId("tv"));
    answerApi(1, nlohmann::json::object());
    ASSERT_EQ(tvTag(), 1);
    ASSERT_TRUE(LMQRemoteManager::sharedInstance()->sendRemoteKey(LMQRemoteKeyOK, LMQKeySourceRemote));
    ASSERT_EQ(apiCount(), 3u);

    ASSERT_TRUE(tapId("tv"));
    EXPECT_EQ(apiCount(), 3u) << "no BACK key was sent";
    EXPECT_FALSE(waitingShows(*window));
    EXPECT_EQ(alertTitle(), "提示");
    EXPECT_EQ(alertMessage(), "退出投屏失败，请稍后再试");
    EXPECT_EQ(ui::AlertView::visibleAlert()->cancelButtonIndex(), -1) << "a message like every other, its button plain";
    EXPECT_EQ(tvTag(), 1);
    EXPECT_TRUE(browser->switchScreenFlag());
    ASSERT_TRUE(press("确定"));

    // The other key's answer is not this browser's; once it is in, BACK goes.
    answerApi(2, nlohmann::json::object());
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(tvTag(), 1);
    ASSERT_TRUE(tapId("tv"));
    ASSERT_EQ(apiCount(), 4u);
    EXPECT_EQ(apiBody(3)["action"], "BACK");
}

TEST_F(PhotoBrowserTest, DeletesThePhotoItShowsEvenAfterAnUploadJoinedTheAlbum)
{
    auto browser = openBrowser(4, 2);
    ASSERT_TRUE(tap("删除"));
    EXPECT_EQ(alertMessage(), "你确认删除这张图片？");

    // While the question shows, an upload puts a photo at the album's front.
    auto uploaded = std::make_shared<LMQPhotoItemModel>();
    uploaded->setUploadId(99);
    state->insertPhotoItem(uploaded);
    core::NotificationCenter::defaultCenter().post(LMQUploadTask::kUploaderDataNotification);
    settle();
    EXPECT_EQ(browserTitle(), "4/5");

    press("确定");
    ASSERT_EQ(apiCount(), 2u);
    EXPECT_EQ(apiBody(1), (nlohmann::json { { "source", "photo" }, { "ids", { 3 } } }));
    answerApi(1, nlohmann::json::object());
    std::vector<std::int64_t> left;
    for (const auto& entry : state->getPhotoArray())
        left.push_back(entry->uploadId());
    EXPECT_EQ(left, (std::vector<std::int64_t> { 99, 1, 2, 4 }));
    // The same index now shows the next photo.
    EXPECT_EQ(browserTitle(), "4/4");
    EXPECT_EQ(browser->pbArray().at(static_cast<std::size_t>(browser->selectIndex()))->uploadId(), 4);
}

TEST_F(PhotoBrowserTest, DeletingTheLastPageMovesBackAndTheOnlyPhotoClosesTheBrowser)
{
    auto browser = openBrowser(2, 1);
    ASSERT_TRUE(tapId("delete"));
    press("确定");
    answerApi(1, nlohmann::json::object());
    EXPECT_EQ(browserTitle(), "1/1");
    EXPECT_TRUE(browser->isShown());

    // A failed delete keeps the photo and offers the box list.
    ASSERT_TRUE(tapId("delete"));
    press("确定");
    failApi(2, 1301, "");
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "删除相片失败", "取消", "绑定" }));
    press("取消");
    EXPECT_EQ(state->getPhotoArray().size(), 1u);

    ASSERT_TRUE(tapId("delete"));
    press("确定");
    answerApi(3, nlohmann::json::object());
    EXPECT_FALSE(browser->isShown());
    EXPECT_FALSE(hidden("emptyHint"));
    EXPECT_TRUE(hidden("manage"));
}

TEST_F(PhotoBrowserTest, DeletingWithoutALinkAsksForOne)
{
    auto browser = openBrowser(2, 0);
    state->disconnectLMQLink(0);
    ASSERT_TRUE(tapId("delete"));
    EXPECT_EQ(alertMessage(), "未绑定机顶盒");
    press("取消");
    EXPECT_EQ(apiCount(), 1u);

    // Linking: the box list comes over the browser and, left, leaves the
    // browser on top again.
    ASSERT_TRUE(tapId("delete"));
    press("连接");
    advance(1);
    ASSERT_TRUE(driver.isShowingScreen("LMQBoxViewController"));
    EXPECT_FALSE(driver.isVisible(*driver.find("pages")));
    ASSERT_TRUE(tapId("back"));
    advance(1);
    EXPECT_FALSE(driver.isShowingScreen("LMQBoxViewController"));
    EXPECT_TRUE(browser->isShown());
    EXPECT_TRUE(driver.isVisible(*driver.find("pages")));
}

} // namespace
} // namespace test
