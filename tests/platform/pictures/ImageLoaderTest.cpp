/*
 * Drives ImageLoader against a fake HTTP transport and the main loop, and checks what views,
 * buttons and completions end up with. The fixture builds a fresh transport, client, cache and
 * loader for each test. Its helpers answer a request by index and then run the main loop until the
 * loader's in-flight count drops, so each answer is fully handled before the test checks anything.
 * The tests cover joined fetches, completions skipped for views that are destroyed, retargeted or
 * cancelled, memory warnings and disk reads, and failures and timeouts. They also cover decode
 * sizes, disk budgets, slow decodes on limited workers, and falling back to memory when the disk
 * cannot keep a picture.
 */
#include "platform/pictures/ImageLoader.h"

#include "platform/core/Config.h"
#include "platform/core/Error.h"
#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/net/HttpClient.h"
#include "platform/pictures/DecodeWorkers.h"
#include "platform/pictures/ImageCache.h"
#include "platform/pictures/ImageDownload.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include "support/CoreFixture.h"
#include "support/EncodedJpeg.h"
#include "support/FakeHttpTransport.h"
#include "support/HoldGate.h"
#include "support/LogCapture.h"
#include "support/OversizedPicture.h"
#include "support/ScopedEnv.h"
#include "support/ThreadCpuTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace ui;
using pictures::ImageLoader;

// The PNG encoding of a square of one color; the default side of 4 gives the tiny picture that a
// later test shows serving any view size.
std::string pngBytes(const Color& color, int side = 4)
{
    auto data = Image::filled(side, side, color)->pngData();
    return { data.begin(), data.end() };
}

// A red picture of a chosen size, for the cases that check the dimensions a picture is decoded to.
std::string pngBytes(int width, int height)
{
    auto data = Image::filled(width, height, Color::red())->pngData();
    return { data.begin(), data.end() };
}

class ImageLoaderTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // The fake records every request in order, and the tests answer them by index, 0 being the
        // first.
        fake = std::make_shared<test::FakeHttpTransport>();
        client = std::make_shared<net::HttpClient>(fake);
        // The cache is built with its default folder, which a later test shows to be the caches
        // directory's "images" folder.
        loader = ImageLoader::create(client, std::make_shared<pictures::ImageCache>());
        placeholder = Image::filled(2, 2, Color::gray());
    }
    void TearDown() override
    {
        // Opening the gate lets any decode still blocked in pass() return, so no worker is left
        // blocked once this test has ended.
        held->open(); // no worker left waiting for a test that has ended
        loader.reset();
        // Both shared instances are cleared so the next test's sharedInstance() calls build fresh
        // ones instead of reusing this test's transport.
        ImageLoader::setSharedInstance(nullptr);
        net::HttpClient::setSharedInstance(nullptr);
        CoreFixture::TearDown();
    }
    // Answers request `index` and waits until `which` (the test's loader when
    // none) has decoded it and called back.
    void reply(std::size_t index, const std::string& body, int status = 200, ImageLoader* which = nullptr)
    {
        ImageLoader& target = which ? *which : *loader;
        // The count is taken before answering because the answer is handled only on the main loop;
        // the wait ends once this fetch has left the count.
        const auto before = target.fetchesInFlight();
        fake->respond(index, status, "image/png", body);
        // 60 is the limit handed to runUntil; a timeout is reported as a failure but the test goes
        // on.
        EXPECT_TRUE(core::MainLoop::main().runUntil([&] { return target.fetchesInFlight() < before; }, 60));
    }
    // Lets the loader's worker and the main loop run until nothing is in
    // flight.
    bool settle() { return core::MainLoop::main().runUntil([&] { return loader->fetchesInFlight() == 0; }, 60); }
    // Every download answered at once with `body`.
    void answerEveryDownload(const std::string& body)
    {
        // From here on every request is answered with `body` and status 200 as soon as it is made,
        // with no call to respond().
        fake->setResponder([body](const net::HttpRequest&) { return test::FakeHttpTransport::reply(200, "image/png", body); });
    }
    // The screen's scale from now on.
    static void useScale(double scale)
    {
        // The whole configuration is copied, changed and set back, so the other settings keep
        // their values.
        auto config = core::Config::current();
        config.screenScale = scale;
        core::Config::set(config);
    }
    bool hasIndicator(const View& view) const
    {
        // Only direct subviews are looked at, so an indicator nested deeper would not be found.
        for (auto& sub : view.subviews())
            if (std::dynamic_pointer_cast<ActivityIndicator>(sub))
                return true;
        return false;
    }

    // The number of files in `folder`.
    static std::size_t filesIn(const std::string& folder)
    {
        std::error_code error;
        // The error_code form makes a folder that does not exist count as 0 files instead of
        // throwing.
        std::filesystem::directory_iterator it(folder, error), end;
        return error ? 0 : static_cast<std::size_t>(std::distance(it, end));
    }

    std::shared_ptr<test::FakeHttpTransport> fake;
    std::shared_ptr<net::HttpClient> client;
    // Where the decodes of the pictures whose address names "slow" are held.
    std::shared_ptr<test::HoldGate> held = std::make_shared<test::HoldGate>();
    std::shared_ptr<ImageLoader> loader;
    std::shared_ptr<Image> placeholder;
    const std::string url { "http://img.test/poster/1.png" };
};

TEST_F(ImageLoaderTest, AURLAskedForTwiceIsFetchedOnceAndThenComesFromMemory)
{
    auto first = ImageView::create(Rect { 0, 0, 40, 40 });
    auto second = ImageView::create(Rect { 0, 0, 40, 40 });
    std::vector<std::string> done;
    loader->setImage(first, url, placeholder, true, [&](const std::shared_ptr<Image>& image, const std::optional<core::Error>& error) {
        done.push_back(image && !error ? "first" : "first-failed");
    });
    // This ask joins the fetch already in flight for `url`: there is still only one request, and
    // its completion runs after the first view's.
    loader->setImage(second, url, placeholder, false, [&](const std::shared_ptr<Image>& image, const std::optional<core::Error>&) {
        done.push_back(image ? "second" : "second-failed");
    });
    EXPECT_EQ(first->image(), placeholder);
    EXPECT_TRUE(hasIndicator(*first));
    EXPECT_FALSE(hasIndicator(*second));
    ASSERT_EQ(fake->count(), 1u);
    EXPECT_EQ(fake->request(0).url, url);
    EXPECT_EQ(loader->fetchesInFlight(), 1u);

    reply(0, pngBytes(Color::red()));
    EXPECT_EQ(done, (std::vector<std::string> { "first", "second" }));
    ASSERT_TRUE(first->image());
    EXPECT_NE(first->image(), placeholder);
    EXPECT_EQ(first->image()->pixelAt(1, 1), Color::red());
    // Both views hold the same Image object, decoded once from the single reply.
    EXPECT_EQ(second->image(), first->image());
    EXPECT_FALSE(hasIndicator(*first));
    EXPECT_EQ(loader->fetchesInFlight(), 0u);

    // From memory now: set at once, with its completion, and no new request.
    auto third = ImageView::create();
    bool thirdDone = false;
    // From memory the completion runs inside setImage, before it returns.
    loader->setImage(third, url, placeholder, true, [&](const std::shared_ptr<Image>& image, const std::optional<core::Error>&) { thirdDone = image != nullptr; });
    EXPECT_TRUE(thirdDone);
    EXPECT_EQ(third->image(), first->image());
    EXPECT_EQ(fake->count(), 1u);
}

TEST_F(ImageLoaderTest, AViewDestroyedOrRetargetedBeforeTheReplyIsNotCalledBack)
{
    int calls = 0;
    auto count = [&](const std::shared_ptr<Image>&, const std::optional<core::Error>&) { ++calls; };
    auto doomed = ImageView::create(Rect { 0, 0, 40, 40 });
    loader->setImage(doomed, url, placeholder, true, count);
    // The view is gone before its reply arrives, so the loader must not call `count` for it.
    doomed.reset();

    auto moved = ImageView::create(Rect { 0, 0, 40, 40 });
    loader->setImage(moved, url, placeholder, true, count);
    const std::string other = "http://img.test/poster/2.png";
    bool otherDone = false;
    // Retargeting `moved` leaves the first fetch running (two requests in all), but its picture
    // and completion must no longer reach `moved`.
    loader->setImage(moved, other, placeholder, true, [&](const std::shared_ptr<Image>& image, const std::optional<core::Error>&) { otherDone = image != nullptr; });
    ASSERT_EQ(fake->count(), 2u);

    reply(0, pngBytes(Color::red()));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(moved->image(), placeholder); // the first picture never lands on it
    // Only one spinner at a time, whatever the re-targeting.
    int spinners = 0;
    for (auto& sub : moved->subviews())
        spinners += std::dynamic_pointer_cast<ActivityIndicator>(sub) ? 1 : 0;
    EXPECT_EQ(spinners, 1);

    reply(1, pngBytes(Color::blue()));
    EXPECT_TRUE(otherDone);
    EXPECT_EQ(moved->image()->pixelAt(0, 0), Color::blue());
    EXPECT_FALSE(hasIndicator(*moved));

    // A view cancelled by hand is not called back either.
    const std::string third = "http://img.test/poster/3.png";
    // No placeholder and no indicator this time; the cancel comes before the answer, which still
    // arrives and is handled.
    loader->setImage(moved, third, nullptr, false, count);
    loader->cancel(moved.get());
    reply(2, pngBytes(Color::green()));
    EXPECT_EQ(calls, 0);
}

TEST_F(ImageLoaderTest, ALoaderDestroyedWhileFetchingIsNotCalledBack)
{
    auto view = ImageView::create();
    int calls = 0;
    loader->setImage(view, url, placeholder, false, [&](const std::shared_ptr<Image>&, const std::optional<core::Error>&) { ++calls; });
    // The loader goes while its request is pending; running the pending tasks lets the abort reach
    // the transport.
    loader.reset();
    core::MainLoop::main().runPending();
    EXPECT_TRUE(fake->isAborted(0));
    EXPECT_EQ(calls, 0);
}

TEST_F(ImageLoaderTest, MemoryWarningEmptiesMemoryAndTheDiskCacheStillServes)
{
    auto view = ImageView::create();
    loader->setImage(view, url);
    reply(0, pngBytes(Color::red()));
    // One decode kept in memory after the reply.
    EXPECT_EQ(loader->cache().memoryCount(), 1u);

    // The disk file is named by a hash, never by the URL's text.
    const auto path = loader->cache().pathForURL(url);
    EXPECT_TRUE(std::filesystem::exists(path));
    // The file sits in the caches directory's "images" folder, and its name leaves out the URL's
    // text.
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(core::Paths::cachesDir()) / "images");
    EXPECT_EQ(std::filesystem::path(path).filename().string().find("poster"), std::string::npos);
    // Adding a single "?" changes the file name, so the name depends on the URL's full text.
    EXPECT_NE(pictures::ImageCache::fileNameForURL(url), pictures::ImageCache::fileNameForURL(url + "?"));

    core::NotificationCenter::defaultCenter().post(core::kAppDidReceiveMemoryWarning);
    EXPECT_EQ(loader->cache().memoryCount(), 0u);
    EXPECT_FALSE(loader->cache().memoryImageForURL(url));

    auto again = ImageView::create();
    // Memory was emptied, so this read comes from the disk file; the request count staying at 1
    // shows nothing was downloaded.
    loader->setImage(again, url);
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return loader->fetchesInFlight() == 0; }));
    ASSERT_TRUE(again->image());
    EXPECT_EQ(again->image()->pixelAt(0, 0), Color::red());
    EXPECT_EQ(fake->count(), 1u);

    // A damaged disk file is dropped and the picture fetched again.
    core::NotificationCenter::defaultCenter().post(core::kAppDidReceiveMemoryWarning);
    // The file is cut to 10 bytes, too short to decode.
    std::filesystem::resize_file(path, 10);
    EXPECT_FALSE(loader->cachedImage(url)); // the disk is not read for it
    auto third = ImageView::create();
    loader->setImage(third, url, placeholder);
    // The truncated file does not decode, so the loader downloads again; by the time the second
    // request exists the file has been removed.
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return fake->count() == 2; }));
    EXPECT_FALSE(std::filesystem::exists(path));
    reply(1, pngBytes(Color::green()));
    EXPECT_EQ(third->image()->pixelAt(0, 0), Color::green());
}

TEST_F(ImageLoaderTest, FailuresKeepThePlaceholderAndReportAnError)
{
    struct Case {
        std::string url;
        int status;
        std::string body;
        std::string domain;
    };
    const std::vector<Case> cases {
        { "file:///etc/passwd", 0, "", pictures::kImageLoaderErrorDomain },
        { "", 0, "", pictures::kImageLoaderErrorDomain },
        { "http://img.test/a.png", 404, "", core::kHttpClientErrorDomain },
        { "http://img.test/b.png", 200, "<html>not a picture</html>", pictures::kImageLoaderErrorDomain },
    };
    std::size_t requests = 0;
    for (const auto& c : cases) {
        auto view = ImageView::create(Rect { 0, 0, 40, 40 });
        std::optional<core::Error> seen;
        bool done = false;
        loader->setImage(view, c.url, placeholder, true, [&](const std::shared_ptr<Image>& image, const std::optional<core::Error>& error) {
            done = true;
            seen = error;
            EXPECT_FALSE(image);
        });
        // Only cases with a status send a request; `requests` is both the expected count and the
        // index of the next request to answer.
        if (c.status != 0) {
            ASSERT_EQ(fake->count(), requests + 1) << c.url;
            reply(requests++, c.body, c.status);
        }
        EXPECT_EQ(fake->count(), requests) << c.url;
        // For the refused URLs no answer is given, so the completion must already have run inside
        // setImage.
        ASSERT_TRUE(done) << c.url;
        ASSERT_TRUE(seen) << c.url;
        EXPECT_EQ(seen->domain, c.domain) << c.url;
        EXPECT_EQ(view->image(), placeholder);
        EXPECT_FALSE(hasIndicator(*view));
        EXPECT_FALSE(loader->cachedImage(c.url));
    }
}

TEST_F(ImageLoaderTest, APictureDeclaringTooManyPixelsKeepsThePlaceholderAndIsLogged)
{
    test::LogCapture log(core::LogLevel::Warn);
    auto view = ImageView::create(Rect { 0, 0, 40, 40 });
    std::optional<core::Error> seen;
    loader->setImage(view, url, placeholder, true, [&](const std::shared_ptr<Image>& image, const std::optional<core::Error>& error) {
        EXPECT_FALSE(image);
        seen = error;
    });
    // The picture only declares its size; the loader turns it down with kImageLoaderCannotDecode
    // and logs a warning naming the URL and the declared size.
    reply(0, test::declaredPng(50000, 50000));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->domain, pictures::kImageLoaderErrorDomain);
    EXPECT_EQ(seen->code, pictures::kImageLoaderCannotDecode);
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_FALSE(hasIndicator(*view));
    EXPECT_FALSE(loader->cachedImage(url));
    const auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(url) != std::string::npos && line.find("declares 50000 x 50000 pixels") != std::string::npos;
    })) << log.text();
}

TEST_F(ImageLoaderTest, ADownloadedPictureIsDecodedOffTheMainThread)
{
    auto view = ImageView::create(Rect { 0, 0, 40, 40 });
    auto& loop = core::MainLoop::main();
    loader->setImage(view, url, placeholder, false,
                     [&](const std::shared_ptr<Image>&, const std::optional<core::Error>&) { loop.quit(); });
    // The answer is queued before the loop runs, so all its handling is counted in the CPU time
    // taken below.
    fake->respond(0, 200, "image/png", test::declaredPng(2000, 2000));

    // The main loop sleeps until a task comes: its CPU time is the handling
    // of the reply alone.
    std::atomic<bool> finished { false };
    // After about 60 s (600 sleeps of 100 ms) without the picture, the watchdog quits the loop
    // with code 1; `finished` stops it early once the loop has returned.
    std::thread watchdog([&] {
        // A safety net against a hang, not a delay of the system.
        for (int i = 0; i < 600 && !finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        loop.post([&] { loop.quit(1); });
    });
    // This is the CPU time of the main thread alone, taken around the loop run, so the decode on a
    // worker does not count.
    const double before = test::threadCpuSeconds();
    const int code = loop.run();
    const double mainThreadCpu = test::threadCpuSeconds() - before;
    finished = true;
    watchdog.join();
    ASSERT_EQ(code, 0) << "the picture never came";
    ASSERT_NE(view->image(), placeholder);
    EXPECT_EQ(view->image()->pixelSize(), Size(80, 80)); // the view's 40 points at scale 2
    // Decoding it on the main thread took it about half a second.
    EXPECT_LT(mainThreadCpu, 0.1);
}

TEST_F(ImageLoaderTest, ButtonsGetTheirPictureForTheStateAsked)
{
    auto button = Button::create(ButtonType::Custom, { 0, 0, 40, 40 });
    loader->setImage(button, ControlState::Normal, url, placeholder);
    // Each state gets its own request: request 0 for Normal and request 1 for Selected.
    loader->setImage(button, ControlState::Selected, "http://img.test/sel.png");
    ASSERT_EQ(fake->count(), 2u);
    EXPECT_EQ(button->imageForState(ControlState::Normal), placeholder);
    // The answers come in the reverse order, and each picture still lands on its own state.
    reply(1, pngBytes(Color::blue()));
    reply(0, pngBytes(Color::red()));
    EXPECT_EQ(button->imageForState(ControlState::Normal)->pixelAt(0, 0), Color::red());
    EXPECT_EQ(button->imageForState(ControlState::Selected)->pixelAt(0, 0), Color::blue());
}

} // namespace

namespace {

TEST_F(ImageLoaderTest, ALoaderWithoutItsOwnClientFetchesThroughTheSharedOne)
{
    // The shared client is set only around setImage; the request has already gone to the fake by
    // the time it is cleared.
    net::HttpClient::setSharedInstance(client);
    // With a null client the loader fetches through the shared one; a folder of its own keeps its
    // disk cache apart from the fixture loader's.
    auto shared = ImageLoader::create(nullptr, std::make_shared<pictures::ImageCache>(home() + "/other-images"));
    auto view = ImageView::create();
    shared->setImage(view, url);
    net::HttpClient::setSharedInstance(nullptr);
    ASSERT_EQ(fake->count(), 1u);
    // Passing `shared` makes reply() wait on this loader's in-flight count instead of the
    // fixture's.
    reply(0, pngBytes(Color::green()), 200, shared.get());
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->pixelAt(0, 0), Color::green());
}

} // namespace

namespace {

TEST_F(ImageLoaderTest, ADiskHitShowsThePlaceholderFirstThenThePictureReadOnTheWorker)
{
    auto first = ImageView::create(Rect { 0, 0, 40, 40 });
    loader->setImage(first, url);
    reply(0, pngBytes(Color::red()));
    // The warning empties memory but leaves the file written by the first download.
    core::NotificationCenter::defaultCenter().post(core::kAppDidReceiveMemoryWarning);

    auto view = ImageView::create(Rect { 0, 0, 40, 40 });
    bool done = false;
    loader->setImage(view, url, placeholder, true,
                     [&](const std::shared_ptr<Image>& image, const std::optional<core::Error>&) { done = image != nullptr; });
    // A disk hit is not served inside setImage: the completion has not run, the placeholder and
    // indicator show, and the disk read counts as a fetch in flight.
    EXPECT_FALSE(done);
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_TRUE(hasIndicator(*view));
    EXPECT_EQ(loader->fetchesInFlight(), 1u);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(done);
    ASSERT_NE(view->image(), placeholder);
    EXPECT_EQ(view->image()->pixelAt(0, 0), Color::red());
    EXPECT_FALSE(hasIndicator(*view));
    EXPECT_EQ(fake->count(), 1u); // from the disk, not downloaded again

    // Without a view too: completed later, on the main loop.
    core::NotificationCenter::defaultCenter().post(core::kAppDidReceiveMemoryWarning);
    std::shared_ptr<Image> loaded;
    // Without a view the completion is not run at once either; it runs only once the loop has
    // settled.
    loader->loadImage(url, [&](const std::shared_ptr<Image>& image, const std::optional<core::Error>&) { loaded = image; });
    EXPECT_FALSE(loaded);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->pixelAt(0, 0), Color::red());
}

TEST_F(ImageLoaderTest, AViewRetargetedWhileItsPictureIsReadFromDiskNeverShowsIt)
{
    const std::string other = "http://img.test/poster/2.png";
    auto holder = ImageView::create(Rect { 0, 0, 40, 40 });
    loader->setImage(holder, url);
    reply(0, pngBytes(Color::red()));
    // `holder` shows `url` and then `other`, so both end up on disk; after the warning, loadImage
    // brings only `other` back into memory.
    loader->setImage(holder, other);
    reply(1, pngBytes(Color::blue()));
    core::NotificationCenter::defaultCenter().post(core::kAppDidReceiveMemoryWarning);
    bool otherLoaded = false;
    loader->loadImage(other, [&](const std::shared_ptr<Image>& image, const std::optional<core::Error>&) { otherLoaded = image != nullptr; });
    ASSERT_TRUE(settle());
    ASSERT_TRUE(otherLoaded); // in memory again; `url` is on disk only

    auto view = ImageView::create(Rect { 0, 0, 40, 40 });
    int oldCalls = 0;
    // `url` is on disk only, so a disk read starts for this view.
    loader->setImage(view, url, placeholder, true, [&](const std::shared_ptr<Image>&, const std::optional<core::Error>&) { ++oldCalls; });
    // Retargeted before that read ends: `other` comes from memory at once.
    loader->setImage(view, other, placeholder, true); // from memory, at once
    ASSERT_NE(view->image(), placeholder);
    EXPECT_EQ(view->image()->pixelAt(0, 0), Color::blue());
    ASSERT_TRUE(settle());
    // Once the disk read of `url` has ended the view still shows blue, and its first completion
    // never ran.
    EXPECT_EQ(view->image()->pixelAt(0, 0), Color::blue());
    EXPECT_EQ(oldCalls, 0);
    EXPECT_FALSE(hasIndicator(*view));
    EXPECT_EQ(fake->count(), 2u);
}

TEST_F(ImageLoaderTest, APictureIsDecodedAtTheSizeItsViewShows)
{
    struct Case {
        const char* what;
        Size source;
        Rect frame;
        ContentMode mode;
        double scale;
        std::optional<pictures::DecodeTarget> given;
        Size decoded;
    };
    // At scale 2 a 100 x 50 frame needs 200 x 100 pixels. Stretched over it, an 800 x 800 square
    // keeps its whole shape at 200 x 200. Aspect fill cuts the 1000 x 500 picture to the 200 x 200
    // middle it shows. Aspect fit gives 200 x 100. A 40 x 30 source stays 40 x 30 because pictures
    // are never enlarged. With no frame or ContentMode::Center the cases expect 640 x 1280. The
    // caller's 64 x 32 target overrides the frame and gives 64 x 64.
    const std::vector<Case> cases {
        { "fill covers the view", { 800, 800 }, { 0, 0, 100, 50 }, ContentMode::ScaleToFill, 2, {}, { 200, 200 } },
        { "fill, same aspect", { 1000, 500 }, { 0, 0, 100, 50 }, ContentMode::ScaleToFill, 2, {}, { 200, 100 } },
        { "aspect fill keeps the middle it shows", { 1000, 500 }, { 0, 0, 100, 100 }, ContentMode::ScaleAspectFill, 2, {}, { 200, 200 } },
        { "aspect fit fits", { 1000, 500 }, { 0, 0, 100, 100 }, ContentMode::ScaleAspectFit, 2, {}, { 200, 100 } },
        { "at scale 3", { 800, 800 }, { 0, 0, 100, 50 }, ContentMode::ScaleToFill, 3, {}, { 300, 300 } },
        { "never enlarged", { 40, 30 }, { 0, 0, 100, 100 }, ContentMode::ScaleToFill, 2, {}, { 40, 30 } },
        { "not laid out: the screen", { 1000, 2000 }, {}, ContentMode::ScaleToFill, 2, {}, { 640, 1280 } },
        { "own size: the screen", { 1000, 2000 }, { 0, 0, 50, 50 }, ContentMode::Center, 2, {}, { 640, 1280 } },
        { "the caller's size", { 800, 800 }, { 0, 0, 100, 100 }, ContentMode::ScaleToFill, 2,
          pictures::DecodeTarget { 64, 32 }, { 64, 64 } },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useScale(c.scale);
        answerEveryDownload(pngBytes(static_cast<int>(c.source.width), static_cast<int>(c.source.height)));
        auto view = ImageView::create(c.frame);
        view->setContentMode(c.mode);
        // A new address for each case, so no case is served from an earlier case's memory entry.
        loader->setImage(view, "http://img.test/size/" + std::to_string(n++) + ".png", placeholder, false, {}, c.given);
        ASSERT_TRUE(settle());
        ASSERT_NE(view->image(), placeholder);
        EXPECT_EQ(view->image()->pixelSize(), c.decoded);
        // The decode is measured in pixels and its scale is 1, even though the screen's scale is
        // not.
        EXPECT_EQ(view->image()->scale(), 1);
    }
    // Puts the scale back to 2 for the tests that follow.
    useScale(2);
}

TEST_F(ImageLoaderTest, TheMemoryCacheNeverHandsASmallerDecodeToAViewThatNeedsMore)
{
    answerEveryDownload(pngBytes(800, 800));
    auto small = ImageView::create(Rect { 0, 0, 20, 20 });
    loader->setImage(small, url);
    ASSERT_TRUE(settle());
    // 20 points at scale 2: 40 x 40, decoded from the 800 x 800 download.
    EXPECT_EQ(small->image()->pixelSize(), Size(40, 40));

    // Bigger: the placeholder until decoded again from the disk.
    auto big = ImageView::create(Rect { 0, 0, 100, 100 });
    // The 40 x 40 decode in memory does not meet the 200 x 200 this view needs, so the placeholder
    // shows while the picture is decoded again from disk; the request count stays at 1.
    loader->setImage(big, url, placeholder);
    EXPECT_EQ(big->image(), placeholder);
    ASSERT_TRUE(settle());
    EXPECT_EQ(big->image()->pixelSize(), Size(200, 200));
    EXPECT_EQ(fake->count(), 1u);

    // Smaller again: the larger decode, at once.
    auto other = ImageView::create(Rect { 0, 0, 30, 30 });
    loader->setImage(other, url, placeholder);
    // 30 points need 60 x 60 pixels, which the 200 x 200 decode meets, so it is handed over at
    // once.
    EXPECT_EQ(other->image(), big->image());
    EXPECT_EQ(loader->cache().memoryCount(), 1u);
    // The larger decode replaced the smaller one under the same URL: one entry of 200 x 200 x 4 =
    // 160000 bytes.
    EXPECT_EQ(loader->cache().memoryBytes(), 200u * 200 * 4);

    // Two views waiting for one download share one decode large enough for both.
    const std::string second = "http://img.test/poster/2.png";
    auto a = ImageView::create(Rect { 0, 0, 20, 20 });
    auto b = ImageView::create(Rect { 0, 0, 50, 25 });
    loader->setImage(a, second);
    // At scale 2 the two views need 40 x 40 and 100 x 50 pixels; the single decode comes out 100 x
    // 100 and both views hold the same Image.
    loader->setImage(b, second);
    ASSERT_TRUE(settle());
    EXPECT_EQ(fake->count(), 2u);
    ASSERT_TRUE(a->image());
    EXPECT_EQ(a->image(), b->image());
    EXPECT_EQ(a->image()->pixelSize(), Size(100, 100));

    // A picture smaller than asked for is all there is: it serves any size.
    const std::string tiny = "http://img.test/poster/3.png";
    // A 4 x 4 green picture, smaller than any view below asks for.
    answerEveryDownload(pngBytes(Color::green()));
    auto first = ImageView::create(Rect { 0, 0, 10, 10 });
    loader->setImage(first, tiny);
    ASSERT_TRUE(settle());
    auto huge = ImageView::create(Rect { 0, 0, 300, 300 });
    loader->setImage(huge, tiny, placeholder);
    EXPECT_EQ(huge->image(), first->image());
    // Decoded smaller than asked, the picture is whole, so it meets the 600 x 600 a 300-point view
    // needs and is handed over from memory.
    EXPECT_EQ(huge->image()->pixelSize(), Size(4, 4));
}

TEST_F(ImageLoaderTest, APictureThatTricklesInGivesUpSixtySecondsAfterItWasAskedFor)
{
    test::LogCapture log(core::LogLevel::Warn);
    auto view = ImageView::create(Rect { 0, 0, 40, 40 });
    std::optional<core::Error> seen;
    loader->setImage(view, url, placeholder, true,
                     [&](const std::shared_ptr<Image>&, const std::optional<core::Error>& error) { seen = error; });
    ASSERT_EQ(fake->count(), 1u);
    // Each request carries the idle limit kIdleTimeout and an overall limit of 60 s.
    EXPECT_EQ(fake->request(0).timeout, ImageLoader::kIdleTimeout);
    EXPECT_EQ(fake->request(0).overallTimeout, 60);

    // A byte every 25 s: the idle limit never runs out.
    for (int i = 0; i < 2; ++i) {
        advance(25);
        fake->activity(0);
    }
    // 25 + 25 + 9.5 = 59.5 s since the ask, with activity at 25 s and 50 s, so the request is
    // still pending.
    advance(9.5);
    EXPECT_FALSE(seen);
    EXPECT_TRUE(fake->isPending(0));
    // The last 0.5 s reaches 60 s: the overall limit ends the fetch with kErrorTimedOut even
    // though bytes kept coming.
    advance(0.5);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->code, core::kErrorTimedOut);
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_FALSE(hasIndicator(*view));
    EXPECT_EQ(loader->fetchesInFlight(), 0u);
    EXPECT_TRUE(log.contains("image " + url + " not loaded: timed out: still loading after 60 s")) << log.text();
}

TEST_F(ImageLoaderTest, ASharedLoaderLetGoOfForgetsItsViewsFetchesAndPictures)
{
    // As a screen test starts: the shared loader is let go of, and a fresh
    // one is made on next use (here on the test's transport).
    net::HttpClient::setSharedInstance(client);
    // Cleared first, so the sharedInstance() below builds a fresh loader, which fetches through
    // the shared client set just before.
    ImageLoader::setSharedInstance(nullptr);
    auto done = ImageView::create(Rect { 0, 0, 40, 40 });
    ImageLoader::sharedInstance()->setImage(done, "http://img.test/kept.png");
    reply(0, pngBytes(Color::red()), 200, ImageLoader::sharedInstance().get());
    EXPECT_EQ(ImageLoader::sharedInstance()->cache().memoryCount(), 1u);

    auto view = ImageView::create(Rect { 0, 0, 40, 40 });
    int calls = 0;
    ImageLoader::sharedInstance()->setImage(view, url, placeholder, true,
        [&](const std::shared_ptr<Image>&, const std::optional<core::Error>&) { ++calls; });
    ASSERT_EQ(fake->count(), 2u);
    // Letting go of the shared loader aborts request 1 once pending tasks run; the next
    // sharedInstance() is another fresh loader with nothing in flight and nothing in memory.
    ImageLoader::setSharedInstance(nullptr);
    core::MainLoop::main().runPending();
    EXPECT_TRUE(fake->isAborted(1));
    EXPECT_EQ(ImageLoader::sharedInstance()->fetchesInFlight(), 0u);
    EXPECT_EQ(ImageLoader::sharedInstance()->cache().memoryCount(), 0u);
    // The indicator the dropped loader put on `view` is gone.
    EXPECT_FALSE(hasIndicator(*view));
    EXPECT_EQ(calls, 0);

    // The same address asked again goes out again, instead of joining the
    // download that was dropped.
    auto again = ImageView::create(Rect { 0, 0, 40, 40 });
    // The fresh loader knows nothing of the aborted fetch, so it sends a third request.
    ImageLoader::sharedInstance()->setImage(again, url);
    ASSERT_EQ(fake->count(), 3u);
    reply(2, pngBytes(Color::blue()), 200, ImageLoader::sharedInstance().get());
    EXPECT_EQ(again->image()->pixelAt(0, 0), Color::blue());
    EXPECT_EQ(calls, 0);
}

TEST_F(ImageLoaderTest, ADownloadGoesToTheDiskAsItArrivesAndIsKeptOnlyOnceItDecodes)
{
    const std::string folder = loader->cache().folder();
    // The files in the cache's folder and their sizes.
    auto files = [&] {
        std::map<std::string, std::uintmax_t> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            found[entry.path().filename().string()] = entry.file_size();
        return found;
    };
    const std::string picture = pngBytes(Color::red());
    auto view = ImageView::create(Rect { 0, 0, 40, 40 });
    loader->setImage(view, url, placeholder);
    // receive delivers the first 20 bytes without ending the response.
    ASSERT_TRUE(fake->receive(0, std::string_view(picture).substr(0, 20)));
    const auto arriving = files();
    ASSERT_EQ(arriving.size(), 1u);
    // Bytes still arriving are written to a file whose name starts with '.', 20 bytes long so far.
    EXPECT_EQ(arriving.begin()->first.front(), '.'); // not a stored picture yet
    EXPECT_EQ(arriving.begin()->second, 20u);
    reply(0, picture.substr(20));
    ASSERT_NE(view->image(), placeholder);
    EXPECT_EQ(view->image()->pixelAt(0, 0), Color::red());
    const std::map<std::string, std::uintmax_t> kept { { pictures::ImageCache::fileNameForURL(url), picture.size() } };
    // Once the picture decodes only its file under fileNameForURL is left, at its full size; the
    // arriving file is gone.
    EXPECT_EQ(files(), kept);

    // What does not end in a picture leaves nothing behind.
    struct Case {
        const char* what;
        int status;
        std::string body;
        bool stalls;
    };
    const std::vector<Case> cases {
        { "not a picture", 200, "<html>not a picture</html>", false },
        { "an error page", 404, "<html>gone</html>", false },
        { "stalled half way", 200, picture.substr(0, 20), true },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto other = ImageView::create(Rect { 0, 0, 40, 40 });
        loader->setImage(other, "http://img.test/failing/" + std::to_string(n++) + ".png", placeholder);
        // The index of the request just made for this case.
        const std::size_t index = fake->count() - 1;
        if (c.stalls) {
            ASSERT_TRUE(fake->receive(index, c.body));
            // With no activity for kIdleTimeout the stalled fetch times out, and settle() waits
            // for its handling.
            advance(ImageLoader::kIdleTimeout);
            ASSERT_TRUE(settle());
        } else {
            reply(index, c.body, c.status);
        }
        EXPECT_EQ(other->image(), placeholder);
        // None of these cases leaves a file beside the one kept picture.
        EXPECT_EQ(files(), kept);
    }

    // Nor does one dropped half way by a loader let go of.
    auto dropped = ImageView::create(Rect { 0, 0, 40, 40 });
    loader->setImage(dropped, "http://img.test/dropped.png", placeholder);
    ASSERT_TRUE(fake->receive(fake->count() - 1, picture.substr(0, 20)));
    // The kept picture and the dropped fetch's partial file.
    EXPECT_EQ(files().size(), 2u);
    loader.reset();
    core::MainLoop::main().runPending();
    // Letting the loader go removes the partial file once pending tasks run.
    EXPECT_EQ(files(), kept);
}

TEST_F(ImageLoaderTest, TheDiskKeepsItsBudgetTheLeastRecentlyUsedPictureGoingFirst)
{
    // Pictures of 400 KB (a small JPEG and its padding) on a disk of 1 MB: room for two.
    std::string padded = test::encodeJpeg({ 16, 16, 3, test::cornerSamples(16, 16, 0xff0000, 0x0000ff) });
    // 400 x 1024 = 409600 bytes each; the 1 MB budget of 1048576 bytes holds two (819200) but not
    // three (1228800).
    padded.resize(400 * 1024);
    test::ScopedEnv budget("SKARVO_IMAGE_DISK_CACHE_MB", "1");
    core::Config::reload();
    // A folder of its own, read with the 1 MB budget just set.
    auto small = ImageLoader::create(client, std::make_shared<pictures::ImageCache>(home() + "/small-disk"));
    answerEveryDownload(padded);
    auto show = [&](const std::string& address) {
        auto view = ImageView::create(Rect { 0, 0, 40, 40 });
        small->setImage(view, address, placeholder);
        EXPECT_TRUE(core::MainLoop::main().runUntil([&] { return small->fetchesInFlight() == 0; }, 60));
        EXPECT_NE(view->image(), placeholder) << address;
    };
    auto onDisk = [&](const std::vector<std::string>& addresses) {
        std::vector<std::string> found;
        for (const auto& address : addresses)
            if (std::filesystem::exists(small->cache().pathForURL(address)))
                found.push_back(address);
        return found;
    };
    const std::string a = "http://img.test/a.jpg", b = "http://img.test/b.jpg", c = "http://img.test/c.jpg";
    show(a);
    show(b);
    core::NotificationCenter::defaultCenter().post(core::kAppDidReceiveMemoryWarning);
    // Reading `a` back from disk makes it the most recently used, so storing `c` lets `b` go.
    show(a); // read back from the disk: now the most recently used
    show(c);
    EXPECT_EQ(onDisk({ a, b, c }), (std::vector<std::string> { a, c }));
    // Three downloads: the second showing of `a` came from the disk.
    EXPECT_EQ(fake->count(), 3u);

    // A picture larger than the whole budget shows, but is not kept, and nothing goes for it.
    const std::string large = "http://img.test/large.jpg";
    // 1536 KB is more than the whole 1 MB budget.
    padded.resize(1536 * 1024);
    answerEveryDownload(padded);
    show(large);
    EXPECT_EQ(onDisk({ a, b, c, large }), (std::vector<std::string> { a, c }));
}

TEST_F(ImageLoaderTest, PicturesLongToDecodeHoldNoOrdinaryOneBehindThem)
{
    // Two workers, five pictures whose decodes take as long as the test
    // wants, and an ordinary one asked for after them.
    auto two = ImageLoader::create(client, std::make_shared<pictures::ImageCache>(home() + "/slow"), 2);
    // Runs before each decode on a worker; the addresses containing "slow" block on the gate until
    // the test opens it.
    two->setBeforeDecode([gate = held](const std::string& address) {
        if (address.find("slow") != std::string::npos)
            gate->pass();
    });
    std::vector<std::shared_ptr<ImageView>> slow;
    for (int i = 0; i < 5; ++i) {
        slow.push_back(ImageView::create(Rect { 0, 0, 40, 40 }));
        two->setImage(slow.back(), "http://img.test/slow/" + std::to_string(i) + ".png", placeholder);
    }
    auto ordinary = ImageView::create(Rect { 0, 0, 40, 40 });
    two->setImage(ordinary, url, placeholder);
    ASSERT_EQ(fake->count(), 6u);
    // All six answers are queued at once; their decodes then compete for the two workers.
    for (std::size_t i = 0; i < 6; ++i)
        fake->respond(i, 200, "image/png", pngBytes(Color::red()));
    auto& loop = core::MainLoop::main();
    // Two slow decodes block in pass(), taking both workers.
    ASSERT_TRUE(loop.runUntil([&] { return held->entered() == 2; }, 60));
    loop.runPending(); // every reply handled: four decodes wait for a worker
    EXPECT_EQ(ordinary->image(), placeholder);

    // Once the decodes under way have been slow for a while, others start beside them.
    advance(pictures::DecodeWorkers::kSlowSeconds);
    ASSERT_TRUE(loop.runUntil([&] { return held->entered() == 4; }, 60));
    // The next two are slow as well, so the fifth slow decode and the ordinary one start.
    advance(pictures::DecodeWorkers::kSlowSeconds);
    ASSERT_TRUE(loop.runUntil([&] { return ordinary->image() != placeholder; }, 60));
    EXPECT_EQ(ordinary->image()->pixelAt(0, 0), Color::red());
    EXPECT_EQ(held->entered(), 5);
    // The five blocked decodes still count as fetches in flight.
    EXPECT_EQ(two->fetchesInFlight(), 5u);

    // A loader let go of while they decode calls none back, and leaves none of their downloads.
    two.reset();
    // Letting the loader go while its decodes are blocked leaves only the ordinary picture's file;
    // the slow pictures' downloads are gone.
    EXPECT_EQ(filesIn(home() + "/slow"), 1u); // the ordinary picture, kept
    // Opening the gate lets the held decodes end; none of them reaches its view.
    held->open();
    loop.runPending();
    for (const auto& view : slow)
        EXPECT_EQ(view->image(), placeholder);
}

// A run that ends mid-download: nothing more runs on the main loop, and the
// transport may never let go of what it was writing into.
TEST_F(ImageLoaderTest, DownloadsUnderWayLeaveNoFileWhenTheirLoaderOrCacheGoes)
{
    const std::string folder = loader->cache().folder();
    auto view = ImageView::create(Rect { 0, 0, 40, 40 });
    loader->setImage(view, url, placeholder);
    // The first 20 bytes sit in one file while the download is under way.
    ASSERT_TRUE(fake->receive(0, pngBytes(Color::red()).substr(0, 20)));
    EXPECT_EQ(filesIn(folder), 1u);
    loader.reset();
    // The file goes as soon as the loader does, without running the main loop.
    EXPECT_EQ(filesIn(folder), 0u);

    auto cache = std::make_shared<pictures::ImageCache>(home() + "/other");
    // A download made straight from a cache, with no loader.
    auto download = cache->newDownload();
    ASSERT_TRUE(download->append("bytes"));
    EXPECT_EQ(filesIn(home() + "/other"), 1u);
    cache.reset();
    EXPECT_EQ(filesIn(home() + "/other"), 0u);
    // Once its cache is gone the file is removed and further appends fail.
    EXPECT_FALSE(download->append("more"));
}

TEST_F(ImageLoaderTest, APictureShowsFromMemoryWhenTheDiskCannotKeepIt)
{
    // A plain file where a folder is wanted, so a folder inside it cannot be made.
    ASSERT_TRUE(core::Paths::writeFileAtomically(home() + "/a-file", "not a folder"));
    struct Case {
        const char* what;
        std::string folder;
        bool full;
        const char* logged;
    };
    const std::vector<Case> cases {
        { "a folder that cannot be made", home() + "/a-file/images", false, "held in memory while they load" },
        { "a disk that is full", home() + "/full", true, "No space left on device; the picture is held in memory" },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::LogCapture log(core::LogLevel::Warn);
        auto cache = std::make_shared<pictures::ImageCache>(c.folder);
        if (c.full)
            cache->setWriteHook([](std::size_t) { return false; });
        auto diskless = ImageLoader::create(client, cache);
        const std::string address = "http://img.test/memory/" + std::to_string(n++) + ".png";
        auto view = ImageView::create(Rect { 0, 0, 40, 40 });
        diskless->setImage(view, address, placeholder);
        // fake->count() - 1 is the newest request, and reply() waits on `diskless`.
        reply(fake->count() - 1, pngBytes(Color::blue()), 200, diskless.get());
        ASSERT_NE(view->image(), placeholder);
        EXPECT_EQ(view->image()->pixelAt(0, 0), Color::blue());
        EXPECT_FALSE(cache->hasBytes(address));
        EXPECT_EQ(filesIn(c.folder), 0u);
        // Nothing on disk, and once the picture is shown no download bytes are still held in
        // memory.
        EXPECT_EQ(pictures::ImageDownload::bytesInMemory(), 0u);
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
    }

    // What downloads hold in memory at once stays within one picture's cap.
    auto cache = std::make_shared<pictures::ImageCache>(home() + "/a-file/images");
    auto first = cache->newDownload();
    auto second = cache->newDownload();
    ASSERT_TRUE(first->inMemory());
    ASSERT_TRUE(first->append(std::string(ImageLoader::kMaxPictureBytes - 10, 'x')));
    // 10 bytes below the cap are held already, so 20 more in another download would pass it: the
    // cap covers all downloads together.
    EXPECT_FALSE(second->append(std::string(20, 'y')));
    EXPECT_NE(second->failure().find("would pass 64 MB"), std::string::npos) << second->failure();
    first.reset();
    // Dropping the first download returns its bytes, so a new download can append again.
    EXPECT_EQ(pictures::ImageDownload::bytesInMemory(), 0u);
    EXPECT_TRUE(cache->newDownload()->append(std::string(20, 'y')));
}

TEST_F(ImageLoaderTest, AFullDiskMakesRoomByLettingTheLeastRecentlyUsedPicturesGo)
{
    // Pictures of 400 KB on a disk with room for 1 MB, within a budget of 1 MB.
    std::string padded = test::encodeJpeg({ 16, 16, 3, test::cornerSamples(16, 16, 0xff0000, 0x0000ff) });
    padded.resize(400 * 1024);
    test::ScopedEnv budget("SKARVO_IMAGE_DISK_CACHE_MB", "1");
    core::Config::reload();
    const std::string folder = home() + "/full-disk";
    auto cache = std::make_shared<pictures::ImageCache>(folder);
    // The hook stands for a disk of 1 MB: a write goes through only while the folder's files plus
    // the new bytes fit within 1048576 bytes.
    cache->setWriteHook([folder](std::size_t bytes) {
        std::uintmax_t used = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            used += entry.file_size();
        return used + bytes <= 1024 * 1024;
    });
    auto small = ImageLoader::create(client, cache);
    answerEveryDownload(padded);
    auto show = [&](const std::string& address) {
        auto view = ImageView::create(Rect { 0, 0, 40, 40 });
        small->setImage(view, address, placeholder);
        EXPECT_TRUE(core::MainLoop::main().runUntil([&] { return small->fetchesInFlight() == 0; }, 60));
        EXPECT_NE(view->image(), placeholder) << address;
    };
    const std::string a = "http://img.test/a.jpg", b = "http://img.test/b.jpg", c = "http://img.test/c.jpg";
    show(a);
    show(b);
    test::LogCapture log(core::LogLevel::Warn);
    // `a` and `b` use 819200 bytes, so 409600 more for `c` do not fit.
    show(c); // the disk fills half way: the oldest picture goes and c is written on
    EXPECT_FALSE(cache->hasBytes(a));
    EXPECT_TRUE(cache->hasBytes(b));
    EXPECT_TRUE(cache->hasBytes(c));
    EXPECT_EQ(filesIn(folder), 2u);
    EXPECT_TRUE(log.contains("the disk is full: 1 files let go")) << log.text();
    // Making room was enough: the picture did not fall back to memory.
    EXPECT_FALSE(log.contains("held in memory")) << log.text();
}

} // namespace
