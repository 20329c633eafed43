#include "viewcontroller/settings/LMQSettingViewController.h"

#include "manager/LMQAppState.h"
#include "manager/LMQHttpAdepter.h"
#include "platform/core/JsonNumbers.h"
#include "platform/core/Log.h"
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
#include "viewcontroller/shell/LMQUpdateOffer.h"

#include <nlohmann/json.hpp>


namespace {

const ui::Color kSettingTextColor = ui::Color::rgb(54, 54, 54);
const ui::Color kSettingBlue = ui::Color::rgb(75, 177, 255);

std::shared_ptr<ui::Label> settingRowLabel(const ui::Rect& frame, const std::string& text)
{
    auto label = ui::Label::create(frame);
    label->setFont(ui::Font::systemFont(15));
    label->setTextColor(kSettingTextColor);
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setBackgroundColor(ui::Color::clear());
    label->setText(text);
    return label;
}

} // namespace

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
    if (m_httpAdepter)
        m_httpAdepter->cancel();
    m_downState->set(LMQReqStateIdle);
    m_downState->close();
    m_httpAdepter.reset();
}

long LMQSettingViewController::downState() const
{
    return m_downState->value();
}

const std::shared_ptr<ui::Label>& LMQSettingViewController::titleLabel() const
{
    return m_titleBar->titleLabel();
}

// ---- Building the views -----------------------------------------------------------

void LMQSettingViewController::viewDidLoad()
{
    SPViewController::viewDidLoad();
    setBGColor(ui::Color::rgb(245, 245, 245));
    rootView()->setBackgroundColor(ui::Color::white());
    const double w = rootView()->bounds().size.width;
    const double h = rootView()->bounds().size.height;
    const auto weak = weakSelf(this);

    m_titleBar = LMQTitleBar::addTo(*this, "设置", 0.5);

    m_scrollView = ui::ScrollView::create({ 0, 45, w, h - 45 });
    m_scrollView->setBackgroundColor(ui::Color::clear());
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(true);
    rootView()->addSubview(m_scrollView);

    auto wifiRow = addRow(0, settingRowLabel({ 25, 25, 160, 20 }, "仅WIFI情况下播放视频"));
    m_wifiSwitch = ui::Switch::create({ w - 85, 20, 70, 30 });
    m_wifiSwitch->setOnTintColor(kSettingBlue);
    m_wifiSwitch->setOn(LMQAppState::sharedInstance()->isWifi());
    m_wifiSwitch->addTarget(ui::ControlEvent::ValueChanged, [weak](ui::Control& sender) {
        if (auto self = weak.lock())
            self->switchAction(static_cast<ui::Switch&>(sender));
    });
    wifiRow->addSubview(m_wifiSwitch);

    auto cityRow = addRow(1, settingRowLabel({ 25, 25, 100, 20 }, "选择我的城市"));
    m_cityButton = ui::Button::create(ui::ButtonType::Custom, { w / 2, 10, w / 2, 50 });
    auto onCity = [weak](ui::Control& sender) {
        if (auto self = weak.lock())
            self->selectCityAction(static_cast<ui::Button&>(sender));
    };
    m_cityButton->onTouchUpInside(onCity);
    cityRow->addSubview(m_cityButton);
    auto state = LMQAppState::sharedInstance();
    m_selectCNLabel = settingRowLabel({ 0, 15, 100, 20 }, state->areaId() > 0 ? state->areaName() : std::string());
    m_cityButton->addSubview(m_selectCNLabel);
    m_arrowButton = ui::Button::create(ui::ButtonType::Custom, { w / 2 - 60, 0, 50, 50 });
    m_arrowButton->setImage(ui::Image::named("mine_picture_history/icon_tvbox_arrow1"));
    m_arrowButton->onTouchUpInside(onCity);
    m_cityButton->addSubview(m_arrowButton);

    m_versionLabel = settingRowLabel({ 25, 25, 130, 20 }, "当前版本V" + state->appVersion());
    auto versionRow = addRow(2, m_versionLabel);
    m_updateButton = ui::Button::create(ui::ButtonType::Custom, { w / 2 + 5, 25, 100, 20 });
    m_updateButton->setTitle("点击检查更新");
    m_updateButton->setTitleColor(kSettingBlue);
    m_updateButton->titleLabel()->setFont(ui::Font::systemFont(15));
    m_updateButton->onTouchUpInside([weak](ui::Control& sender) {
        if (auto self = weak.lock())
            self->updateAction(static_cast<ui::Button&>(sender));
    });
    versionRow->addSubview(m_updateButton);
    m_scrollView->setContentSize({ w, 3 * (kRowHeight + 1) });

    m_progressHUD = addProgressHUD(std::static_pointer_cast<ui::ProgressOverlayDelegate>(weak.lock()));
}

std::shared_ptr<ui::View> LMQSettingViewController::addRow(int index, const std::shared_ptr<ui::Label>& label)
{
    const double w = m_scrollView->bounds().size.width;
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
    m_downState->set(LMQReqStateRunning);
    // The overlay's worker does what myTask does, holding the state rather than the screen.
    m_downState->showOverlayUntilEnded(*m_progressHUD);

    // A new adapter each time; an earlier request still in flight is left to end.
    m_httpAdepter = LMQHttpAdepter::create();
    const auto weak = weakSelf(this);
    m_httpAdepter->requesetData(LMQTypeGetVersion, LMQAppState::sharedInstance()->envelopeText(Json::object()),
        [weak](const std::shared_ptr<LMQHttpAdepter>&, const Json& body) {
            if (auto self = weak.lock())
                self->versionReply(body);
        },
        [weak](const std::shared_ptr<LMQHttpAdepter>&, const core::Error& error) {
            auto self = weak.lock();
            if (!self)
                return;
            SK_LOG_INFO("version check failed: %s", error.description.c_str());
            self->m_downState->set(LMQReqStateFailed);
        });
}

void LMQSettingViewController::versionReply(const Json& body)
{
    // Every outcome ends the request, so the overlay hides; a reply without
    // a body shows nothing.
    if (body.is_null()) {
        m_downState->set(LMQReqStateDone);
        return;
    }
    const auto offer = LMQUpdateOffer::fromJSON(body);
    if (!offer) {
        SK_LOG_ERROR("version reply is not an object: %s", body.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
        m_downState->set(LMQReqStateBadReply);
        return;
    }
    auto state = LMQAppState::sharedInstance();
    offer->showAlert(state->appVersion(), "现在是最新版本(Build:" + state->buildVersion() + ")");
    m_downState->set(LMQReqStateDone);
}

void LMQSettingViewController::myTask()
{
    m_downState->waitUntilEnded();
}

void LMQSettingViewController::hudWasHidden(ui::ProgressOverlay& overlay)
{
    (void)overlay;
}

// ---- The user's actions -------------------------------------------------------------

void LMQSettingViewController::BackAction(ui::Button& sender)
{
    (void)sender;
    dismissViewController(true);
}

void LMQSettingViewController::switchAction(ui::Switch& sender)
{
    LMQAppState::sharedInstance()->setUserWifi(sender.isOn());
}

void LMQSettingViewController::selectCityAction(ui::Button& sender)
{
    (void)sender;
    auto picker = LMQSCityViewController::create();
    picker->setDelegate(weakSelf(this));
    picker->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    presentViewController(picker, true);
}

void LMQSettingViewController::selectCityResult(const std::string& districtId, const std::string& SN)
{
    m_selectCNLabel->setText(SN);
    LMQAppState::sharedInstance()->setUserSet(core::numbers::leadingInt64(districtId), SN);
}
