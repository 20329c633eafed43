#include "viewcontroller/detail/LMQDetailScreenFixture.h"

namespace {

using nlohmann::json;

// The key panel that follows a title to the TV.
class LMQDetailKeyPanelTest : public LMQDetailScreenFixture {
};

// ---- The key panel ----------------------------------------------------------------------

TEST_F(LMQDetailKeyPanelTest, KeysGoOneAtATimeAndTheExitKeyAsksFirst)
{
    linkBox();
    load("vod", vodTitle("1", 1));
    ASSERT_TRUE(driver.tap(remoteButton()));
    ASSERT_TRUE(driver.isVisible(*keyPanel()));
    const std::size_t first = fake->count();

    // Play twice quickly: one key.
    ASSERT_TRUE(driver.tap(playKey()));
    ASSERT_TRUE(driver.tap(playKey()));
    ASSERT_EQ(fake->count(), first + 1);
    EXPECT_EQ(pathOf(first), "remote/key");
    EXPECT_EQ(sent(first)["body"], json({ { "action", "PLAY" }, { "keySource", 1 } }));
    answer(first, json::object());
    EXPECT_EQ(playKey()->playControlType(), LMQRemoteKeyPause);
    EXPECT_FALSE(keyPanel()->isSending());

    // Mute flips its picture and tag; a failed key changes nothing.
    ASSERT_TRUE(driver.tapId("keyMute"));
    answer(first + 1, json::object());
    EXPECT_TRUE(keyPanel()->isMuted());
    ASSERT_TRUE(driver.tap(playKey()));
    EXPECT_EQ(sent(first + 2)["body"]["action"], "PAUSE");
    fake->fail(first + 2, core::Error { "net", core::kErrorTimedOut, std::nullopt, std::nullopt, "timed out" });
    core::MainLoop::main().runPending();
    EXPECT_EQ(playKey()->playControlType(), LMQRemoteKeyPause);

    // Exit: "取消" sends nothing; "退出" sends EXIT and closes the panel on success.
    auto exitKey = driver.find<LMQControlButton>("keyExit");
    ASSERT_TRUE(exitKey);
    EXPECT_EQ(exitKey->playControlType(), LMQRemoteKeyStop);
    ASSERT_TRUE(driver.tap(exitKey));
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "你需要退出？", "取消", "退出" }));
    ASSERT_TRUE(driver.pressAlertButton("取消"));
    EXPECT_EQ(fake->count(), first + 3);
    ASSERT_TRUE(driver.tap(exitKey));
    ASSERT_TRUE(driver.pressAlertButton("退出"));
    ASSERT_EQ(fake->count(), first + 4);
    EXPECT_EQ(sent(first + 3)["body"]["action"], "EXIT");
    EXPECT_TRUE(keyPanel()->isExiting());
    answer(first + 3, json::object());
    EXPECT_FALSE(keyPanel()->isExiting());
    EXPECT_FALSE(driver.isVisible(*keyPanel()));
    EXPECT_FALSE(keyPanelButtonShowsOpen());
}

// Another screen's key on its way: a panel key is refused, and the panel
// takes the next tap once that key is in.
TEST_F(LMQDetailKeyPanelTest, AKeyRefusedForAnotherScreensKeyLeavesThePanelReady)
{
    linkBox();
    load("vod", vodTitle("1", 1));
    ASSERT_TRUE(driver.tap(remoteButton()));
    const std::size_t first = fake->count();
    ASSERT_TRUE(LMQRemoteManager::sharedInstance()->sendRemoteKey(LMQRemoteKeyOK, LMQKeySourceRemote));
    ASSERT_TRUE(driver.tap(playKey()));
    EXPECT_EQ(fake->count(), first + 1) << "refused while the other key is on its way";
    EXPECT_FALSE(keyPanel()->isSending());

    answer(first, json::object());
    ASSERT_TRUE(driver.tap(playKey()));
    ASSERT_EQ(fake->count(), first + 2);
    EXPECT_EQ(sent(first + 1)["body"]["action"], "PLAY");
}

} // namespace
