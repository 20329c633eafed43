#include "viewcontroller/album/LMQUploaderViewController.h"

#include "manager/LMQUploadTask.h"
#include "platform/core/NotificationCenter.h"
#include "platform/pictures/ThumbnailMaker.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RadialProgressView.h"
#include "support/HeldQueue.h"
#include "viewcontroller/album/AlbumFixture.h"
#include "viewcontroller/album/LMQUPhotoViewCell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace test {
namespace {

class UploadListTest : public AlbumFixture {
protected:
    std::shared_ptr<LMQUploaderViewController> openList(bool fromPicker = false)
    {
        auto list = LMQUploaderViewController::create(fromPicker);
        if (fromPicker) {
            picker = ui::ViewController::create();
            present(picker);
            picker->presentViewController(list, false);
            settle();
        } else {
            present(list);
        }
        return list;
    }

    std::shared_ptr<LMQPhotoItemModel> enqueue(int n, LMQPhotoState photoState = LMQPhotoStateWaiting)
    {
        auto item = queued("assets-library://asset/asset.JPG?id=" + std::to_string(n) + "&ext=JPG", photoState);
        item->setLength(1000);
        state->queuePhoto(item);
        return item;
    }

    std::shared_ptr<LMQUPhotoViewCell> tileOf(const std::shared_ptr<LMQPhotoItemModel>& item) const
    {
        for (const auto& cell : tilesOf("uploads")) {
            auto tile = std::dynamic_pointer_cast<LMQUPhotoViewCell>(cell);
            if (tile && tile->photoItemModel() == item)
                return tile;
        }
        return nullptr;
    }

    // `count` photos kept on the phone for upload, each a picture of its own
    // colour (colourOf its number) under the application's files.
    std::vector<std::shared_ptr<LMQPhotoItemModel>> enqueueKeptPhotos(int count)
    {
        const std::filesystem::path folder = std::filesystem::path(state->fileRootPath()) / "upload";
        std::filesystem::create_directories(folder);
        std::vector<std::shared_ptr<LMQPhotoItemModel>> items;
        for (int n = 0; n < count; ++n) {
            const std::string name = "p" + std::to_string(n) + ".png";
            auto bytes = ui::Image::filled(30, 20, colourOf(n))->pngData();
            std::ofstream(folder / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            auto item = enqueue(n);
            item->setPath("upload/" + name);
            items.push_back(item);
        }
        return items;
    }
    static ui::Color colourOf(int n) { return ui::Color::rgb(n % 250, 40 + 50 * (n / 250), 160); }
    static bool showsPhoto(const std::shared_ptr<ui::Image>& picture, int n)
    {
        return picture && picture->pixelAt(picture->pixelWidth() / 2, picture->pixelHeight() / 2) == colourOf(n);
    }

    bool waitForThumbnails(const pictures::ThumbnailMaker& thumbnails)
    {
        const bool idle = core::MainLoop::main().runUntil(
            [&] { return thumbnails.isIdle() && !core::MainLoop::main().hasPending(); });
        settle();
        return idle;
    }

    // The most tiles the list asks thumbnails for at once: the lines it can
    // show (one cut at the top and one at the bottom) and three more below
    // and above them.
    std::size_t windowOfTiles() const
    {
        auto grid = driver.find<ui::CollectionView>("uploads");
        std::set<double> lefts;
        for (const auto& tile : grid->visibleCells())
            lefts.insert(tile->frame().x());
        const double pitch = grid->rectForItem({ 0, static_cast<long>(lefts.size()) }).y() - grid->rectForItem({ 0, 0 }).y();
        const auto lines = static_cast<std::size_t>(std::ceil(grid->bounds().height() / pitch)) + 1;
        return (lines + 2 * 3) * lefts.size();
    }

    std::shared_ptr<ui::ViewController> picker;
};

TEST(UploadProgressTest, IsTheWholePercentOfTheBytesTheServerHoldsWithinZeroToAHundred)
{
    struct Case {
        std::int64_t curLen;
        std::int64_t length;
        int percent;
    };
    const Case cases[] = {
        { 0, 1000, 0 },
        { 509, 1000, 50 },
        { 999, 1000, 99 },
        { 1000, 1000, 100 },
        { 0, 0, 0 },        // an empty photo
        { 10, 0, 0 },       // no length known
        { 2500, 1000, 100 }, // more than announced
        { -5, 1000, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LMQUPhotoViewCell::progressPercent(c.curLen, c.length), c.percent) << c.curLen << "/" << c.length;
}

TEST_F(UploadListTest, TilesFollowTheirUploadsOnTheTimer)
{
    auto waiting = enqueue(1);
    auto failed = enqueue(2, LMQPhotoStateFailed);
    auto list = openList();
    ASSERT_EQ(tilesOf("uploads").size(), 2u);
    EXPECT_TRUE(list->isTimerRunning());

    auto tile = tileOf(waiting);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->circularProgressV()->completedSteps(), 100);
    EXPECT_EQ(tile->circularProgressV()->completedColor(), ui::Color::white());
    EXPECT_TRUE(tile->tailView()->isHidden());
    EXPECT_FALSE(tileOf(failed)->tailView()->isHidden());
    EXPECT_TRUE(driver.findView("上传失败"));

    // An upload at 0 bytes keeps the ring's colours; at 50.9 % it shows 50 steps in blue.
    waiting->setState(LMQPhotoStateUploading);
    waiting->setCurLen(0);
    advance(1);
    EXPECT_EQ(tile->circularProgressV()->completedSteps(), 0);
    EXPECT_EQ(tile->circularProgressV()->completedColor(), ui::Color::white());
    waiting->setCurLen(509);
    advance(1);
    EXPECT_EQ(tile->circularProgressV()->completedSteps(), 50);
    EXPECT_EQ(tile->circularProgressV()->completedColor(), ui::Color::rgb(75, 177, 255));
    EXPECT_EQ(tile->circularProgressV()->incompletedColor(), ui::Color::rgb(0, 45, 79));

    // Retrying turns the failed photo back to waiting: no strip.
    ASSERT_TRUE(tap("管理"));
    EXPECT_TRUE(driver.findView("完成"));
    ASSERT_TRUE(press("重试失败任务"));
    EXPECT_EQ(state->retryCalls(), 1);
    EXPECT_EQ(failed->state(), LMQPhotoStateWaiting);
    EXPECT_TRUE(tileOf(failed)->tailView()->isHidden());
    EXPECT_TRUE(driver.findView("管理"));
}

// Nothing uploads before the box list is in: the list says so, and its
// retry asks for the box list again too.
TEST_F(UploadListTest, SaysWhenUploadsWaitForTheBoxList)
{
    linkBox();
    state->setLinkBoxFlag(LMQBoxListFailed);
    enqueue(1);
    auto list = openList();
    EXPECT_TRUE(driver.findView(LMQUploaderViewController::kBoxListFailedNotice));

    state->setLinkBoxFlag(LMQBoxListLoading);
    advance(1);
    EXPECT_FALSE(driver.findView(LMQUploaderViewController::kBoxListFailedNotice));
    EXPECT_TRUE(driver.findView(LMQUploaderViewController::kBoxListLoadingNotice));

    state->setLinkBoxFlag(LMQBoxListFailed);
    advance(1);
    ASSERT_TRUE(tap("管理"));
    ASSERT_TRUE(press("重试失败任务"));
    EXPECT_EQ(state->boxListRetries(), 1);

    state->setLinkBoxFlag(LMQBoxListLoaded);
    advance(1);
    EXPECT_TRUE(hidden("notice"));
    EXPECT_FALSE(driver.findView(LMQUploaderViewController::kBoxListFailedNotice));
}

// The first photo sent whole while the server holds its answer, the second
// not started: only the first shows progress, neither shows a failure, and
// the view tree says the same.
TEST_F(UploadListTest, ASentPhotoAwaitingItsAnswerAndAWaitingOneShowNoFailure)
{
    auto sent = enqueue(1, LMQPhotoStateUploading);
    sent->setCurLen(sent->length());
    auto waiting = enqueue(2);
    auto list = openList();
    advance(6);

    auto first = tileOf(sent);
    auto second = tileOf(waiting);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->circularProgressV()->completedColor(), ui::Color::rgb(75, 177, 255));
    EXPECT_EQ(second->circularProgressV()->completedColor(), ui::Color::white());
    EXPECT_TRUE(first->tailView()->isHidden());
    EXPECT_TRUE(second->tailView()->isHidden());
    EXPECT_FALSE(driver.findView("上传失败"));
    const std::string dump = driver.dump();
    for (std::size_t at = dump.find("上传失败"); at != std::string::npos; at = dump.find("上传失败", at + 1)) {
        const std::size_t start = dump.rfind('\n', at) + 1;
        EXPECT_NE(dump.substr(start, at - start).find(" hidden "), std::string::npos) << dump;
    }
}

TEST_F(UploadListTest, CancellingEveryPhotoLeavesItOpenAndEmpty)
{
    enqueue(1);
    enqueue(2);
    auto list = openList();
    ASSERT_TRUE(tap("管理"));
    ASSERT_TRUE(press("全部取消任务"));
    EXPECT_TRUE(state->getTPhotoArray().empty());
    EXPECT_EQ(root->presentedViewController(), list);
    EXPECT_TRUE(tilesOf("uploads").empty());
}

TEST_F(UploadListTest, CancellingOnePhotoRemovesItsTileAndTheLastClosesTheList)
{
    auto first = enqueue(1);
    auto second = enqueue(2, LMQPhotoStateUploading);
    auto list = openList();
    ASSERT_TRUE(driver.tap(tileOf(second)->button()));
    settle();
    EXPECT_EQ(state->getTPhotoArray(), (std::vector<std::shared_ptr<LMQPhotoItemModel>> { first }));
    EXPECT_EQ(tilesOf("uploads").size(), 1u);

    ASSERT_TRUE(tap("取消"));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(list->isTimerRunning());
}

TEST_F(UploadListTest, OpenedFromThePickerTheLastUploadClosesBothAndTheAlbumShows)
{
    enqueue(1);
    auto list = openList(true);
    ASSERT_EQ(picker->presentedViewController(), list);

    // A photo reached the server while another waits: the grid reloads.
    auto late = enqueue(2);
    core::NotificationCenter::defaultCenter().post(LMQUploadTask::kUploaderDataNotification);
    settle();
    EXPECT_EQ(tilesOf("uploads").size(), 2u);

    state->clearTPhoto();
    core::NotificationCenter::defaultCenter().post(LMQUploadTask::kUploaderDataNotification);
    settle();
    advance(1);
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(UploadListTest, LeavingWithPhotosQueuedKeepsThemQueued)
{
    enqueue(1);
    auto list = openList();
    ASSERT_TRUE(tapId("back"));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(state->getTPhotoArray().size(), 1u);
}

// A fling to the end of a long list makes the thumbnails of the tiles it
// ends on and of a few lines around them, not one for each photo it passed.
TEST_F(UploadListTest, AFastScrollThroughALongListMakesNoBacklogOfThumbnails)
{
    const auto items = enqueueKeptPhotos(300);
    test::HeldQueue worker("thumbnails");
    auto thumbnails = pictures::ThumbnailMaker::create(pictures::ThumbnailMaker::kDefaultBudgetBytes, worker.queue());
    pictures::ThumbnailMaker::setSharedInstance(thumbnails);
    auto list = openList();
    ASSERT_TRUE(waitForThumbnails(*thumbnails));
    const auto madeOnOpening = thumbnails->madeCount();
    EXPECT_LE(madeOnOpening, windowOfTiles());
    ASSERT_TRUE(showsPhoto(tileOf(items[0])->imgView()->image(), 0));

    // While the list flies the worker is busy elsewhere: what the list passed
    // on the way must not pile up behind it.
    worker.hold();
    auto grid = driver.find<ui::CollectionView>("uploads");
    for (int swipes = 0; swipes < 100 && grid->contentOffset().y < grid->maximumContentOffset().y - 0.5; ++swipes) {
        ASSERT_TRUE(driver.swipe(grid, 0, -300));
        settle();
    }
    ASSERT_TRUE(tileOf(items.back()));
    EXPECT_LE(thumbnails->waitingCount() + thumbnails->runningCount(), windowOfTiles() + 2);
    worker.release();
    ASSERT_TRUE(waitForThumbnails(*thumbnails));

    // Besides the two on the worker when the list moved, one window.
    EXPECT_LE(thumbnails->madeCount(), madeOnOpening + 2 + windowOfTiles());
    for (int n : { 297, 298, 299 })
        EXPECT_TRUE(showsPhoto(tileOf(items[static_cast<std::size_t>(n)])->imgView()->image(), n)) << n;
}

} // namespace
} // namespace test
