/*
 * Drives LMQRemoteManager, which maps each remote key to its wire text, sends it to "remote/key"
 * with the action, an optional keySource and the logged-in box's id in the head, and reports the
 * outcome to the delegate that was set when the key was sent. Only one key may be in flight: while
 * the status is Sending, further keys are refused and neither sent nor queued. The fixture logs in
 * with box 10001 before each test. Its `sent(i)` and `answer(i, ...)` read and reply to the i-th
 * captured request, and `fake` counts, answers or fails requests at the HTTP level.
 */
#include "manager/LMQRemoteManager.h"

#include "manager/LMQRemoteManagerDelegate.h"

#include "support/AppStateFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Records every result in the order it arrives, so tests can tell which sender heard about which
// key.
struct KeyResults : LMQRemoteManagerDelegate {
    void remoteKeyResult(LMQRemoteKey key, bool SuccF) override { results.emplace_back(key, SuccF); }
    std::vector<std::pair<LMQRemoteKey, bool>> results;
};

class LMQRemoteManagerTest : public test::AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        // One box, id 10001; each request's head.stbId must equal it.
        state->logInWithBoxes({ { { "id", 10001 }, { "name", "客厅" }, { "status", 1 } } });
        remote = LMQRemoteManager::create();
    }

    // What the application's senders do for every key.
    bool press(const std::shared_ptr<KeyResults>& sender, LMQRemoteKey key, std::int64_t source = LMQKeySourceRemote)
    {
        remote->setRemoteManagerDelegate(sender);
        return remote->sendRemoteKey(key, source);
    }

    std::shared_ptr<LMQRemoteManager> remote;
};

TEST_F(LMQRemoteManagerTest, EveryKeyIsSentAsTheBoxsWireText)
{
    // Key and the exact action text expected on the wire; the volume keys use the spelling these
    // tests require.
    const std::vector<std::pair<LMQRemoteKey, const char*>> table = {
        { LMQRemoteKeyUp, "UP" }, { LMQRemoteKeyDown, "DOWN" }, { LMQRemoteKeyLeft, "LEFT" },
        { LMQRemoteKeyRight, "RIGHT" }, { LMQRemoteKeyOK, "OK" }, { LMQRemoteKeyBack, "BACK" },
        { LMQRemoteKeyPlay, "PLAY" }, { LMQRemoteKeyPause, "PAUSE" }, { LMQRemoteKeyStop, "STOP" },
        { LMQRemoteKeyForward, "FORWARD" }, { LMQRemoteKeyBackward, "BACKWARD" }, { LMQRemoteKeySeek, "SEEK" },
        { LMQRemoteKeyVolumeUp, "VOLUMNUP" }, { LMQRemoteKeyVolumeDown, "VOLUMNDOWN" },
        { LMQRemoteKeyVolumeAt, "VOLUMNAT" }, { LMQRemoteKeyMute, "MUTE" }, { LMQRemoteKeyHome, "HOME" },
        { LMQRemoteKeyCancel, "CANCEL" }, { LMQRemoteKeyExit, "EXIT" },
    };
    auto sender = std::make_shared<KeyResults>();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& [key, text] = table[i];
        SCOPED_TRACE(text);
        EXPECT_EQ(LMQRemoteManager::getRK(key), text);
        // LMQKeySourceDetail goes out as keySource 1.
        ASSERT_TRUE(press(sender, key, LMQKeySourceDetail));
        EXPECT_EQ(pathOf(i), "remote/key");
        EXPECT_EQ(sent(i)["body"], (nlohmann::json { { "action", text }, { "keySource", 1 } }));
        EXPECT_EQ(sent(i)["head"]["stbId"], 10001);
        // Each key is answered before the next press; otherwise the next one would be refused as
        // in flight.
        answer(i, { { "action", text } });
    }
    ASSERT_EQ(sender->results.size(), table.size());
    EXPECT_EQ(sender->results.back(), std::make_pair(LMQRemoteKeyExit, true));
}

TEST_F(LMQRemoteManagerTest, ANumberThatIsNoKeyIsSentEmptyAndLogged)
{
    // 19 and -1 match no key: getRK gives an empty string and logs "getRK," followed by the
    // number.
    for (std::int32_t code : { 19, -1 }) {
        test::LogCapture log;
        EXPECT_EQ(LMQRemoteManager::getRK(code), "");
        EXPECT_TRUE(log.contains("getRK," + std::to_string(code))) << log.text();
    }
    test::LogCapture quiet;
    auto sender = std::make_shared<KeyResults>();
    // A number that is no key is still sent, with an empty action.
    ASSERT_TRUE(press(sender, static_cast<LMQRemoteKey>(19)));
    EXPECT_EQ(sent(0)["body"]["action"], "");
}

TEST_F(LMQRemoteManagerTest, ANegativeSourceOrNoneLeavesTheSourceOut)
{
    struct Case {
        std::int64_t source;
        nlohmann::json body;
    };
    // A negative source drops keySource from the body; 0 and 2 are sent as given.
    const std::vector<Case> cases = {
        { -1, { { "action", "MUTE" } } },
        { 0, { { "action", "MUTE" }, { "keySource", 0 } } },
        { 2, { { "action", "MUTE" }, { "keySource", 2 } } },
    };
    auto sender = std::make_shared<KeyResults>();
    std::size_t index = 0;
    for (const auto& c : cases) {
        ASSERT_TRUE(press(sender, LMQRemoteKeyMute, c.source));
        EXPECT_EQ(sent(index)["body"], c.body) << c.source;
        answer(index++, nlohmann::json::object());
    }
    // Calls the manager directly, because press would pass LMQKeySourceRemote; with no source
    // argument the body has no keySource.
    remote->setRemoteManagerDelegate(sender);
    ASSERT_TRUE(remote->sendRemoteKey(LMQRemoteKeyMute));
    EXPECT_EQ(sent(index)["body"], (nlohmann::json { { "action", "MUTE" } }));
}

// Two screens press keys at once: the second is refused, and the first key's
// result goes to the screen that sent it, not to the one that tried last.
TEST_F(LMQRemoteManagerTest, AKeyInFlightRefusesTheNextAndAnswersItsOwnSender)
{
    auto remoteScreen = std::make_shared<KeyResults>();
    auto photoBrowser = std::make_shared<KeyResults>();
    ASSERT_TRUE(press(remoteScreen, LMQRemoteKeyMute));
    EXPECT_EQ(remote->status(), LMQRemoteManager::StatusSending);
    // Refused while the first key is in flight, from another sender or the same one.
    EXPECT_FALSE(press(photoBrowser, LMQRemoteKeyBack, LMQKeySourcePhoto));
    EXPECT_FALSE(press(remoteScreen, LMQRemoteKeyUp));
    EXPECT_EQ(fake->count(), 1u) << "refused keys are neither sent nor queued";

    answer(0, nlohmann::json::object());
    EXPECT_EQ(remoteScreen->results, (std::vector<std::pair<LMQRemoteKey, bool>> { { LMQRemoteKeyMute, true } }));
    EXPECT_TRUE(photoBrowser->results.empty());
    EXPECT_EQ(remote->status(), LMQRemoteManager::StatusDone);

    // Once the status is Done, the next key goes out.
    EXPECT_TRUE(press(photoBrowser, LMQRemoteKeyBack, LMQKeySourcePhoto));
    EXPECT_EQ(fake->count(), 2u);
}

TEST_F(LMQRemoteManagerTest, AFailedKeyIsReportedAndTheNextOneGoes)
{
    auto sender = std::make_shared<KeyResults>();
    struct Failure {
        const char* what;
        std::function<void(std::size_t)> fail;
    };
    const std::vector<Failure> failures = {
        { "server refusal", [this](std::size_t i) { answer(i, nullptr, 1301); } },
        { "HTTP error", [this](std::size_t i) { fake->respond(i, 502, "text/html", "bad gateway"); } },
        { "no connection", [this](std::size_t i) {
             core::Error error;
             error.domain = core::kHttpClientErrorDomain;
             error.code = 7;
             fake->fail(i, error);
         } },
    };
    for (std::size_t i = 0; i < failures.size(); ++i) {
        SCOPED_TRACE(failures[i].what);
        // Accepted because the previous failure ended the in-flight key.
        ASSERT_TRUE(press(sender, LMQRemoteKeyOK));
        failures[i].fail(i);
        // Runs the failure callbacks waiting on the main loop before the status is checked.
        core::MainLoop::main().runPending();
        EXPECT_EQ(remote->status(), LMQRemoteManager::StatusFailed);
        ASSERT_EQ(sender->results.size(), i + 1);
        EXPECT_EQ(sender->results.back(), std::make_pair(LMQRemoteKeyOK, false));
    }
}

TEST_F(LMQRemoteManagerTest, ASenderGoneBeforeTheAnswerIsNotCalled)
{
    auto sender = std::make_shared<KeyResults>();
    ASSERT_TRUE(press(sender, LMQRemoteKeyHome));
    // The weak pointer shows the manager did not keep the sender alive; the answer then completes
    // without a delegate to call.
    std::weak_ptr<KeyResults> gone = sender;
    sender.reset();
    answer(0, nlohmann::json::object());
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(remote->status(), LMQRemoteManager::StatusDone);
    EXPECT_TRUE(remote->sendRemoteKey(LMQRemoteKeyHome, LMQKeySourceRemote)) << "without a delegate keys still go";
}

TEST_F(LMQRemoteManagerTest, TheSharedSenderIsOneUntilReplaced)
{
    // sharedInstance returns the same object until setSharedInstance replaces it; after setting
    // nullptr the next call gives an instance other than `remote`.
    auto first = LMQRemoteManager::sharedInstance();
    EXPECT_EQ(LMQRemoteManager::sharedInstance(), first);
    LMQRemoteManager::setSharedInstance(remote);
    EXPECT_EQ(LMQRemoteManager::sharedInstance(), remote);
    LMQRemoteManager::setSharedInstance(nullptr);
    EXPECT_NE(LMQRemoteManager::sharedInstance(), remote);
}

} // namespace
