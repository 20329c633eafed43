#include "platform/pictures/ImageCache.h"

#include "platform/core/Config.h"
#include "platform/core/MainThreadAllowance.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/ui/Image.h"

#include "support/CoreFixture.h"
#include "support/EncodedJpeg.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using pictures::DecodeTarget;
using pictures::ImageCache;
using ui::Color;
using ui::Image;
namespace fs = std::filesystem;

class ImageCacheTest : public test::CoreFixture {
protected:
    static std::shared_ptr<Image> picture(int side) { return Image::filled(side, side, Color::red()); }
    // Those of `urls` kept in memory.
    static std::vector<std::string> kept(const ImageCache& cache, const std::vector<std::string>& urls)
    {
        std::vector<std::string> found;
        for (const auto& url : urls)
            if (cache.memoryImageForURL(url))
                found.push_back(url);
        return found;
    }
};

TEST_F(ImageCacheTest, DecodedPicturesStayWithinTheBudgetTheLeastRecentlyUsedGoingFirst)
{
    // Room for three 10 x 10 pictures (400 bytes each).
    ImageCache cache(home() + "/images", 1200);
    const std::vector<std::string> urls { "a", "b", "c", "d", "e" };
    for (const char* url : { "a", "b", "c" })
        cache.keep(url, picture(10), DecodeTarget::whole());
    EXPECT_EQ(cache.memoryBytes(), 1200u);
    ASSERT_TRUE(cache.memoryImage("a", { 10, 10 })); // used: "b" is now the oldest

    cache.keep("d", picture(10), DecodeTarget::whole());
    EXPECT_EQ(kept(cache, urls), (std::vector<std::string> { "a", "c", "d" }));
    EXPECT_EQ(cache.memoryBytes(), 1200u);

    // Larger than the whole budget: not kept, and nothing else goes for it.
    cache.keep("e", picture(20), DecodeTarget::whole());
    EXPECT_EQ(kept(cache, urls), (std::vector<std::string> { "a", "c", "d" }));

    // A new decode of a URL takes its old one's place and bytes.
    cache.keep("c", picture(5), DecodeTarget::whole());
    EXPECT_EQ(cache.memoryBytes(), 900u);
    EXPECT_EQ(cache.memoryCount(), 3u);
    cache.keep("e", picture(15), DecodeTarget::whole()); // 900 bytes: "a" and "d" make room
    EXPECT_EQ(kept(cache, urls), (std::vector<std::string> { "c", "e" }));
    EXPECT_EQ(cache.memoryBytes(), 1000u);

    core::NotificationCenter::defaultCenter().post(core::kAppDidReceiveMemoryWarning);
    EXPECT_EQ(cache.memoryCount(), 0u);
    EXPECT_EQ(cache.memoryBytes(), 0u);
}

TEST_F(ImageCacheTest, APictureDecodedSmallerThanAskedServesOnlyWhatItCovers)
{
    ImageCache cache(home() + "/images", 1 << 20);
    cache.keep("scaled", picture(40), { 40, 40 });
    EXPECT_TRUE(cache.memoryImage("scaled", { 40, 20 }));
    EXPECT_TRUE(cache.memoryImage("scaled", { 80, 40, DecodeTarget::Mode::Fit }));
    EXPECT_FALSE(cache.memoryImage("scaled", { 80, 80, DecodeTarget::Mode::Fit }));
    EXPECT_FALSE(cache.memoryImage("scaled", { 41, 10 }));
    EXPECT_TRUE(cache.memoryImage("scaled", { 41, 10, DecodeTarget::Mode::Fit }));
    EXPECT_TRUE(cache.memoryImageForURL("scaled"));
    // Decoded for more than it has: the whole picture, good for any size.
    cache.keep("whole", picture(40), { 100, 100 });
    EXPECT_TRUE(cache.memoryImage("whole", { 4000, 4000 }));
}

TEST_F(ImageCacheTest, TheBudgetIsASettingOf64MBUnlessSetOtherwise)
{
    EXPECT_EQ(ImageCache().budgetBytes(), 64u * 1024 * 1024);
    EXPECT_EQ(ImageCache().diskBudgetBytes(), 256u * 1024 * 1024);
    {
        test::ScopedEnv setting("SKARVO_IMAGE_CACHE_MB", "8");
        core::Config::reload();
        EXPECT_EQ(ImageCache().budgetBytes(), 8u * 1024 * 1024);
    }
    for (const char* bad : { "0", "-3", "lots", "100000" }) {
        test::ScopedEnv setting("SKARVO_IMAGE_CACHE_MB", bad);
        core::Config::reload();
        EXPECT_EQ(ImageCache().budgetBytes(), 64u * 1024 * 1024) << bad;
    }
    core::Config::reload();
}

TEST_F(ImageCacheTest, TheDiskIsCountedOnItsFirstUseTheLeastRecentlyUsedFilesGoingFirst)
{
    // Pictures of 400 KB (a small JPEG and its padding) on a disk of 1 MB: room for two.
    std::string padded = test::encodeJpeg({ 16, 16, 3, test::cornerSamples(16, 16, 0xff0000, 0x0000ff) });
    padded.resize(400 * 1024);
    test::ScopedEnv budget("SKARVO_IMAGE_DISK_CACHE_MB", "1");
    core::Config::reload();
    const std::string folder = home() + "/images";
    fs::create_directories(folder);
    auto write = [&](const std::string& name, const std::string& bytes, int secondsAgo) {
        const std::string path = folder + "/" + name;
        ASSERT_TRUE(core::Paths::writeFileAtomically(path, bytes));
        const struct timespec when { ::time(nullptr) - secondsAgo, 0 };
        const struct timespec times[2] { when, when };
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    // Three pictures last used 300, 200 and 100 s ago, a download left
    // behind two hours ago, one being written now, and a file not the cache's.
    write(ImageCache::fileNameForURL("oldest"), padded, 300);
    write(ImageCache::fileNameForURL("older"), padded, 200);
    write(ImageCache::fileNameForURL("newest"), padded, 100);
    write(".download-Left01", "left", 7200);
    write(".download-Busy01", "busy", 0);
    write("notes.txt", "mine", 7200);
    auto present = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto before = present();

    ImageCache cache(folder);
    EXPECT_TRUE(cache.memoryImage("newest", DecodeTarget::whole()) == nullptr);
    EXPECT_TRUE(cache.hasBytes("oldest"));
    EXPECT_EQ(present(), before); // made and asked, nothing counted yet

    core::MainThreadAllowance worker;
    ASSERT_TRUE(cache.diskImage("older", { 16, 16 })); // now the most recently used
    std::vector<std::string> after { ImageCache::fileNameForURL("older"), ImageCache::fileNameForURL("newest"),
                                     ".download-Busy01", "notes.txt" };
    std::sort(after.begin(), after.end());
    EXPECT_EQ(present(), after);
    EXPECT_EQ(cache.diskBytes(), 2 * padded.size() + 4); // the download another run is writing counts too
    // The read is kept in the file, for the next run's count.
    EXPECT_GT(core::Paths::modificationTime(cache.pathForURL("older")),
              core::Paths::modificationTime(cache.pathForURL("newest")));
}

} // namespace
