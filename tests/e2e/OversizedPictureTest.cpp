// A picture that declares far more pixels than its bytes hold, served as a
// poster and lying in the phone's photo library, through the real binary
// against the demo server: it is refused with a log line, the screens go on
// showing everything else, and the program's memory stays small.

#include "support/DemoServerProcess.h"
#include "support/LoopbackServer.h"
#include "support/OversizedPicture.h"
#include "support/ScriptedRun.h"

#include "platform/ui/Image.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(OversizedPictureTest, APosterAndAPhotoDeclaringTooManyPixelsAreRefusedWithoutTakingTheMemory)
{
    // 50,000 x 50,000 pixels in about 300 KB: gigabytes once decoded.
    const std::string bomb = test::declaredPng(50000, 50000);
    test::LoopbackServer pictures;
    pictures.route("/bomb.png", [&](const test::LoopbackRequest&) {
        test::LoopbackReply reply;
        reply.contentType = "image/png";
        reply.body = bomb;
        return reply;
    });
    const std::string bombUrl = pictures.url("bomb.png");

    test::ScriptedRun run("oversized");
    run.writeDefaults({ { "version", 1.0 } });
    // The first banner and the first tile of the home page point at it.
    const fs::path data = run.sampleData(SKARVO_DEMO_DATA_DIR, "home.json", [&](nlohmann::json& home) {
        home["adList"][0]["image"] = bombUrl;
        home["cateList"][0]["items"][0]["image"] = bombUrl;
    });
    DemoServerProcess server({ "--data", data.string() });
    ASSERT_TRUE(server.isRunning()) << server.error();

    // The newest photo of the library is the same picture.
    const fs::path photos = run.folder() / "photos";
    fs::create_directories(photos);
    const auto garden = ui::Image::filled(400, 300, ui::Color::rgb(90, 160, 80))->pngData();
    writeBytes(photos / "garden.png", std::string(garden.begin(), garden.end()));
    fs::last_write_time(photos / "garden.png", fs::file_time_type::clock::now() - std::chrono::seconds(100));
    writeBytes(photos / "bomb.png", bomb);

    run.setMemoryLimit(300);
    const int code = run.run("wait screen \"ui::TabBarController\" 60\n"
                             "wait \"热播电影\" 60\n"
                             "wait images 60\n"
                             "wait still 60\n"
                             "snapshot home.png\n"
                             "open \"LMQPhotoListViewController\"\n"
                             "wait \"客厅机顶盒\" 60\n"
                             // The group table shows once the saved photos are read.
                             "tap id \"back\"\n"
                             "wait \"相机胶卷 (2)\" 60\n"
                             "tap \"相机胶卷 (2)\"\n"
                             "wait \"客厅机顶盒\" 60\n"
                             // The picker's thumbnails (and the refusal's log
                             // line) are made on a worker: waited for.
                             "wait images 60\n"
                             "wait still 60\n"
                             "snapshot picker.png\n",
        server.baseUrl(), { "SKARVO_PHOTOS=" + photos.string() });
    const std::string log = run.appLog();
    EXPECT_EQ(code, 0) << run.err() << log;
    RecordProperty("peakMemoryMB", static_cast<int>(run.peakMemoryMB()));
    EXPECT_LT(run.peakMemoryMB(), 300u);

    EXPECT_NE(log.find("image " + bombUrl + " not loaded: the picture declares 50000 x 50000 pixels"), std::string::npos) << log;
    EXPECT_NE(log.find("photo bomb.png has no thumbnail: the picture declares 50000 x 50000 pixels"), std::string::npos) << log;
    for (const char* picture : { "home.png", "picker.png" })
        EXPECT_TRUE(fs::exists(run.folder() / picture)) << picture;
}

} // namespace
