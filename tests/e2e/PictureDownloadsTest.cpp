// Pictures still downloading when a run ends, through the real binary
// against the demo server: the run leaves none of their files behind.

#include "support/DemoServerProcess.h"
#include "support/LoopbackServer.h"
#include "support/ScriptedRun.h"
#include "support/SkarvoProcess.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(PictureDownloadsTest, ARunThatEndsMidDownloadLeavesNoPartialFile)
{
    // A picture server that holds its replies back until the run is over.
    test::LoopbackServer pictures;
    pictures.setHandler([](const test::LoopbackRequest&) {
        test::LoopbackReply reply;
        reply.contentType = "image/png";
        reply.hold = true;
        return reply;
    });
    test::ScriptedRun run("downloads");
    run.writeDefaults({ { "version", 1.0 } });
    const fs::path data = run.sampleData(SKARVO_DEMO_DATA_DIR, "home.json", [&](nlohmann::json& home) {
        home["adList"][0]["image"] = pictures.url("banner.png");
        home["cateList"][0]["items"][0]["image"] = pictures.url("tile.png");
    });
    DemoServerProcess server({ "--data", data.string() });
    ASSERT_TRUE(server.isRunning()) << server.error();

    // Headless until the pictures are being downloaded, then stopped as a
    // user stops it.
    SkarvoProcess skarvo;
    ASSERT_TRUE(skarvo.start({ "--headless" },
        { "SKARVO_HOME=" + run.home().string(), "SKARVO_API_HOST=" + server.baseUrl(),
          "SKARVO_UPLOAD_HOST=" + server.baseUrl(), "SKARVO_NETWORK=wifi" },
        run.folder().string()))
        << skarvo.error();
    // A real-time bound: another process.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pictures.heldCount() < 1 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(pictures.heldCount(), 1u) << skarvo.err();
    ASSERT_TRUE(skarvo.signal(SIGTERM));
    EXPECT_EQ(skarvo.wait(60), 0) << skarvo.err();

    std::vector<std::string> partial;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(run.home() / "cache" / "images", error)) {
        if (entry.path().filename().string().starts_with(".download-"))
            partial.push_back(entry.path().filename().string());
    }
    EXPECT_TRUE(partial.empty()) << partial.size() << " left, " << partial.front();
}

} // namespace
