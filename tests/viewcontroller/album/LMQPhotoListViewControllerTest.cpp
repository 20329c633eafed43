#include "viewcontroller/album/LMQPhotoListViewController.h"

#include "platform/core/MainLoop.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/PhotoAsset.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "viewcontroller/album/AlbumFixture.h"
#include "viewcontroller/album/LMQAsset.h"
#include "viewcontroller/album/LMQLPhotoView.h"
#include "viewcontroller/album/LMQLPhotoViewCell.h"
#include "viewcontroller/album/LMQUploaderViewController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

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
        auto picker = LMQPhotoListViewController::create(services::PhotoLibrary::create(library.string()));
        present(picker);
        EXPECT_TRUE(core::MainLoop::main().runUntil([&] { return !picker->isReading(); }));
        settle();
        return picker;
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
    const std::string queuedURL = probe->photos().at(1)->url(); // a.png, the older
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

} // namespace
} // namespace test
