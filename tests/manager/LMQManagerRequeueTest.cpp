// A link or box change while a photo uploads empties the queue in memory;
// reading it again from the store must give back the photo being uploaded,
// not a waiting copy that would be uploaded a second time. Requests are
// answered by hand, so each change lands while the check is in flight.

#include "support/ManagerFixture.h"

#include "manager/LMQUploadQueue.h"
#include "model/LMQLink.h"
#include "model/LMQPhotoItemModel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>

using Json = nlohmann::json;

namespace {

// Box number the album is set to before each run; the third change moves the album to another box
// and then back to this one.
const char* kBox = "86001001";

// A named action applied to the manager while the photo's check request is still unanswered.
struct Change {
    const char* name;
    std::function<void(LMQManager&)> apply;
};

// The reply given by hand to the pending check, and the state the photo must reach afterwards. A
// string reply is sent as the body as it is; any other JSON is dumped first (see the body built
// below).
struct Outcome {
    const char* name;
    int status;
    Json reply;
    LMQPhotoState state;
};

} // namespace

class LMQManagerRequeueTest : public test::ManagerFixture {
protected:
    // Counts every recorded request whose URL contains "orvelCheckFile", scanning the fake's whole
    // log. Comparing the count before and after a run shows whether an upload was started a second
    // time.
    std::size_t checkRequests() const
    {
        std::size_t count = 0;
        for (std::size_t i = 0; i < fake->count(); ++i) {
            if (fake->request(i).url.find("orvelCheckFile") != std::string::npos)
                ++count;
        }
        return count;
    }
};

TEST_F(LMQManagerRequeueTest, AChangeDuringAnUploadNeverQueuesThePhotoTwice)
{
    const Change changes[] = {
        { "link to another box", [](LMQManager& m) { m.setCurLMQLink(LMQLinkTypeBox, 0, 10002, "主卧"); } },
        { "link dropped", [](LMQManager& m) { m.disconnectLMQLink(1); } },
        { "album of another box and back",
            [](LMQManager& m) {
                m.setStbid("86001002");
                m.getTPhotoArray();
                m.setStbid(kBox);
            } },
    };
    // A flag 0 entry ends Rejected, a 500 with an empty body ends Failed, and flag 1 with finished
    // 1 ends Done. Only Done moves the photo out of the queue and into the album's photo array.
    const Outcome outcomes[] = {
        { "refused", 200, { { "success", Json::array({ { { "flag", 0 } } }) } }, LMQPhotoStateRejected },
        { "failed", 500, "", LMQPhotoStateFailed },
        { "already on the server", 200,
            { { "success", Json::array({ { { "flag", 1 }, { "finished", 1 }, { "uploadId", 42 } } }) } },
            LMQPhotoStateDone },
    };

    logInWithBoxes();
    manager->setStbid(kBox);
    // Counter for the nine runs (three changes by three outcomes). Each run gets its own asset id,
    // so rows left from earlier runs never share this run's local path.
    int photo = 0;
    for (const Change& change : changes) {
        for (const Outcome& outcome : outcomes) {
            SCOPED_TRACE(std::string(change.name) + ", then " + outcome.name);
            const std::string url = "assets-library://asset/asset.JPG?id=" + std::to_string(++photo) + "&ext=JPG";
            auto item = LMQPhotoItemModel::create();
            item->setLocalPath(url);
            // The bytes include the URL, so each run's photo content differs from the others.
            ASSERT_EQ(manager->uploadQueue()->writePhotoBytes(url, "IMG.JPG", std::string("photo ") + url, item), LMQPhotoWriteResult::Queued);
            const std::size_t checksBefore = checkRequests();
            // Waiting the rescan pause lets the queue scan and start this photo. That sends
            // exactly one new check request, which stays unanswered.
            tick(LMQUploadQueue::kRescanSeconds);
            ASSERT_EQ(manager->uploadQueue()->uploadF(), LMQPhotoStateUploading);
            ASSERT_EQ(checkRequests(), checksBefore + 1);
            // The check just sent is the last request in the log; it is answered by hand after the
            // change.
            const std::size_t check = fake->count() - 1;

            change.apply(*manager);
            auto queue = manager->getTPhotoArray();
            ASSERT_FALSE(queue.empty());
            // Compares shared pointers, so this must be the same object that is uploading and not
            // a copy read back from the store.
            EXPECT_EQ(queue.back(), item); // the very item, still uploading
            EXPECT_EQ(item->state(), LMQPhotoStateUploading);

            // Outcome "failed" holds the string "", so it is sent as an empty body rather than as
            // the JSON text of a string.
            const std::string body = outcome.reply.is_string() ? outcome.reply.get<std::string>() : outcome.reply.dump();
            fake->respond(check, outcome.status, "text/plain", body);
            settle();
            ASSERT_EQ(manager->uploadQueue()->uploadF(), outcome.state);
            // Sixty more ticks give the queue every chance to rescan and start the photo again, if
            // it had been queued a second time.
            for (int i = 0; i < 60; ++i)
                tick();

            EXPECT_EQ(checkRequests(), checksBefore + 1); // never started again
            EXPECT_EQ(item->state(), outcome.state);
            queue = manager->getTPhotoArray();
            // Copies counts the very object; rows counts any entry with this local path. If the
            // two are equal, no second entry for the same photo was read in.
            const auto copies = std::count(queue.begin(), queue.end(), item);
            const auto rows = std::count_if(queue.begin(), queue.end(),
                [&](const std::shared_ptr<LMQPhotoItemModel>& queued) { return queued->localPath() == url; });
            EXPECT_EQ(rows, copies);
            EXPECT_EQ(copies, outcome.state == LMQPhotoStateDone ? 0 : 1);
            EXPECT_EQ(manager->getPhotoArray().size(), outcome.state == LMQPhotoStateDone ? 1u : 0u);
            // Clearing the album list makes the next run's expected photo-array size of 0 or 1
            // hold.
            manager->clearPhotoArray();
        }
    }
}
