/*
 * Tests the QR scanning screens by driving them either with real pictures pushed into a camera
 * source or with decoded symbols handed straight to symbolsRead. The fixture installs a fresh
 * PushedFrameSource as the camera before each test and removes it afterwards. It also gives every
 * test a new ScanReceiver, which stands in for the list and records each delegate call.
 * openScanner creates whichever scanner type is asked for around that receiver and presents it
 * over the host, so the camera, the timer and the alerts are all live when a test starts.
 */
#include "viewcontroller/box/LMQQRCodeViewController.h"

#include "model/LMQBoxModel.h"
#include "platform/core/Config.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Timer.h"
#include "platform/services/camera/Camera.h"
#include "platform/services/camera/CameraFrame.h"
#include "platform/services/camera/PushedFrameSource.h"
#include "platform/services/camera/QRSymbol.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressOverlay.h"
#include "viewcontroller/box/LMQBoxViewController.h"
#include "viewcontroller/box/LMQZBarViewController.h"

#include "support/QRCodePicture.h"
#include "support/ScopedEnv.h"
#include "support/ScreenFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Records the delegate calls in order: starts counts codeViewStart, and codes keeps every (kind,
// text) result, so tests can check how many came and what was sent.
struct ScanReceiver : LMQRCodeViewDelegate {
    void codeViewStart() override { ++starts; }
    void codeViewResult(LMQCodeKind kind, const std::string& Data) override { codes.emplace_back(kind, Data); }
    int starts { 0 };
    std::vector<std::pair<LMQCodeKind, std::string>> codes;
};

// The frame carries only width, height and one luma byte per pixel, so the scanner sees a grey
// picture of the code drawn by QRCodePicture.
services::CameraFrame codeFrame(const std::string& text)
{
    const auto picture = test::QRCodePicture::make(text).placedOn(320, 240, 100, 50);
    return { picture.width, picture.height, picture.luma };
}

// Only data is set and every other field keeps its default, which is enough to feed symbolsRead
// without a camera or decoder.
services::QRSymbol symbol(std::string data)
{
    services::QRSymbol read;
    read.data = std::move(data);
    return read;
}

class LMQCodeScanViewControllerTest : public test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // Installed before any scanner is made, so each scanner a test opens reads the frames this
        // test pushes.
        camera = std::make_shared<services::PushedFrameSource>();
        services::Camera::setInstalledSource(camera);
        receiver = std::make_shared<ScanReceiver>();
    }
    void TearDown() override
    {
        // The source is removed first, so no scanner closed during ScreenFixture teardown finds it
        // installed.
        services::Camera::setInstalledSource(nullptr);
        ScreenFixture::TearDown();
        core::Config::reload(); // after a test's own settings

    }

    // Scanner must offer a static create that takes the receiver; this holds for both
    // LMQQRCodeViewController and LMQZBarViewController.
    template <class Scanner>
    std::shared_ptr<Scanner> openScanner()
    {
        auto scanner = Scanner::create(receiver);
        present(scanner);
        return scanner;
    }

    std::shared_ptr<services::PushedFrameSource> camera;
    std::shared_ptr<ScanReceiver> receiver;
};

// The whole way of a box's QR code: the camera's picture, ZBar, the
// scanner closing, and the list's box/add request.
TEST_F(LMQCodeScanViewControllerTest, ARealCodePictureBecomesTheListsAddRequest)
{
    // With an empty box array the list presents the scanner by itself, and wait(1) gives that
    // presentation time to finish before it is looked up.
    state->logInWithBoxes(nlohmann::json::array());
    auto list = LMQBoxViewController::create(false);
    present(list);
    driver.wait(1);
    // The cast gives null when the presented screen is not the QR scanner, and the assertion stops
    // the test there.
    auto scanner = std::dynamic_pointer_cast<LMQQRCodeViewController>(list->presentedViewController());
    ASSERT_TRUE(scanner) << "the empty list opened the scanner";
    // The code comes before the camera once the scanner shows (earlier, a
    // quick worker could read it before the scanner is looked at). The
    // worker reads on its own thread, each scan an interval after the last
    // ended: the clock steps until it has read.
    camera->push(codeFrame("SKARVO-STB:86001004"));
    // The loop runs at most 100 rounds, each moving the clock 0.1 s and then running the loop
    // until the handle flag is set. For example, a worker that reads on its third interval ends
    // the loop with handled true at step 2.
    bool handled = false;
    for (int step = 0; step < 100 && !handled; ++step) {
        core::MainLoop::main().advance(0.1);
        handled = core::MainLoop::main().runUntil([&] { return scanner->isHandleQRCodeFlag(); }, 0.1);
    }
    ASSERT_TRUE(handled);
    // The flag on the list is set and the camera is stopped while the scanner is still presented.
    EXPECT_TRUE(list->codeVFlag()) << "told before the scanner closes";
    EXPECT_FALSE(camera->isStarted());
    driver.wait(1);

    EXPECT_FALSE(list->presentedViewController());
    // Exactly one request goes out: box/add, with the scanned text as qrCode. The progress overlay
    // stays up until that request is answered.
    ASSERT_EQ(fake->count(), 1u);
    EXPECT_EQ(pathOf(0), "box/add");
    EXPECT_EQ(sent(0)["body"], (nlohmann::json { { "qrCode", "SKARVO-STB:86001004" } }));
    auto overlay = progressOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->isShowing());
    // The answer hides the overlay and clears the list's flag, and the stored box keeps the
    // scanned text as its qrcode id.
    answer(0, { { "id", 86001004 }, { "name", "86001004" }, { "status", 1 } });
    ASSERT_TRUE(waitUntilHidden(overlay));
    EXPECT_FALSE(list->codeVFlag());
    EXPECT_EQ(state->getBoxArray().at(0)->qrcode_id(), "SKARVO-STB:86001004");
}

TEST_F(LMQCodeScanViewControllerTest, TheCamerasPictureShowsInTheWindow)
{
    // A picture without a code: one with a code read before the test looks
    // would close the scanner.
    camera->push({ 320, 240, std::vector<std::uint8_t>(320 * 240, 0x80) });
    // The frame was pushed before opening, so the first picture the scanner takes is this uniform
    // 320 by 240 grey, and the preview should match its width.
    openScanner<LMQZBarViewController>();
    auto preview = driver.find<ui::ImageView>("preview");
    ASSERT_TRUE(preview);
    // runUntil waits because the picture reaches the preview asynchronously, on the main loop.
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return preview->image() != nullptr; }));
    EXPECT_EQ(preview->image()->pixelWidth(), 320);
}

TEST_F(LMQCodeScanViewControllerTest, OnlyTheFirstCodeIsTakenAndACodeWithoutTextIsAnError)
{
    auto scanner = openScanner<LMQQRCodeViewController>();
    // Both symbols are empty, so no text can be taken and the error alert shows once.
    scanner->symbolsRead({ symbol(""), symbol("") });
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "二维码错误，请重新扫！", "确定" }));
    scanner->symbolsRead({ symbol("SKARVO-STB:86001003") });
    // The valid read made while the alert was up produced no delegate call.
    EXPECT_EQ(receiver->starts, 0) << "ignored while the error shows";
    ASSERT_TRUE(driver.pressAlertButton("确定"));
    EXPECT_TRUE(scanner->isReading()) << "reading went on";

    // A batch holding one readable code among empty ones is taken. The later batch with another
    // code is dropped, because the first accepted code ends the scan.
    scanner->symbolsRead({ symbol(""), symbol("SKARVO-STB:86001003") });
    scanner->symbolsRead({ symbol("SKARVO-STB:86001005") });
    driver.wait(1);
    EXPECT_EQ(receiver->starts, 1);
    EXPECT_EQ(receiver->codes,
        (std::vector<std::pair<LMQCodeKind, std::string>> { { LMQCodeKindScanned, "SKARVO-STB:86001003" } }));
    EXPECT_FALSE(host->presentedViewController());
    // Closing the scanner also invalidates its scan-line timer.
    EXPECT_FALSE(scanner->timer()->isValid());
}

TEST_F(LMQCodeScanViewControllerTest, TheReaderOfOlderSystemsReportsTheCodeWithoutAnnouncingIt)
{
    auto scanner = openScanner<LMQZBarViewController>();
    // The ZBar variant reports the result without calling codeViewStart, and it passes a bare
    // number through unchanged.
    scanner->symbolsRead({ symbol("86001003") });
    driver.wait(1);
    EXPECT_EQ(receiver->starts, 0);
    EXPECT_EQ(receiver->codes, (std::vector<std::pair<LMQCodeKind, std::string>> { { LMQCodeKindScanned, "86001003" } }));
}

TEST_F(LMQCodeScanViewControllerTest, TheScanLineSweepsTheWindowDownAndUpOnTheClock)
{
    auto scanner = openScanner<LMQQRCodeViewController>();
    auto line = driver.find<ui::ImageView>("scanLine");
    ASSERT_TRUE(line);
    const double top = line->frame().origin.y;
    driver.wait(140 * LMQCodeScanViewController::kLineStepSeconds + 0.001);
    EXPECT_EQ(scanner->num(), 140);
    EXPECT_TRUE(scanner->upOrdown());
    EXPECT_DOUBLE_EQ(line->frame().origin.y, top + 280) << "the window's bottom edge";
    // Another 140 steps bring the count back to 0, with the direction reset and the line at its
    // starting y.
    driver.wait(140 * LMQCodeScanViewController::kLineStepSeconds);
    EXPECT_EQ(scanner->num(), 0);
    EXPECT_FALSE(scanner->upOrdown());
    EXPECT_DOUBLE_EQ(line->frame().origin.y, top);
}

// The camera runs while the scanner shows: stopped under the code entry,
// reading again on return, stopped for good when the scanner goes.
TEST_F(LMQCodeScanViewControllerTest, TheCameraStopsWheneverTheScannerIsOutOfSight)
{
    auto scanner = openScanner<LMQQRCodeViewController>();
    EXPECT_TRUE(camera->isStarted());
    // Tapping the help link presents the code entry over the scanner, and that stops the camera.
    ASSERT_TRUE(driver.tap("若扫描不出来？"));
    driver.wait(1);
    EXPECT_FALSE(camera->isStarted());
    scanner->dismissViewController(false);
    driver.wait(1);
    EXPECT_TRUE(camera->isStarted());
    // Two starts in total: one when the scanner first showed and one when the entry was dismissed.
    EXPECT_EQ(camera->startCount(), 2);

    ASSERT_TRUE(driver.tapId("back"));
    driver.wait(1);
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_FALSE(camera->isStarted());
    EXPECT_FALSE(scanner->timer()->isValid());
}

TEST_F(LMQCodeScanViewControllerTest, ARefusedCameraSaysSoAndCloses)
{
    // The source refuses access, so opening shows the alert with the scan line hidden, and
    // pressing the button closes the scanner.
    camera->setRefusesAccess(true);
    auto scanner = openScanner<LMQQRCodeViewController>();
    auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "程序不应许访问相册?", "确定" }));
    EXPECT_TRUE(driver.find("scanLine")->isHidden());
    ASSERT_TRUE(driver.pressAlertButton("确定"));
    driver.wait(1);
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(LMQCodeScanViewControllerTest, WithoutACameraTheWindowStaysEmptyAndASimulatorSaysSo)
{
    // With no installed source and the camera configured off, the scanner opens silently: it shows
    // no alert, does not read and shows no simulator note.
    services::Camera::setInstalledSource(nullptr);
    test::ScopedEnv noCamera("SKARVO_CAMERA", "none");
    core::Config::reload();
    auto scanner = openScanner<LMQQRCodeViewController>();
    EXPECT_TRUE(visibleAlert().empty());
    EXPECT_FALSE(scanner->isReading());
    EXPECT_FALSE(driver.findView("模拟器不支持"));
    host->dismissViewController(false);

    // With a simulator device model the ZBar scanner shows its note instead of the scan line and
    // never makes a timer. timer() is null here, unlike the invalidated timer in the other tests.
    test::ScopedEnv simulator("SKARVO_DEVICE_MODEL", "iPhone Simulator");
    core::Config::reload();
    auto simulated = openScanner<LMQZBarViewController>();
    EXPECT_FALSE(simulated->deviceFlag());
    EXPECT_TRUE(driver.findView("模拟器不支持"));
    EXPECT_FALSE(driver.find("scanLine"));
    EXPECT_FALSE(simulated->timer());
    ASSERT_TRUE(driver.tap("若扫描不出来？"));
    driver.wait(1);
    EXPECT_TRUE(driver.isShowingScreen("LMQUserQRCodeViewController")) << "typing the number still works";
}

} // namespace
