/*
 * Builds the settings screen as three 70-point rows in a scroll view, each followed by a 1-point
 * line, and routes each control's touch through a weak call to its handler. The Wi-Fi switch
 * writes the app state directly. The city row presents the city picker and gets the chosen
 * district back through selectCityResult, which updates both the label and the app state. The
 * update button runs the version request behind the overlay. The shared monitor moves from running
 * to done or failed, so the overlay's wait can end.
 */
#include "viewcontroller/settings/LMQSettingViewController.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "manager/ErrorLogText.h"
#include "manager/LMQAppState.h"
#include "model/LMQVersionModel.h"
#include "platform/core/Error.h"
#include "platform/core/JsonNumbers.h"
#include "platform/core/Log.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "view/LMQTitleBar.h"
#include "view/TouchView.h"
#include "viewcontroller/settings/LMQSCityViewController.h"
#include "viewcontroller/shell/LMQReqStateMonitor.h"
#include "viewcontroller/shell/LMQRequester.h"
#include "viewcontroller/shell/LMQUpdateOffer.h"

#include <nlohmann/json.hpp>

std::shared_ptr<LMQSettingViewController> LMQSettingViewController::create()
{
    return adopt(new LMQSettingViewController());
}

LMQSettingViewController::LMQSettingViewController()
    : m_downState(LMQReqStateMonitor::create())
{
}

LMQSettingViewController::~LMQSettingViewController()
{
    // A check still on its way is of no use to anyone now.
    requester().cancelAll();
    // After the cancel, the state is set to idle before closing. That way a check that was running
    // is not left recorded as running on a monitor the overlay may still hold.
    m_downState->set(LMQReqStateIdle);
    m_downState->close();
}

LMQReqState LMQSettingViewController::downState() const
{
    return m_downState->value();
}

// ---- Building the views -----------------------------------------------------------

void LMQSettingViewController::viewDidLoad()
{
    SPViewController::viewDidLoad();
    setBGColor(backgroundGreyColor());
    rootView()->setBackgroundColor(ui::Color::white());
    const double w = rootView()->bounds().size.width;
    const double h = rootView()->bounds().size.height;
    const auto weak = weakSelf(this);

    LMQTitleBar::addTo(*this, "设置", 0.5);

    m_scrollView = ui::ScrollView::create({ 0, LMQTitleBar::kBottom, w, h - LMQTitleBar::kBottom });
    m_scrollView->setBackgroundColor(ui::Color::clear());
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(true);
    rootView()->addSubview(m_scrollView);

    auto wifiRow = addRow(0, makeLabel({ 25, 25, 160, 20 }, "仅WIFI情况下播放视频"));
    auto wifiSwitch = ui::Switch::create({ w - 85, 20, 70, 30 });
    wifiSwitch->setIdentifier("wifi");
    wifiSwitch->setOnTintColor(selectedBlueColor());
    // The switch starts from the stored setting, so reopening the screen shows the user's last
    // choice.
    wifiSwitch->setOn(LMQAppState::sharedInstance()->isWifi());
    wifiSwitch->addTarget(ui::ControlEvent::ValueChanged,
        core::weakCall(weak, [](LMQSettingViewController& self, ui::Control& sender) {
            self.switchAction(static_cast<ui::Switch&>(sender));
        }));
    wifiRow->addSubview(wifiSwitch);

    auto cityRow = addRow(1, makeLabel({ 25, 25, 100, 20 }, "选择我的城市"));
    auto cityButton = ui::Button::create(ui::ButtonType::Custom, { w / 2, 10, w / 2, 50 });
    cityButton->setIdentifier("city");
    auto onCity = core::weakCall(weak, [](LMQSettingViewController& self, ui::Control& sender) {
        self.selectCityAction(static_cast<ui::Button&>(sender));
    });
    cityButton->onTouchUpInside(onCity);
    cityRow->addSubview(cityButton);
    auto state = LMQAppState::sharedInstance();
    // A name is shown only while an area is set (an id above 0); otherwise the label starts empty.
    m_selectCNLabel = makeLabel({ 0, 15, 100, 20 }, state->areaId() > 0 ? state->areaName() : std::string());
    m_selectCNLabel->setIdentifier("cityName");
    cityButton->addSubview(m_selectCNLabel);
    auto arrowButton = ui::Button::create(ui::ButtonType::Custom, { w / 2 - 60, 0, 50, 50 });
    arrowButton->setIdentifier("cityArrow");
    arrowButton->setImage(ui::Image::named("mine_picture_history/icon_tvbox_arrow1"));
    // The arrow sits inside the city button and gets the same handler, so a tap on either opens
    // the picker.
    arrowButton->onTouchUpInside(onCity);
    cityButton->addSubview(arrowButton);

    auto versionLabel = makeLabel({ 25, 25, 130, 20 }, "当前版本V" + state->appVersion());
    versionLabel->setIdentifier("version");
    auto versionRow = addRow(2, versionLabel);
    auto updateButton = ui::Button::create(ui::ButtonType::Custom, { w / 2 + 5, 25, 100, 20 });
    updateButton->setIdentifier("update");
    updateButton->setTitle("点击检查更新");
    updateButton->setTitleColor(selectedBlueColor());
    updateButton->titleLabel()->setFont(ui::Font::systemFont(15));
    updateButton->onTouchUpInside(core::weakCall(weak, [](LMQSettingViewController& self, ui::Control& sender) {
        self.updateAction(static_cast<ui::Button&>(sender));
    }));
    versionRow->addSubview(updateButton);
    // The content height counts each row with its line: 3 × (70 + 1) = 213 points.
    m_scrollView->setContentSize({ w, 3 * (kRowHeight + 1) });

    // The overlay is created here but stays idle until updateAction starts it.
    m_progressHUD = addProgressHUD();
}

std::shared_ptr<ui::View> LMQSettingViewController::addRow(int index, const std::shared_ptr<ui::Label>& label)
{
    const double w = m_scrollView->bounds().size.width;
    // Rows are 71 points apart. Row 2 starts at y 142, and its line at 212 is the last point the
    // content size covers.
    const double y = index * (kRowHeight + 1);
    auto row = ui::View::create({ 0, y, w, kRowHeight });
    row->addSubview(label);
    m_scrollView->addSubview(row);
    auto line = ui::ImageView::create(ui::Image::named("mine_picture_history/image_mine_line"));
    line->setFrame({ 0, y + kRowHeight, w, 1 });
    m_scrollView->addSubview(line);
    return row;
}

// ---- Requests and replies -----------------------------------------------------------

void LMQSettingViewController::updateAction(ui::Button& sender)
{
    (void)sender;
    // The overlay starts before the request, so it covers the screen for the whole check.
    m_downState->startWithOverlay(m_progressHUD);

    // Every outcome ends the request, so the overlay hides; only an offer
    // shows anything.
    requester().send<LMQVersionModel>(LMQTypeGetVersion, Json::object(),
        [this](std::shared_ptr<LMQVersionModel> offer) { versionReply(*offer); },
        [this](const core::Error& error) {
            // Only a reply that arrived but could not be read is logged as an error. Other
            // failures are logged as info.
            if (replyFailureOf(error) == LMQReplyFailure::Unreadable)
                SK_LOG_ERROR("version reply is no offer: %s", errorLogText(error).c_str());
            else
                SK_LOG_INFO("version check failed: %s", errorLogText(error).c_str());
            m_downState->set(reqStateAfter(error));
        });
}

void LMQSettingViewController::versionReply(const LMQVersionModel& offer)
{
    auto state = LMQAppState::sharedInstance();
    // The running version goes along for comparison, together with a text that carries the build
    // number.
    LMQUpdateOffer::showAlert(offer, state->appVersion(), "现在是最新版本(Build:" + state->buildVersion() + ")");
    m_downState->set(LMQReqStateDone);
}

void LMQSettingViewController::myTask()
{
    // Blocks until the version request has ended; this is the same wait the overlay performs on
    // the monitor.
    m_downState->waitUntilEnded();
}

// ---- The user's actions -------------------------------------------------------------

void LMQSettingViewController::BackAction(ui::Button& sender)
{
    (void)sender;
    goBack();
}

void LMQSettingViewController::switchAction(ui::Switch& sender)
{
    LMQAppState::sharedInstance()->setUserWifi(sender.isOn());
}

void LMQSettingViewController::selectCityAction(ui::Button& sender)
{
    (void)sender;
    // The picker gets a weak reference, so it never keeps this screen alive. A result chosen after
    // the screen is gone is dropped by the picker's lock check.
    auto picker = LMQSCityViewController::create(weakSelf(this));
    picker->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    presentViewController(picker, true);
}

void LMQSettingViewController::selectCityResult(const std::string& districtId, const std::string& SN)
{
    m_selectCNLabel->setText(SN);
    // The label and the app state change together. Here the id becomes a number through
    // leadingInt64, while the picker recognises the area in use with int64FromText.
    LMQAppState::sharedInstance()->setUserSet(core::numbers::leadingInt64(districtId), SN);
}
