// Box pairing and the remote through the real binary against the demo
// server: a box added by its typed number, named, connected, sent a key,
// disconnected and deleted; a second box added from a QR picture the camera
// (a frame folder) sees; and the screens' snapshots on the larger phone.
// The server's log shows every request with its body. Every script waits
// for what it needs to see, never for a fixed time.

#include "support/DemoServerProcess.h"
#include "support/QRCodePicture.h"
#include "support/ScriptedRun.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The remote's OK key.
constexpr const char* kRemoteOKTap = "tap id \"key.OK\"\n";
// The number field of the code entry.
constexpr const char* kNumberFieldTap = "tap id \"number\"\n";

class BoxScreensTest : public ::testing::Test {
protected:
    // Not the first run.
    void SetUp() override { m_run.writeDefaults({ { "version", 1.0 } }); }

    int run(const std::string& script, const DemoServerProcess& server, const std::vector<std::string>& env)
    {
        const int code = m_run.run(script, server.baseUrl(), env);
        m_err = m_run.err();
        return code;
    }

    // The log line of the request to `path` that carried `body`, or "".
    static std::string requestLine(const std::string& log, const std::string& path, const std::string& body)
    {
        std::size_t at = 0;
        while ((at = log.find("POST /orvel-web/api/" + path + " ", at)) != std::string::npos) {
            const std::string line = log.substr(at, log.find('\n', at) - at);
            if (line.ends_with("body=" + body))
                return line;
            ++at;
        }
        return "";
    }

    // The same once the server has logged it: a request's line is written
    // just after its reply went out, which a run may have seen already.
    // Waits 30 s at most (a real-time bound: another process).
    static std::string waitForRequestLine(const DemoServerProcess& server, const std::string& path,
                                          const std::string& body)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::string line;
        while ((line = requestLine(server.readLog(), path, body)).empty() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return line;
    }

    // Each snapshot was written; with SKARVO_KEEP_SNAPSHOTS set to a folder
    // they are copied there to be looked at.
    void expectPictures(const std::vector<std::string>& names) const
    {
        const char* keep = std::getenv("SKARVO_KEEP_SNAPSHOTS");
        for (const auto& name : names) {
            std::error_code error;
            EXPECT_GT(fs::file_size(m_run.folder() / name, error), 1000u) << name;
            if (keep && *keep) {
                fs::create_directories(keep, error);
                fs::copy_file(m_run.folder() / name, fs::path(keep) / name, fs::copy_options::overwrite_existing, error);
            }
        }
    }

    test::ScriptedRun m_run { "boxes" };
    std::string m_err;
};

TEST_F(BoxScreensTest, ABoxIsAddedNamedConnectedSentAKeyDisconnectedAndDeletedThenAnotherIsScanned)
{
    // The user has one box, 主卧, connected.
    const fs::path data = m_run.sampleData(SKARVO_DEMO_DATA_DIR, "boxes.json", [](nlohmann::json& boxes) {
        boxes["userBoxes"] = nlohmann::json::array({ { { "id", 10002 }, { "name", "主卧" }, { "status", 1 } } });
    });
    DemoServerProcess server({ "--data", data.string() });
    ASSERT_TRUE(server.isRunning()) << server.error();

    ASSERT_EQ(run(std::string("wait screen \"ui::TabBarController\" 60\n"
                              "open \"LMQBoxViewController\"\n"
                              "wait \"主卧\"\n"
                              "expect \"已连接\"\n"
                              "tap \"添加机顶盒\"\n"
                              "wait screen \"LMQQRCodeViewController\"\n"
                              "snapshot scanner.png\n"
                              "tap \"若扫描不出来？\"\n"
                              "wait screen \"LMQUserQRCodeViewController\"\n")
                      + kNumberFieldTap
                      + "type \" 86001003 \"\n"
                        "snapshot code-entry.png\n"
                        "tap \"确定\"\n"
                        "wait screen \"LMQBoxRNViewController\"\n"
                        "snapshot naming.png\n"
                        "tap \"其它\"\n"
                        "wait \"取消\"\n"
                        "snapshot naming-popup.png\n"
                        "tap \"取消\"\n"
                        "tap \"客厅\"\n"
                        // The list shows the named box, connected, and 主卧 no longer.
                        "wait \"已断开\"\n"
                        "expect \"客厅\"\n"
                        "snapshot box-list.png\n"
                        // Off and on again.
                        "tap \"客厅\"\n"
                        "wait gone \"已连接\"\n"
                        "tap \"客厅\"\n"
                        "wait \"已连接\"\n"
                        "open \"LMQControllerViewController\"\n"
                        "wait \"遥控器\"\n"
                        "snapshot remote.png\n"
                      + kRemoteOKTap
                      + "open \"LMQBoxViewController\"\n"
                        "wait \"已连接\"\n"
                        "tap \"客厅\"\n"
                        "wait gone \"已连接\"\n"
                        "swipe \"客厅\" left\n"
                        "wait \"删除\"\n"
                        "snapshot box-swipe.png\n"
                        "tap \"删除\"\n"
                        "press \"确定\"\n"
                        "wait gone \"客厅\"\n"
                        "expect \"主卧\"\n",
                  server, { "SKARVO_CAMERA=none" }),
        0)
        << m_err;
    expectPictures({ "scanner.png", "code-entry.png", "naming.png", "naming-popup.png", "box-list.png", "remote.png",
        "box-swipe.png" });

    for (const auto& [path, body] : std::vector<std::pair<std::string, std::string>> {
             { "box/add", R"({"code":"86001003"})" }, // typed with spaces around it
             { "box/rename", R"({"id":10003,"name":"客厅"})" },
             { "box/disconnect", R"({"id":10003})" },
             { "box/connect", R"({"id":10003})" },
             { "remote/key", R"({"action":"OK","keySource":0})" },
             { "box/delete", R"({"id":10003})" },
         })
        EXPECT_NE(waitForRequestLine(server, path, body), "") << path << " " << body << "\n" << server.readLog();
    EXPECT_NE(requestLine(server.readLog(), "remote/key", R"({"action":"OK","keySource":0})").find("stbId=10003"),
        std::string::npos)
        << "the key went to the connected box";

    // A second box from the camera: a frame folder with its QR code.
    const fs::path frames = m_run.folder() / "frames";
    fs::create_directories(frames);
    ASSERT_TRUE(test::QRCodePicture::make("SKARVO-STB:86001004").placedOn(640, 480, 200, 120).writePng(
        (frames / "box.png").string()));
    ASSERT_EQ(run("wait screen \"ui::TabBarController\" 60\n"
                  "open \"LMQBoxViewController\"\n"
                  "wait \"主卧\"\n"
                  "tap \"添加机顶盒\"\n"
                  "wait screen \"LMQBoxRNViewController\" 30\n"
                  "tap \"次卧\"\n"
                  "wait \"已连接\"\n"
                  "expect \"次卧\"\n"
                  "snapshot scanned.png\n",
                  server, { "SKARVO_CAMERA_FRAMES=" + frames.string() }),
        0)
        << m_err;
    EXPECT_NE(waitForRequestLine(server, "box/add", R"({"qrCode":"SKARVO-STB:86001004"})"), "") << server.readLog();
    EXPECT_NE(waitForRequestLine(server, "box/rename", R"({"id":10004,"name":"次卧"})"), "") << server.readLog();
}

// What a person looks at on the larger phone: the list with a row's buttons,
// a scanner, the code entry, the naming screen and its popup, the list after
// the naming was left, and the remote.
TEST_F(BoxScreensTest, TheScreensFitTheLargerPhone)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    ASSERT_EQ(run("wait screen \"ui::TabBarController\" 60\n"
                  "open \"LMQBoxViewController\"\n"
                  "wait \"主卧\"\n"
                  "swipe \"主卧\" left\n"
                  "wait \"重命名\"\n"
                  "snapshot box-swipe-375.png\n"
                  "tap \"添加机顶盒\"\n"
                  "wait screen \"LMQQRCodeViewController\"\n"
                  "snapshot scanner-375.png\n"
                  "tap \"若扫描不出来？\"\n"
                  "wait screen \"LMQUserQRCodeViewController\"\n"
                  "tap 187 135\n"
                  "type \"86001003\"\n"
                  "snapshot code-entry-375.png\n"
                  "tap \"确定\"\n"
                  "wait screen \"LMQBoxRNViewController\"\n"
                  "snapshot naming-375.png\n"
                  "tap \"其它\"\n"
                  "wait \"取消\"\n"
                  "snapshot naming-popup-375.png\n"
                  "tap \"取消\"\n"
                  // Back out of the naming: the new box, 书房, leads the list,
                  // and a tap on 客厅 connects 客厅.
                  "tap 21 42\n"
                  "wait \"书房\"\n"
                  "snapshot box-added-375.png\n"
                  "tap \"客厅\"\n"
                  // A tap on the title waits for the request's overlay to go.
                  "tap \"机顶盒\"\n"
                  "snapshot box-connected-375.png\n"
                  "open \"LMQControllerViewController\"\n"
                  "wait \"遥控器\"\n"
                  "snapshot remote-375.png\n",
                  server, { "SKARVO_CAMERA=none", "SKARVO_SCREEN_WIDTH=375", "SKARVO_SCREEN_HEIGHT=667" }),
        0)
        << m_err;
    expectPictures({ "box-swipe-375.png", "scanner-375.png", "code-entry-375.png", "naming-375.png",
        "naming-popup-375.png", "box-added-375.png", "box-connected-375.png", "remote-375.png" });
    EXPECT_NE(waitForRequestLine(server, "box/connect", R"({"id":10001})"), "") << server.readLog();
}

} // namespace
