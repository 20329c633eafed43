/*
 * Tests the photo library over a folder set as Config::photosFolder inside the test home. Pictures
 * directly in the folder form the saved-photos album and each subfolder its own album, with photos
 * newest first by modification time and their kind taken from content rather than name. The tests
 * also cover thumbnails and posters, reads of byte ranges, asset URLs that find a photo again, and
 * the refusal of links out of the folder, pipes and malformed ids. The fixture writes real encoded
 * images with chosen ages and asks for thumbnails on a separate thread, as the picker does.
 */
#include "platform/services/photos/PhotoLibrary.h"

#include "platform/core/Config.h"
#include "platform/core/MainThreadAllowance.h"
#include "platform/core/Paths.h"
#include "platform/services/photos/PhotoAlbum.h"
#include "platform/services/photos/PhotoAsset.h"
#include "platform/ui/Image.h"
#include "support/CoreFixture.h"
#include "support/LogCapture.h"
#include "support/OversizedPicture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace services;

namespace {

class PhotoLibraryTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // root and outside are siblings under the test home, so outside can be reached from root
        // only through a link or "..".
        root = fs::path(home()) / "photos";
        outside = fs::path(home()) / "private";
        fs::create_directories(root / "Trip");
        fs::create_directories(outside);
        core::Config config = core::Config::current();
        config.photosFolder = root.string();
        // Setting the configuration is what makes a plain PhotoLibrary::create() use root.
        core::Config::set(config);
    }

    // A real picture, stamped `age` seconds into the past.
    std::string picture(const fs::path& path, int width, int height, int age, bool png = false)
    {
        // A solid image encoded as JPEG at quality 90, or as PNG when png is set; the returned
        // bytes let tests compare what the library reads back.
        auto image = ui::Image::filled(width, height, ui::Color::rgb(20, 120, 220));
        auto bytes = png ? image->pngData() : image->jpegData(90);
        std::string data(bytes.begin(), bytes.end());
        writeFile(path, data);
        // Listing order follows this timestamp: a smaller age means newer, so age 50 sorts before
        // age 100.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(age));
        return data;
    }

    static void writeFile(const fs::path& path, const std::string& bytes)
    {
        // Binary mode, so image bytes are written unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Thumbnails are made off the main loop, as the picker makes them.
    static std::shared_ptr<ui::Image> thumbnailOf(const std::shared_ptr<PhotoAsset>& photo)
    {
        // get() blocks until the worker finishes, so the thumbnail is made on another thread yet
        // the call still returns its result.
        return std::async(std::launch::async, [photo] { return photo->thumbnail(); }).get();
    }
    static std::shared_ptr<ui::Image> posterOf(const std::shared_ptr<PhotoAlbum>& album)
    {
        return std::async(std::launch::async, [album] { return album->posterImage(); }).get();
    }

    static std::vector<std::string> names(const std::shared_ptr<PhotoAlbum>& album)
    {
        std::vector<std::string> out;
        // Lists file names in photoAt order, which lets a test compare a whole album's ordering in
        // one check.
        for (std::size_t i = 0; i < album->photoCount(); ++i)
            out.push_back(album->photoAt(i)->fileName());
        return out;
    }

    fs::path root;
    fs::path outside;
    // The library's thumbnails are made on workers in the application; here
    // they are checked on the test's own thread.
    core::MainThreadAllowance decodeHere;
};

TEST_F(PhotoLibraryTest, ListsAlbumsAndPhotosNewestFirstByContent)
{
    // Ages 50, 100, 200 and 300 give the saved-photos order no-extension, IMG_0003, renamed,
    // IMG_0001; the hidden file, the clip and the text file are not listed.
    picture(root / "IMG_0001.JPG", 40, 30, 300);
    picture(root / "IMG_0003.JPG", 40, 30, 100);
    picture(root / "renamed.jpg", 20, 20, 200, true); // a PNG whatever its name says
    picture(root / "no-extension", 20, 20, 50);
    picture(root / ".hidden.jpg", 20, 20, 10);
    writeFile(root / "clip.mp4", std::string("\0\0\0\x18" "ftypisom", 12) + std::string(100, 'x'));
    writeFile(root / "notes.txt", "not a picture");
    picture(root / "Trip" / "beach.jpg", 80, 20, 500);
    picture(root / "Trip" / "hill.jpg", 20, 80, 400);
    fs::create_directories(root / "Trip" / "deeper");
    // far.jpg sits two levels down and appears in no album, since Trip lists only hill and beach.
    picture(root / "Trip" / "deeper" / "far.jpg", 20, 20, 5);
    fs::create_directories(root / "Empty");

    auto library = PhotoLibrary::create();
    EXPECT_EQ(library->directory(), root.string());
    std::optional<core::Error> error;
    auto albums = library->albums(&error);
    EXPECT_FALSE(error);
    // Empty, Trip and the saved photos make three albums; an album with no photos has no poster.
    ASSERT_EQ(albums.size(), 3u);
    EXPECT_EQ(albums[0]->name(), "Empty");
    EXPECT_EQ(albums[0]->photoCount(), 0u);
    EXPECT_EQ(posterOf(albums[0]), nullptr);
    EXPECT_EQ(albums[1]->name(), "Trip");
    EXPECT_EQ(albums[1]->type(), PhotoAlbumTypeAlbum);
    // hill.jpg (age 400) is newer than beach.jpg (age 500), so it comes first.
    EXPECT_EQ(names(albums[1]), (std::vector<std::string> { "hill.jpg", "beach.jpg" }));
    const auto& saved = albums[2];
    EXPECT_EQ(saved->type(), PhotoAlbumTypeSavedPhotos);
    EXPECT_EQ(saved->name(), PhotoLibrary::kSavedPhotosName);
    EXPECT_EQ(names(saved), (std::vector<std::string> { "no-extension", "IMG_0003.JPG", "renamed.jpg", "IMG_0001.JPG" }));

    const auto newest = saved->photoAt(1);
    // The id is the path relative to root, and ext is the kind found in the content: JPG here, PNG
    // for renamed.jpg.
    EXPECT_EQ(newest->url(), "assets-library://asset/asset.JPG?id=IMG_0003.JPG&ext=JPG");
    EXPECT_EQ(newest->ext(), "JPG");
    EXPECT_EQ(newest->path(), (root / "IMG_0003.JPG").string());
    EXPECT_EQ(newest->size(), static_cast<std::int64_t>(fs::file_size(root / "IMG_0003.JPG")));
    EXPECT_EQ(saved->photoAt(2)->ext(), "PNG");
    EXPECT_EQ(saved->photoAt(2)->url(), "assets-library://asset/asset.PNG?id=renamed.jpg&ext=PNG");
    // The slash in a relative path is percent-encoded as %2F, so Trip/hill.jpg becomes
    // Trip%2Fhill.jpg.
    EXPECT_EQ(albums[1]->photoAt(0)->url(), "assets-library://asset/asset.JPG?id=Trip%2Fhill.jpg&ext=JPG");
    EXPECT_EQ(albums[1]->urlAt(0), albums[1]->photoAt(0)->url());
    EXPECT_EQ(albums[1]->photoAt(0)->path(), (root / "Trip" / "hill.jpg").string());
    // An index past the end gives a null photo and an empty URL rather than failing.
    EXPECT_EQ(albums[1]->photoAt(2), nullptr);
    EXPECT_EQ(albums[1]->urlAt(2), "");

    // Thumbnails: a square of 75 points at the screen's scale, also for a wide photo.
    auto poster = posterOf(albums[1]);
    ASSERT_TRUE(poster);
    // 75 points at scale 2 makes 150 pixels; the 80 x 20 poster source is still made square.
    EXPECT_EQ(poster->pixelWidth(), 150);
    EXPECT_EQ(poster->pixelHeight(), 150);
    EXPECT_EQ(poster->size().width, 75);
    ASSERT_TRUE(thumbnailOf(albums[1]->photoAt(1)));
    EXPECT_EQ(thumbnailOf(albums[1]->photoAt(1))->pixelHeight(), 150);

    // The URL finds the same photo again in a library made later.
    auto again = PhotoLibrary::create()->assetForURL(albums[1]->photoAt(0)->url());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->fileName(), "hill.jpg");
}

TEST_F(PhotoLibraryTest, APhotoDeclaringTooManyPixelsHasNoThumbnailAndTheAlbumShowsTheNextOne)
{
    picture(root / "Trip" / "beach.jpg", 80, 20, 500);
    // The PNG header declares 50000 x 50000 pixels; written without a set age, it is newer than
    // beach.jpg and so comes first.
    writeFile(root / "Trip" / "bomb.png", test::declaredPng(50000, 50000));
    // A phone's largest photo is thumbnailed, decoded no larger than the thumbnail.
    writeFile(root / "large.jpg", test::flatGreyJpeg(16320, 12240));

    test::LogCapture log(core::LogLevel::Warn);
    auto albums = PhotoLibrary::create()->albums();
    // Trip plus the saved photos, which hold only large.jpg.
    ASSERT_EQ(albums.size(), 2u);
    ASSERT_EQ(names(albums[0]), (std::vector<std::string> { "bomb.png", "beach.jpg" }));
    // The oversized declaration is refused before decoding, a warning quotes the declared size,
    // and the poster passes over it to beach.jpg.
    EXPECT_EQ(thumbnailOf(albums[0]->photoAt(0)), nullptr);
    EXPECT_TRUE(log.contains("bomb.png has no thumbnail: the picture declares 50000 x 50000 pixels")) << log.text();
    auto poster = posterOf(albums[0]);
    ASSERT_TRUE(poster);
    EXPECT_EQ(poster->pixelSize(), ui::Size(150, 150));

    // A 16320 x 12240 JPEG still yields a 150 x 150 thumbnail.
    auto large = thumbnailOf(albums[1]->photoAt(0));
    ASSERT_TRUE(large);
    EXPECT_EQ(large->pixelSize(), ui::Size(150, 150));

    // The poster gives up after a few photos that do not decode, rather than decode a whole folder.
    fs::create_directories(root / "Broken");
    picture(root / "Broken" / "good.jpg", 20, 20, 1000);
    // Ages 0 to kPosterTries-1 seconds make every copy newer than good.jpg at 1000 seconds, so the
    // poster tries exactly kPosterTries undecodable photos before it stops, and it never reaches
    // good.jpg.
    for (std::size_t i = 0; i < PhotoAlbum::kPosterTries; ++i) {
        const fs::path bomb = root / "Broken" / ("bomb" + std::to_string(i) + ".png");
        fs::copy_file(root / "Trip" / "bomb.png", bomb);
        fs::last_write_time(bomb, fs::file_time_type::clock::now() - std::chrono::seconds(i));
    }
    // Broken is expected first in the album list, ahead of Trip.
    auto broken = PhotoLibrary::create()->albums().at(0);
    ASSERT_EQ(broken->name(), "Broken");
    EXPECT_EQ(broken->photoCount(), PhotoAlbum::kPosterTries + 1);
    EXPECT_EQ(posterOf(broken), nullptr);
}

TEST_F(PhotoLibraryTest, ReadsAPhotosBytesAndReportsAVanishedOrShrunkFile)
{
    const std::string bytes = picture(root / "a.jpg", 64, 48, 10);
    auto photo = PhotoLibrary::create()->savedPhotos()->photoAt(0);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->size(), static_cast<std::int64_t>(bytes.size()));

    std::optional<core::Error> error;
    // getBytes(offset, length): the whole file, then offset 2 and length 5, which is
    // bytes.substr(2, 5).
    EXPECT_EQ(photo->getBytes(0, photo->size(), error), bytes);
    EXPECT_FALSE(error);
    EXPECT_EQ(photo->getBytes(2, 5, error), bytes.substr(2, 5));
    EXPECT_FALSE(error);

    // The file shrinks to 10 bytes after listing, so the asset's recorded size is now too large.
    writeFile(root / "a.jpg", bytes.substr(0, 10));
    // The 10 bytes still present are returned together with an Unreadable error.
    EXPECT_EQ(photo->getBytes(0, photo->size(), error), bytes.substr(0, 10));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, kPhotoLibraryErrorDomain);
    EXPECT_EQ(error->code, kPhotoErrorUnreadable);

    // Once the file is gone: empty bytes, NotFound, no thumbnail, and the URL no longer resolves.
    fs::remove(root / "a.jpg");
    EXPECT_EQ(photo->getBytes(0, photo->size(), error), "");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, kPhotoErrorNotFound);
    EXPECT_EQ(thumbnailOf(photo), nullptr);
    EXPECT_EQ(PhotoLibrary::create()->assetForURL(photo->url()), nullptr);
}

// What lies in a photo's place since the library listed it is opened only
// when it is a regular file inside the library: a pipe (no writer ever
// comes) or a link leading out is refused at once, the thumbnail with a log
// line; a link to another photo of the library reads as that photo.
TEST_F(PhotoLibraryTest, APhotoIsReadOnlyFromARegularFileInsideTheLibrary)
{
    // secret.jpg lies outside the library; near.jpg is the in-library target of the second case.
    picture(outside / "secret.jpg", 30, 30, 10);
    const std::string near = picture(root / "Trip" / "near.jpg", 30, 30, 10);
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> replace;
        std::string refusal; // empty: read
    };
    const Case cases[] = {
        { "a link out of the library", [&](const fs::path& path) { fs::create_symlink(outside / "secret.jpg", path); },
            "leads out of " + root.string() },
        { "a link to another photo of the library",
            [&](const fs::path& path) { fs::create_symlink(root / "Trip" / "near.jpg", path); }, "" },
        { "a pipe", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "is not a regular file" },
        { "a link to a pipe", [&](const fs::path& path) {
             ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
             fs::create_symlink(root / "pipe", path);
         },
            "is not a regular file" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // a.jpg is a real picture while the library lists it, and is swapped only afterwards, so
        // the asset holds a path whose content has changed.
        picture(root / "a.jpg", 40, 40, 5);
        auto photo = PhotoLibrary::create()->savedPhotos()->photoAt(0);
        ASSERT_TRUE(photo);
        fs::remove(root / "a.jpg");
        c.replace(root / "a.jpg");

        test::LogCapture log(core::LogLevel::Warn);
        std::optional<core::Error> error;
        // Asking for near.size() bytes lets the link-to-near case read all of near.jpg.
        const std::string bytes = photo->getBytes(0, static_cast<std::int64_t>(near.size()), error);
        auto thumbnail = thumbnailOf(photo);
        if (c.refusal.empty()) {
            EXPECT_FALSE(error);
            EXPECT_EQ(bytes, near);
            EXPECT_TRUE(thumbnail);
        } else {
            // value_or gives a default Error when none was set, so a missing error fails the
            // checks instead of throwing.
            EXPECT_EQ(error.value_or(core::Error {}).code, kPhotoErrorUnreadable);
            EXPECT_NE(error.value_or(core::Error {}).description.find(c.refusal), std::string::npos);
            EXPECT_EQ(bytes, "");
            EXPECT_FALSE(thumbnail);
            EXPECT_TRUE(log.contains("photo a.jpg has no thumbnail: ")) << log.text();
            EXPECT_TRUE(log.contains(c.refusal)) << log.text();
        }
        // Only the last case makes root/pipe; removing a path that does not exist just returns
        // false, so the loop can always clear both.
        fs::remove(root / "a.jpg");
        fs::remove(root / "pipe");
    }
    // A photo made without the folder of its library is never read.
    PhotoAsset::Info loose;
    loose.path = (root / "Trip" / "near.jpg").string();
    loose.relativePath = "Trip/near.jpg";
    std::string why;
    EXPECT_FALSE(PhotoAsset::create(loose)->open(&why));
    EXPECT_NE(why.find("is in no library"), std::string::npos) << why;
}

TEST_F(PhotoLibraryTest, NeverLeavesItsFolder)
{
    picture(outside / "secret.jpg", 10, 10, 10);
    picture(root / "Trip" / "ok.jpg", 10, 10, 10);
    // A directory link and a file link lead outside; inside-link.jpg points to a photo within the
    // library.
    fs::create_directory_symlink(outside, root / "Linked");
    fs::create_symlink(outside / "secret.jpg", root / "link.jpg");
    fs::create_symlink(root / "Trip" / "ok.jpg", root / "inside-link.jpg"); // stays inside: fine
    // A pipe is not a picture, and looking at it must not wait for a writer.
    ASSERT_EQ(::mkfifo((root / "pipe.jpg").c_str(), 0600), 0);
    fs::create_symlink(root / "pipe.jpg", root / "pipe-link.jpg");

    auto library = PhotoLibrary::create();
    auto albums = library->albums();
    // Linked is not an album, and of the top-level entries only inside-link.jpg is listed:
    // link.jpg, pipe.jpg and pipe-link.jpg are left out.
    ASSERT_EQ(albums.size(), 2u);
    EXPECT_EQ(albums[0]->name(), "Trip");
    EXPECT_EQ(names(albums[1]), (std::vector<std::string> { "inside-link.jpg" }));

    EXPECT_TRUE(library->assetForURL("assets-library://asset/asset.JPG?id=Trip%2Fok.jpg&ext=JPG"));
    // Each id must resolve to nothing: ".." paths, an absolute path, a path through Linked, the
    // outside link, an encoded NUL, a doubled slash, a file that does not exist, broken escapes,
    // an empty id, a folder and the pipes.
    for (const char* id : { "..%2Fprivate%2Fsecret.jpg", "Trip%2F..%2F..%2Fprivate%2Fsecret.jpg",
             "%2Fetc%2Fpasswd", "Linked%2Fsecret.jpg", "link.jpg", "Trip%2Fok.jpg%00.png", "Trip%2F%2Fok.jpg",
             "Trip%2Fdeeper%2Fok.jpg", "Trip%2Fok.jpg%", "Trip%2Fok.jpg%zz", "", "Trip", "pipe.jpg", "pipe-link.jpg" }) {
        SCOPED_TRACE(id);
        EXPECT_EQ(library->assetForURL(std::string("assets-library://asset/asset.JPG?id=") + id + "&ext=JPG"), nullptr);
    }
    // Another scheme, and an address with no id, resolve to nothing.
    EXPECT_EQ(library->assetForURL("file:///etc/passwd"), nullptr);
    EXPECT_EQ(library->assetForURL("assets-library://asset/asset.JPG?ext=JPG"), nullptr);
}

TEST_F(PhotoLibraryTest, AMissingFolderIsEmptyAndAnUnreadableOneAnError)
{
    core::Config config = core::Config::current();
    // An empty photosFolder falls back to dataDir/photos; that folder does not exist, which yields
    // one empty saved-photos album with no error reported.
    config.photosFolder.clear();
    core::Config::set(config);
    EXPECT_EQ(PhotoLibrary::defaultDirectory(), core::Paths::join(core::Paths::dataDir(), "photos"));
    auto albums = PhotoLibrary::create()->albums();
    ASSERT_EQ(albums.size(), 1u);
    EXPECT_EQ(albums[0]->type(), PhotoAlbumTypeSavedPhotos);
    EXPECT_EQ(albums[0]->photoCount(), 0u);

    writeFile(outside / "plain-file", "x");
    std::optional<core::Error> error;
    // A regular file used as the library folder gives no albums and an error in the library's
    // domain.
    EXPECT_TRUE(PhotoLibrary::create((outside / "plain-file").string())->albums(&error).empty());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, kPhotoLibraryErrorDomain);
}

} // namespace
