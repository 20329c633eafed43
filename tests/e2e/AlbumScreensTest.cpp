// The family album through the real binary against the demo server: two
// photos picked from a pictures folder upload to the linked box and join its
// album; the browser opens one, pages to the next, shows it on the TV and
// deletes one; a restart uploads nothing twice. Every script waits for what
// it needs to see, never for a fixed time.

#include "support/DemoServerProcess.h"
#include "support/ScriptedRun.h"

#include "platform/ui/Image.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class AlbumScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_run.writeDefaults({ { "version", 1.0 } });
        // Two photos in the phone's library, the newer one first in the picker.
        fs::create_directories(photos());
        int age = 200;
        for (const char* name : { "beach.png", "garden.png" }) {
            auto bytes = ui::Image::filled(400, 300, ui::Color::rgb(age / 2, 150, 230 - age / 2))->pngData();
            std::ofstream(photos() / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            fs::last_write_time(photos() / name, fs::file_time_type::clock::now() - std::chrono::seconds(age));
            age -= 100;
        }
    }

    fs::path photos() const { return m_run.folder() / "photos"; }

    int run(const std::string& script, const DemoServerProcess& server)
    {
        const int code = m_run.run(script, server.baseUrl(), { "SKARVO_PHOTOS=" + photos().string() });
        m_err = m_run.err();
        return code;
    }
    std::string file(const char* name) const { return m_run.file(name); }

    test::ScriptedRun m_run { "album" };
    std::string m_err;
};

// What has no text, by its identifier: the album's first tile, the picker's
// first two tiles and the browser's TV button.
constexpr const char* kFirstAlbumTile = "tap id \"tile0\"\n";
constexpr const char* kFirstPick = "tap id \"pick0\"\n";
constexpr const char* kSecondPick = "tap id \"pick1\"\n";
constexpr const char* kTvButton = "tap id \"tv\"\n";

TEST_F(AlbumScreensTest, PickedPhotosUploadJoinTheAlbumAndABrowsedOneGoesToTheTv)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();

    ASSERT_EQ(run(std::string("wait screen \"ui::TabBarController\" 60\n"
                              "open \"LMQMPhotoViewController\"\n"
                              "wait \"管理\" 30\n"
                              "snapshot album.png\n"
                              "tap \"上传\"\n"
                              "wait screen \"LMQPhotoListViewController\"\n"
                              "wait \"客厅机顶盒\"\n"
                              // The groups, then the saved photos again: read by now.
                              "tap id \"back\"\n"
                              "wait \"相机胶卷 (2)\"\n"
                              "tap \"相机胶卷 (2)\"\n"
                              "wait \"客厅机顶盒\"\n")
                      + kFirstPick
                      + "wait \"上传(1)\"\n"
                      + kSecondPick
                      + "wait \"上传(2)\"\n"
                        "snapshot picker.png\n"
                        "tap \"上传(2)\"\n"
                        "wait screen \"LMQUploaderViewController\" 30\n"
                        "wait images\n"
                        "snapshot uploads.png\n"
                        // The list closes itself, and the picker with it, when both
                        // photos are on the box; a new album screen then lists them.
                        "wait \"家庭相册\" 60\n"
                        "open \"LMQMPhotoViewController\"\n"
                        "wait \"管理\" 30\n"
                        "dump album.txt\n"
                        "snapshot album-after.png\n"
                    + kFirstAlbumTile
                    + "wait \"1/8\"\n"
                      "drag 300 300 40 300\n"
                      "wait \"2/8\"\n"
                      "snapshot browser.png\n"
                      "tap \"删除\"\n"
                      "press \"确定\"\n"
                      "wait \"2/7\"\n"
                      "dump browser.txt\n"
                    // Last: the photo now shown goes to the TV.
                    + kTvButton
                    + "snapshot browser-tv.png\n",
                  server),
        0)
        << m_err << m_run.appLog();

    EXPECT_TRUE(server.waitForLog("POST /skupload/uploadFile", 2));
    EXPECT_TRUE(server.waitForLog("remote/switching type=22"));
    EXPECT_TRUE(server.waitForLog("photo/delete type=25"));
    // Eight tiles: the six of the sample album and the two uploaded.
    EXPECT_EQ(occurrences(file("album.txt"), "LMQPLViewCell"), 8u) << file("album.txt");
    for (const char* picture : { "album.png", "picker.png", "uploads.png", "album-after.png", "browser.png", "browser-tv.png" })
        EXPECT_GT(fs::file_size(m_run.folder() / picture), 0u) << picture;

    // After a restart the album holds seven photos and nothing is sent again.
    ASSERT_EQ(run("wait screen \"ui::TabBarController\" 60\n"
                  "open \"LMQMPhotoViewController\"\n"
                  "wait \"管理\" 30\n"
                  "expect \"上传\"\n"
                  "dump restarted.txt\n",
                  server),
        0)
        << m_err;
    EXPECT_EQ(occurrences(file("restarted.txt"), "LMQPLViewCell"), 7u) << file("restarted.txt");
    // Nothing waits in the queue: no upload list button.
    EXPECT_EQ(file("restarted.txt").find("上传列表"), std::string::npos) << file("restarted.txt");
    ASSERT_TRUE(server.waitForLog("POST /skupload/orvelCheckFile", 2));
    EXPECT_EQ(occurrences(server.readLog(), "POST /skupload/uploadFile"), 2u);
    EXPECT_EQ(occurrences(server.readLog(), "POST /skupload/orvelCheckFile"), 2u);
}

// Picks the saved photos' first two tiles and hands them over.
std::string pickTwoAndUpload()
{
    return std::string("tap \"上传\"\n"
                       "wait screen \"LMQPhotoListViewController\"\n"
                       "tap id \"back\"\n"
                       "wait \"相机胶卷 (2)\"\n"
                       "tap \"相机胶卷 (2)\"\n"
                       "wait still\n")
        + kFirstPick + "wait \"上传(1)\"\n" + kSecondPick
        + "wait \"上传(2)\"\n"
          "tap \"上传(2)\"\n"
          "wait screen \"LMQUploaderViewController\" 30\n";
}

// Uploads wait for the user's box list. The server refuses the first one:
// it is asked for again, and the photos picked meanwhile reach the box.
TEST_F(AlbumScreensTest, AfterARefusedBoxListPickedPhotosStillUpload)
{
    DemoServerProcess server({ "--unavailable", "box/list:1" });
    ASSERT_TRUE(server.isRunning()) << server.error();
    ASSERT_EQ(run("wait screen \"ui::TabBarController\" 60\n"
                  "open \"LMQMPhotoViewController\"\n"
                  "wait \"管理\" 30\n"
                + pickTwoAndUpload()
                // The list closes itself once both photos are on the box.
                + "wait \"家庭相册\" 60\n",
                  server),
        0)
        << m_err << m_run.appLog();
    // Asked twice: refused, then answered.
    ASSERT_TRUE(server.waitForLog("/orvel-web/api/box/list ", 2));
    ASSERT_TRUE(server.waitForLog("POST /skupload/uploadFile", 2));
    const std::string log = server.readLog();
    std::vector<std::string> statuses;
    for (auto at = log.find("/orvel-web/api/box/list "); at != std::string::npos;
         at = log.find("/orvel-web/api/box/list ", at + 1)) {
        const std::string line = log.substr(at, log.find('\n', at) - at);
        statuses.push_back(line.substr(line.find("-> ") + 3, 3));
    }
    EXPECT_EQ(statuses, (std::vector<std::string> { "503", "200" })) << log;
    EXPECT_EQ(occurrences(log, "POST /skupload/uploadFile"), 2u) << log;
}

// While the box list cannot be had, the upload list says why nothing moves.
TEST_F(AlbumScreensTest, TheUploadListSaysUploadsWaitForTheBoxList)
{
    DemoServerProcess server({ "--unavailable", "box/list" });
    ASSERT_TRUE(server.isRunning()) << server.error();
    const std::string notice = "wait \"获取机顶盒列表失败，稍后自动重试\" 30\n";
    ASSERT_EQ(run("wait screen \"ui::TabBarController\" 60\n"
                  "open \"LMQMPhotoViewController\"\n"
                  "wait \"管理\" 30\n"
                + pickTwoAndUpload() + notice + "wait images\nsnapshot waiting-320.png\n",
                  server),
        0)
        << m_err << m_run.appLog();
    // Still queued at the next start: the list opens from the album.
    ASSERT_EQ(m_run.run("wait screen \"ui::TabBarController\" 60\n"
                        "open \"LMQMPhotoViewController\"\n"
                        "wait \"上传列表（2）\" 30\n"
                        "tap \"上传列表（2）\"\n"
                        "wait screen \"LMQUploaderViewController\" 30\n"
                        + notice + "wait images\nsnapshot waiting-375.png\n",
                  server.baseUrl(),
                  { "SKARVO_PHOTOS=" + photos().string(), "SKARVO_SCREEN_WIDTH=375", "SKARVO_SCREEN_HEIGHT=667" }),
        0)
        << m_run.err() << m_run.appLog();
    EXPECT_EQ(server.readLog().find("POST /skupload/"), std::string::npos) << server.readLog();
    const char* keep = std::getenv("SKARVO_KEEP_SNAPSHOTS");
    for (const char* picture : { "waiting-320.png", "waiting-375.png" }) {
        EXPECT_GT(fs::file_size(m_run.folder() / picture), 1000u) << picture;
        if (keep && *keep) {
            std::error_code error;
            fs::create_directories(keep, error);
            fs::copy_file(m_run.folder() / picture, fs::path(keep) / picture, fs::copy_options::overwrite_existing, error);
        }
    }
}

} // namespace
