// How the application state drives its photo upload queue: the tick starts
// one upload at a time once logged in with the box list, a link change
// empties the queue in memory, and a photo the server had joins the album
// list. Uploads go over real HTTP to a loopback server; time is the manual
// clock. The queue's own behaviour is in LMQUploadQueueTest.

#include "support/ManagerFixture.h"
#include "support/PhotoUploadServer.h"
#include "support/RawDb.h"

#include "additions/NSDataCRC.h"
#include "manager/LMQDBManager.h"
#include "manager/LMQUploadQueue.h"
#include "model/LMQLink.h"
#include "model/LMQPhotoItemModel.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/net/CurlTransport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using Json = nlohmann::json;
using test::photoAssetURL;
using test::photoBytes;

namespace {

// Box number given to the manager as its stbid; the check request must carry it as openId, and the
// store rows keyed by it must be gone after an upload.
const char* kManagerUploadBox = "86001001";

test::LoopbackReply apiReply(const Json& body)
{
    // Every API route here answers with this envelope: a result with code 1 and an empty msg, and
    // the route's own data under "body".
    Json reply = { { "result", { { "code", 1 }, { "msg", "" } } }, { "body", body } };
    return test::LoopbackReply::json(reply.dump());
}

} // namespace

// A manager fixture wired to a loopback upload server; `uploaded` counts the upload notifications
// the manager posts.
class LMQManagerUploadTest : public test::ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        // A curl-backed shared client makes the uploads real HTTP, and both hosts point at the one
        // loopback server, so the login calls and the uploads all reach `upload`.
        net::HttpClient::setSharedInstance(std::make_shared<net::HttpClient>(std::make_shared<net::CurlTransport>()));
        setHosts(upload.baseUrl(), upload.baseUrl());
        // The user/add route and the empty box list are all logIn needs to reach login state 2 and
        // link flag 2.
        upload.server.route("/orvel-web/api/user/add", [](const test::LoopbackRequest&) { return apiReply({ { "uid", 5 } }); });
        upload.server.route("/orvel-web/api/box/list",
            [](const test::LoopbackRequest&) { return apiReply({ { "list", Json::array() } }); });
        // Counts each "LMQUploaderData" notification; the tests compare this to the number of
        // finished uploads.
        core::NotificationCenter::defaultCenter().addObserver(this, "LMQUploaderData",
            [this](const core::Notification&) { ++uploaded; });
    }

    void TearDown() override
    {
        // Observer goes before the base teardown, so the lambda capturing this cannot run on a
        // dead fixture.
        core::NotificationCenter::defaultCenter().removeObserver(this);
        ManagerFixture::TearDown();
    }

    // Logged in and the box list loaded, over HTTP.
    void logIn()
    {
        // Order matters: wait for loginState 2, then tick so the manager asks for the box list,
        // then wait for linkBoxFlag 2. A failed ASSERT here returns only from logIn, not from the
        // test.
        startManager();
        ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return manager->loginState() == 2; }));
        tick();
        ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return manager->linkBoxFlag() == 2; }));
    }

    std::shared_ptr<LMQPhotoItemModel> queuePhoto(int n, const std::string& bytes)
    {
        // Each item's length is its byte count and its file name IMG_n.JPG; the check request
        // later reports that name, CRC and size.
        auto item = LMQPhotoItemModel::create();
        item->setIsLocal(true);
        item->setLocalPath(photoAssetURL(n));
        item->setLength(static_cast<std::int64_t>(bytes.size()));
        EXPECT_EQ(manager->uploadQueue()->writePhotoBytes(photoAssetURL(n), "IMG_" + std::to_string(n) + ".JPG", bytes, item),
            LMQPhotoWriteResult::Queued);
        return item;
    }

    // Runs the main loop until the running upload has reported.
    bool waitForReport()
    {
        // uploadF is 1 while an upload runs (see the first test); any other value means it has
        // reported, e.g. 2 for done.
        return core::MainLoop::main().runUntil([&] { return manager->uploadQueue()->uploadF() != 1; });
    }

    // The copy lives at the manager's file root plus the item's relative path.
    std::string copyOf(const LMQPhotoItemModel& item) const { return manager->fileRootPath() + item.path(); }
    std::string rowState(const LMQPhotoItemModel& item)
    {
        test::RawDb db(dbPath());
        // Reads the state column straight from the store by localPath: "0" waiting, "1" uploading,
        // "3" rejected, "4" failed in these tests.
        return db.value("select state from lmq_photo where localPath='" + item.localPath() + "'");
    }

    test::PhotoUploadServer upload;
    int uploaded { 0 };
};

TEST_F(LMQManagerUploadTest, TwoPhotosUploadOneAfterAnotherThenTheScanRests)
{
    logIn();
    manager->setStbid(kManagerUploadBox);
    // 200 KiB, enough that the multipart body is more than a trivial request.
    const std::string firstBytes = photoBytes('a', 200 * 1024);
    auto a = queuePhoto(1, firstBytes);
    auto b = queuePhoto(2, photoBytes('b', 3000));

    // One tick starts only the first photo; the second stays waiting until the first has reported.
    tick();
    EXPECT_EQ(manager->uploadQueue()->uploadF(), 1);
    EXPECT_EQ(a->state(), LMQPhotoStateUploading);
    EXPECT_EQ(b->state(), LMQPhotoStateWaiting);
    EXPECT_EQ(rowState(*a), "1");
    ASSERT_TRUE(waitForReport());
    EXPECT_EQ(manager->uploadQueue()->uploadF(), 2);
    EXPECT_EQ(a->state(), LMQPhotoStateDone);
    EXPECT_EQ(a->curLen(), a->length());
    // After a success the queue keeps only what is left, in order.
    EXPECT_EQ(manager->getTPhotoArray(), (std::vector<std::shared_ptr<LMQPhotoItemModel>> { b }));
    // Success removes both the copy on disk and the store row for this box.
    EXPECT_FALSE(core::Paths::fileExists(copyOf(*a)));
    EXPECT_FALSE(LMQDBManager::existLocalPhoto(photoAssetURL(1), kManagerUploadBox));
    EXPECT_EQ(uploaded, 1);
    {
        const auto checks = upload.checks();
        const auto uploads = upload.uploads();
        // Exactly one check request, whose files JSON lists src, crc and size of the photo.
        ASSERT_EQ(checks.size(), 1u);
        EXPECT_EQ(checks[0].formValue("openId"), kManagerUploadBox);
        EXPECT_EQ(checks[0].formValue("type"), "0");
        Json files = Json::parse(checks[0].formValue("files").value_or("null"));
        EXPECT_EQ(files, (Json::array({ { { "src", "IMG_1.JPG" }, { "crc", crc32(firstBytes) },
                             { "size", firstBytes.size() } } })));
        ASSERT_EQ(uploads.size(), 1u);
        // Five multipart parts: part 1 carries the server's uploadId as its file name, part 4 the
        // photo bytes.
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
    // Ticks by the manager's interval until the photo starts, capped at 20 seconds so a stuck
    // queue ends the loop; the start must fall between 10 and 11.5 seconds after the queue
    // emptied.
    double waited = 0;
    while (c->state() == LMQPhotoStateWaiting && waited < 20) {
        tick();
        waited += LMQManager::kTickInterval;
    }
    EXPECT_GE(waited, 10.0);
    EXPECT_LE(waited, 11.5);
    EXPECT_EQ(c->state(), LMQPhotoStateUploading);
    // Lets the last upload finish inside the test.
    ASSERT_TRUE(waitForReport());
}

TEST_F(LMQManagerUploadTest, TheQueueComesFromTheStoreOfTheBoxAndEmptiesWithTheLink)
{
    startManager();
    manager->setStbid(kManagerUploadBox);
    auto a = queuePhoto(1, "aaa");
    auto b = queuePhoto(2, "bbb");
    // An album entry, so the link change has something to empty.
    manager->addPhotoItem(LMQPhotoItemModel::create());

    // Changing the link clears the album list in memory but not the store.
    manager->setCurLMQLink(LMQLinkTypeBox, 0, 10002, "主卧");
    EXPECT_TRUE(manager->getPhotoArray().empty());
    // The store kept the rows: the same box's queue comes back from it.
    auto queue = manager->getTPhotoArray();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0]->localPath(), photoAssetURL(1));
    EXPECT_EQ(queue[1]->localPath(), photoAssetURL(2));
    // Compared by fields: the reloaded items may be new objects built from the rows.
    EXPECT_EQ(queue[0]->crc(), a->crc());
    EXPECT_EQ(queue[0]->path(), a->path());

    // Another box has a queue of its own.
    manager->setStbid("86001002");
    EXPECT_TRUE(manager->getTPhotoArray().empty());
    manager->setStbid(kManagerUploadBox);
    EXPECT_EQ(manager->getTPhotoArray().size(), 2u);
}

TEST_F(LMQManagerUploadTest, AlbumListOperations)
{
    startManager();
    // Items that differ only by uploadId.
    auto photo = [](std::int64_t uploadId) {
        auto item = LMQPhotoItemModel::create();
        item->setUploadId(uploadId);
        return item;
    };
    auto first = photo(1);
    // Adding a new item returns false; insertPhotoItem puts it first and addPhotoItem last, giving
    // 3, 1, 2.
    EXPECT_FALSE(manager->addPhotoItem(first));
    EXPECT_FALSE(manager->addPhotoItem(photo(2)));
    EXPECT_FALSE(manager->insertPhotoItem(photo(3)));
    auto album = manager->getPhotoArray();
    ASSERT_EQ(album.size(), 3u);
    EXPECT_EQ(album[0]->uploadId(), 3);
    EXPECT_EQ(album[1], first);

    // Only a matching uploadId removes; a new object with uploadId 1 removes `first`.
    EXPECT_FALSE(manager->delPhotoItem(photo(9)));
    EXPECT_TRUE(manager->delPhotoItem(photo(1))); // by uploadId, not by object
    EXPECT_EQ(manager->getPhotoArray().size(), 2u);
    manager->clearPhotoArray();
    EXPECT_TRUE(manager->getPhotoArray().empty());
}

TEST_F(LMQManagerUploadTest, APhotoTheServerHadJoinsTheAlbumOnceAsTheServersEntry)
{
    startManager();
    auto queued = LMQPhotoItemModel::create();
    queued->setUploadId(42);
    queued->setIsLocal(true);
    queued->setPath("lmq/lmq_photo/3.jpg"); // the copy the finished upload removes
    queued->setServerPath("/skupload/files/42");
    // Inserting the same item twice leaves a single entry.
    EXPECT_FALSE(manager->insertPhotoItem(queued));
    EXPECT_FALSE(manager->insertPhotoItem(queued));

    auto album = manager->getPhotoArray();
    ASSERT_EQ(album.size(), 1u);
    // The album holds a separate object with the same uploadId and serverPath, marked not local,
    // not the queued item itself.
    EXPECT_NE(album[0], queued);
    EXPECT_EQ(album[0]->uploadId(), 42);
    EXPECT_FALSE(album[0]->isLocal());
    EXPECT_EQ(album[0]->serverPath(), "/skupload/files/42");
}
