// The My tab through the real binary against the demo server: each entry
// opens its screen with its title over the tab bar, and its back button
// brings the tab back. Every script waits for what it needs to see.

#include "support/DemoServerProcess.h"
#include "support/ScriptedRun.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The My tab's item of the tab bar and the back button of a title bar, on
// the 320 x 568 screen.
constexpr const char* kMyTab = "tap 280 543\n";
constexpr const char* kBack = "tap 21 42\n";

struct Entry {
    const char* name;    // the entry's title in the grid
    const char* screen;  // the class of the screen it opens
    const char* title;   // a text that screen shows once loaded
};

TEST(MyTabTest, EachEntryOpensItsScreenAndBackReturnsToTheTab)
{
    test::ScriptedRun run("my-tab");
    run.writeDefaults({ { "version", 1.0 } });
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();

    const std::vector<Entry> entries {
        { "机顶盒", "LMQBoxViewController", "客厅" },
        { "播放历史", "LMQPlayHistoryViewController", "播放历史" },
        { "家庭相册", "LMQMPhotoViewController", "管理" },
        { "遥控器", "LMQControllerViewController", "遥控器" },
        { "设置", "LMQSettingViewController", "选择我的城市" },
        { "帮助", "LMQPWebViewController", "使用帮助" },
    };
    std::string script = std::string("wait screen \"ui::TabBarController\" 60\n") + kMyTab
        + "wait screen \"LMQMyViewController\"\n"
          "wait \"家庭相册\"\n"
          "snapshot my-tab.png\n";
    for (const Entry& entry : entries) {
        // A text of the grid that no entry's screen shows.
        const char* grid = std::string(entry.name) == "帮助" ? "设置" : "帮助";
        script += std::string("tap \"") + entry.name + "\"\n"
            + "wait screen \"" + entry.screen + "\"\n"
            + "wait \"" + entry.title + "\" 20\n"
            + "expect \"" + entry.name + "\"\n"
            + kBack
            + "wait \"" + grid + "\"\n";
    }
    ASSERT_EQ(run.run(script, server.baseUrl()), 0) << run.err();
    EXPECT_GT(fs::file_size(run.folder() / "my-tab.png"), 0u);
}

} // namespace
