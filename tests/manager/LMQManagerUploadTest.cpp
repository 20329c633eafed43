// The photo upload queue of the application state: copying and queuing
// photos, the album list, the scan on the tick that starts one upload at a
// time, and what each outcome leaves in the queue, the store and on disk.
// Uploads go over real HTTP to a loopback server; time is the manual clock.

#include "support/ManagerFixture.h"
#include "support/RawDb.h"

#include "additions/NSDataCRC.h"
#include "manager/LMQDBManager.h"
#include "model/LMQLink.h"
#include "model/LMQPhotoItemModel.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/CurlTransport.h"
#include "platform/services/PhotoAsset.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

using Json = nlohmann::json;

namespace {

const char* kManagerUploadBox = "86001001";

test::LoopbackReply apiReply(const Json& body)
{
    Json reply = { { "result", { { "code", 1 }, { "msg", "" } } }, { "body", body } };
    return test::LoopbackReply::json(reply.dump());
}

test::LoopbackReply textReply(const Json& body)
{
    test::LoopbackReply reply;
    reply.contentType = "text/plain";
    reply.body = body.dump();
    return reply;
}

std::string photoBytes(char seed, std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + i * 7);
    return bytes;
}

std::string assetURL(int n)
{
    return "assets-library://asset/asset.JPG?id=" + std::to_string(n) + "&ext=JPG";
}

} // namespace

class LMQManagerUploadTest : public test::ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        net::HttpClient::setShared(std::make_shared<net::HttpClient>(std::make_shared<net::CurlTransport>()));
        setHosts(server.baseUrl(), server.baseUrl());
        server.route("/orvel-web/api/user/add", [](const test::LoopbackRequest&) { return apiReply({ { "uid", 5 } }); });
        server.route("/orvel-web/api/box/list",
            [](const test::LoopbackRequest&) { return apiReply({ { "list", Json::array() } }); });
        server.route("/skupload/orvelCheckFile", [this](const test::LoopbackRequest& request) {
            std::lock_guard lock(mutex);
            checks.push_back(request);
            if (refuseChecks)
                return textReply({ { "success", Json::array({ { { "flag", 0 } } }) } });
            return textReply({ { "success",
                Json::array({ { { "flag", 1 }, { "finished", 0 }, { "uploadId", 100 + checks.size() },
                    { "serverPath", "/files/" + std::to_string(checks.size()) }, { "currentSize", 0 } } }) } });
        });
        server.route("/skupload/uploadFile", [this](const test::LoopbackRequest& request) {
            std::lock_guard lock(mutex);
            uploads.push_back(request);
            auto reply = test::LoopbackReply::json("{}");
            reply.headers = { { "check", "true" } };
            reply.hold = holdUploads;
            return reply;
        });
        core::NotificationCenter::defaultCenter().addObserver(this, "LMQUploaderData",
            [this](const core::Notification&) { ++uploaded; });
    }

    void TearDown() override
    {
        core::NotificationCenter::defaultCenter().removeObserver(this);
        ManagerFixture::TearDown();
    }

    // Logged in and the box list loaded, over HTTP.
    void logIn()
    {
        startManager();
        ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return manager->loginState() == 2; }));
        tick();
        ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return manager->linkBoxFlag() == 2; }));
    }

    std::shared_ptr<LMQPhotoItemModel> queuePhoto(int n, const std::string& bytes)
    {
        auto item = LMQPhotoItemModel::create();
        item->setIsLocal(true);
        item->setLocalPath(assetURL(n));
        item->setLength(static_cast<std::int64_t>(bytes.size()));
        EXPECT_EQ(manager->writePhotoBytes(assetURL(n), "IMG_" + std::to_string(n) + ".JPG", bytes, item),
            LMQPhotoWriteResult::Queued);
        return item;
    }

    // Runs the main loop until the running upload has reported.
    bool waitForReport()
    {
        return core::MainLoop::main().runUntil([&] { return manager->uploadF() != 1; });
    }

    std::string copyOf(const LMQPhotoItemModel& item) const { return manager->fileRootPath() + item.path(); }
    std::string rowState(const LMQPhotoItemModel& item)
    {
        test::RawDb db(dbPath());
        return db.value("select state from lmq_photo where localPath='" + item.localPath() + "'");
    }

    test::LoopbackServer server;
    std::mutex mutex;
    std::vector<test::LoopbackRequest> checks;
    std::vector<test::LoopbackRequest> uploads;
    std::atomic<bool> refuseChecks { false };
    std::atomic<bool> holdUploads { false };
    int uploaded { 0 };
};

TEST_F(LMQManagerUploadTest, WritePhotoCopiesTheBytesAndQueuesTheItem)
{
    core::UserDefaults::standard().setInteger("lmq_photo_index", 7);
    startManager();
    manager->setStbid(kManagerUploadBox);
    EXPECT_EQ(manager->photoIndex(), 7);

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

    auto queue = manager->getTPhotoArray();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0], a);
    EXPECT_EQ(queue[1], b);
    EXPECT_TRUE(LMQDBManager::existLocalPhoto(assetURL(1), kManagerUploadBox));
    EXPECT_EQ(rowState(*a), "0");
}

TEST_F(LMQManagerUploadTest, LibraryPhotosAreQueuedOnlyWhenReadWhole)
{
    startManager();
    manager->setStbid(kManagerUploadBox);
    const std::string folder = home() + "/photos";
    ASSERT_TRUE(core::Paths::createDirectory(folder, true));
    auto asset = [&](const std::string& name, const std::string& bytes, std::int64_t listedSize) {
        EXPECT_TRUE(core::Paths::writeFileAtomically(folder + "/" + name, bytes));
        return services::PhotoAsset::create({ folder + "/" + name, name, "JPG", listedSize, 0 });
    };
    auto whole = asset("whole.jpg", "\xFF\xD8 whole photo", 14);
    auto shrunk = asset("shrunk.jpg", "short", 5000); // the file shrank since the library listed it
    auto gone = asset("gone.jpg", "gone", 4);
    ASSERT_TRUE(core::Paths::removeItem(folder + "/gone.jpg"));

    auto item = LMQPhotoItemModel::create();
    item->setLocalPath(whole->url());
    EXPECT_EQ(manager->writePhoto(*whole, item), LMQPhotoWriteResult::Queued);
    EXPECT_EQ(item->fileName(), "whole.jpg");
    EXPECT_EQ(item->ext(), "jpg");
    EXPECT_EQ(core::Paths::readFile(copyOf(*item)), "\xFF\xD8 whole photo");

    for (const auto& broken : { shrunk, gone }) {
        auto other = LMQPhotoItemModel::create();
        other->setLocalPath(broken->url());
        EXPECT_EQ(manager->writePhoto(*broken, other), LMQPhotoWriteResult::Unreadable) << broken->url();
        EXPECT_FALSE(LMQDBManager::existLocalPhoto(broken->url(), kManagerUploadBox));
    }
    EXPECT_EQ(manager->getTPhotoArray(), (std::vector<std::shared_ptr<LMQPhotoItemModel>> { item }));
}

TEST_F(LMQManagerUploadTest, ExtensionComesFromTheLibraryUrl)
{
    startManager();
    manager->setStbid(kManagerUploadBox);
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
        ASSERT_EQ(manager->writePhotoBytes(c.url, "x", std::string("bytes"), item), LMQPhotoWriteResult::Queued);
        EXPECT_EQ(item->ext(), c.ext) << c.url;
        EXPECT_EQ(item->path().substr(item->path().size() - 4), ".jpg"); // always, whatever the type
    }
}

TEST_F(LMQManagerUploadTest, PhotosThatCannotBeReadOrCopiedAreNotQueued)
{
    startManager();
    manager->setStbid(kManagerUploadBox);

    auto unreadable = LMQPhotoItemModel::create();
    unreadable->setLocalPath(assetURL(1));
    EXPECT_EQ(manager->writePhotoBytes(assetURL(1), "IMG_1.JPG", std::nullopt, unreadable), LMQPhotoWriteResult::Unreadable);
    EXPECT_EQ(manager->photoIndex(), 0);

    // The copy folder replaced by a file: the copy cannot be written.
    const std::string folder = manager->fileRootPath() + "lmq/lmq_photo";
    ASSERT_TRUE(core::Paths::removeItem(folder));
    ASSERT_TRUE(core::Paths::writeFileAtomically(folder, "not a folder"));
    auto uncopied = LMQPhotoItemModel::create();
    uncopied->setLocalPath(assetURL(2));
    EXPECT_EQ(manager->writePhotoBytes(assetURL(2), "IMG_2.JPG", std::string("bytes"), uncopied),
        LMQPhotoWriteResult::NotCopied);

    EXPECT_TRUE(manager->getTPhotoArray().empty());
    EXPECT_FALSE(LMQDBManager::existLocalPhoto(assetURL(1), kManagerUploadBox));
    EXPECT_FALSE(LMQDBManager::existLocalPhoto(assetURL(2), kManagerUploadBox));
}

TEST_F(LMQManagerUploadTest, QueuedLengthIsTheSizeOfTheCopyAndCopiesAreNeverOverwritten)
{
    startManager();
    manager->setStbid(kManagerUploadBox);
    // A copy left by an earlier run whose saved index was lost.
    const std::string leftOver = manager->fileRootPath() + "lmq/lmq_photo/0.jpg";
    ASSERT_TRUE(core::Paths::writeFileAtomically(leftOver, "earlier photo"));

    auto item = LMQPhotoItemModel::create();
    item->setLocalPath(assetURL(1));
    item->setLength(999); // what the library announced
    ASSERT_EQ(manager->writePhotoBytes(assetURL(1), "IMG_1.JPG", std::string(10, 'x'), item), LMQPhotoWriteResult::Queued);
    EXPECT_EQ(item->length(), 10);
    EXPECT_EQ(item->path(), "lmq/lmq_photo/1.jpg");
    EXPECT_EQ(core::Paths::readFile(leftOver), "earlier photo");
    EXPECT_EQ(manager->photoIndex(), 2);
}

TEST_F(LMQManagerUploadTest, TwoPhotosUploadOneAfterAnotherThenTheScanRests)
{
    logIn();
    manager->setStbid(kManagerUploadBox);
    const std::string firstBytes = photoBytes('a', 200 * 1024);
    auto a = queuePhoto(1, firstBytes);
    auto b = queuePhoto(2, photoBytes('b', 3000));

    tick();
    EXPECT_EQ(manager->uploadF(), 1);
    EXPECT_EQ(a->state(), LMQPhotoStateUploading);
    EXPECT_EQ(b->state(), LMQPhotoStateWaiting);
    EXPECT_EQ(rowState(*a), "1");
    ASSERT_TRUE(waitForReport());
    EXPECT_EQ(manager->uploadF(), 2);
    EXPECT_EQ(a->state(), LMQPhotoStateDone);
    EXPECT_EQ(a->curLen(), a->length());
    EXPECT_EQ(manager->getTPhotoArray(), (std::vector<std::shared_ptr<LMQPhotoItemModel>> { b }));
    EXPECT_FALSE(core::Paths::fileExists(copyOf(*a)));
    EXPECT_FALSE(LMQDBManager::existLocalPhoto(assetURL(1), kManagerUploadBox));
    EXPECT_EQ(uploaded, 1);
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(checks.size(), 1u);
        EXPECT_EQ(checks[0].formValue("openId"), kManagerUploadBox);
        EXPECT_EQ(checks[0].formValue("type"), "0");
        Json files = Json::parse(checks[0].formValue("files").value_or("null"));
        EXPECT_EQ(files, (Json::array({ { { "src", "IMG_1.JPG" }, { "crc", crc32(firstBytes) },
                             { "size", firstBytes.size() } } })));
        ASSERT_EQ(uploads.size(), 1u);
        ASSERT_EQ(uploads[0].parts.size(), 5u);
        EXPECT_EQ(uploads[0].parts[1].fileName, "101"); // the uploadId the check gave
        EXPECT_EQ(uploads[0].parts[4].content, firstBytes);
    }

    // The second starts at the next tick after the report.
    tick();
    EXPECT_EQ(b->state(), LMQPhotoStateUploading);
    ASSERT_TRUE(waitForReport());
    EXPECT_EQ(b->state(), LMQPhotoStateDone);
    EXPECT_TRUE(manager->getTPhotoArray().empty());
    EXPECT_EQ(uploaded, 2);

    // It was the last of the queue: no scan for the next ten seconds.
    auto c = queuePhoto(3, photoBytes('c', 100));
    double waited = 0;
    while (c->state() == LMQPhotoStateWaiting && waited < 20) {
        tick();
        waited += LMQManager::kTickInterval;
    }
    EXPECT_GE(waited, 10.0);
    EXPECT_LE(waited, 11.5);
    EXPECT_EQ(c->state(), LMQPhotoStateUploading);
    ASSERT_TRUE(waitForReport());
}

// While the server holds the first photo's answer, the second is untouched:
// each queued item keeps its own state and byte count.
TEST_F(LMQManagerUploadTest, APhotoWhoseAnswerIsHeldLeavesTheNextOneWaiting)
{
    holdUploads = true;
    logIn();
    manager->setStbid(kManagerUploadBox);
    auto a = queuePhoto(1, photoBytes('a', 3000));
    auto b = queuePhoto(2, photoBytes('b', 2000));
    tick();
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return server.heldCount() == 1; }));
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return a->curLen() == a->length(); }));
    for (int i = 0; i < 12; ++i)
        tick();
    EXPECT_EQ(a->state(), LMQPhotoStateUploading);
    EXPECT_EQ(b->state(), LMQPhotoStateWaiting);
    EXPECT_EQ(b->curLen(), 0);
    EXPECT_EQ(manager->getTPhotoArray(), (std::vector<std::shared_ptr<LMQPhotoItemModel>> { a, b }));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(checks.size(), 1u);
    }

    // The answer comes: the first is done and the second starts.
    holdUploads = false;
    server.releaseHeld();
    ASSERT_TRUE(waitForReport());
    EXPECT_EQ(a->state(), LMQPhotoStateDone);
    tick();
    EXPECT_EQ(b->state(), LMQPhotoStateUploading);
    ASSERT_TRUE(waitForReport());
    EXPECT_EQ(b->state(), LMQPhotoStateDone);
}

TEST_F(LMQManagerUploadTest, RefusedAndFailedUploadsStayUntilRetried)
{
    logIn();
    manager->setStbid(kManagerUploadBox);
    auto a = queuePhoto(1, photoBytes('a', 1000));
    auto b = queuePhoto(2, photoBytes('b', 1000));

    refuseChecks = true;
    tick();
    ASSERT_TRUE(waitForReport());
    EXPECT_EQ(manager->uploadF(), 3);
    EXPECT_EQ(a->state(), LMQPhotoStateRejected);
    EXPECT_EQ(rowState(*a), "3");

    // Nothing listens on port 1: no reply at all.
    setHosts(server.baseUrl(), "http://127.0.0.1:1/");
    tick();
    ASSERT_TRUE(waitForReport());
    EXPECT_EQ(manager->uploadF(), 4);
    EXPECT_EQ(b->state(), LMQPhotoStateFailed);
    EXPECT_EQ(rowState(*b), "4");
    EXPECT_EQ(uploaded, 0);
    EXPECT_EQ(manager->getTPhotoArray().size(), 2u);
    EXPECT_TRUE(core::Paths::fileExists(copyOf(*a)));
    EXPECT_TRUE(core::Paths::fileExists(copyOf(*b)));

    // Not retried on their own.
    tick(30);
    EXPECT_EQ(a->state(), LMQPhotoStateRejected);
    EXPECT_EQ(b->state(), LMQPhotoStateFailed);

    refuseChecks = false;
    setHosts(server.baseUrl(), server.baseUrl());
    manager->retryTPhoto();
    EXPECT_EQ(a->state(), LMQPhotoStateWaiting);
    EXPECT_EQ(b->state(), LMQPhotoStateWaiting);
    EXPECT_EQ(rowState(*a), "0");
    EXPECT_EQ(rowState(*b), "0");
    for (int i = 0; i < 60 && !manager->getTPhotoArray().empty(); ++i) {
        tick();
        ASSERT_TRUE(waitForReport());
    }
    EXPECT_TRUE(manager->getTPhotoArray().empty());
    EXPECT_EQ(uploaded, 2);
}

TEST_F(LMQManagerUploadTest, ARefusedPhotoAloneIsRescannedEveryElevenSeconds)
{
    logIn();
    manager->setStbid(kManagerUploadBox);
    queuePhoto(1, photoBytes('a', 100));
    refuseChecks = true;
    tick();
    ASSERT_TRUE(waitForReport());

    std::vector<std::uint64_t> scans { manager->preTime() };
    for (int i = 0; i < 50; ++i) {
        tick();
        if (manager->preTime() != scans.back())
            scans.push_back(manager->preTime());
    }
    ASSERT_GE(scans.size(), 3u);
    for (std::size_t i = 1; i < scans.size(); ++i)
        EXPECT_EQ(scans[i] - scans[i - 1], LMQManager::kRescanSeconds);
    std::lock_guard lock(mutex);
    EXPECT_EQ(checks.size(), 1u); // scanned, never sent again
}

TEST_F(LMQManagerUploadTest, DeleteAndClearTakeRowsAndQueueEntries)
{
    startManager();
    manager->setStbid(kManagerUploadBox);
    auto a = queuePhoto(1, "aaa");
    auto b = queuePhoto(2, "bbb");
    auto c = queuePhoto(3, "ccc");

    // A look-alike with the same fields is not the queued object.
    auto lookAlike = std::make_shared<LMQPhotoItemModel>(*b);
    EXPECT_TRUE(manager->deleteTPhoto(b));
    EXPECT_FALSE(core::Paths::fileExists(copyOf(*b)));
    EXPECT_FALSE(LMQDBManager::existLocalPhoto(assetURL(2), kManagerUploadBox));
    EXPECT_EQ(manager->getTPhotoArray(), (std::vector<std::shared_ptr<LMQPhotoItemModel>> { a, c }));
    EXPECT_TRUE(manager->deleteTPhoto(lookAlike)); // file already gone: logged, goes on
    EXPECT_EQ(manager->getTPhotoArray().size(), 2u);

    manager->clearTPhoto();
    EXPECT_TRUE(manager->getTPhotoArray().empty());
    EXPECT_FALSE(LMQDBManager::existLocalPhoto(assetURL(1), kManagerUploadBox));
    EXPECT_FALSE(LMQDBManager::existLocalPhoto(assetURL(3), kManagerUploadBox));
    EXPECT_TRUE(core::Paths::fileExists(copyOf(*a))); // copies stay
    EXPECT_TRUE(core::Paths::fileExists(copyOf(*c)));
}

TEST_F(LMQManagerUploadTest, CopiesOutsideThePhotoFolderAreNeverRemoved)
{
    startManager();
    manager->setStbid(kManagerUploadBox);
    const std::string outside = manager->fileRootPath() + "lmq/lmq.db";
    ASSERT_TRUE(core::Paths::fileExists(outside));
    for (const char* path : { "lmq/lmq.db", "lmq/lmq_photo/../lmq.db", "/etc/passwd", "" }) {
        auto item = LMQPhotoItemModel::create();
        item->setPath(path);
        item->setLocalPath(assetURL(9));
        EXPECT_TRUE(manager->deleteTPhoto(item));
    }
    EXPECT_TRUE(core::Paths::fileExists(outside));
}

TEST_F(LMQManagerUploadTest, TheQueueComesFromTheStoreOfTheBoxAndEmptiesWithTheLink)
{
    startManager();
    manager->setStbid(kManagerUploadBox);
    auto a = queuePhoto(1, "aaa");
    auto b = queuePhoto(2, "bbb");
    manager->addPhotoItem(LMQPhotoItemModel::create());

    manager->setCurLMQLink(LMQLinkTypeBox, 0, 10002, "主卧");
    EXPECT_TRUE(manager->getPhotoArray().empty());
    // The store kept the rows: the same box's queue comes back from it.
    auto queue = manager->getTPhotoArray();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0]->localPath(), assetURL(1));
    EXPECT_EQ(queue[1]->localPath(), assetURL(2));
    EXPECT_EQ(queue[0]->crc(), a->crc());
    EXPECT_EQ(queue[0]->path(), a->path());

    // Another box has a queue of its own.
    manager->setStbid("86001002");
    EXPECT_TRUE(manager->getTPhotoArray().empty());
    manager->setStbid(kManagerUploadBox);
    EXPECT_EQ(manager->getTPhotoArray().size(), 2u);
}

TEST_F(LMQManagerUploadTest, WithoutABoxNumberTheQueueIsNotReadFromTheStore)
{
    startManager();
    manager->setStbid(kManagerUploadBox);
    queuePhoto(1, "aaa");
    stopManager();
    startManager(); // a new run: the queue starts empty
    EXPECT_TRUE(manager->stbid().empty());
    EXPECT_TRUE(manager->getTPhotoArray().empty());
    manager->setStbid(kManagerUploadBox);
    EXPECT_EQ(manager->getTPhotoArray().size(), 1u);
}

TEST_F(LMQManagerUploadTest, AnUploadCutShortWaitsAgainAfterARestart)
{
    startManager();
    manager->setStbid(kManagerUploadBox);
    auto a = queuePhoto(1, "aaa");
    auto b = queuePhoto(2, "bbb");
    b->setState(LMQPhotoStateRejected);
    LMQDBManager::updatePhoto(*b, kManagerUploadBox);
    a->setState(LMQPhotoStateUploading); // as the scan leaves it while the upload runs
    LMQDBManager::updatePhoto(*a, kManagerUploadBox);
    EXPECT_EQ(rowState(*a), "1");
    stopManager();

    relaunch();
    startManager();
    EXPECT_EQ(rowState(*a), "0");
    EXPECT_EQ(rowState(*b), "3");
    manager->setStbid(kManagerUploadBox);
    auto queue = manager->getTPhotoArray();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0]->state(), LMQPhotoStateWaiting);
    EXPECT_EQ(queue[1]->state(), LMQPhotoStateRejected);
}

TEST_F(LMQManagerUploadTest, AlbumListOperations)
{
    startManager();
    auto photo = [](std::int64_t uploadId) {
        auto item = LMQPhotoItemModel::create();
        item->setUploadId(uploadId);
        return item;
    };
    auto first = photo(1);
    EXPECT_FALSE(manager->addPhotoItem(first));
    EXPECT_FALSE(manager->addPhotoItem(photo(2)));
    EXPECT_FALSE(manager->insertPhotoItem(photo(3)));
    auto album = manager->getPhotoArray();
    ASSERT_EQ(album.size(), 3u);
    EXPECT_EQ(album[0]->uploadId(), 3);
    EXPECT_EQ(album[1], first);

    EXPECT_FALSE(manager->delPhotoItem(photo(9)));
    EXPECT_TRUE(manager->delPhotoItem(photo(1))); // by uploadId, not by object
    EXPECT_EQ(manager->getPhotoArray().size(), 2u);
    manager->clearPhotoArray();
    EXPECT_TRUE(manager->getPhotoArray().empty());
}

// Queue rows belong to a box; one stored before the album named the box
// would never be read back, so such a photo is refused (and says so).
TEST_F(LMQManagerUploadTest, PhotosAreRefusedUntilTheBoxNumberIsKnown)
{
    logIn();
    auto item = LMQPhotoItemModel::create();
    item->setLocalPath(assetURL(1));
    {
        test::LogCapture log;
        EXPECT_EQ(manager->writePhotoBytes(assetURL(1), "IMG_1.JPG", std::string("aaa"), item), LMQPhotoWriteResult::NoBox);
        EXPECT_TRUE(log.contains("not queued: the box it is for is not known yet")) << log.text();
    }
    EXPECT_FALSE(manager->addUploaderTask(item));
    EXPECT_EQ(manager->photoIndex(), 0);
    EXPECT_FALSE(core::Paths::fileExists(manager->fileRootPath() + "lmq/lmq_photo/0.jpg"));
    EXPECT_EQ(test::RawDb(dbPath()).count("lmq_photo"), 0);
    tick(20);
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(checks.empty());
    }

    // Once the album has named the box, the same photo queues and uploads.
    manager->setStbid(kManagerUploadBox);
    auto queued = queuePhoto(1, "aaa");
    tick(11);
    EXPECT_EQ(queued->state(), LMQPhotoStateUploading);
    ASSERT_TRUE(waitForReport());
    EXPECT_EQ(uploaded, 1);
}

TEST_F(LMQManagerUploadTest, APhotoTheServerHadJoinsTheAlbumOnceAsTheServersEntry)
{
    startManager();
    auto queued = LMQPhotoItemModel::create();
    queued->setUploadId(42);
    queued->setIsLocal(true);
    queued->setPath("lmq/lmq_photo/3.jpg"); // the copy the finished upload removes
    queued->setServerPath("/skupload/files/42");
    EXPECT_FALSE(manager->insertPhotoItem(queued));
    EXPECT_FALSE(manager->insertPhotoItem(queued));

    auto album = manager->getPhotoArray();
    ASSERT_EQ(album.size(), 1u);
    EXPECT_NE(album[0], queued);
    EXPECT_EQ(album[0]->uploadId(), 42);
    EXPECT_FALSE(album[0]->isLocal());
    EXPECT_EQ(album[0]->serverPath(), "/skupload/files/42");
}

TEST_F(LMQManagerUploadTest, RetryingTouchesOnlyThisBoxsRows)
{
    logIn();
    manager->setStbid(kManagerUploadBox);
    auto mine = queuePhoto(1, photoBytes('a', 100));
    mine->setState(LMQPhotoStateRejected);
    LMQDBManager::updatePhoto(*mine, kManagerUploadBox);
    auto other = LMQPhotoItemModel::create();
    other->setLocalPath("assets-library://asset/asset.JPG?id=other&ext=JPG");
    other->setState(LMQPhotoStateFailed);
    LMQDBManager::addPhoto(*other, "86001002");

    manager->retryTPhoto();
    EXPECT_EQ(mine->state(), LMQPhotoStateWaiting);
    EXPECT_EQ(rowState(*mine), "0");
    EXPECT_EQ(rowState(*other), "4");
}
