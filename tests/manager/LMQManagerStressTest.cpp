// The upload queue under concurrent use, as the application uses it: the
// photo picker appends on a background thread, the manager's tick scans and
// starts uploads on its queue, and the main thread handles replies, deletes,
// retries and changes the link. Run under ThreadSanitizer by scripts/tsan.

#include "support/ManagerFixture.h"

#include "manager/LMQUploadQueue.h"
#include "model/LMQLinkType.h"
#include "model/LMQPhotoItemModel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <set>
#include <string>
#include <thread>

using Json = nlohmann::json;

namespace {

net::HttpResponse envelope(const Json& body)
{
    Json reply = { { "result", { { "code", 1 }, { "msg", "" } } }, { "body", body } };
    return test::FakeHttpTransport::reply(200, "application/json", reply.dump());
}

} // namespace

class LMQManagerStressTest : public test::ManagerFixture {};

TEST_F(LMQManagerStressTest, PickerTickAndMainThreadShareTheQueue)
{
    constexpr int kPhotos = 60;
    constexpr int kTurns = 200;

    // Every request is answered at once, on the thread that sends it: the
    // tick's queue for the checks. Checks alternate between "already on the
    // server" and a refusal, so items leave the queue for the album list or
    // stay refused.
    std::atomic<int> checks { 0 };
    fake->setResponder([&](const net::HttpRequest& request) -> std::optional<net::HttpResponse> {
        if (request.url.find("user/add") != std::string::npos)
            return envelope({ { "uid", 5 } });
        if (request.url.find("box/list") != std::string::npos)
            return envelope({ { "list", Json::array({ { { "id", 1 }, { "name", "A" }, { "status", 1 } } }) } });
        if (request.url.find("orvelCheckFile") != std::string::npos) {
            int n = ++checks;
            Json entry = n % 2 ? Json { { "flag", 1 }, { "finished", 1 }, { "uploadId", n } } : Json { { "flag", 0 } };
            return test::FakeHttpTransport::reply(200, "text/plain", Json { { "success", { entry } } }.dump());
        }
        return test::FakeHttpTransport::reply(500, "text/plain", "");
    });
    startManager();
    tick();
    ASSERT_EQ(manager->loginState(), 2);
    ASSERT_EQ(manager->linkBoxFlag(), 2);
    manager->setStbid("86001001");

    std::atomic<bool> pickerDone { false };
    std::thread picker([&] {
        for (int i = 0; i < kPhotos; ++i) {
            auto item = LMQPhotoItemModel::create();
            item->setIsLocal(true);
            item->setLocalPath("assets-library://asset/asset.JPG?id=" + std::to_string(i) + "&ext=JPG");
            manager->uploadQueue()->writePhotoBytes(item->localPath(), "IMG.JPG", std::string(64 + i, static_cast<char>('a' + i % 26)), item);
        }
        pickerDone = true;
    });

    std::set<std::string> paths;
    for (int turn = 0; turn < kTurns || !pickerDone; ++turn) {
        advance(LMQManager::kTickInterval * (turn % 25 == 0 ? 24 : 1)); // now and then past the rescan pause
        auto queue = manager->getTPhotoArray();
        for (std::size_t i = 0; i < queue.size(); ++i) {
            const auto& item = queue[i];
            paths.insert(item->path());
            EXPECT_GE(item->curLen(), 0);
            EXPECT_LE(item->state(), LMQPhotoStateFailed);
            if ((turn + i) % 7 == 0)
                manager->deleteTPhoto(item);
        }
        for (const auto& photo : manager->getPhotoArray()) {
            if (photo->uploadId() % 5 == 0)
                manager->delPhotoItem(photo);
        }
        if (turn % 30 == 0)
            manager->retryTPhoto();
        if (turn % 45 == 0)
            manager->setCurLMQLink(LMQLinkTypeBox, 0, 1, "A");
        if (turn > 10 * kTurns)
            break;
    }
    picker.join();
    settle();

    EXPECT_EQ(manager->uploadQueue()->photoIndex(), kPhotos);
    EXPECT_GT(checks.load(), 0);
    // Each copy got its own file name.
    std::set<std::string> queued;
    for (const auto& item : manager->getTPhotoArray())
        EXPECT_TRUE(queued.insert(item->path()).second) << item->path();
}
