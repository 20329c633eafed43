/*
 * Runs the shared scanner screen. viewDidLoad lays out the scan window from the design geometry,
 * scaled by designScale, and on a real device adds a preview image and a line that a repeating
 * timer moves through animation1 and placeLine. viewWillAppear calls setupCamera, which creates
 * the reader once, sends each grey camera frame to the preview and each batch of symbols to
 * symbolsRead. m_isHandleQRCodeFlag stops a second batch from being handled while one is being
 * taken or while its error alert shows. A code that is taken stops the reader and the timer,
 * dismisses the screen, and reaches the delegate as LMQCodeKindScanned only in the dismissal's
 * completion.
 */
#include "viewcontroller/box/LMQCodeScanViewController.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "platform/core/Device.h"
#include "platform/core/Log.h"
#include "platform/core/Timer.h"
#include "platform/core/WeakCall.h"
#include "platform/services/camera/Camera.h"
#include "platform/services/camera/CameraFrame.h"
#include "platform/services/camera/QRCodeReader.h"
#include "platform/services/camera/QRSymbol.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "view/LMQTitleBar.h"
#include "view/TouchView.h"
#include "viewcontroller/box/LMQBoxHelp.h"
#include "viewcontroller/box/LMQUserQRCodeViewController.h"
#include "viewcontroller/shell/LMQScreenKit.h"

#include <algorithm>

// The lambda runs on the first call only, so the screen-size test is made once per run and every
// later call returns the same Geometry. On a small screen y drops from 20 to 10 and gap from 60 to
// 40.
const LMQCodeScanViewController::Geometry& LMQCodeScanViewController::geometry()
{
    static const Geometry measured = [] {
        Geometry g;
        if (isSmallScreen()) {
            g.y = 10;
            g.gap = 40;
        }
        return g;
    }();
    return measured;
}

// Any model string that contains "Simulator" counts as not real. The result sets m_deviceFlag at
// construction, which decides between the camera views and the simulator label.
bool LMQCodeScanViewController::isRealDevice()
{
    return core::Device::model().find("Simulator") == std::string::npos;
}

LMQCodeScanViewController::LMQCodeScanViewController(std::weak_ptr<LMQRCodeViewDelegate> delegate)
    : m_delegate(std::move(delegate))
{
}

// The reader is stopped and the timer invalidated as the screen goes, so neither keeps running
// after it.
LMQCodeScanViewController::~LMQCodeScanViewController()
{
    if (m_reader)
        m_reader->stop();
    stopTimer();
}

// This is false while no reader exists, which stays the case until setupCamera first runs.
bool LMQCodeScanViewController::isReading() const
{
    return m_reader && m_reader->isRunning();
}

// ---- Building the views -----------------------------------------------------------

void LMQCodeScanViewController::viewDidLoad()
{
    SPViewController::viewDidLoad();
    setBGColor(backgroundGreyColor());
    rootView()->setBackgroundColor(ui::Color::white());
    const double s = designScale();
    const Geometry& g = geometry();
    auto weak = weakSelf(this);

    auto titleBar = LMQTitleBar::addTo(*this, "连接机顶盒", LMQTitleBar::kThinDivider);
    LMQBoxHelp::addButton(*titleBar, titleBar->bounds().size.width - 44.5,
        core::weakTarget(weak, [](LMQCodeScanViewController& self) { LMQBoxHelp::present(self); }));

    // The window's frame includes its border. With the default geometry and s = 1, it starts at x
    // 19 and spans 282 x 282, so the 280-point picture inside starts one border width in.
    auto scanWindow = ui::View::create({ (g.x - g.b) * s, (g.y - g.b) * s + LMQTitleBar::kThinBottom, (g.w + 2 * g.b) * s, (g.h + 2 * g.b) * s });
    scanWindow->setIdentifier("scanWindow");
    scanWindow->setBorderWidth(g.b * s);
    scanWindow->setBorderColor(secondaryTextColor());
    scanWindow->setShadowColor(secondaryTextColor());
    scanWindow->setShadowOffset({ 0, 0 });
    scanWindow->setShadowOpacity(0.3);
    scanWindow->setShadowRadius(10);
    rootView()->addSubview(scanWindow);

    // On a simulator neither the preview nor the line exists, so placeLine and the frame handler
    // find them null and do nothing.
    if (m_deviceFlag) {
        // The picture fills the window inside its border.
        m_preview = ui::ImageView::create(ui::Rect { g.b * s, g.b * s, g.w * s, g.h * s });
        m_preview->setIdentifier("preview");
        m_preview->setContentMode(ui::ContentMode::ScaleAspectFill);
        m_preview->setClipsToBounds(true);
        scanWindow->addSubview(m_preview);

        m_line = ui::ImageView::create(ui::Image::named("line.png"));
        m_line->setIdentifier("scanLine");
        // placeLine puts the line at its start before it is shown. After that the timer steps it
        // every kLineStepSeconds, so with h = 280 one sweep down takes 140 steps, about 2.8 s.
        placeLine();
        rootView()->addSubview(m_line);
        // The destructor stops the line, so it never outlives the screen.
        m_timer = core::Timer::scheduled(kLineStepSeconds, true,
            core::weakTarget(weak, &LMQCodeScanViewController::animation1));
    } else {
        // The label is centred vertically in the window: its top is b + (h - 20) / 2 = 131 points
        // with the default geometry.
        scanWindow->addSubview(makeLabel({ g.b * s, (g.b + (g.h - 20) / 2) * s, g.w * s, 20 * s }, "模拟器不支持",
            { .fontSize = 18 * s, .color = secondaryTextColor(), .alignment = ui::TextAlignment::Center }));
    }

    // top is the design y just under the window plus a margin as tall as y: 2*20 + 280 + 2 = 322
    // by default, or 302 on a small screen. The three help lines sit 20 points apart from there.
    const double top = 2 * g.y + g.h + 2 * g.b;
    const char* const lines[] = { "1.请打开Skarvo互动电视", "2.进入首页右上角“多屏互动”", "3.扫描多屏互动页面右下角的连接二维码" };
    for (int i = 0; i < 3; ++i) {
        // The first line's x is not scaled.
        rootView()->addSubview(makeLabel({ i == 0 ? g.x : g.x * s, (top + 20 * i) * s + LMQTitleBar::kThinBottom, g.w * s, 20 * s }, lines[i],
            { .fontSize = 15 * s, .color = secondaryTextColor() }));
    }

    // The link is centred under the window at gap + 40 below top. By default x = 20 + (280 - 200)
    // / 2 = 60 and y = 60 + 322 + 40 = 422 design points; on a small screen y is 382.
    auto typeNumber = ui::Button::create(ui::ButtonType::Custom,
        { (g.x + (g.w - 200) / 2) * s, (g.gap + top + 40) * s + LMQTitleBar::kThinBottom, 200 * s, 20 * s });
    typeNumber->setTitle("若扫描不出来？");
    typeNumber->setTitleColor(selectedBlueColor());
    typeNumber->titleLabel()->setFont(ui::Font::systemFont(15 * s));
    typeNumber->onTouchUpInside(core::weakCall(weak, [](LMQCodeScanViewController& self, ui::Control& sender) {
        self.clickAction(static_cast<ui::Button&>(sender));
    }));
    rootView()->addSubview(typeNumber);
}

// m_num counts steps and m_upOrdown holds the direction. The count climbs until 2 * m_num reaches
// h (140 for h = 280), then falls back to 0, so the line moves 2 points per step across the
// picture's height.
void LMQCodeScanViewController::animation1()
{
    const Geometry& g = geometry();
    if (!m_upOrdown) {
        ++m_num;
        if (2 * m_num >= g.h)
            m_upOrdown = true;
    } else {
        --m_num;
        if (m_num <= 0)
            m_upOrdown = false;
    }
    placeLine();
}

void LMQCodeScanViewController::placeLine()
{
    // Without a line, as on a simulator, there is nothing to move.
    if (!m_line)
        return;
    // The line sweeps the window's picture, from its top edge down and back,
    // scaled with the window.
    const double s = designScale();
    const Geometry& g = geometry();
    const double windowTop = (g.y - g.b) * s + LMQTitleBar::kThinBottom;
    // y is the window's top plus half a border plus 2 * m_num. At m_num = 0 that is 19.5 plus
    // kThinBottom, and at 140 it is 299.5 plus kThinBottom. x and width come from lineX and lineW,
    // not from the window.
    m_line->setFrame({ g.lineX * s, windowTop + (g.b / 2 + 2 * m_num) * s, g.lineW * s, g.lineH * s });
}

// ---- The camera -------------------------------------------------------------------------

void LMQCodeScanViewController::viewWillAppear(bool animated)
{
    // Each appearance calls setupCamera, including a return from the number entry or the help
    // page, and so restarts the reader that viewDidDisappear stopped.
    SPViewController::viewWillAppear(animated);
    if (m_deviceFlag)
        setupCamera();
}

void LMQCodeScanViewController::viewDidDisappear(bool animated)
{
    SPViewController::viewDidDisappear(animated);
    // Nothing is read under another screen (the number entry, the help page).
    if (m_reader)
        m_reader->stop();
}

void LMQCodeScanViewController::setupCamera()
{
    // The reader and its handlers are created on the first call only; later calls reuse them and
    // only start the reader again.
    if (!m_reader) {
        m_reader = services::QRCodeReader::create(services::Camera::defaultSource());
        m_reader->setQRCodesOnly(readsQRCodesOnly());
        auto weak = weakSelf(this);
        m_reader->setSymbolsHandler(core::weakCall(weak, &LMQCodeScanViewController::symbolsRead));
        m_reader->setFrameHandler(
            core::weakCall(weak, [](LMQCodeScanViewController& self, const services::CameraFrame& frame) {
                if (!self.m_preview)
                    return;
                self.m_preview->setImage(
                    ui::Image::fromGrey(frame.luma.data(), frame.width, frame.height, frame.width));
            }));
    }
    // With no camera, or while a code is being handled, the reader is not started here.
    if (!m_reader->hasCamera() || m_isHandleQRCodeFlag)
        return;
    // A failed start is treated as the camera being refused: the line is hidden, the timer
    // stopped, and a message leads back.
    if (!m_reader->start())
        cameraRefused();
}

void LMQCodeScanViewController::cameraRefused()
{
    if (m_line)
        m_line->setHidden(true);
    stopTimer();
    auto weak = weakSelf(this);
    LMQScreenKit::showMessage("程序不应许访问相册?", { .title = "提示" },
        core::weakTarget(weak, [](LMQCodeScanViewController& self) { self.goBack(); }));
}

void LMQCodeScanViewController::symbolsRead(const std::vector<services::QRSymbol>& symbols)
{
    // While a code is being handled, every further batch is dropped, so one code closes the screen
    // once and only one error alert shows at a time.
    if (m_isHandleQRCodeFlag)
        return;
    m_isHandleQRCodeFlag = true;
    // Symbols with empty data are skipped. For example, a batch holding an empty symbol and one
    // with "X" takes "X".
    const auto found = std::find_if(symbols.begin(), symbols.end(), [](const auto& symbol) { return !symbol.data.empty(); });
    if (found == symbols.end()) {
        // Reading goes on; codes are looked at again once the alert is gone.
        LMQScreenKit::showMessage(kEmptyCodeMessage, {},
            core::weakTarget(weakSelf(this),
                [](LMQCodeScanViewController& self) { self.m_isHandleQRCodeFlag = false; }));
        return;
    }
    // The reader is stopped before the screen closes. The flag stays set, so any batch that still
    // arrives is ignored.
    m_reader->stop();
    auto receiver = m_delegate;
    if (announcesCode()) {
        if (auto told = receiver.lock())
            told->codeViewStart();
    }
    stopTimer();
    // The text is copied into the completion, which runs after this call has returned and the
    // screen has closed.
    const std::string text = found->data;
    dismissViewController(true, core::weakCall(receiver, [text](LMQRCodeViewDelegate& told) {
        told.codeViewResult(LMQCodeKindScanned, text);
    }));
}

void LMQCodeScanViewController::stopTimer()
{
    // Invalidating leaves m_timer set, so timer() still returns it after the animation has
    // stopped.
    if (m_timer)
        m_timer->invalidate();
}

// ---- The user's actions -------------------------------------------------------------

void LMQCodeScanViewController::BackAction(ui::Button& sender)
{
    (void)sender;
    if (m_reader)
        m_reader->stop();
    stopTimer();
    goBack();
}

void LMQCodeScanViewController::clickAction(ui::Button& sender)
{
    (void)sender;
    // The entry screen gets this screen's delegate, so a typed number reaches the same list.
    auto entry = LMQUserQRCodeViewController::create(m_delegate);
    presentViewController(entry, true);
}
