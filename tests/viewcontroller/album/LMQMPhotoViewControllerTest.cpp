#include "viewcontroller/album/LMQMPhotoViewController.h"

#include "manager/LMQUploadTask.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "viewcontroller/album/LMQPBViewController.h"
#include "viewcontroller/album/LMQPhotoListViewController.h"
#include "viewcontroller/album/LMQUploaderViewController.h"
#include "viewcontroller/box/LMQBoxViewController.h"
#include "viewcontroller/web/LMQPWebViewController.h"
#include "manager/LMQHttpAdepter.h"

#include "viewcontroller/album/AlbumFixture.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace test {
namespace {

class AlbumScreenTest : public AlbumFixture {
protected:
    std::vector<long> selectedIds() const
    {
        std::vector<long> ids;
        for (const auto& entry : state->getPhotoArray()) {
            if (entry->selected())
                ids.push_back(static_cast<long>(entry->uploadId()));
        }
        return ids;
    }

};

TEST_F(AlbumScreenTest, WithoutALinkedBoxShowsTheHintAndAsksNothing)
{
    auto screen = openAlbum();
    EXPECT_EQ(apiCount(), 0u);
    EXPECT_FALSE(hidden("emptyHint"));
    EXPECT_FALSE(hidden("help"));
    EXPECT_TRUE(hidden("manage"));
    EXPECT_TRUE(hidden("photos"));

    // Uploading needs a box first.
    ASSERT_TRUE(tap("上传"));
    EXPECT_EQ(alertMessage(), "连接机顶盒后才能上传");
    press("暂不连接");
    EXPECT_EQ(root->presentedViewController(), screen);
    ASSERT_TRUE(tap("上传"));
    press("连接");
    settle();
    auto boxes = std::dynamic_pointer_cast<LMQBoxViewController>(screen->presentedViewController());
    ASSERT_TRUE(boxes);
    EXPECT_TRUE(boxes->isCallBack()) << "the box list comes back to the album once a box is linked";
    EXPECT_EQ(boxes->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);
    screen->dismissViewController(false);
    settle();

    ASSERT_TRUE(tapId("help"));
    auto help = std::dynamic_pointer_cast<LMQPWebViewController>(screen->presentedViewController());
    ASSERT_TRUE(help);
    EXPECT_EQ(help->url(), LMQHttpAdepter::apiHost() + "orvel-web/api/help");
}

TEST_F(AlbumScreenTest, ListsTheBoxsPhotosFourARowAndKeepsItsNumberForUploads)
{
    auto screen = openLoaded(6);
    EXPECT_EQ(apiBody(0), nlohmann::json::object());
    EXPECT_EQ(state->stbid(), std::to_string(kBox));
    EXPECT_EQ(state->linkBoxName(), "客厅");
    EXPECT_EQ(screen->reqListState(), LMQReqStateDone);
    EXPECT_EQ(screen->reqState(), LMQReqStateDone);
    EXPECT_TRUE(hidden("emptyHint"));
    EXPECT_TRUE(hidden("help"));
    EXPECT_FALSE(hidden("manage"));

    // 75-point tiles with 4-point gaps: the fifth starts the second row.
    auto cells = tilesOf("photos");
    ASSERT_EQ(cells.size(), 6u);
    for (const auto& cell : cells) {
        const auto frame = cell->frame();
        EXPECT_DOUBLE_EQ(frame.width(), 75);
        EXPECT_DOUBLE_EQ(frame.x(), 4 + (cell->tag() % 4) * 79.0) << cell->tag();
        EXPECT_DOUBLE_EQ(frame.y(), 4 + (cell->tag() / 4) * 79.0) << cell->tag();
    }
    // Tiles ask the server for a 200-pixel cut, not the photo.
    bool cut = false;
    for (std::size_t i = 0; i < fake->count(); ++i)
        cut = cut || fake->request(i).url == "http://api.test/media/photo?id=1&cut=true&type=1&format=200x200";
    EXPECT_TRUE(cut);

    // Appearing again with photos listed and nothing uploaded asks nothing.
    screen->viewWillAppear(false);
    EXPECT_EQ(apiCount(), 1u);
    // A finished upload makes the next appearance ask again.
    core::NotificationCenter::defaultCenter().post(LMQUploadTask::kUploaderDataNotification);
    screen->viewWillAppear(false);
    EXPECT_EQ(apiCount(), 2u);
}

// Uploads wait for the box list: opening the album asks again for one that failed.
TEST_F(AlbumScreenTest, OpeningAsksAgainForAFailedBoxList)
{
    linkBox();
    state->setLinkBoxFlag(LMQBoxListFailed);
    openAlbum();
    EXPECT_EQ(state->boxListRetries(), 1);
}

TEST_F(AlbumScreenTest, AnEmptyListShowsTheHintAndManageOffersTheUploadList)
{
    auto screen = openLoaded(0);
    EXPECT_EQ(state->stbid(), std::to_string(kBox));
    EXPECT_FALSE(hidden("emptyHint"));
    EXPECT_FALSE(hidden("help"));
    EXPECT_TRUE(hidden("manage"));

    // The button hides with the empty album; shown anyway, it offers the upload list.
    driver.find("manage")->setHidden(false);
    ASSERT_TRUE(tapId("manage"));
    EXPECT_EQ(alertMessage(), "图片不存在，请上传图片");
    press("前往");
    EXPECT_TRUE(std::dynamic_pointer_cast<LMQUploaderViewController>(screen->presentedViewController()));
}

TEST_F(AlbumScreenTest, ListFailuresAreShownAndTheAlbumKeepsWhatItHad)
{
    struct Case {
        int code;
        std::string msg;
        std::string title;
        std::string shown;
    };
    const Case cases[] = {
        { 1301, "请先连接机顶盒", "", "请先连接机顶盒" },
        { 1301, "", "", "请链接机顶盒" },
        { 1404, "", "提示", "获取列表失败" },
        { 1002, "参数错误", "提示", "参数错误" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        linkBox();
        auto screen = openAlbum();
        failApi(apiCount() - 1, c.code, c.msg);
        EXPECT_EQ(screen->reqListState(), LMQReqStateFailed);
        EXPECT_EQ(alertTitle(), c.title);
        EXPECT_EQ(alertMessage(), c.shown);
        press(c.code == 1301 ? "取消" : "确定");
        // "取消" on the link alert closes the album.
        EXPECT_EQ(root->presentedViewController() == nullptr, c.code == 1301);
        if (root->presentedViewController()) {
            root->dismissViewController(false);
            settle();
        }
    }
}

TEST_F(AlbumScreenTest, AFailedListIsLoggedWithTheServersCodeAndMessage)
{
    linkBox();
    test::LogCapture log;
    openAlbum();
    failApi(0, 1002, "参数错误");
    EXPECT_TRUE(log.contains("album list failed: server 1002 \"参数错误\"")) << log.text();
}

TEST_F(AlbumScreenTest, UploadIsOfferedOnlyOnceTheLinkedBoxsAlbumHasLoaded)
{
    linkBox();
    auto screen = openAlbum();
    failApi(0, 1404, "");
    press("确定");

    // The box number is not known: no picker.
    ASSERT_TRUE(tap("上传"));
    EXPECT_EQ(alertMessage(), "相册列表失败，请重试");
    press("确定");
    ASSERT_EQ(apiCount(), 2u);
    answerApi(1, listReply(2));

    ASSERT_TRUE(tap("上传"));
    EXPECT_TRUE(std::dynamic_pointer_cast<LMQPhotoListViewController>(screen->presentedViewController()));
    screen->dismissViewController(false);
    settle();

    // Another box linked since: uploads are still addressed to the box whose
    // album loaded last, so photos queued now would go to the wrong box. The
    // linked box's album must load first, also when asking for it fails.
    state->setCurLMQLink(1, 86001002, 86001002, "卧室");
    EXPECT_EQ(state->stbid(), std::to_string(kBox));
    ASSERT_TRUE(tap("上传"));
    EXPECT_EQ(alertMessage(), "相册列表失败，请重试");
    press("确定");
    ASSERT_EQ(apiCount(), 3u);
    failApi(2, 1404, "");
    press("确定");
    ASSERT_TRUE(tap("上传"));
    EXPECT_EQ(alertMessage(), "相册列表失败，请重试");
    press("取消");
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

// The picker is offered once the linked box's list has set the box number
// the upload queue is addressed to, whatever happened to later fetches.
TEST_F(AlbumScreenTest, UploadFollowsTheBoxNumberTheLinkedBoxsListSet)
{
    auto openPicker = [&](const std::shared_ptr<LMQMPhotoViewController>& screen) {
        if (!tap("上传"))
            return false;
        const bool opened = std::dynamic_pointer_cast<LMQPhotoListViewController>(screen->presentedViewController()) != nullptr;
        if (opened) {
            screen->dismissViewController(false);
            settle();
        }
        return opened;
    };
    auto screen = openLoaded(2);
    ASSERT_TRUE(openPicker(screen));

    // A refetch of the same box's list fails: its number stays right.
    core::NotificationCenter::defaultCenter().post(LMQUploadTask::kUploaderDataNotification);
    screen->viewWillAppear(false);
    ASSERT_EQ(apiCount(), 2u);
    failApi(1, 1404, "");
    press("确定");
    EXPECT_EQ(screen->reqListState(), LMQReqStateFailed);
    EXPECT_TRUE(openPicker(screen)) << "the box number is the linked box's";

    // Another box's list comes without a box number: the number known is the
    // first box's, so nothing may be queued yet.
    state->setCurLMQLink(1, 86001002, 86001002, "卧室");
    ASSERT_FALSE(openPicker(screen));
    EXPECT_EQ(alertMessage(), "相册列表失败，请重试");
    press("确定");
    ASSERT_EQ(apiCount(), 3u);
    auto withoutNumber = listReply(1);
    withoutNumber.erase("stbNo");
    answerApi(2, withoutNumber);
    EXPECT_EQ(screen->reqListState(), LMQReqStateDone);
    EXPECT_EQ(state->stbid(), std::to_string(kBox));
    ASSERT_FALSE(openPicker(screen));
    EXPECT_EQ(alertMessage(), "相册列表失败，请重试");
    press("确定");
    ASSERT_EQ(apiCount(), 4u);
    auto withNumber = listReply(1);
    withNumber["stbNo"] = 86001002;
    answerApi(3, withNumber);
    EXPECT_EQ(state->stbid(), "86001002");
    EXPECT_TRUE(openPicker(screen));
}

// The box number belongs to the link, not to one visit of the album: a later
// visit whose own fetch fails still uploads to the box linked, and only
// another box's list is waited for.
TEST_F(AlbumScreenTest, ALaterVisitUploadsToTheBoxWhoseNumberIsKnown)
{
    auto pickerOpens = [&](const std::shared_ptr<LMQMPhotoViewController>& screen) {
        if (!tap("上传"))
            return false;
        const bool opened = std::dynamic_pointer_cast<LMQPhotoListViewController>(screen->presentedViewController()) != nullptr;
        if (opened) {
            screen->dismissViewController(false);
            settle();
        }
        return opened;
    };
    auto visitWithFailedList = [&] {
        root->dismissViewController(false);
        settle();
        const std::size_t asked = apiCount();
        auto screen = openAlbum();
        EXPECT_EQ(apiCount(), asked + 1);
        failApi(asked, 1404, "");
        press("确定");
        EXPECT_EQ(screen->reqListState(), LMQReqStateFailed);
        return screen;
    };

    openLoaded(2);
    auto second = visitWithFailedList();
    EXPECT_TRUE(pickerOpens(second)) << "the same box is linked and its number is known";

    // Another box: its own list has to give its number first.
    state->setCurLMQLink(1, 86001002, 86001002, "卧室");
    auto third = visitWithFailedList();
    EXPECT_FALSE(pickerOpens(third));
    EXPECT_EQ(alertMessage(), "相册列表失败，请重试");
    press("取消");

    // Back to the first box, whose number it still is.
    state->setCurLMQLink(1, kBox, kBox, "客厅");
    EXPECT_TRUE(pickerOpens(third));
}

TEST_F(AlbumScreenTest, ATileOpensTheBrowserOnlyOnALoadedList)
{
    auto screen = openLoaded(5);
    tapTile(3);
    ASSERT_TRUE(screen->photoBroswerVC()->isShown());
    EXPECT_EQ(screen->photoBroswerVC()->selectIndex(), 3);
    EXPECT_TRUE(driver.findView("4/5"));
    ASSERT_TRUE(tapId("back"));

    // A refetch fails: the old tiles stay, and a tap offers to fetch again.
    core::NotificationCenter::defaultCenter().post(LMQUploadTask::kUploaderDataNotification);
    screen->viewWillAppear(false);
    failApi(1, 1404, "");
    press("确定");
    ASSERT_EQ(tilesOf("photos").size(), 5u);
    tapTile(1);
    EXPECT_FALSE(screen->photoBroswerVC()->isShown());
    EXPECT_EQ(alertMessage(), "相册列表失败，请重试");
    press("确定");
    EXPECT_EQ(apiCount(), 3u);
    EXPECT_EQ(apiPath(2), "photo/list");
}

TEST_F(AlbumScreenTest, ManageModeSelectsAndDeletesTheChosenPhotos)
{
    auto screen = openLoaded(6);
    ASSERT_TRUE(tap("管理"));
    EXPECT_TRUE(driver.findView("完成"));
    ASSERT_TRUE(driver.findView("删除"));

    // Nothing chosen: nothing to delete.
    ASSERT_TRUE(tap("删除"));
    EXPECT_EQ(alertMessage(), "你没有选中图片");
    press("确定");
    EXPECT_EQ(apiCount(), 1u);

    // In manage mode a tile toggles its mark and never opens the browser.
    tapTile(4);
    tapTile(1);
    tapTile(2);
    tapTile(2);
    EXPECT_FALSE(screen->photoBroswerVC()->isShown());
    EXPECT_EQ(selectedIds(), (std::vector<long> { 2, 5 }));

    ASSERT_TRUE(tap("删除"));
    EXPECT_EQ(alertMessage(), "你确认删除这些图片吗？");
    press("确定");
    ASSERT_EQ(apiCount(), 2u);
    EXPECT_EQ(apiPath(1), "photo/delete");
    EXPECT_EQ(apiBody(1), (nlohmann::json { { "source", "photo" }, { "ids", { 2, 5 } } }));

    // A failure keeps the photos, still chosen, in manage mode.
    failApi(1, 1002, "");
    EXPECT_EQ(alertMessage(), "删除相片失败");
    press("确定");
    EXPECT_EQ(selectedIds(), (std::vector<long> { 2, 5 }));
    EXPECT_EQ(screen->reqState(), LMQReqStateFailed);

    ASSERT_TRUE(tap("删除"));
    press("确定");
    answerApi(2, { { "ids", { 2, 5 } } });
    EXPECT_EQ(state->getPhotoArray().size(), 4u);
    EXPECT_EQ(tilesOf("photos").size(), 4u);
    EXPECT_EQ(titleOf("manage"), "完成");

    // Leaving manage mode clears every mark.
    tapTile(0);
    ASSERT_TRUE(tap("完成"));
    EXPECT_TRUE(selectedIds().empty());
    EXPECT_EQ(titleOf("manage"), "管理");
    EXPECT_TRUE(driver.findView("上传"));
}

TEST_F(AlbumScreenTest, DeletingEveryPhotoLeavesManageModeForTheEmptyAlbum)
{
    auto screen = openLoaded(2);
    ASSERT_TRUE(tap("管理"));
    tapTile(0);
    tapTile(1);
    ASSERT_TRUE(tap("删除"));
    press("确定");
    answerApi(1, nlohmann::json::object());
    EXPECT_EQ(titleOf("manage"), "管理");
    EXPECT_TRUE(hidden("manage"));
    EXPECT_FALSE(hidden("help"));
    EXPECT_FALSE(hidden("emptyHint"));
    EXPECT_EQ(titleOf("upload"), "上传");
    EXPECT_EQ(driver.find("upload")->tag(), 0);
}

TEST_F(AlbumScreenTest, TheBottomBarFollowsTheUploadQueue)
{
    auto screen = openLoaded(3);
    EXPECT_FALSE(shows("uploadList"));
    EXPECT_FALSE(driver.findView("上传列表（2）"));

    state->queuePhoto(queued("assets-library://asset/asset.JPG?id=a&ext=JPG"));
    state->queuePhoto(queued("assets-library://asset/asset.JPG?id=b&ext=JPG"));
    screen->viewWillAppear(false);
    settle();
    EXPECT_TRUE(shows("uploadList"));
    ASSERT_TRUE(driver.findView("上传列表（2）"));
    EXPECT_DOUBLE_EQ(driver.find("upload")->frame().x(), 162);
    EXPECT_DOUBLE_EQ(driver.find("upload")->frame().width(), 150);

    // Manage mode hides the list button behind one wide "删除".
    ASSERT_TRUE(tap("管理"));
    EXPECT_FALSE(driver.findView("上传列表（2）"));
    EXPECT_DOUBLE_EQ(driver.find("upload")->frame().width(), 304);
    ASSERT_TRUE(tap("完成"));

    ASSERT_TRUE(tap("上传列表（2）"));
    EXPECT_TRUE(std::dynamic_pointer_cast<LMQUploaderViewController>(screen->presentedViewController()));
    screen->dismissViewController(false);
    settle();

    state->clearTPhoto();
    screen->viewWillAppear(false);
    settle();
    EXPECT_FALSE(shows("uploadList"));
    EXPECT_FALSE(driver.findView("上传列表（2）"));
    EXPECT_DOUBLE_EQ(driver.find("upload")->frame().width(), 304);
}

} // namespace
} // namespace test
