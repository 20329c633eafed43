#pragma once

#include "viewcontroller/box/LMQRCodeViewDelegate.h"
#include "viewcontroller/shell/SPViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace core {
class Timer;
}
namespace services {
class QRCodeReader;
struct QRSymbol;
}
namespace ui {
class Button;
class ImageView;
}

// What the two scanner screens share, "连接机顶盒": a scan window showing the
// camera's picture with a line sweeping over it, three lines of help, the
// help page and the link to typing the box's number ("若扫描不出来？").
// The first code with text read in the window closes the screen, and then
// goes to the delegate, unparsed, as LMQCodeKindScanned; a code without
// text shows "二维码错误，请重新扫！" and the reading goes on.
//
// The camera is opened at the first appearance and kept: it reads while the
// screen shows, stops while another screen lies over it, and closes with the
// screen. Without a camera the window stays empty; on a simulated device it
// says "模拟器不支持". The window is "scanWindow", the camera's picture in it
// "preview", the sweeping line "scanLine", the help button "help".
class LMQCodeScanViewController : public SPViewController {
public:
    // The scan window and line in points of the 320-point design.
    struct Geometry {
        double x { 20 };
        double y { 20 };
        double w { 280 };
        double h { 280 };
        double b { 1 };
        double lineX { 50 };
        double lineY { 64 };
        double lineW { 220 };
        double lineH { 2 };
        // Space above the link to typing the number.
        double gap { 60 };
    };
    // Seconds between two steps of the scan line.
    static constexpr double kLineStepSeconds = 0.02;
    static constexpr const char* kEmptyCodeMessage = "二维码错误，请重新扫！";

    // The geometry of this run's screen: a 3.5-inch screen (640 x 960
    // pixels, or 320 x 480 points) moves the window up by 10 and the link by 20.
    static const Geometry& geometry();
    // Whether the device is a real one (its model does not say "Simulator").
    static bool isRealDevice();

    ~LMQCodeScanViewController() override;

    void viewDidLoad() override;
    // On a device: opens the camera the first time, reads again later.
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Opens the camera (once) and starts reading.
    void setupCamera();
    // One step of the scan line.
    void animation1();

    // The reader's codes of one picture: the first with text is taken; none
    // with text is an empty detection.
    void symbolsRead(const std::vector<services::QRSymbol>& symbols);

    void BackAction(ui::Button& sender);
    // Opens the screen for typing the box's number.
    void clickAction(ui::Button& sender);

    // ---- State (tests) -----------------------------------------------------------
    bool deviceFlag() const { return m_deviceFlag; }
    std::int32_t num() const { return m_num; }
    bool upOrdown() const { return m_upOrdown; }
    // A code is being handled (taken, or its error shown).
    bool isHandleQRCodeFlag() const { return m_isHandleQRCodeFlag; }
    bool isReading() const;
    const std::shared_ptr<core::Timer>& timer() const { return m_timer; }

protected:
    // The codes read go to `delegate`.
    explicit LMQCodeScanViewController(std::weak_ptr<LMQRCodeViewDelegate> delegate);

    // Only QR codes are read, or every kind the reader knows.
    virtual bool readsQRCodesOnly() const = 0;
    // Whether the delegate hears codeViewStart before the screen closes.
    virtual bool announcesCode() const = 0;

private:
    void placeLine();
    void stopTimer();
    void cameraRefused();

    std::weak_ptr<LMQRCodeViewDelegate> m_delegate;
    bool m_deviceFlag { isRealDevice() };
    std::int32_t m_num { 0 };
    bool m_upOrdown { false };
    bool m_isHandleQRCodeFlag { false };
    std::shared_ptr<services::QRCodeReader> m_reader;
    std::shared_ptr<core::Timer> m_timer;

    // The camera's picture, inside the window, and the line sweeping it.
    std::shared_ptr<ui::ImageView> m_preview;
    std::shared_ptr<ui::ImageView> m_line;
};
