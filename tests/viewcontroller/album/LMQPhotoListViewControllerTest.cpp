#include "viewcontroller/album/LMQPhotoListViewController.h"

#include "platform/core/MainLoop.h"
#include "platform/services/photos/PhotoAlbum.h"
#include "platform/services/photos/PhotoAsset.h"
#include "platform/services/photos/PhotoLibrary.h"
#include "platform/pictures/ThumbnailMaker.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "support/HeldQueue.h"
#include "support/LogCapture.h"
#include "viewcontroller/album/AlbumFixture.h"
#include "viewcontroller/album/LMQAsset.h"
#include "viewcontroller/album/LMQLPhotoView.h"
#include "viewcontroller/album/LMQLPhotoViewCell.h"
#include "viewcontroller/album/LMQUploaderViewController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace test {
namespace {

namespace fs = std::filesystem;

class PhotoPickerTest : public AlbumFixture {
protected:
    void SetUp() override
    {
        AlbumFixture::SetUp();
        library = fs::path(home()) / "picker-photos";
        fs::create_directories(library);
        state->setStbid(std::to_string(kBox));
    }

    // A real picture, `age` seconds old, so that newest-first order is known.
    void picture(const fs::path& relative, int age)
    {
        fs::create_directories((library / relative).parent_path());
        auto bytes = ui::Image::filled(30, 20, ui::Color::rgb(40 + age, 120, 200))->pngData();
        std::ofstream(library / relative, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
        fs::last_write_time(library / relative, fs::file_time_type::clock::now() - std::chrono::seconds(age));
    }

    std::shared_ptr<LMQPhotoListViewController> openPicker()
    {
        auto picker = LMQPhotoListViewController::create(services::PhotoLibrary::create(library.string()), thumbnails);
        present(picker);
        EXPECT_TRUE(core::MainLoop::main().runUntil([&] { return !picker->isReading(); }));
        settle();
        return picker;
    }

    // `count` photos in `folder` of the library, "p000.png" the newest, each
    // of its own colour (colourOf its number), so a tile shows whose
    // thumbnail it has.
    void numberedPhotos(int count, const fs::path& folder = {})
    {
        fs::create_directories(library / folder);
        const auto now = fs::file_time_type::clock::now();
        for (int n = 0; n < count; ++n) {
            const fs::path path = library / folder / photoName(n);
            auto bytes = ui::Image::filled(30, 20, colourOf(n))->pngData();
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
            fs::last_write_time(path, now - std::chrono::seconds(n + 1));
        }
    }
    static std::string photoName(int n)
    {
        char name[16];
        std::snprintf(name, sizeof name, "p%03d.png", n);
        return name;
    }
    static ui::Color colourOf(int n) { return ui::Color::rgb(n % 250, 40 + 50 * (n / 250), 160); }
    // The number of the photo a picture shows by its colour; -1 for none.
    static int photoShownIn(const std::shared_ptr<ui::Image>& picture)
    {
        if (!picture)
            return -1;
        const ui::Color c = picture->pixelAt(picture->pixelWidth() / 2, picture->pixelHeight() / 2);
        const int red = static_cast<int>(std::lround(c.r * 255));
        const int green = static_cast<int>(std::lround(c.g * 255));
        return red + 250 * ((green - 40) / 50);
    }
    // The number of the photo a tile stands for, from its asset URL ("...p012.png&ext=PNG").
    static int photoOf(const LMQLPhotoViewCell& tile)
    {
        const std::string url = tile.asset() ? tile.asset()->url() : std::string();
        const auto end = url.rfind(".png");
        return end == std::string::npos || end < 3 ? -2 : std::stoi(url.substr(end - 3, 3));
    }

    // Runs the main loop until the library is read and every thumbnail
    // asked for is made.
    void waitForThumbnails(const std::shared_ptr<LMQPhotoListViewController>& picker)
    {
        ASSERT_TRUE(core::MainLoop::main().runUntil(
            [&] { return !picker->isReading() && thumbnails->isIdle() && !core::MainLoop::main().hasPending(); }));
        settle();
    }

    // The tiles on screen whose picture is not their own photo's (a tile
    // without one yet is fine); with `complete`, also those without.
    std::vector<int> tilesShowingAnotherPhoto(bool complete) const
    {
        std::vector<int> wrong;
        for (const auto& tile : tiles()) {
            const int shown = photoShownIn(tile->imgView()->image());
            if ((shown != -1 || complete) && shown != photoOf(*tile))
                wrong.push_back(photoOf(*tile));
        }
        return wrong;
    }

    // Swipes the grid's list up until its end shows, or down until its start does.
    void scrollGrid(bool toTheEnd)
    {
        auto grid = driver.find<ui::CollectionView>("pickerPhotos");
        ASSERT_TRUE(grid);
        auto there = [&] {
            return toTheEnd ? grid->contentOffset().y >= grid->maximumContentOffset().y - 0.5 : grid->contentOffset().y <= 0.5;
        };
        for (int swipes = 0; swipes < 100 && !there(); ++swipes) {
            ASSERT_TRUE(driver.swipe(grid, 0, toTheEnd ? -300 : 300));
            settle();
        }
        ASSERT_TRUE(there());
    }

    // The most tiles the grid asks thumbnails for at once: the lines it can
    // show (one cut at the top and one at the bottom) and the margins.
    std::size_t windowOfTiles() const
    {
        auto grid = driver.find<ui::CollectionView>("pickerPhotos");
        const double pitch = grid->rectForItem({ 0, 4 }).y() - grid->rectForItem({ 0, 0 }).y();
        const auto lines = static_cast<std::size_t>(std::ceil(grid->bounds().height() / pitch)) + 1;
        return (lines + 2 * LMQLPhotoView::kThumbnailMarginLines) * 4;
    }

    std::size_t tileLines() const
    {
        std::set<double> tops;
        for (const auto& tile : tiles())
            tops.insert(tile->frame().y());
        return tops.size();
    }

    std::vector<std::shared_ptr<LMQLPhotoViewCell>> tiles() const
    {
        std::vector<std::shared_ptr<LMQLPhotoViewCell>> found;
        for (const auto& cell : tilesOf("pickerPhotos")) {
            if (auto tile = std::dynamic_pointer_cast<LMQLPhotoViewCell>(cell))
                found.push_back(tile);
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a->frame().y() < b->frame().y() || (a->frame().y() == b->frame().y() && a->frame().x() < b->frame().x()); });
        return found;
    }

    void tapTileAt(std::size_t n)
    {
        auto shown = tiles();
        ASSERT_LT(n, shown.size());
        driver.tap(shown[n]);
        settle();
    }

    std::string uploadTitle() const
    {
        return titleOf("pickerUpload");
    }

    fs::path library;
    std::shared_ptr<pictures::ThumbnailMaker> thumbnails { pictures::ThumbnailMaker::create() };
};

TEST_F(PhotoPickerTest, OpensOnTheSavedPhotosNewestFirstAndCountsTheSelection)
{
    picture("old.png", 300);
    picture("mid.png", 200);
    picture("new.png", 100);
    auto picker = openPicker();
    ASSERT_FALSE(hidden("pickerGrid"));
    ASSERT_EQ(picker->assets().size(), 3u);
    EXPECT_NE(picker->assets()[0]->url().find("new.png"), std::string::npos);
    EXPECT_EQ(tiles().size(), 3u);

    for (std::size_t n = 0; n < 3; ++n)
        tapTileAt(n);
    EXPECT_EQ(uploadTitle(), "上传(3)");
    for (std::size_t n = 0; n < 3; ++n)
        tapTileAt(n);
    EXPECT_EQ(uploadTitle(), "上传");

    // Nothing chosen: nothing queued.
    ASSERT_TRUE(tap("上传"));
    EXPECT_EQ(alertMessage(), "没有选择图片");
    press("确定");
    EXPECT_TRUE(state->writtenPhotos().empty());
}

TEST_F(PhotoPickerTest, AQueuedPhotoIsVeiledAndIgnoresTaps)
{
    picture("a.png", 300);
    picture("b.png", 200);
    auto probe = services::PhotoLibrary::create(library.string())->savedPhotos();
    const std::string queuedURL = probe->urlAt(1); // a.png, the older
    state->queuePhoto(queued(queuedURL, LMQPhotoStateFailed));

    auto picker = openPicker();
    auto shown = tiles();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0]->enable());
    EXPECT_FALSE(shown[1]->enable());
    tapTileAt(1);
    EXPECT_EQ(uploadTitle(), "上传");
    EXPECT_TRUE(driver.find<LMQLPhotoView>("pickerGrid")->assetsSelectArray().empty());

    // Once it leaves the queue it can be chosen again.
    state->clearTPhoto();
    driver.find<LMQLPhotoView>("pickerGrid")->reloadData();
    settle();
    tapTileAt(1);
    EXPECT_EQ(uploadTitle(), "上传(1)");
}

TEST_F(PhotoPickerTest, HandsTheChosenPhotosOverAndOpensTheUploadListOverItself)
{
    picture("one.png", 300);
    picture("two.png", 200);
    picture("three.png", 100);
    auto picker = openPicker();
    tapTileAt(2);
    tapTileAt(0);
    ASSERT_TRUE(tap("上传(2)"));
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return picker->presentedViewController() != nullptr; }));
    settle();

    auto written = state->writtenPhotos();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_NE(written[0]->localPath().find("one.png"), std::string::npos); // in the order chosen
    EXPECT_NE(written[1]->localPath().find("three.png"), std::string::npos);
    for (const auto& item : written) {
        EXPECT_TRUE(item->isLocal());
        EXPECT_GT(item->length(), 0);
        EXPECT_EQ(item->curLen(), 0);
    }
    auto list = std::dynamic_pointer_cast<LMQUploaderViewController>(picker->presentedViewController());
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isMulit());

    // Shown again (the list closed over it), the picker forgets the selection.
    picker->dismissViewController(false);
    settle();
    picker->viewWillAppear(false);
    EXPECT_EQ(uploadTitle(), "上传");
}

// A photo that stays out of the queue is reported with the reason.
TEST_F(PhotoPickerTest, PhotosNotQueuedAreReportedWithTheReason)
{
    struct Case {
        std::string stbid;
        LMQPhotoWriteResult result;
        std::string message;
    };
    const Case cases[] = {
        { "", LMQPhotoWriteResult::Queued, "未获取到机顶盒编号，1张图片未加入上传列表" },
        { std::to_string(kBox), LMQPhotoWriteResult::Unreadable, "1张图片读取失败，未加入上传列表" },
        { std::to_string(kBox), LMQPhotoWriteResult::NotCopied, "1张图片保存失败，未加入上传列表" },
        { std::to_string(kBox), LMQPhotoWriteResult::TooLarge, "1张图片超过200MB，未加入上传列表" },
    };
    picture("one.png", 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        state->setStbid(c.stbid);
        state->setWritePhotoResult(c.result);
        auto picker = openPicker();
        tapTileAt(0);
        ASSERT_TRUE(tap("上传(1)"));
        ASSERT_TRUE(core::MainLoop::main().runUntil([] { return ui::AlertView::visibleAlert() != nullptr; }));
        settle();
        EXPECT_EQ(alertMessage(), c.message);
        EXPECT_TRUE(state->getTPhotoArray().empty());
        EXPECT_EQ(picker->presentedViewController(), nullptr);
        press("确定");
        root->dismissViewController(false);
        settle();
    }
}

TEST_F(PhotoPickerTest, EachAlbumRowShowsThatAlbumsPhotos)
{
    picture("saved.png", 50);
    picture("Trip/t1.png", 100);
    picture("Trip/t2.png", 200);
    picture("Pets/p1.png", 300);
    fs::create_directories(library / "Trip");
    std::ofstream(library / "Trip" / "clip.mp4") << "not a photo";
    auto picker = openPicker();
    ASSERT_EQ(tiles().size(), 1u);

    // Back shows the groups: the saved photos first.
    ASSERT_TRUE(tapId("back"));
    advance(0.5);
    settle();
    ASSERT_TRUE(hidden("pickerGrid"));
    EXPECT_TRUE(driver.findView(std::string(services::PhotoLibrary::kSavedPhotosName) + " (1)"));
    ASSERT_TRUE(driver.findView("Trip (2)"));

    // Two albums of one kind are still two albums.
    for (const auto& [row, count] : { std::pair { "Trip (2)", 2u }, std::pair { "Pets (1)", 1u } }) {
        SCOPED_TRACE(row);
        if (hidden("pickerGrid") == false) {
            ASSERT_TRUE(tapId("back"));
            advance(0.5);
            settle();
        }
        ASSERT_TRUE(tap(row));
        ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return !picker->isReading(); }));
        advance(0.5);
        settle();
        EXPECT_FALSE(hidden("pickerGrid"));
        EXPECT_EQ(tiles().size(), count);
    }
}

// Opening a group makes the thumbnails of the tiles on screen and of a few
// lines below them, and the group's poster: not one per photo.
TEST_F(PhotoPickerTest, OpeningAGroupMakesOnlyTheThumbnailsOnScreenAndAFewLinesBelow)
{
    numberedPhotos(300);
    // A photo that no longer decodes keeps an empty tile, and is not tried again.
    const auto listed = fs::last_write_time(library / photoName(2));
    std::ofstream(library / photoName(2), std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8) << "damaged";
    fs::last_write_time(library / photoName(2), listed);
    test::LogCapture log(core::LogLevel::Warn);
    auto picker = openPicker();
    waitForThumbnails(picker);

    const auto shown = tiles();
    ASSERT_FALSE(shown.empty());
    const std::size_t columns = shown.size() / tileLines();
    EXPECT_EQ(columns, 4u);
    EXPECT_EQ(thumbnails->madeCount(), shown.size() + LMQLPhotoView::kThumbnailMarginLines * columns + 1);
    EXPECT_EQ(tilesShowingAnotherPhoto(false), std::vector<int> {});
    EXPECT_EQ(shown[2]->imgView()->image(), nullptr);
    EXPECT_EQ(tilesShowingAnotherPhoto(true), std::vector<int> { 2 });
    EXPECT_TRUE(log.contains("photo p002.png has no thumbnail")) << log.text();

    // Shown again, the grid finds what it made.
    const auto made = thumbnails->madeCount();
    picker->viewWillAppear(false);
    waitForThumbnails(picker);
    EXPECT_EQ(thumbnails->madeCount(), made);
    EXPECT_EQ(tilesShowingAnotherPhoto(false), std::vector<int> {});
}

// Flung to its end, the grid makes the last thumbnails, not the thousands
// in between, and keeps no more than its budget.
TEST_F(PhotoPickerTest, ScrollingToTheEndMakesTheLastThumbnailsWithinTheBudget)
{
    numberedPhotos(300);
    test::HeldQueue worker("picker-thumbnails");
    // Room for 50 thumbnails of 75 points at scale 2.
    const std::size_t budget = 50 * pictures::ThumbnailCache::costOf("assets-library://asset/asset.PNG?id=p000.png&ext=PNG",
        ui::Image::filled(150, 150, ui::Color::white()).get());
    thumbnails = pictures::ThumbnailMaker::create(budget, worker.queue());
    auto picker = openPicker();
    waitForThumbnails(picker);
    const auto madeOnOpening = thumbnails->madeCount();
    EXPECT_LE(madeOnOpening, windowOfTiles() + 1); // and the group's poster

    // While the list flies, the worker is busy elsewhere: what the list
    // passed on the way must not pile up behind it.
    worker.hold();
    scrollGrid(true);
    EXPECT_LE(thumbnails->waitingCount() + thumbnails->runningCount(), windowOfTiles() + 2);
    worker.release();
    waitForThumbnails(picker);

    const auto shown = tiles();
    EXPECT_EQ(photoOf(*shown.back()), 299);
    EXPECT_EQ(tilesShowingAnotherPhoto(true), std::vector<int> {});
    // Besides the two on the worker when the list moved, one window: the
    // lines that the list can show at once and the margins around them.
    EXPECT_LE(thumbnails->madeCount(), madeOnOpening + 2 + windowOfTiles());
    EXPECT_LE(thumbnails->cache().bytes(), budget);
    EXPECT_LT(thumbnails->cache().count(), thumbnails->madeCount());

    // Back at the top, the thumbnails let go are made again.
    scrollGrid(false);
    waitForThumbnails(picker);
    EXPECT_EQ(tilesShowingAnotherPhoto(true), std::vector<int> {});
    EXPECT_LE(thumbnails->cache().bytes(), budget);
}

// A tile reused for another photo while a thumbnail was being made never
// shows the older photo's thumbnail.
TEST_F(PhotoPickerTest, AReusedTileNeverShowsAnOlderPhotosThumbnail)
{
    numberedPhotos(300);
    test::HeldQueue worker("picker-thumbnails");
    thumbnails = pictures::ThumbnailMaker::create(pictures::ThumbnailMaker::kDefaultBudgetBytes, worker.queue());
    worker.hold();
    auto picker = openPicker();
    ASSERT_EQ(thumbnails->runningCount(), 2u); // the first two tiles' thumbnails, held
    ASSERT_EQ(tilesShowingAnotherPhoto(true).size(), tiles().size());

    // Three swipes down: the first tiles now show photos far below.
    auto grid = driver.find<ui::CollectionView>("pickerPhotos");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(driver.swipe(grid, 0, -300));
    settle();
    ASSERT_GT(photoOf(*tiles().front()), 40);

    // The held thumbnails (photos 0 and 1) come back to tiles that show others.
    worker.release();
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return thumbnails->madeCount() >= 2; }));
    EXPECT_EQ(tilesShowingAnotherPhoto(false), std::vector<int> {});
    waitForThumbnails(picker);
    EXPECT_EQ(tilesShowingAnotherPhoto(true), std::vector<int> {});
}

// The group table lists each group with its count, and its poster, without
// a thumbnail for each of the group's photos.
TEST_F(PhotoPickerTest, TheGroupTableShowsNamesAndCountsWithoutDecodingEveryPhoto)
{
    numberedPhotos(300);
    numberedPhotos(200, "Trip");
    auto picker = openPicker();
    waitForThumbnails(picker);
    const auto grid = tiles().size() + LMQLPhotoView::kThumbnailMarginLines * 4;

    ASSERT_TRUE(tapId("back"));
    advance(0.5);
    waitForThumbnails(picker);
    for (const auto& [row, count] : { std::pair { std::string(services::PhotoLibrary::kSavedPhotosName), 300 }, std::pair { std::string("Trip"), 200 } }) {
        SCOPED_TRACE(row);
        auto label = driver.findView(row + " (" + std::to_string(count) + ")");
        ASSERT_TRUE(label);
        std::shared_ptr<ui::View> view = label;
        while (view && !std::dynamic_pointer_cast<ui::TableViewCell>(view))
            view = view->superview();
        auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(view);
        ASSERT_TRUE(cell);
        // The newest photo of each group is its poster.
        EXPECT_EQ(photoShownIn(cell->imageView()->image()), 0);
    }
    EXPECT_EQ(thumbnails->madeCount(), grid + 2);
}

} // namespace
} // namespace test
