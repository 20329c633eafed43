// The photo upload queue on its own: copying and queuing photos, the queue
// of each box in memory and in the store, the scan that starts one upload at
// a time, and what each outcome leaves in the queue, the store and on disk.
// Uploads go over real HTTP to a loopback server; time is the manual clock,
// and the test scans as the manager's tick does once logged in.

#include "manager/LMQUploadQueue.h"

#include "support/ApiFixture.h"
#include "support/HeapPeak.h"
#include "support/LogCapture.h"
#include "support/PhotoUploadServer.h"
#include "support/RawDb.h"

#include "additions/NSDataCRC.h"
#include "manager/LMQDBManager.h"
#include "manager/LMQUploadTask.h"
#include "model/LMQPhotoItemModel.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/CurlTransport.h"
#include "platform/services/photos/PhotoAlbum.h"
#include "platform/services/photos/PhotoAsset.h"
#include "platform/services/photos/PhotoLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

using test::photoAssetURL;
using test::photoBytes;

namespace {

const char* kQueueBox = "86001001";
// How often the manager's tick scans.
constexpr double kScanStep = 0.5;

using Photos = std::vector<std::shared_ptr<LMQPhotoItemModel>>;

} // namespace

class LMQUploadQueueTest : public test::ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        net::HttpClient::setSharedInstance(std::make_shared<net::HttpClient>(std::make_shared<net::CurlTransport>()));
        setHosts(upload.baseUrl(), upload.baseUrl());
        core::NotificationCenter::defaultCenter().addObserver(this, LMQUploadTask::kUploaderDataNotification,
            [this](const core::Notification&) { ++uploaded; });
    }

    void TearDown() override
    {
        core::NotificationCenter::defaultCenter().removeObserver(this);
        queue.reset();
        ApiFixture::TearDown();
    }

    // A queue as the manager makes it at start-up; what it hands to the
    // album list is kept in `album`.
    void startQueue()
    {
        queue = LMQUploadQueue::create(
            { .alreadyOnServer = [this](const std::shared_ptr<LMQPhotoItemModel>& item) { album.push_back(item); } });
    }

    // Lets `seconds` pass, then scans as a tick of the manager does and
    // runs what the main loop has.
    void scan(double seconds = kScanStep)
    {
        advance(seconds);
        queue->startNextUpload();
        core::MainLoop::main().runPending();
    }

    std::shared_ptr<LMQPhotoItemModel> queuePhoto(int n, const std::string& bytes)
    {
        auto item = LMQPhotoItemModel::create();
        item->setIsLocal(true);
        item->setLocalPath(photoAssetURL(n));
        item->setLength(static_cast<std::int64_t>(bytes.size()));
        EXPECT_EQ(queue->writePhotoBytes(photoAssetURL(n), "IMG_" + std::to_string(n) + ".JPG", bytes, item),
            LMQPhotoWriteResult::Queued);
        return item;
    }

    // Runs the main loop until the running upload has reported.
    bool waitForReport()
    {
        return core::MainLoop::main().runUntil([&] { return queue->uploadF() != 1; });
    }

    std::string copyOf(const LMQPhotoItemModel& item) const { return queue->fileRootPath() + item.path(); }
    std::string rowState(const LMQPhotoItemModel& item)
    {
        test::RawDb db(dbPath());
        return db.value("select state from lmq_photo where localPath='" + item.localPath() + "'");
    }

    test::PhotoUploadServer upload;
    std::shared_ptr<LMQUploadQueue> queue;
    Photos album;
    int uploaded { 0 };
};

TEST_F(LMQUploadQueueTest, WritePhotoCopiesTheBytesAndQueuesTheItem)
{
    core::UserDefaults::standard().setInteger("lmq_photo_index", 7);
    startQueue();
    queue->setStbid(kQueueBox);
    EXPECT_EQ(queue->photoIndex(), 7);

    const std::string first = photoBytes('a', 5000);
    auto a = queuePhoto(1, first);
    auto b = queuePhoto(2, photoBytes('b', 10));
    EXPECT_EQ(a->path(), "lmq/lmq_photo/7.jpg");
    EXPECT_EQ(b->path(), "lmq/lmq_photo/8.jpg");
    EXPECT_EQ(core::UserDefaults::standard().integerForKey("lmq_photo_index"), 9);
    EXPECT_EQ(core::Paths::readFile(copyOf(*a)), first);
    EXPECT_EQ(a->crc(), crc32(first));
    EXPECT_EQ(a->fileName(), "IMG_1.JPG");
    EXPECT_EQ(a->ext(), "jpg");
    EXPECT_EQ(a->state(), LMQPhotoStateWaiting);

    auto photos = queue->getTPhotoArray();
    ASSERT_EQ(photos.size(), 2u);
    EXPECT_EQ(photos[0], a);
    EXPECT_EQ(photos[1], b);
    EXPECT_TRUE(LMQDBManager::existLocalPhoto(photoAssetURL(1), kQueueBox));
    EXPECT_EQ(rowState(*a), "0");
}

// A photo is copied as its file is when it is picked, and only from a
// regular file inside the library: what was put in its place since the
// library listed it is looked at before it is read. A pipe (no writer ever
// comes) or a link out of the library is refused at once with a log line; a
// photo of another size is copied whole as it is now, the log naming both sizes.
TEST_F(LMQUploadQueueTest, LibraryPhotosAreCopiedAsTheyAreNowOnlyFromARegularFileInsideTheLibrary)
{
    startQueue();
    queue->setStbid(kQueueBox);
    const std::string folder = home() + "/photos";
    const std::string outside = home() + "/private.jpg";
    ASSERT_TRUE(core::Paths::createDirectory(folder + "/Trip", true));
    const std::string jpeg = "\xFF\xD8\xFF\xE0";
    const std::string listed = jpeg + " listed photo";
    const std::string shrunk = jpeg + " short";
    const std::string grown = listed + " and more since";
    const std::string near = jpeg + " another photo of the library";
    ASSERT_TRUE(core::Paths::writeFileAtomically(outside, jpeg + " not in the library"));
    ASSERT_TRUE(core::Paths::writeFileAtomically(folder + "/Trip/near.jpg", near));
    auto sizes = [&](const std::string& now) {
        return "has " + std::to_string(now.size()) + " bytes now, not the " + std::to_string(listed.size()) + " listed";
    };

    struct Case {
        const char* what;
        // What is in the photo's place when it is picked (nothing: it is gone).
        std::function<void(const std::string& path)> replace;
        LMQPhotoWriteResult result;
        std::optional<std::string> copied;
        std::string logged;
    };
    auto write = [](const std::string& bytes) {
        return [bytes](const std::string& path) { ASSERT_TRUE(core::Paths::writeFileAtomically(path, bytes)); };
    };
    const Case cases[] = {
        { "the photo as listed", write(listed), LMQPhotoWriteResult::Queued, listed, "" },
        { "shrunk since", write(shrunk), LMQPhotoWriteResult::Queued, shrunk, sizes(shrunk) },
        { "grown since", write(grown), LMQPhotoWriteResult::Queued, grown, sizes(grown) },
        { "gone", [](const std::string&) {}, LMQPhotoWriteResult::Unreadable, std::nullopt, "No such file" },
        { "a link out of the library", [&](const std::string& path) { std::filesystem::create_symlink(outside, path); },
            LMQPhotoWriteResult::Unreadable, std::nullopt, "leads out of " + folder },
        { "a link to another photo of the library",
            [&](const std::string& path) { std::filesystem::create_symlink(folder + "/Trip/near.jpg", path); },
            LMQPhotoWriteResult::Queued, near, sizes(near) },
        { "a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
            LMQPhotoWriteResult::Unreadable, std::nullopt, "is not a regular file" },
    };
    std::size_t queued = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "/photo.jpg";
        ASSERT_TRUE(core::Paths::writeFileAtomically(path, listed));
        auto photo = services::PhotoLibrary::create(folder)->savedPhotos()->photoAt(0);
        ASSERT_TRUE(photo);
        ASSERT_EQ(photo->size(), static_cast<std::int64_t>(listed.size()));
        std::filesystem::remove(path);
        c.replace(path);

        auto item = LMQPhotoItemModel::create();
        item->setLocalPath(photo->url());
        item->setLength(photo->size());
        const auto index = queue->photoIndex();
        test::LogCapture log;
        EXPECT_EQ(queue->writePhoto(*photo, item), c.result);
        if (!c.logged.empty())
            EXPECT_TRUE(log.contains(c.logged)) << log.text();
        if (c.copied) {
            ++queued;
            EXPECT_EQ(core::Paths::readFile(copyOf(*item)), c.copied);
            EXPECT_EQ(item->length(), static_cast<std::int64_t>(c.copied->size()));
            EXPECT_EQ(item->crc(), crc32(*c.copied));
            EXPECT_EQ(item->fileName(), "photo.jpg");
            EXPECT_EQ(item->ext(), "jpg");
            EXPECT_TRUE(LMQDBManager::existLocalPhoto(photo->url(), kQueueBox));
            LMQDBManager::delPhoto(*item, kQueueBox); // the next case queues the same photo
        } else {
            EXPECT_TRUE(log.contains("photo " + photo->url() + " not queued")) << log.text();
            EXPECT_EQ(queue->photoIndex(), index) << "no copy number taken";
            EXPECT_FALSE(LMQDBManager::existLocalPhoto(photo->url(), kQueueBox));
        }
        std::filesystem::remove(path);
    }
    EXPECT_EQ(queue->getTPhotoArray().size(), queued);
}

// A photo above the size a photo may have is refused from its size, never
// read, also when it grew past it after the library listed it; one below it
// is copied a piece at a time, never held whole.
TEST_F(LMQUploadQueueTest, PhotosAboveTheLimitAreRefusedUnreadAndOthersCopiedInPieces)
{
    startQueue();
    queue->setStbid(kQueueBox);
    const std::string folder = home() + "/photos";
    ASSERT_TRUE(core::Paths::createDirectory(folder, true));
    const std::string path = folder + "/large.jpg";
    // Sparse files: a JPEG's first bytes, then mostly holes, a mark at the end.
    auto sparse = [&](std::uint64_t size) {
        ASSERT_TRUE(core::Paths::writeFileAtomically(path, "\xFF\xD8\xFF\xE0 large photo"));
        std::filesystem::resize_file(path, size - 4);
        std::ofstream(path, std::ios::binary | std::ios::app) << "end!";
    };
    auto pick = [&](const std::shared_ptr<services::PhotoAsset>& photo, std::shared_ptr<LMQPhotoItemModel>& item) {
        item = LMQPhotoItemModel::create();
        item->setLocalPath(photo->url());
        item->setLength(photo->size());
        return queue->writePhoto(*photo, item);
    };
    const std::uint64_t limit = kLMQMaxPhotoBytes;
    std::shared_ptr<LMQPhotoItemModel> item;

    // Too large when listed, and grown too large since.
    for (const bool grown : { false, true }) {
        SCOPED_TRACE(grown ? "grown past the limit" : "too large when listed");
        sparse(grown ? 4096 : limit + 1);
        auto photo = services::PhotoLibrary::create(folder)->savedPhotos()->photoAt(0);
        ASSERT_TRUE(photo);
        if (grown)
            sparse(limit + 1);
        test::LogCapture log;
        EXPECT_EQ(pick(photo, item), LMQPhotoWriteResult::TooLarge);
        EXPECT_TRUE(log.contains("photo " + photo->url() + " not queued: " + std::to_string(limit + 1)
            + " bytes, more than the " + std::to_string(limit) + " a photo may have")) << log.text();
        EXPECT_EQ(queue->photoIndex(), 0);
        EXPECT_TRUE(queue->getTPhotoArray().empty());
    }
    EXPECT_FALSE(core::Paths::fileExists(queue->fileRootPath() + "lmq/lmq_photo/0.jpg"));

    // At the limit it is taken; a smaller one shows the copy holds a piece at a time.
    constexpr std::uint64_t kCopied = 24u << 20;
    sparse(kCopied);
    auto photo = services::PhotoLibrary::create(folder)->savedPhotos()->photoAt(0);
    ASSERT_TRUE(photo);
    std::size_t largest = 0;
    {
        test::HeapPeak watch;
        ASSERT_EQ(pick(photo, item), LMQPhotoWriteResult::Queued);
        largest = watch.largestBlock();
    }
    EXPECT_LE(largest, 2 * LMQUploadQueue::kCopyPieceBytes) << "the copy held more than a piece of the photo at once";
    const auto original = core::Paths::readFile(path);
    ASSERT_TRUE(original);
    EXPECT_EQ(item->length(), static_cast<std::int64_t>(kCopied));
    EXPECT_EQ(item->crc(), crc32(*original));
    EXPECT_EQ(core::Paths::readFile(copyOf(*item)), original);
}

TEST_F(LMQUploadQueueTest, ExtensionComesFromTheLibraryUrl)
{
    startQueue();
    queue->setStbid(kQueueBox);
    struct Case {
        std::string url;
        std::string ext;
    };
    const Case cases[] = {
        { "assets-library://asset/asset.JPG?id=1&ext=JPG", "jpg" },
        { "assets-library://asset/asset.PNG?id=2&ext=PNG&size=3", "png" },
        { "assets-library://asset/asset?id=3", "assets-library://asset/asset?id=3" },
        { "ASSETS://X?EXT=", "" },
    };
    for (const Case& c : cases) {
        auto item = LMQPhotoItemModel::create();
        item->setLocalPath(c.url);
        ASSERT_EQ(queue->writePhotoBytes(c.url, "x", std::string("bytes"), item), LMQPhotoWriteResult::Queued);
        EXPECT_EQ(item->ext(), c.ext) << c.url;
        EXPECT_EQ(item->path().substr(item->path().size() - 4), ".jpg"); // always, whatever the type
    }
}

TEST_F(LMQUploadQueueTest, PhotosThatCannotBeReadOrCopiedAreNotQueued)
{
    startQueue();
    queue->setStbid(kQueueBox);

    auto unreadable = LMQPhotoItemModel::create();
    unreadable->setLocalPath(photoAssetURL(1));
    EXPECT_EQ(queue->writePhotoBytes(photoAssetURL(1), "IMG_1.JPG", std::nullopt, unreadable),
        LMQPhotoWriteResult::Unreadable);
    EXPECT_EQ(queue->photoIndex(), 0);

    // The copy folder replaced by a file: the copy cannot be written.
    const std::string folder = queue->fileRootPath() + "lmq/lmq_photo";
    ASSERT_TRUE(core::Paths::removeItem(folder));
    ASSERT_TRUE(core::Paths::writeFileAtomically(folder, "not a folder"));
    auto uncopied = LMQPhotoItemModel::create();
    uncopied->setLocalPath(photoAssetURL(2));
    EXPECT_EQ(queue->writePhotoBytes(photoAssetURL(2), "IMG_2.JPG", std::string("bytes"), uncopied),
        LMQPhotoWriteResult::NotCopied);

    EXPECT_TRUE(queue->getTPhotoArray().empty());
    EXPECT_FALSE(LMQDBManager::existLocalPhoto(photoAssetURL(1), kQueueBox));
    EXPECT_FALSE(LMQDBManager::existLocalPhoto(photoAssetURL(2), kQueueBox));
}

TEST_F(LMQUploadQueueTest, QueuedLengthIsTheSizeOfTheCopyAndCopiesAreNeverOverwritten)
{
    startQueue();
    queue->setStbid(kQueueBox);
    // A copy left by an earlier run whose saved index was lost.
    const std::string leftOver = queue->fileRootPath() + "lmq/lmq_photo/0.jpg";
    ASSERT_TRUE(core::Paths::writeFileAtomically(leftOver, "earlier photo"));

    auto item = LMQPhotoItemModel::create();
    item->setLocalPath(photoAssetURL(1));
    item->setLength(999); // what the library announced
    ASSERT_EQ(queue->writePhotoBytes(photoAssetURL(1), "IMG_1.JPG", std::string(10, 'x'), item),
        LMQPhotoWriteResult::Queued);
    EXPECT_EQ(item->length(), 10);
    EXPECT_EQ(item->path(), "lmq/lmq_photo/1.jpg");
    EXPECT_EQ(core::Paths::readFile(leftOver), "earlier photo");
    EXPECT_EQ(queue->photoIndex(), 2);
}

// While the server holds the first photo's answer, the second is untouched:
// each queued item keeps its own state and byte count.
TEST_F(LMQUploadQueueTest, APhotoWhoseAnswerIsHeldLeavesTheNextOneWaiting)
{
    upload.holdUploads = true;
    startQueue();
    queue->setStbid(kQueueBox);
    auto a = queuePhoto(1, photoBytes('a', 3000));
    auto b = queuePhoto(2, photoBytes('b', 2000));
    scan();
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return upload.server.heldCount() == 1; }));
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return a->curLen() == a->length(); }));
    for (int i = 0; i < 12; ++i)
        scan();
    EXPECT_EQ(a->state(), LMQPhotoStateUploading);
    EXPECT_EQ(b->state(), LMQPhotoStateWaiting);
    EXPECT_EQ(b->curLen(), 0);
    EXPECT_EQ(queue->getTPhotoArray(), (Photos { a, b }));
    EXPECT_EQ(upload.checks().size(), 1u);

    // The answer comes: the first is done and the second starts.
    upload.holdUploads = false;
    upload.server.releaseHeld();
    ASSERT_TRUE(waitForReport());
    EXPECT_EQ(a->state(), LMQPhotoStateDone);
    scan();
    EXPECT_EQ(b->state(), LMQPhotoStateUploading);
    ASSERT_TRUE(waitForReport());
    EXPECT_EQ(b->state(), LMQPhotoStateDone);
}

TEST_F(LMQUploadQueueTest, RefusedAndFailedUploadsStayUntilRetried)
{
    startQueue();
    queue->setStbid(kQueueBox);
    auto a = queuePhoto(1, photoBytes('a', 1000));
    auto b = queuePhoto(2, photoBytes('b', 1000));

    upload.refuseChecks = true;
    scan();
    ASSERT_TRUE(waitForReport());
    EXPECT_EQ(queue->uploadF(), 3);
    EXPECT_EQ(a->state(), LMQPhotoStateRejected);
    EXPECT_EQ(rowState(*a), "3");

    // Nothing listens on port 1: no reply at all.
    setHosts(upload.baseUrl(), "http://127.0.0.1:1/");
    scan();
    ASSERT_TRUE(waitForReport());
    EXPECT_EQ(queue->uploadF(), 4);
    EXPECT_EQ(b->state(), LMQPhotoStateFailed);
    EXPECT_EQ(rowState(*b), "4");
    EXPECT_EQ(uploaded, 0);
    EXPECT_EQ(queue->getTPhotoArray().size(), 2u);
    EXPECT_TRUE(core::Paths::fileExists(copyOf(*a)));
    EXPECT_TRUE(core::Paths::fileExists(copyOf(*b)));

    // Not retried on their own.
    scan(30);
    EXPECT_EQ(a->state(), LMQPhotoStateRejected);
    EXPECT_EQ(b->state(), LMQPhotoStateFailed);

    upload.refuseChecks = false;
    setHosts(upload.baseUrl(), upload.baseUrl());
    queue->retryTPhoto();
    EXPECT_EQ(a->state(), LMQPhotoStateWaiting);
    EXPECT_EQ(b->state(), LMQPhotoStateWaiting);
    EXPECT_EQ(rowState(*a), "0");
    EXPECT_EQ(rowState(*b), "0");
    for (int i = 0; i < 60 && !queue->getTPhotoArray().empty(); ++i) {
        scan();
        ASSERT_TRUE(waitForReport());
    }
    EXPECT_TRUE(queue->getTPhotoArray().empty());
    EXPECT_EQ(uploaded, 2);
}

TEST_F(LMQUploadQueueTest, ARefusedPhotoAloneIsRescannedEveryElevenSeconds)
{
    startQueue();
    queue->setStbid(kQueueBox);
    queuePhoto(1, photoBytes('a', 100));
    upload.refuseChecks = true;
    scan();
    ASSERT_TRUE(waitForReport());

    std::vector<std::uint64_t> scans { queue->preTime() };
    for (int i = 0; i < 50; ++i) {
        scan();
        if (queue->preTime() != scans.back())
            scans.push_back(queue->preTime());
    }
    ASSERT_GE(scans.size(), 3u);
    for (std::size_t i = 1; i < scans.size(); ++i)
        EXPECT_EQ(scans[i] - scans[i - 1], LMQUploadQueue::kRescanSeconds);
    EXPECT_EQ(upload.checks().size(), 1u); // scanned, never sent again
}

// The server had the whole photo: it leaves the queue, the store and the
// disk of the box the exchange started for, and goes to the album list,
// even when the album has moved to another box meanwhile.
TEST_F(LMQUploadQueueTest, APhotoTheServerHadGoesToTheAlbumFromTheBoxItWasSentFor)
{
    upload.server.route("/skupload/orvelCheckFile", [](const test::LoopbackRequest&) {
        test::LoopbackReply reply;
        reply.contentType = "text/plain";
        reply.body = R"({"success": [{"flag": 1, "finished": 1, "uploadId": 42, "serverPath": "/files/42"}]})";
        reply.hold = true;
        return reply;
    });
    startQueue();
    queue->setStbid(kQueueBox);
    auto a = queuePhoto(1, photoBytes('a', 100));
    scan();
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return upload.server.heldCount() == 1; }));
    queue->setStbid("86001002");

    upload.server.releaseHeld();
    ASSERT_TRUE(waitForReport());
    EXPECT_EQ(queue->uploadF(), LMQPhotoStateDone);
    ASSERT_EQ(album, (Photos { a }));
    EXPECT_EQ(a->uploadId(), 42);
    EXPECT_FALSE(core::Paths::fileExists(copyOf(*a)));
    EXPECT_FALSE(LMQDBManager::existLocalPhoto(photoAssetURL(1), kQueueBox));
    queue->setStbid(kQueueBox);
    EXPECT_TRUE(queue->getTPhotoArray().empty());
    EXPECT_EQ(uploaded, 1);
}

TEST_F(LMQUploadQueueTest, DeleteAndClearTakeRowsAndQueueEntries)
{
    startQueue();
    queue->setStbid(kQueueBox);
    auto a = queuePhoto(1, "aaa");
    auto b = queuePhoto(2, "bbb");
    auto c = queuePhoto(3, "ccc");

    // A look-alike with the same fields is not the queued object.
    auto lookAlike = std::make_shared<LMQPhotoItemModel>(*b);
    EXPECT_TRUE(queue->deleteTPhoto(b));
    EXPECT_FALSE(core::Paths::fileExists(copyOf(*b)));
    EXPECT_FALSE(LMQDBManager::existLocalPhoto(photoAssetURL(2), kQueueBox));
    EXPECT_EQ(queue->getTPhotoArray(), (Photos { a, c }));
    EXPECT_TRUE(queue->deleteTPhoto(lookAlike)); // file already gone: logged, goes on
    EXPECT_EQ(queue->getTPhotoArray().size(), 2u);

    queue->clearTPhoto();
    EXPECT_TRUE(queue->getTPhotoArray().empty());
    EXPECT_FALSE(LMQDBManager::existLocalPhoto(photoAssetURL(1), kQueueBox));
    EXPECT_FALSE(LMQDBManager::existLocalPhoto(photoAssetURL(3), kQueueBox));
    EXPECT_TRUE(core::Paths::fileExists(copyOf(*a))); // copies stay
    EXPECT_TRUE(core::Paths::fileExists(copyOf(*c)));
}

TEST_F(LMQUploadQueueTest, CopiesOutsideThePhotoFolderAreNeverRemoved)
{
    startQueue();
    queue->setStbid(kQueueBox);
    const std::string outside = queue->fileRootPath() + "lmq/lmq.db";
    ASSERT_TRUE(core::Paths::fileExists(outside));
    for (const char* path : { "lmq/lmq.db", "lmq/lmq_photo/../lmq.db", "/etc/passwd", "" }) {
        auto item = LMQPhotoItemModel::create();
        item->setPath(path);
        item->setLocalPath(photoAssetURL(9));
        EXPECT_TRUE(queue->deleteTPhoto(item));
    }
    EXPECT_TRUE(core::Paths::fileExists(outside));
}

TEST_F(LMQUploadQueueTest, WithoutABoxNumberTheQueueIsNotReadFromTheStore)
{
    startQueue();
    queue->setStbid(kQueueBox);
    queuePhoto(1, "aaa");
    startQueue(); // a new run: the queue starts empty
    EXPECT_TRUE(queue->stbid().empty());
    EXPECT_TRUE(queue->getTPhotoArray().empty());
    queue->setStbid(kQueueBox);
    EXPECT_EQ(queue->getTPhotoArray().size(), 1u);
}

TEST_F(LMQUploadQueueTest, AnUploadCutShortWaitsAgainAfterARestart)
{
    startQueue();
    queue->setStbid(kQueueBox);
    auto a = queuePhoto(1, "aaa");
    auto b = queuePhoto(2, "bbb");
    b->setState(LMQPhotoStateRejected);
    LMQDBManager::updatePhoto(*b, kQueueBox);
    a->setState(LMQPhotoStateUploading); // as the scan leaves it while the upload runs
    LMQDBManager::updatePhoto(*a, kQueueBox);
    EXPECT_EQ(rowState(*a), "1");
    queue.reset();

    relaunch();
    startQueue();
    EXPECT_EQ(rowState(*a), "0");
    EXPECT_EQ(rowState(*b), "3");
    queue->setStbid(kQueueBox);
    auto photos = queue->getTPhotoArray();
    ASSERT_EQ(photos.size(), 2u);
    EXPECT_EQ(photos[0]->state(), LMQPhotoStateWaiting);
    EXPECT_EQ(photos[1]->state(), LMQPhotoStateRejected);
}

// Queue rows belong to a box; one stored before the album named the box
// would never be read back, so such a photo is refused (and says so).
TEST_F(LMQUploadQueueTest, PhotosAreRefusedUntilTheBoxNumberIsKnown)
{
    startQueue();
    auto item = LMQPhotoItemModel::create();
    item->setLocalPath(photoAssetURL(1));
    {
        test::LogCapture log;
        EXPECT_EQ(queue->writePhotoBytes(photoAssetURL(1), "IMG_1.JPG", std::string("aaa"), item),
            LMQPhotoWriteResult::NoBox);
        EXPECT_TRUE(log.contains("not queued: the box it is for is not known yet")) << log.text();
    }
    EXPECT_FALSE(queue->addUploaderTask(item));
    EXPECT_EQ(queue->photoIndex(), 0);
    EXPECT_FALSE(core::Paths::fileExists(queue->fileRootPath() + "lmq/lmq_photo/0.jpg"));
    EXPECT_EQ(test::RawDb(dbPath()).count("lmq_photo"), 0);
    scan(20);
    EXPECT_TRUE(upload.checks().empty());

    // Once the album has named the box, the same photo queues and uploads.
    queue->setStbid(kQueueBox);
    auto queued = queuePhoto(1, "aaa");
    scan(11);
    EXPECT_EQ(queued->state(), LMQPhotoStateUploading);
    ASSERT_TRUE(waitForReport());
    EXPECT_EQ(uploaded, 1);
}

TEST_F(LMQUploadQueueTest, RetryingTouchesOnlyThisBoxsRows)
{
    startQueue();
    queue->setStbid(kQueueBox);
    auto mine = queuePhoto(1, photoBytes('a', 100));
    mine->setState(LMQPhotoStateRejected);
    LMQDBManager::updatePhoto(*mine, kQueueBox);
    auto other = LMQPhotoItemModel::create();
    other->setLocalPath("assets-library://asset/asset.JPG?id=other&ext=JPG");
    other->setState(LMQPhotoStateFailed);
    LMQDBManager::addPhoto(*other, "86001002");

    queue->retryTPhoto();
    EXPECT_EQ(mine->state(), LMQPhotoStateWaiting);
    EXPECT_EQ(rowState(*mine), "0");
    EXPECT_EQ(rowState(*other), "4");
}
