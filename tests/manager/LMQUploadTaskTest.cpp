// The photo upload exchange against a loopback upload server (real HTTP),
// or a fake transport where a test needs to drive the upload's progress.
#include "manager/LMQUploadTask.h"

#include "support/RawDb.h"
#include "support/StoreFixture.h"
#include "additions/NSDataCRC.h"
#include "additions/StringtoJSONObject.h"
#include "manager/LMQDBManager.h"
#include "model/LMQPhotoItemModel.h"
#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/HttpClient.h"
#include "support/ClosedPort.h"
#include "support/FakeHttpTransport.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// Box id each test starts its exchange for, and the boxid under which the photo row is stored and
// read back by storedState.
const char* kUploadBox = "8800";

// Records every call the task makes on its owner, in order and with its arguments, so tests can
// assert what was reported, deleted and inserted.
class FakeOwner : public LMQUploadTaskDelegate {
public:
    void finishState(std::int64_t state) override { reports.push_back(state); }
    // Keeps the photo and box pair so a test can check which box the task named when it dropped
    // the photo from the queue.
    bool deleteTPhoto(const std::shared_ptr<LMQPhotoItemModel>& item, const std::string& stbid) override
    {
        deleted.push_back({ item, stbid });
        return true;
    }
    // Recorded so a test can tell whether the task added the photo to the album list; the tests
    // show this happens only when the server already had the file.
    bool insertPhotoItem(const std::shared_ptr<LMQPhotoItemModel>& item) override
    {
        inserted.push_back(item);
        return false;
    }

    std::vector<std::int64_t> reports;
    std::vector<std::pair<std::shared_ptr<LMQPhotoItemModel>, std::string>> deleted;
    std::vector<std::shared_ptr<LMQPhotoItemModel>> inserted;
};

// Check-endpoint reply: text/plain by default, a type the check accepts, whereas an
// application/json check reply ends in state four in NoUsableReplyEndsInStateFour.
test::LoopbackReply plainTextReply(std::string body, int status = 200)
{
    test::LoopbackReply reply;
    reply.status = status;
    reply.contentType = "text/plain";
    reply.body = std::move(body);
    return reply;
}

// Upload-endpoint reply: a JSON body with an optional check header; the tests show only the exact
// value true is accepted, while a missing header, false or TRUE ends in state three.
test::LoopbackReply uploadReply(std::optional<std::string> check, int status = 200)
{
    test::LoopbackReply reply = test::LoopbackReply::json("{}", status);
    if (check)
        reply.headers = { { "check", *check } };
    return reply;
}

// Fixture running each exchange over real HTTP against a loopback server, with a real caches copy
// of the photo and a stored photo row.
class LMQUploadTaskTest : public test::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // A curl transport so requests really reach the loopback server; the progress fixture
        // replaces this client with one over a fake transport.
        net::HttpClient::setSharedInstance(std::make_shared<net::HttpClient>(std::make_shared<net::CurlTransport>()));
        useUploadHost(server.baseUrl());
        // Counts upload data notifications and checks that each comes on the main thread with no
        // object and no user info; tests expect one per finished photo and none when it fails.
        core::NotificationCenter::defaultCenter().addObserver(this, LMQUploadTask::kUploaderDataNotification,
            [this](const core::Notification& note) {
                ++notices;
                EXPECT_TRUE(core::MainLoop::main().isMainThread());
                EXPECT_EQ(note.object, nullptr);
                EXPECT_EQ(note.userInfo, nullptr);
            });

        // A 300 KB copy with every byte value, so the file part is checked byte for byte.
        bytes.resize(300 * 1024);
        // The i / 251 term shifts the pattern every 251 bytes, so it does not simply repeat every
        // 256 bytes: i = 251 gives (1757 + 1) & 0xff = 222. A misplaced chunk would therefore fail
        // the byte-for-byte comparison. The 300 * 1024 = 307200 bytes are the size the check
        // request must report.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
        // The copy sits under the caches folder at the relative path stored in the model, which is
        // where the task reads the file part from.
        ASSERT_TRUE(core::Paths::createDirectory(core::Paths::join(core::Paths::cachesDir(), "lmq/lmq_photo"), true));
        ASSERT_TRUE(core::Paths::writeFileAtomically(core::Paths::join(core::Paths::cachesDir(), "lmq/lmq_photo/7.jpg"), bytes));
        // The local path is an asset URL, while path is the caches-relative file that is actually
        // sent.
        item = queuedItem("assets-library://asset/asset.JPG?id=7&ext=JPG", "lmq/lmq_photo/7.jpg");
    }

    void TearDown() override
    {
        // Removing the observer and resetting the shared client and upload host keeps one test's
        // setup from reaching the next.
        core::NotificationCenter::defaultCenter().removeObserver(this);
        net::HttpClient::setSharedInstance(nullptr);
        useUploadHost("");
        StoreFixture::TearDown();
    }

    // The upload host is a static setting on the task class, so it is shared by every task; an
    // empty host makes start fail without sending any request.
    void useUploadHost(const std::string& host) { LMQUploadTask::setUploadHost(host); }

    // Gives the model the same length and crc as the caches copy, and stores it under the test box
    // so storedState has a row to read.
    std::shared_ptr<LMQPhotoItemModel> queuedItem(const std::string& localPath, const std::string& path)
    {
        auto photo = LMQPhotoItemModel::create();
        photo->setIsLocal(true);
        photo->setLocalPath(localPath);
        photo->setPath(path);
        photo->setFileName("IMG_0007.JPG");
        photo->setExt("jpg");
        photo->setLength(static_cast<std::int64_t>(bytes.size()));
        photo->setCrc(crc32(std::string_view(bytes)));
        EXPECT_TRUE(LMQDBManager::addPhoto(*photo, kUploadBox));
        return photo;
    }

    // What the owner does to start one photo: state 1, row written, start.
    std::shared_ptr<LMQUploadTask> startUpload(const std::string& box = kUploadBox)
    {
        // The box is passed to start by value from the caller, so
        // TheBoxNumberIsTheOneTheExchangeStartedWith can change the caller's string afterwards.
        auto task = LMQUploadTask::create(owner);
        task->setItemModel(item);
        item->setState(LMQPhotoStateUploading);
        LMQDBManager::updatePhoto(*item, box);
        task->start(box);
        return task;
    }

    void waitForReport()
    {
        // Once the first report arrives, the remaining queued work is run, so notifications and
        // store writes queued alongside the report are done before the test asserts.
        ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return !owner->reports.empty(); }));
        core::MainLoop::main().runPending();
    }

    std::string storedState(const std::string& box = kUploadBox)
    {
        // Reads the state column straight from the database file rather than through the manager,
        // so the test sees what was actually written.
        test::RawDb db(dbPath());
        return db.value("select state from lmq_photo where boxid='" + box + "'");
    }

    test::LoopbackServer server;
    std::shared_ptr<FakeOwner> owner = std::make_shared<FakeOwner>();
    std::shared_ptr<LMQPhotoItemModel> item;
    std::string bytes;
    int notices { 0 };
};

TEST_F(LMQUploadTaskTest, ChecksThenSendsTheCopyAndEndsDone)
{
    // flag 1 with finished 0 means the server wants the file and already holds 1000 bytes; the
    // uploadId and serverPath come back as upload parts.
    server.route("/skupload/orvelCheckFile", [](const test::LoopbackRequest&) {
        return plainTextReply(R"({"success":[{"flag":1,"finished":0,"currentSize":1000,"uploadId":42,"serverPath":"srv/7"}]})");
    });
    server.route("/skupload/uploadFile", [](const test::LoopbackRequest&) { return uploadReply("true"); });
    auto task = startUpload();
    waitForReport();

    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    const auto& check = seen[0];
    EXPECT_EQ(check.method, "POST");
    EXPECT_EQ(check.header("Content-Type"), "application/x-www-form-urlencoded");
    // The form body is URL-encoded (%5B is an encoded '['), with type first, then openId holding
    // the box, then the files JSON array.
    EXPECT_TRUE(check.body.starts_with("type=0&openId=8800&files=%5B")) << check.body;
    EXPECT_EQ(toJSONObject(check.formValue("files").value_or("")),
        Json::parse(R"([{"src":"IMG_0007.JPG","crc":)" + std::to_string(item->crc()) + R"(,"size":307200}])"));

    const auto& upload = seen[1];
    EXPECT_EQ(upload.path, "/skupload/uploadFile");
    // Each of the first four parts carries its value in the filename attribute and has empty
    // content; only the fifth part, named filename, carries the photo bytes.
    ASSERT_EQ(upload.parts.size(), 5u);
    const std::vector<std::pair<std::string, std::string>> expected {
        { "crc", std::to_string(item->crc()) }, { "uploadId", "42" }, { "server", "srv/7" },
        { "orvelTag", "true" }, { "filename", "IMG_0007.JPG" },
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(upload.parts[i].name, expected[i].first);
        EXPECT_EQ(upload.parts[i].fileName, expected[i].second);
        EXPECT_EQ(upload.parts[i].contentType, "application/octet-stream");
        EXPECT_EQ(upload.parts[i].content, i == 4 ? bytes : "") << expected[i].first;
    }

    // Exactly one report: the owner is told Done once, with no intermediate states.
    EXPECT_EQ(owner->reports, std::vector<std::int64_t>({ LMQPhotoStateDone }));
    ASSERT_EQ(owner->deleted.size(), 1u);
    EXPECT_EQ(owner->deleted[0].first, item);
    EXPECT_EQ(owner->deleted[0].second, kUploadBox);
    EXPECT_TRUE(owner->inserted.empty()); // only a photo the server already had joins the album list
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(item->state(), LMQPhotoStateDone);
    EXPECT_EQ(item->curLen(), item->length());
    EXPECT_EQ(item->uploadId(), 42);
    EXPECT_EQ(task->state(), LMQPhotoStateDone);
    // uploadType 1 marks an exchange that sent the bytes; a file the server already had leaves it
    // at 0.
    EXPECT_EQ(task->uploadType(), 1);
    EXPECT_TRUE(task->blockFlag());
    // "2" is the stored form of LMQPhotoStateDone.
    EXPECT_EQ(storedState(), "2");
}

TEST_F(LMQUploadTaskTest, AFileTheServerAlreadyHasGoesStraightIntoTheAlbum)
{
    // finished 1 means the server already holds the file, so the check is the only request and no
    // bytes are sent.
    server.route("/skupload/orvelCheckFile", [](const test::LoopbackRequest&) {
        return plainTextReply(R"({"success":[{"flag":1,"finished":1,"uploadId":42,"serverPath":"p"}]})");
    });
    auto task = startUpload();
    waitForReport();

    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(owner->reports, std::vector<std::int64_t>({ LMQPhotoStateDone }));
    ASSERT_EQ(owner->inserted.size(), 1u);
    EXPECT_EQ(owner->inserted[0], item);
    EXPECT_EQ(owner->deleted.size(), 1u);
    EXPECT_EQ(item->uploadId(), 42);
    EXPECT_EQ(item->serverPath(), "p");
    EXPECT_EQ(item->curLen(), item->length());
    EXPECT_EQ(task->uploadType(), 0);
    EXPECT_TRUE(task->blockFlag());
    EXPECT_EQ(notices, 1);
}

TEST_F(LMQUploadTaskTest, RefusedOrUnreadableRepliesEndInStateThreeAndKeepTheCopy)
{
    struct Case {
        const char* what;
        test::LoopbackReply check;
        std::optional<test::LoopbackReply> upload;
    };
    // A check reply that lets the exchange go on, so that in the last three cases the failure
    // comes from the upload reply alone.
    const std::string goOn = R"({"success":[{"flag":1,"finished":0,"uploadId":5}]})";
    const std::vector<Case> cases {
        { "flag 0", plainTextReply(R"({"success":[{"flag":0,"finished":1}]})"), std::nullopt },
        { "no flag", plainTextReply(R"({"success":[{"finished":1}]})"), std::nullopt },
        { "flag text no", plainTextReply(R"({"success":[{"flag":"no","finished":1}]})"), std::nullopt },
        { "empty success", plainTextReply(R"({"success":[]})"), std::nullopt },
        { "success not an array", plainTextReply(R"({"success":{"flag":1}})"), std::nullopt },
        { "element not an object", plainTextReply(R"({"success":[1]})"), std::nullopt },
        { "not JSON", plainTextReply("<html>busy</html>"), std::nullopt },
        { "empty body", plainTextReply(""), std::nullopt },
        { "upload without check header", plainTextReply(goOn), uploadReply(std::nullopt) },
        { "upload with check false", plainTextReply(goOn), uploadReply("false") },
        { "upload with check TRUE", plainTextReply(goOn), uploadReply("TRUE") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.clearRequests();
        // A fresh owner and counter for each case keep earlier reports out of this case's
        // assertions; the routes are replaced too, so each case gets only its own replies.
        owner = std::make_shared<FakeOwner>();
        notices = 0;
        auto check = c.check;
        server.route("/skupload/orvelCheckFile", [check](const test::LoopbackRequest&) { return check; });
        auto upload = c.upload.value_or(uploadReply("true"));
        server.route("/skupload/uploadFile", [upload](const test::LoopbackRequest&) { return upload; });

        auto task = startUpload();
        waitForReport();
        // Only the cases with an upload reply get past the check to a second request.
        EXPECT_EQ(server.requestCount(), c.upload ? 2u : 1u);
        EXPECT_EQ(owner->reports, std::vector<std::int64_t>({ LMQPhotoStateRejected }));
        EXPECT_EQ(item->state(), LMQPhotoStateRejected);
        EXPECT_EQ(task->state(), LMQPhotoStateRejected);
        EXPECT_FALSE(task->blockFlag());
        EXPECT_TRUE(owner->deleted.empty());
        EXPECT_EQ(notices, 0);
        EXPECT_EQ(storedState(), "3");
        // The caches copy is kept after a rejection, so a later attempt still has the file to
        // send.
        EXPECT_TRUE(core::Paths::fileExists(core::Paths::join(core::Paths::cachesDir(), item->path())));
    }
}

TEST_F(LMQUploadTaskTest, NoUsableReplyEndsInStateFour)
{
    struct Case {
        const char* what;
        test::LoopbackReply check;
        test::LoopbackReply upload;
    };
    // Unlike a rejection, these failures come from transport, status, content type or parse
    // problems, and they end in "4", the stored form of LMQPhotoStateFailed.
    const auto goOn = plainTextReply(R"({"success":[{"flag":1,"finished":0,"uploadId":5}]})");
    auto jsonCheck = plainTextReply(R"({"success":[{"flag":1,"finished":1}]})");
    jsonCheck.contentType = "application/json";
    auto textUpload = uploadReply("true");
    textUpload.contentType = "text/html";
    auto brokenUpload = uploadReply("true");
    brokenUpload.body = "not json";
    // A redirect to another host is not followed: the photo goes nowhere else.
    test::LoopbackServer elsewhere;
    // A 307 pointing at a second loopback server; the count on elsewhere after the loop proves it
    // was never contacted.
    auto away = plainTextReply("", 307);
    away.headers = { { "Location", elsewhere.url("skupload/uploadFile") } };
    const std::vector<Case> cases {
        { "check status 500", plainTextReply(R"({"success":[{"flag":1,"finished":1}]})", 500), uploadReply("true") },
        { "check content type refused", jsonCheck, uploadReply("true") },
        { "upload status 500", goOn, uploadReply("true", 500) },
        { "upload content type refused", goOn, textUpload },
        { "upload reply not JSON", goOn, brokenUpload },
        { "check redirected to another host", away, uploadReply("true") },
        { "upload redirected to another host", goOn, away },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        owner = std::make_shared<FakeOwner>();
        notices = 0;
        auto check = c.check;
        auto upload = c.upload;
        // Routes are replaced each pass, but requests are not cleared, since only the reports, the
        // item state and the stored state are checked here.
        server.route("/skupload/orvelCheckFile", [check](const test::LoopbackRequest&) { return check; });
        server.route("/skupload/uploadFile", [upload](const test::LoopbackRequest&) { return upload; });
        startUpload();
        waitForReport();
        EXPECT_EQ(owner->reports, std::vector<std::int64_t>({ LMQPhotoStateFailed }));
        EXPECT_EQ(item->state(), LMQPhotoStateFailed);
        EXPECT_EQ(storedState(), "4");
        EXPECT_EQ(notices, 0);
    }
    EXPECT_EQ(elsewhere.requestCount(), 0u);
}

TEST_F(LMQUploadTaskTest, ADeadServerOrAVanishedCopyEndsInStateFour)
{
    // An address where the connection fails, so the check itself gets no reply and the photo ends
    // in state four.
    const test::ClosedPort dead;
    useUploadHost(dead.baseUrl());
    startUpload();
    waitForReport();
    EXPECT_EQ(owner->reports, std::vector<std::int64_t>({ LMQPhotoStateFailed }));
    EXPECT_EQ(storedState(), "4");

    // The server wants the file, but its copy is gone from the caches folder:
    // no retry could send it, so the photo leaves the queue and the store.
    useUploadHost(server.baseUrl());
    owner = std::make_shared<FakeOwner>();
    server.clearRequests();
    server.route("/skupload/orvelCheckFile", [](const test::LoopbackRequest&) {
        return plainTextReply(R"({"success":[{"flag":1,"finished":0,"uploadId":5}]})");
    });
    server.route("/skupload/uploadFile", [](const test::LoopbackRequest&) { return uploadReply("true"); });
    // The copy is removed before start while the check still passes, so the failure comes from the
    // missing file, after the check request.
    ASSERT_TRUE(core::Paths::removeItem(core::Paths::join(core::Paths::cachesDir(), item->path())));
    startUpload();
    waitForReport();
    EXPECT_EQ(owner->reports, std::vector<std::int64_t>({ LMQPhotoStateFailed }));
    ASSERT_EQ(owner->deleted.size(), 1u);
    EXPECT_EQ(owner->deleted[0].first, item);
    EXPECT_EQ(owner->deleted[0].second, kUploadBox);
    // The task stops before the upload request because it has no bytes to send, yet the owner is
    // still asked to delete the photo.
    EXPECT_EQ(server.requestCount(), 1u); // the check only

    // A stored path that points out of the caches folder is never opened.
    // A server of its own: what the failed send above left on the other one
    // may still be arriving there.
    test::LoopbackServer checkOnly;
    checkOnly.route("/skupload/orvelCheckFile", [](const test::LoopbackRequest&) {
        return plainTextReply(R"({"success":[{"flag":1,"finished":0,"uploadId":5}]})");
    });
    useUploadHost(checkOnly.baseUrl());
    owner = std::make_shared<FakeOwner>();
    // The path climbs out of the caches folder through "..", and the task fails before opening it,
    // so only the check reaches checkOnly.
    item->setPath("lmq/../../data/secret.jpg");
    startUpload();
    waitForReport();
    EXPECT_EQ(owner->reports, std::vector<std::int64_t>({ LMQPhotoStateFailed }));
    EXPECT_EQ(checkOnly.requestCount(), 1u); // the check only
    EXPECT_EQ(notices, 0);
}

TEST_F(LMQUploadTaskTest, TheBoxNumberIsTheOneTheExchangeStartedWith)
{
    // The owner's box changes while the check is on its way: the exchange
    // still writes and reports the box it started for.
    test::LoopbackReply held = plainTextReply(R"({"success":[{"flag":1,"finished":1,"uploadId":9}]})");
    // hold keeps the reply back until releaseHeld, leaving a window in which the test changes the
    // box while the check is in flight.
    held.hold = true;
    server.route("/skupload/orvelCheckFile", [held](const test::LoopbackRequest&) { return held; });
    std::string box = kUploadBox;
    auto task = startUpload(box);
    // Changing the caller's string after start must not change what the task writes or reports.
    box = "9900";
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return server.heldCount() == 1; }));
    server.releaseHeld();
    waitForReport();

    // The box sent in the check is the one given to start, not the changed value.
    EXPECT_EQ(server.requests().at(0).formValue("openId"), kUploadBox);
    ASSERT_EQ(owner->deleted.size(), 1u);
    EXPECT_EQ(owner->deleted[0].second, kUploadBox);
    EXPECT_EQ(storedState(kUploadBox), "2");
}

TEST_F(LMQUploadTaskTest, ValuesCannotAddFieldsOrBreakPartHeaders)
{
    // A quote and CR LF in the file name, and the same in the serverPath the server returns, would
    // split a part header if written raw.
    item->setFileName("a\".jpg\r\nContent-Type: text/evil");
    server.route("/skupload/orvelCheckFile", [](const test::LoopbackRequest&) {
        return plainTextReply(R"({"success":[{"flag":1,"finished":0,"uploadId":1,"serverPath":"x\"\r\n\r\nboom"}]})");
    });
    server.route("/skupload/uploadFile", [](const test::LoopbackRequest&) { return uploadReply("true"); });
    // The box holds & and =; form encoding must keep it one value, so the body has exactly two &
    // separators, between type, openId and files.
    startUpload("8800&type=1&openId=1");
    waitForReport();

    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].formValue("type"), "0");
    EXPECT_EQ(seen[0].formValue("openId"), "8800&type=1&openId=1");
    EXPECT_EQ(std::count(seen[0].body.begin(), seen[0].body.end(), '&'), 2);

    const auto& parts = seen[1].parts;
    ASSERT_EQ(parts.size(), 5u);
    for (const auto& part : parts) {
        EXPECT_EQ(part.contentType, "application/octet-stream") << part.name;
        ASSERT_TRUE(part.fileName);
        // Whatever the values held, no filename attribute keeps a CR, LF or quote that could end
        // the header.
        EXPECT_EQ(part.fileName->find_first_of("\r\n\""), std::string::npos) << *part.fileName;
    }
    EXPECT_EQ(parts[2].name, "server");
    EXPECT_EQ(parts[4].name, "filename");
    EXPECT_EQ(parts[4].content, bytes);
    EXPECT_EQ(owner->reports, std::vector<std::int64_t>({ LMQPhotoStateDone }));
}

// The upload's progress, driven by hand through a fake transport.
class LMQUploadTaskProgressTest : public LMQUploadTaskTest {
protected:
    void SetUp() override
    {
        LMQUploadTaskTest::SetUp();
        // Replacing the shared client after the base SetUp routes every request to the fake, which
        // answers only when the test tells it to.
        net::HttpClient::setSharedInstance(std::make_shared<net::HttpClient>(fake));
    }
    std::shared_ptr<test::FakeHttpTransport> fake = std::make_shared<test::FakeHttpTransport>();
};

TEST_F(LMQUploadTaskProgressTest, ProgressStaysWithinZeroAndTheLength)
{
    auto task = startUpload();
    ASSERT_EQ(fake->count(), 1u);
    // The check request carries the task's own check timeout.
    EXPECT_EQ(fake->request(0).timeout, LMQUploadTask::kCheckTimeout);
    // A text/html check reply is accepted here; its currentSize of 1000 becomes curLen before any
    // upload progress, and a second request, the upload, follows.
    fake->respond(0, 200, "text/html", R"({"success":[{"flag":1,"finished":0,"currentSize":1000,"uploadId":3}]})");
    core::MainLoop::main().runPending();
    EXPECT_EQ(item->curLen(), 1000);
    ASSERT_EQ(fake->count(), 2u);
    EXPECT_EQ(task->uploadType(), 1);
    EXPECT_EQ(task->state(), LMQPhotoStateUploading);

    const std::int64_t length = item->length();
    // The whole multipart body is larger than the photo because of the part headers and the four
    // value parts.
    const std::int64_t total = fake->request(1).bodyLength();
    ASSERT_GT(total, length);
    struct Step {
        std::int64_t written;
        std::int64_t expected;
        std::int64_t curLen;
    };
    // Before the file's bytes go out, what is left exceeds the photo: 0, not below.
    for (const auto& step : std::vector<Step> {
             { 100, total, 0 },
             { total - length, total, 0 },
             { total - length + 4096, total, 4096 },
             { total, total, length },
             { total + 50, total, length }, // a transport that over-reports stays at the length
         }) {
        // The expected values follow written minus (total − length), clamped to 0..length: written
        // total − length + 4096 gives 4096, 100 gives a negative result shown as 0, and total + 50
        // stays at length.
        fake->progress(1, step.written, step.expected);
        core::MainLoop::main().runPending();
        EXPECT_EQ(item->curLen(), step.curLen) << step.written;
    }
    EXPECT_TRUE(owner->reports.empty());

    // A check reply's size outside the photo is clamped as well.
    auto again = LMQUploadTask::create(owner);
    again->setItemModel(item);
    again->start(kUploadBox);
    // flag, finished and currentSize given as text are still read; 99999999999 is far above the
    // photo's length, so curLen is clamped to the length.
    fake->respond(2, 200, "text/plain", R"({"success":[{"flag":"true","finished":"0","currentSize":"99999999999"}]})");
    core::MainLoop::main().runPending();
    EXPECT_EQ(item->curLen(), length);
    // The first task's upload gets an empty application/json reply, and the owner sees it as
    // Rejected.
    fake->respond(1, 200, "application/json", "");
    core::MainLoop::main().runPending();
    EXPECT_EQ(owner->reports, std::vector<std::int64_t>({ LMQPhotoStateRejected }));
    core::Error lost;
    lost.domain = core::kHttpClientErrorDomain;
    lost.code = core::kErrorCannotConnect;
    // Request 3 is the second task's upload; a cannot-connect error ends it as Failed, after the
    // first task's report.
    fake->fail(3, lost);
    core::MainLoop::main().runPending();
    EXPECT_EQ(owner->reports, std::vector<std::int64_t>({ LMQPhotoStateRejected, LMQPhotoStateFailed }));
}

TEST_F(LMQUploadTaskProgressTest, NoUploadHostFailsWithoutARequestAndReportsLater)
{
    // Overrides the host set by the base fixture, so start has no address to send to.
    useUploadHost("");
    startUpload();
    EXPECT_TRUE(owner->reports.empty()); // never from inside start()
    core::MainLoop::main().runPending();
    // No request reaches the fake, yet the Failed report still comes through the main loop and the
    // row is stored as "4".
    EXPECT_EQ(fake->count(), 0u);
    EXPECT_EQ(owner->reports, std::vector<std::int64_t>({ LMQPhotoStateFailed }));
    EXPECT_EQ(storedState(), "4");
}

} // namespace
