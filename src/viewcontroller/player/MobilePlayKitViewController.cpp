#include "viewcontroller/player/MobilePlayKitViewController.h"

#include "additions/Global.h"
#include "manager/LMQAppState.h"
#include "manager/LMQHttpAdepter.h"
#include "model/LMQPlayHistoryItemModel.h"
#include "model/LMQSeriesModel.h"
#include "model/LMQShowDetailModel.h"
#include "model/LMQShowRatesModel.h"
#include "platform/core/Device.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/StreamAddress.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PopTipView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Touch.h"
#include "utilities/Utilities.h"
#include "viewcontroller/player/LMQRatesPlayerView.h"
#include "viewcontroller/player/LMQSeriesPlayerView.h"
#include "viewcontroller/player/LMQSourceIcons.h"
#include "viewcontroller/player/LMQSourcePlayerView.h"
#include "viewcontroller/player/NotRespondView.h"
#include "viewcontroller/player/PlayerPanelStyle.h"
#include "viewcontroller/player/PlayerSlider.h"
#include "viewcontroller/settings/LMQSettingViewController.h"
#include "viewcontroller/shell/LMQPlayDataViewController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kLoadingText = "正在加载...";
constexpr const char* kPreparingText = "加载中...";
constexpr const char* kAskingUrlText = "请求播放地址...";
constexpr const char* kAskingSeriesText = "请求视频集数...";
constexpr const char* kNoUrlText = "播放URL不存在";
constexpr const char* kCannotPlayText = "无法播放";
constexpr const char* kNoEpisodeText = "集数不存在";
constexpr const char* kPlaybackErrorText = "视频播放错误";
constexpr const char* kWifiOnlyText = "请修改网络设置，当前设置非wifi网络无法播放视频";
constexpr const char* kZeroTime = "00:00:00";
constexpr const char* kZeroDuration = " / 00:00:00";
constexpr const char* kDisplaySingle = "1";
constexpr const char* kDisplayList = "3";
constexpr long kPerRow = 5;
// How far a pan must go along an axis before it has a direction, and how
// much one move event shifts the slider.
constexpr double kPanThreshold = 20;
constexpr double kPanStep = 0.01;

std::string textField(const Json& entry, const char* key)
{
    if (!entry.is_object())
        return {};
    auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "defalut" read as an integer, as the server may send 1 or "1".
bool isDefaultEntry(const Json& entry)
{
    auto it = entry.find("defalut");
    if (it == entry.end())
        return false;
    if (it->is_number_integer() || it->is_number_unsigned())
        return it->get<std::int64_t>() == 1;
    if (it->is_number_float())
        return static_cast<std::int64_t>(it->get<double>()) == 1;
    if (it->is_string())
        return std::atoll(it->get<std::string>().c_str()) == 1;
    return false;
}

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, double fontSize, const ui::Color& color)
{
    auto label = ui::Label::create(frame);
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(color);
    return label;
}

std::shared_ptr<ui::ImageView> makeImageView(const ui::Rect& frame, const std::string& name)
{
    auto view = ui::ImageView::create(frame);
    view->setBackgroundColor(ui::Color::clear());
    view->setImage(ui::Image::named(name));
    return view;
}

void dressPanel(ui::View& panel)
{
    panel.setBorderWidth(0.5);
    panel.setBorderColor(ui::Color(1, 1, 1, 0.6));
    panel.setCornerRadius(5);
    panel.setHidden(true);
}

} // namespace

std::shared_ptr<MobilePlayKitViewController> MobilePlayKitViewController::create(long episode, long total)
{
    return adopt(new MobilePlayKitViewController(episode, total));
}

MobilePlayKitViewController::MobilePlayKitViewController(long episode, long)
    : m_currentSeries(episode)
    , m_rateArray(std::make_unique<Json>(Json::array()))
{
}

MobilePlayKitViewController::~MobilePlayKitViewController()
{
    if (auto alert = m_alert.lock(); alert && alert->isVisible())
        alert->dismissWithClickedButtonIndex(-1, false);
    unSetupObservers();
    *m_rateArray = Json::array();
    if (m_activityView)
        m_activityView->stopAnimating();
    if (m_mSyncSeekTimer)
        m_mSyncSeekTimer->invalidate();
    if (m_player)
        m_player->releasePlayer();
}

// ---- Building ---------------------------------------------------------------

void MobilePlayKitViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    const ui::Rect screen = ui::Screen::mainBounds();
    const bool modern = core::Device::systemVersionNumber() >= 7.0;
    const double width = std::max(screen.width(), screen.height());
    const double height = std::min(screen.width(), screen.height()) - (modern ? 0 : 20);
    const double top = modern ? 20 : 0;
    view()->setBackgroundColor(ui::Color::black());

    if (modern) {
        m_statusBgView = ui::View::create({ 0, 0, width, 20 });
        m_statusBgView->setBackgroundColor(PlayerPanelStyle::kBackground);
        view()->addSubview(m_statusBgView);
    }
    buildHeadBar(width, top);
    buildEndBar(width, height);

    m_activityView = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::White);
    m_activityView->sizeToFit();
    m_activityView->setCenter({ width / 2, height / 2 });
    view()->addSubview(m_activityView);
    m_bubbleMsgLbl = makeLabel({ (width - 100) / 2, height / 2 + 22, 100, 20 }, 12, ui::Color::white());
    m_bubbleMsgLbl->setTextAlignment(ui::TextAlignment::Center);
    m_bubbleMsgLbl->setBackgroundColor(ui::Color(0, 0, 0, 0.6));
    m_bubbleMsgLbl->setCornerRadius(4);
    m_bubbleMsgLbl->setHidden(true);
    view()->addSubview(m_bubbleMsgLbl);

    if (!m_isLivePlay)
        buildPanels(width);
    buildGestures();
    attachPlayer();
    startDecision();
}

void MobilePlayKitViewController::buildHeadBar(double width, double top)
{
    m_headView = NotRespondView::create({ 0, top, width, 50 });
    m_headView->setBackgroundColor(PlayerPanelStyle::kBackground);
    view()->addSubview(m_headView);

    m_backBtn = ui::Button::create(ui::ButtonType::Custom, { 0, 1, 42, 42 });
    m_backBtn->setImage(ui::Image::named("tv_player/icon_player_arrow"));
    auto weak = weakSelf(this);
    m_backBtn->onTouchUpInside([weak](ui::Control&) {
        if (auto self = weak.lock())
            self->goBackButtonAction();
    });
    m_headView->addSubview(m_backBtn);

    auto model = detail();
    m_titleLabel = makeLabel({ 50, 12.5, 0, 20 }, 15, ui::Color::white());
    m_titleLabel->setText(model ? model->title() : std::string());
    m_headView->addSubview(m_titleLabel);
    m_seriesNumberLabel = makeLabel({ 50, 12.5, 0, 20 }, 15, ui::Color::white());
    if (!m_isLivePlay) {
        const std::string name = episodeName(m_currentSeries);
        m_seriesNumberLabel->setText(name.empty() ? std::string() : " " + name);
        m_headView->addSubview(m_seriesNumberLabel);
    }
    layoutTitle();

    if (m_isLivePlay)
        return;
    const bool single = displayOf() == kDisplaySingle;
    const double first = single ? width - 134 : width - 201;
    auto source = chosenSource();
    m_sourceBtn = makeHeadButton(first, 0, source ? source->name() : std::string(), true, m_sourceLabel,
        m_sourceArrowImgV);
    m_ratesBtn = makeHeadButton(first + 67, 1, std::string(), true, m_ratesLabel, m_ratesArrowImgV);
    if (!single)
        m_seriesBtn = makeHeadButton(first + 134, 2, "选集", false, m_seriesLabel, m_seriesArrowImgV);
    const bool hasRates = model && !model->rates().isEmpty();
    m_sourceBtn->setHidden(!hasRates);
    m_ratesBtn->setHidden(!hasRates);
}

std::shared_ptr<ui::Button> MobilePlayKitViewController::makeHeadButton(double x, long tag, const std::string& text,
    bool blue, std::shared_ptr<ui::Label>& label, std::shared_ptr<ui::ImageView>& arrow)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, { x, 5, 67, 40 });
    button->setTag(tag);
    auto weak = weakSelf(this);
    button->onTouchUpInside([weak, tag](ui::Control&) {
        if (auto self = weak.lock())
            self->SRAction(tag);
    });
    button->addSubview(makeImageView({ 0, 3, 1, 34 }, "tv_player/image_player_line1"));
    label = makeLabel({ 0, 0, 50, 40 }, 15, blue ? PlayerPanelStyle::kHighlight : ui::Color::white());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(text);
    button->addSubview(label);
    arrow = makeImageView({ 51, 17, 6, 6 }, "tv_player/icone_arrow_down");
    arrow->setTag(0);
    button->addSubview(arrow);
    m_headView->addSubview(button);
    return button;
}

void MobilePlayKitViewController::layoutTitle()
{
    const double titleWidth = std::min(200.0, ui::TextMeasure::singleLineWidth(m_titleLabel->text(), m_titleLabel->font()));
    m_titleLabel->setFrame({ 50, 12.5, titleWidth, 20 });
    const double episodeWidth = ui::TextMeasure::singleLineWidth(m_seriesNumberLabel->text(), m_seriesNumberLabel->font());
    m_seriesNumberLabel->setFrame({ 50 + titleWidth, 12.5, episodeWidth, 20 });
}

void MobilePlayKitViewController::buildEndBar(double width, double height)
{
    m_endView = NotRespondView::create({ 0, height - 70, width, 70 });
    m_endView->setBackgroundColor(PlayerPanelStyle::kBackground);
    view()->addSubview(m_endView);

    auto weak = weakSelf(this);
    m_progressSld = PlayerSlider::create({ 2, 0, width - 4, 20 });
    m_progressSld->setContinuous(false);
    m_progressSld->setMinimumTrackTintColor(ui::Color::red());
    m_progressSld->setMaximumTrackTintColor(ui::Color(0, 0, 0, 0.5));
    m_progressSld->setThumbImage(ui::Image::named("tv_player/icon_progressbutton"));
    m_progressSld->setThumbImage(ui::Image::named("tv_player/icon_progressbutton"), ui::ControlState::Highlighted);
    m_progressSld->addTarget(ui::ControlEvent::ValueChanged, [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->sliderValueChanged();
    });
    m_endView->addSubview(m_progressSld);

    m_startPause = ui::Button::create(ui::ButtonType::Custom, { 9, 24, 42, 42 });
    m_startPause->setImage(ui::Image::named("tv_player/button_play"));
    m_startPause->setTag(0);
    m_startPause->onTouchUpInside([weak](ui::Control&) {
        if (auto self = weak.lock())
            self->startPauseAction();
    });
    m_endView->addSubview(m_startPause);
    m_endView->addSubview(makeImageView({ 60, 8, 1, 34 }, "tv_player/image_player_line2"));

    if (!m_isLivePlay) {
        m_nextSPause = ui::Button::create(ui::ButtonType::Custom, { 80, 24, 42, 42 });
        m_nextSPause->setImage(ui::Image::named("tv_player/button_fastforward"));
        m_nextSPause->onTouchUpInside([weak](ui::Control&) {
            if (auto self = weak.lock())
                self->nextSAction();
        });
        m_endView->addSubview(m_nextSPause);
    }

    m_curPosLbl = makeLabel({ 141, 32.5, 60, 20 }, 13, ui::Color::white());
    m_curPosLbl->setText(kZeroTime);
    m_endView->addSubview(m_curPosLbl);
    m_durationLbl = makeLabel({ 201, 32.5, 80, 20 }, 13, ui::Color::rgb(201, 201, 201));
    m_durationLbl->setText(kZeroDuration);
    m_endView->addSubview(m_durationLbl);
    m_downloadRate = makeLabel({ width - 100, 32.5, 100, 20 }, 13, ui::Color::white());
    m_endView->addSubview(m_downloadRate);
}

void MobilePlayKitViewController::buildPanels(double width)
{
    auto self = std::static_pointer_cast<MobilePlayKitViewController>(sharedController());
    const bool single = displayOf() == kDisplaySingle;

    m_sourcePlayerView = LMQSourcePlayerView::create(
        single ? ui::Rect { width - 167, 60, 120, 150 } : ui::Rect { width - 234, 60, 120, 160 });
    m_sourcePlayerView->setDelegate(std::static_pointer_cast<LMQSourcePlayerViewDelegate>(self));
    dressPanel(*m_sourcePlayerView);
    std::vector<LMQSourcePlayerView::Entry> entries;
    if (auto model = detail()) {
        for (std::size_t i = 0; i < model->rates().count(); ++i) {
            auto rate = model->rates().at(i);
            LMQSourcePlayerView::Entry entry;
            if (rate) {
                entry.title = rate->name();
                if (!rate->icon().empty())
                    entry.image = LMQSourceIcons::imageForIcon(rate->icon());
            }
            entries.push_back(std::move(entry));
        }
    }
    auto opener = playDataVC();
    m_sourcePlayerView->setSelectIndex(opener ? opener->selectSourceIndex() : 0);
    m_sourcePlayerView->sourceDataArray(std::move(entries));
    view()->addSubview(m_sourcePlayerView);

    m_ratesPlayerView = LMQRatesPlayerView::create(
        single ? ui::Rect { width - 87, 60, 80, 150 } : ui::Rect { width - 142, 60, 80, 120 });
    m_ratesPlayerView->setDelegate(std::static_pointer_cast<LMQRatesPlayerViewDelegate>(self));
    dressPanel(*m_ratesPlayerView);
    view()->addSubview(m_ratesPlayerView);

    if (!single) {
        m_seriesPlayerView = LMQSeriesPlayerView::create({ width - 209, 70, 216, 160 });
        m_seriesPlayerView->setDelegate(std::static_pointer_cast<LMQSeriesPlayerViewDelegate>(self));
        dressPanel(*m_seriesPlayerView);
        view()->addSubview(m_seriesPlayerView);
    }
}

void MobilePlayKitViewController::buildGestures()
{
    auto weak = weakSelf(this);
    auto filter = [weak](ui::GestureRecognizer&, const ui::Touch& touch) {
        auto self = weak.lock();
        return self && self->shouldReceiveTouch(touch);
    };
    auto single = ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer& tap) {
        if (auto self = weak.lock())
            self->SingleOne(tap.locationInView(self->view().get()));
    });
    single->delegateShouldReceiveTouch = filter;
    view()->addGestureRecognizer(single);

    auto twice = ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->DoubleOne();
    });
    twice->setNumberOfTapsRequired(2);
    twice->delegateShouldReceiveTouch = filter;
    view()->addGestureRecognizer(twice);
}

bool MobilePlayKitViewController::shouldReceiveTouch(const ui::Touch& touch) const
{
    auto hit = touch.view.lock();
    if (!hit)
        return true;
    if (hit == m_headView || hit == m_endView || hit == m_progressSld)
        return false;
    // A finger on an open panel scrolls or picks in it, and neither seeks
    // nor toggles the bars.
    for (const ui::View* panel : { static_cast<const ui::View*>(m_sourcePlayerView.get()),
             static_cast<const ui::View*>(m_ratesPlayerView.get()), static_cast<const ui::View*>(m_seriesPlayerView.get()) }) {
        if (panel && !panel->isHidden() && hit->isDescendantOfView(panel))
            return false;
    }
    return true;
}

// ---- Start decision and requests --------------------------------------------------

void MobilePlayKitViewController::startDecision()
{
    m_isFullScreen = true;
    startActivityWithMsg(kLoadingText);
    auto opener = playDataVC();
    if (m_isLivePlay) {
        if (opener)
            opener->setSeriesV(kReqDone);
        m_progressSld->setEnabled(false);
        m_reqPlayFlag = kReqIdle;
        reqGetPlayUrl();
        return;
    }
    const long seriesV = opener ? opener->seriesV() : kReqIdle;
    auto source = chosenSource();
    if (seriesV == kReqDone || (source && !source->series().isEmpty())) {
        m_reqPlayFlag = kReqIdle;
        reqGetPlayUrl();
        return;
    }
    // The episodes are not here yet (also while the opener's own request
    // runs: asking again costs one request and the player does not wait on
    // a request it cannot see end).
    if (opener)
        opener->setSeriesV(kReqIdle);
    reqGetServies();
}

void MobilePlayKitViewController::reqGetServies()
{
    cancelRequest();
    auto opener = playDataVC();
    if (opener)
        opener->setSeriesV(kReqRunning);
    auto model = detail();
    Json body = { { "source", model ? model->source() : std::string() }, { "id", model ? model->id() : std::string() } };
    if (auto source = chosenSource(); source && !source->rateCode().empty())
        body["rateCode"] = source->rateCode();

    send(LMQTypeGetVODSeries, body, &MobilePlayKitViewController::seriesReply, &MobilePlayKitViewController::seriesFailed);
}

void MobilePlayKitViewController::seriesReply(const std::shared_ptr<LMQHttpAdepter>& client, const Json& body)
{
    if (!isCurrentRequest(client))
        return;
    auto reply = body.is_object() ? LMQShowDetailModel::fromJSON(body) : nullptr;
    if (!reply) {
        SK_LOG_WARN("episode list reply unreadable");
        seriesFailed(client, core::Error {});
        return;
    }
    m_tmpHttpAdepter.reset();
    if (auto source = chosenSource())
        source->setSeries(reply->series());
    if (auto opener = playDataVC())
        opener->setSeriesV(kReqDone);
    const long count = episodeCount();
    if (m_currentSeries < 0 || m_currentSeries >= count)
        m_currentSeries = count - 1;
    // Built before the episodes were known, the label names the episode now.
    if (!m_isLivePlay && m_seriesNumberLabel->text().empty()) {
        const std::string name = episodeName(m_currentSeries);
        m_seriesNumberLabel->setText(name.empty() ? std::string() : " " + name);
        layoutTitle();
    }
    m_reqPlayFlag = kReqIdle;
    startActivityWithMsg(kAskingUrlText);
    reqGetPlayUrl();
}

void MobilePlayKitViewController::seriesFailed(const std::shared_ptr<LMQHttpAdepter>& client, const core::Error&)
{
    if (!isCurrentRequest(client))
        return;
    if (auto opener = playDataVC())
        opener->setSeriesV(kReqFailed);
    m_tmpHttpAdepter.reset();
    stopActivity();
}

void MobilePlayKitViewController::reqGetPlayUrl()
{
    cancelRequest();
    m_reqPlayFlag = kReqRunning;
    auto model = detail();
    Json body = { { "source", model ? model->source() : std::string() }, { "id", model ? model->id() : std::string() } };
    auto source = m_isLivePlay ? nullptr : chosenSource();
    if (!source) {
        body["rateCode"] = "0";
        body["seriesCode"] = "1";
    } else if (!source->rateCode().empty()) {
        body["rateCode"] = source->rateCode();
        const long count = episodeCount();
        if (count > 0) {
            m_currentSeries = std::clamp(m_currentSeries, 0L, count - 1);
            if (auto episode = source->series().at(static_cast<std::size_t>(m_currentSeries)))
                body["seriesCode"] = episode->code();
        }
    }

    send(LMQTypeGetVODUrl, body, &MobilePlayKitViewController::playUrlReply, &MobilePlayKitViewController::playUrlFailed);
}

void MobilePlayKitViewController::send(LMQHttpReqType type, const Json& body, ReplyHandler reply, FailHandler fail)
{
    auto client = LMQHttpAdepter::create();
    m_tmpHttpAdepter = client;
    auto weak = weakSelf(this);
    client->requesetData(type, LMQAppState::sharedInstance()->envelopeText(body),
        [weak, reply](const std::shared_ptr<LMQHttpAdepter>& from, const Json& answer) {
            if (auto self = weak.lock())
                (self.get()->*reply)(from, answer);
        },
        [weak, fail](const std::shared_ptr<LMQHttpAdepter>& from, const core::Error& error) {
            if (auto self = weak.lock())
                (self.get()->*fail)(from, error);
        });
}

void MobilePlayKitViewController::playUrlReply(const std::shared_ptr<LMQHttpAdepter>& client, const Json& body)
{
    if (!isCurrentRequest(client))
        return;
    m_tmpHttpAdepter.reset();
    stopActivity();
    *m_rateArray = Json::array();

    const Json* list = nullptr;
    if (body.is_object()) {
        auto it = body.find("list");
        if (it != body.end() && it->is_array())
            list = &*it;
    }
    const bool readable = body.is_object()
        && (!list || std::all_of(list->begin(), list->end(), [](const Json& entry) { return entry.is_object(); }));
    if (!readable) {
        SK_LOG_WARN("play address reply unreadable");
        m_reqPlayFlag = kReqUnreadable;
        handleSeriesBtn(true);
        return;
    }
    long chosen = 0;
    if (list) {
        for (const Json& entry : *list) {
            if (isDefaultEntry(entry))
                chosen = static_cast<long>(m_rateArray->size());
            m_rateArray->push_back(entry);
        }
    }

    auto model = detail();
    const bool hasRates = model && !model->rates().isEmpty();
    if (m_sourceBtn)
        m_sourceBtn->setHidden(!hasRates);
    if (m_ratesBtn)
        m_ratesBtn->setHidden(!hasRates);

    m_reqPlayFlag = kReqDone;
    handleSeriesBtn(true);
    if (m_rateArray->empty()) {
        showAlert(kNoUrlText, true);
        return;
    }
    m_currentRate = chosen;
    if (m_ratesPlayerView)
        m_ratesPlayerView->setSelectIndex(chosen);
    const Json& entry = (*m_rateArray)[static_cast<std::size_t>(chosen)];
    m_moviePlayURL = textField(entry, "url");
    if (m_ratesLabel)
        m_ratesLabel->setText(textField(entry, "name"));
    playOrRefuse(m_moviePlayURL);
}

void MobilePlayKitViewController::playUrlFailed(const std::shared_ptr<LMQHttpAdepter>& client, const core::Error& error)
{
    if (!isCurrentRequest(client))
        return;
    m_reqPlayFlag = kReqFailed;
    handleSeriesBtn(true);
    showAlert(error.msg && !error.msg->empty() ? *error.msg : std::string(kCannotPlayText), false);
    stopActivity();
    m_tmpHttpAdepter.reset();
}

void MobilePlayKitViewController::cancelRequest()
{
    // Forgotten first: a cancelled request reports its failure, and that
    // report is no longer this screen's.
    auto running = std::move(m_tmpHttpAdepter);
    m_tmpHttpAdepter.reset();
    if (running)
        running->cancel();
}

bool MobilePlayKitViewController::isCurrentRequest(const std::shared_ptr<LMQHttpAdepter>& client) const
{
    return !m_isExitFlag && client && client == m_tmpHttpAdepter;
}

// ---- Playback ----------------------------------------------------------------

void MobilePlayKitViewController::attachPlayer()
{
    m_player = media::MediaPlayer::sharedInstance();
    if (!m_player)
        return;
    auto self = std::static_pointer_cast<MobilePlayKitViewController>(sharedController());
    m_player->attach(view(), std::static_pointer_cast<media::MediaPlayerDelegate>(self));
    setupObservers();
    if (m_pan)
        return;
    auto weak = weakSelf(this);
    m_pan = ui::PanGestureRecognizer::create([weak](ui::GestureRecognizer& recognizer) {
        if (auto strong = weak.lock())
            strong->handlePan(static_cast<ui::PanGestureRecognizer&>(recognizer));
    });
    m_pan->delegateShouldReceiveTouch = [weak](ui::GestureRecognizer&, const ui::Touch& touch) {
        auto strong = weak.lock();
        return strong && strong->shouldReceiveTouch(touch);
    };
    view()->addGestureRecognizer(m_pan);
}

void MobilePlayKitViewController::playOrRefuse(const std::string& url)
{
    if (media::StreamAddress::isNetwork(url)) {
        quicklyStopMovie();
        quicklyPlayMovie(url);
        return;
    }
    SK_LOG_WARN("no playable address (%s)", media::StreamAddress::forLog(url).c_str());
    showAlert(kNoUrlText, true);
}

void MobilePlayKitViewController::quicklyPlayMovie(const std::string& url)
{
    if (m_isExitFlag)
        return;
    if (LMQAppState::sharedInstance()->isWifi() && !Global::IsWIFIConnection()) {
        stopActivity();
        auto weak = weakSelf(this);
        auto alert = ui::AlertView::create("", kWifiOnlyText, std::string("取消"), { "前往" },
            [weak](ui::AlertView&, int index) {
                auto self = weak.lock();
                if (!self)
                    return;
                if (index == 0)
                    self->goBackButtonAction();
                else
                    self->openSettings();
            });
        m_alert = alert;
        alert->show();
        return;
    }
    core::Device::setIdleTimerDisabled(true);
    setBtnEnableStatus(false);
    if (!m_player)
        attachPlayer();
    if (!m_player)
        return;
    m_player->setDataSource(url, {});
    if (media::StreamAddress::scheme(url) != "http")
        m_player->setOptions({ "-rtmp_live" }, { "-1" });
    m_player->prepareAsync();
    startActivityWithMsg(kPreparingText);
}

void MobilePlayKitViewController::quicklyStopMovie()
{
    if (m_player)
        m_player->reset();
    stopPositionTimer();
    m_curPosLbl->setText(kZeroTime);
    m_durationLbl->setText(kZeroDuration);
    m_downloadRate->setText({});
    m_progressSld->setValue(0);
    setBtnEnableStatus(true);
    m_mDuration = 0;
    core::Device::setIdleTimerDisabled(false);
}

void MobilePlayKitViewController::syncUIStatus()
{
    if (!m_player)
        return;
    m_mCurPostion = m_player->currentPosition();
    // A live stream may know no duration: the slider then stays at the start.
    const double value = m_mDuration > 0
        ? std::clamp(static_cast<double>(m_mCurPostion) / static_cast<double>(m_mDuration), 0.0, 1.0)
        : 0.0;
    m_progressSld->setValue(value);
    m_curPosLbl->setText(Utilities::timeToHumanString(std::max<std::int64_t>(0, m_mCurPostion)));
    m_durationLbl->setText(" / " + Utilities::timeToHumanString(std::max<std::int64_t>(0, m_mDuration)));
}

void MobilePlayKitViewController::startPositionTimer()
{
    stopPositionTimer();
    auto weak = weakSelf(this);
    m_mSyncSeekTimer = core::Timer::scheduled(kPositionInterval, true, [weak](core::Timer& timer) {
        auto self = weak.lock();
        if (!self) {
            timer.invalidate();
            return;
        }
        self->syncUIStatus();
    });
}

void MobilePlayKitViewController::stopPositionTimer()
{
    if (m_mSyncSeekTimer)
        m_mSyncSeekTimer->invalidate();
    m_mSyncSeekTimer.reset();
}

bool MobilePlayKitViewController::isPositionTimerRunning() const
{
    return m_mSyncSeekTimer && m_mSyncSeekTimer->isValid();
}

void MobilePlayKitViewController::setBtnEnableStatus(bool enabled)
{
    m_startPause->setEnabled(enabled);
    if (m_nextSPause)
        m_nextSPause->setEnabled(enabled);
}

void MobilePlayKitViewController::setPlayButtonPlaying(bool playing)
{
    m_startPause->setImage(ui::Image::named(playing ? "tv_player/button_stop" : "tv_player/button_play"));
    m_startPause->setTag(playing ? 1 : 0);
}

void MobilePlayKitViewController::mediaPlayerDidPrepare(media::MediaPlayer& player)
{
    if (m_isExitFlag)
        return;
    player.setVideoFillMode(media::VideoFillMode::Fit);
    m_mDuration = player.duration();
    player.start();
    setBtnEnableStatus(true);
    stopActivity();
    HandlePlayBtns(true);
    setPlayButtonPlaying(true);
    startPositionTimer();
}

// Nothing follows the end of an episode; the player holds at its end, and
// the button says so (a tap starts it again).
void MobilePlayKitViewController::mediaPlayerPlaybackComplete(media::MediaPlayer& player)
{
    if (m_isExitFlag)
        return;
    setPlayButtonPlaying(player.isPlaying());
}

void MobilePlayKitViewController::mediaPlayerError(media::MediaPlayer&, const core::Error& error)
{
    SK_LOG_WARN("playback error %lld: %s", static_cast<long long>(error.code), error.description.c_str());
    if (m_isExitFlag)
        return;
    tipsAction(m_endView, kPlaybackErrorText);
    stopActivity();
    quicklyStopMovie();
}

void MobilePlayKitViewController::mediaPlayerSetupManagerPreference(media::MediaPlayer&)
{
    SK_LOG_DEBUG("media player attached");
}

void MobilePlayKitViewController::mediaPlayerSetupPlayerPreference(media::MediaPlayer& player)
{
    player.setBufferSize(m_isLivePlay ? kLiveBufferBytes : kProgrammeBufferBytes);
}

void MobilePlayKitViewController::mediaPlayerBufferingStart(media::MediaPlayer& player)
{
    if (m_isExitFlag)
        return;
    player.pause();
    setPlayButtonPlaying(false);
    m_startPause->setEnabled(false);
    startActivityWithMsg("缓冲... 0%");
}

void MobilePlayKitViewController::mediaPlayerBufferingUpdate(media::MediaPlayer&, int percent)
{
    if (m_bubbleMsgLbl->isHidden())
        return;
    m_bubbleMsgLbl->setText("缓冲... " + std::to_string(percent) + "%");
}

void MobilePlayKitViewController::mediaPlayerBufferingEnd(media::MediaPlayer& player)
{
    if (m_isExitFlag)
        return;
    setPlayButtonPlaying(true);
    m_startPause->setEnabled(true);
    stopActivity();
    player.start();
}

void MobilePlayKitViewController::mediaPlayerDownloadRate(media::MediaPlayer&, int kilobytesPerSecond)
{
    m_downloadRate->setText(std::to_string(kilobytesPerSecond) + "KB/s");
}

void MobilePlayKitViewController::setupObservers()
{
    if (m_observing)
        return;
    m_observing = true;
    auto weak = weakSelf(this);
    auto& center = core::NotificationCenter::defaultCenter();
    center.addObserver(this, core::kAppDidBecomeActive, [weak](const core::Notification&) {
        if (auto self = weak.lock())
            self->applicationDidEnterForeground();
    });
    center.addObserver(this, core::kAppWillResignActive, [weak](const core::Notification&) {
        if (auto self = weak.lock())
            self->applicationDidEnterBackground();
    });
}

void MobilePlayKitViewController::unSetupObservers()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
    m_observing = false;
}

void MobilePlayKitViewController::applicationDidEnterForeground()
{
    if (!m_player || m_isExitFlag)
        return;
    if (!m_player->isPlaying()) {
        m_player->start();
        HandlePlayBtns(true);
        setPlayButtonPlaying(m_player->isPlaying());
    }
    if (m_isVideoShownFlag) {
        m_player->setVideoShown(true);
        m_isVideoShownFlag = false;
    }
}

void MobilePlayKitViewController::applicationDidEnterBackground()
{
    if (m_player && m_player->isPlaying()) {
        m_player->setVideoShown(false);
        m_isVideoShownFlag = true;
    }
}

void MobilePlayKitViewController::openSettings()
{
    // Over the player; when it closes the player stays idle until the user
    // picks again or leaves.
    presentViewController(LMQSettingViewController::create(), true);
}

// ---- Bars, panels and messages --------------------------------------------------

void MobilePlayKitViewController::HandlePlayBtns(bool hide)
{
    auto weak = weakSelf(this);
    ui::Animation::animate(0.5, [weak, hide] {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_isFullScreen = !hide;
        if (self->m_statusBgView)
            self->m_statusBgView->setHidden(hide);
        self->m_headView->setHidden(hide);
        self->m_endView->setHidden(hide);
    });
}

void MobilePlayKitViewController::handleSeriesBtn(bool enabled)
{
    for (const auto& button : { m_nextSPause, m_sourceBtn, m_ratesBtn, m_seriesBtn }) {
        if (button)
            button->setEnabled(enabled);
    }
}

void MobilePlayKitViewController::setArrowOpen(const std::shared_ptr<ui::ImageView>& arrow, bool open)
{
    if (!arrow)
        return;
    arrow->setTag(open ? 1 : 0);
    arrow->setImage(ui::Image::named(open ? "tv_player/icone_arrow_up" : "tv_player/icone_arrow_down"));
}

void MobilePlayKitViewController::closePanels(long except)
{
    if (except != 0 && m_sourcePlayerView) {
        m_sourcePlayerView->showPV(false);
        setArrowOpen(m_sourceArrowImgV, false);
    }
    if (except != 1 && m_ratesPlayerView) {
        m_ratesPlayerView->showPV(false);
        setArrowOpen(m_ratesArrowImgV, false);
    }
    if (except != 2 && m_seriesPlayerView) {
        m_seriesPlayerView->showPV(false);
        setArrowOpen(m_seriesArrowImgV, false);
    }
}

void MobilePlayKitViewController::startActivityWithMsg(const std::string& message)
{
    m_bubbleMsgLbl->setText(message);
    m_bubbleMsgLbl->setHidden(false);
    m_activityView->startAnimating();
}

void MobilePlayKitViewController::stopActivity()
{
    m_bubbleMsgLbl->setHidden(true);
    m_bubbleMsgLbl->setText({});
    m_activityView->stopAnimating();
}

void MobilePlayKitViewController::tipsAction(const std::shared_ptr<ui::View>& anchor, const std::string& text)
{
    if (m_popTipView) {
        m_popTipView->setMessage(text);
        return;
    }
    m_popTipView = ui::PopTipView::create(text);
    m_popTipView->setBubbleColor(ui::Color::rgb(230, 230, 230));
    m_popTipView->setTextColor(ui::Color::rgb(40, 40, 40));
    m_popTipView->setDismissTapAnywhere(true);
    m_popTipView->setDelegate(std::static_pointer_cast<MobilePlayKitViewController>(sharedController()));
    m_popTipView->presentPointingAtView(anchor, view(), true);
    m_popTipView->autoDismissAnimated(true, kPopTipSeconds);
}

void MobilePlayKitViewController::popTipViewWasDismissedByUser(ui::PopTipView&)
{
    m_popTipView.reset();
}

void MobilePlayKitViewController::showAlert(const std::string& message, bool leaves)
{
    if (m_isExitFlag)
        return;
    auto weak = weakSelf(this);
    auto alert = ui::AlertView::create("", message, std::nullopt, { "确定" }, [weak, leaves](ui::AlertView&, int) {
        if (!leaves)
            return;
        if (auto self = weak.lock())
            self->goBackButtonAction();
    });
    m_alert = alert;
    alert->show();
}

// ---- The user's actions ----------------------------------------------------------

void MobilePlayKitViewController::SRAction(long tag)
{
    closePanels(tag);
    std::shared_ptr<PlayerChoicePanel> panel;
    std::shared_ptr<ui::ImageView> arrow;
    switch (tag) {
    case 0:
        panel = m_sourcePlayerView;
        arrow = m_sourceArrowImgV;
        break;
    case 1:
        panel = m_ratesPlayerView;
        arrow = m_ratesArrowImgV;
        break;
    case 2:
        panel = m_seriesPlayerView;
        arrow = m_seriesArrowImgV;
        break;
    default:
        return;
    }
    if (!panel || !arrow)
        return;
    if (arrow->tag() == 1) {
        panel->showPV(false);
        setArrowOpen(arrow, false);
        return;
    }
    if (tag == 1) {
        m_ratesPlayerView->rateAray(*m_rateArray);
    } else if (tag == 2) {
        m_seriesPlayerView->setShowRatesModel(chosenSource());
        m_seriesPlayerView->setType(displayOf() == kDisplayList ? 1 : 0);
        m_seriesPlayerView->setSelectSeriesIndex(m_currentSeries);
    }
    setArrowOpen(arrow, true);
    panel->showPV(true);
}

void MobilePlayKitViewController::selectSPV(long index)
{
    cancelRequest();
    *m_rateArray = Json::array();
    auto opener = playDataVC();
    if (opener)
        opener->setSelectSourceIndex(index);
    setArrowOpen(m_sourceArrowImgV, false);
    if (m_sourcePlayerView)
        m_sourcePlayerView->showPV(false);
    quicklyStopMovie();
    HandlePlayBtns(false);

    auto source = chosenSource();
    if (!source)
        return;
    m_sourceLabel->setText(source->name());
    const long count = episodeCount();
    if (count > 0) {
        if (m_currentSeries < 0 || m_currentSeries >= count)
            m_currentSeries = count - 1;
        m_seriesNumberLabel->setText(episodeName(m_currentSeries));
        layoutTitle();
        m_reqPlayFlag = kReqIdle;
        startActivityWithMsg(kAskingUrlText);
        reqGetPlayUrl();
        return;
    }
    if (opener)
        opener->setSeriesV(kReqIdle);
    m_reqPlayFlag = kReqIdle;
    startActivityWithMsg(kAskingSeriesText);
    reqGetServies();
}

void MobilePlayKitViewController::selectSeriesI(long index)
{
    cancelRequest();
    quicklyStopMovie();
    setArrowOpen(m_seriesArrowImgV, false);
    if (m_seriesPlayerView)
        m_seriesPlayerView->showPV(false);
    if (index < 0 || index >= episodeCount())
        return;
    m_currentSeries = index;
    m_seriesNumberLabel->setText(episodeName(index));
    layoutTitle();
    HandlePlayBtns(false);
    m_reqPlayFlag = kReqIdle;
    writeBackEpisode(index);
    startActivityWithMsg(kAskingUrlText);
    reqGetPlayUrl();
}

void MobilePlayKitViewController::selectRates(long index)
{
    setArrowOpen(m_ratesArrowImgV, false);
    if (m_ratesPlayerView)
        m_ratesPlayerView->showPV(false);
    if (index < 0 || index >= static_cast<long>(m_rateArray->size()))
        return;
    m_currentRate = index;
    const Json& entry = (*m_rateArray)[static_cast<std::size_t>(index)];
    m_ratesLabel->setText(textField(entry, "name"));
    stopActivity();
    HandlePlayBtns(false);
    quicklyStopMovie();
    m_ratesPlayerView->setSelectIndex(index);
    m_moviePlayURL = textField(entry, "url");
    if (media::StreamAddress::isNetwork(m_moviePlayURL)) {
        quicklyPlayMovie(m_moviePlayURL);
        return;
    }
    SK_LOG_WARN("no playable address (%s)", media::StreamAddress::forLog(m_moviePlayURL).c_str());
    showAlert(kNoUrlText, true);
}

void MobilePlayKitViewController::nextSAction()
{
    const long next = m_currentSeries + 1;
    if (!chosenSource() || next < 0 || next >= episodeCount()) {
        showAlert(kNoEpisodeText, false);
        return;
    }
    cancelRequest();
    m_currentSeries = next;
    m_seriesNumberLabel->setText(episodeName(next));
    layoutTitle();
    m_reqPlayFlag = kReqIdle;
    writeBackEpisode(next);
    quicklyStopMovie();
    // Stopping enabled it again: it waits for the address.
    m_nextSPause->setEnabled(false);
    reqGetPlayUrl();
}

void MobilePlayKitViewController::startPauseAction()
{
    const bool playing = m_startPause->tag() == 1;
    if (!m_player) {
        setPlayButtonPlaying(!playing);
        return;
    }
    if (playing)
        m_player->pause();
    else
        m_player->start();
    // The button shows what the player now does, not merely the other picture.
    setPlayButtonPlaying(m_player->isPlaying());
}

void MobilePlayKitViewController::sliderValueChanged()
{
    if (m_isLivePlay || !m_player)
        return;
    m_player->seekTo(static_cast<std::int64_t>(m_progressSld->value() * static_cast<double>(m_mDuration)));
    m_downloadRate->setText({});
    // A seek from the end leaves the player paused where it went.
    setPlayButtonPlaying(m_player->isPlaying());
}

void MobilePlayKitViewController::SingleOne(ui::Point pointInView)
{
    HandlePlayBtns(m_isFullScreen);
    closePanels(-1);
    const ui::Rect back = m_backBtn->convertRectToView(m_backBtn->bounds(), view().get());
    if (back.contains(pointInView))
        goBackButtonAction();
}

void MobilePlayKitViewController::DoubleOne()
{
    HandlePlayBtns(m_isFullScreen);
    if (m_sourcePlayerView)
        m_sourcePlayerView->showPV(false);
}

int MobilePlayKitViewController::determineCameraDirectionIfNeeded(ui::Point t, double previousX, int previous)
{
    if (std::fabs(t.x) > kPanThreshold)
        return t.x > 0 && t.x >= previousX ? 3 : 4;
    if (std::fabs(t.y) > kPanThreshold && (t.x == 0 || std::fabs(t.y / t.x) > 5))
        return t.y > 0 ? 2 : 1;
    return previous;
}

void MobilePlayKitViewController::handlePan(ui::PanGestureRecognizer& pan)
{
    using State = ui::GestureRecognizer::State;
    switch (pan.state()) {
    case State::Began:
        m_direction = 0;
        stopPositionTimer();
        m_prePoint = {};
        break;
    case State::Changed: {
        const ui::Point t = pan.translationInView(view().get());
        m_direction = determineCameraDirectionIfNeeded(t, m_prePoint.x, m_direction);
        if ((m_direction == 3 || m_direction == 4) && !m_isLivePlay && m_mDuration > 0) {
            const double step = m_direction == 3 ? kPanStep : -kPanStep;
            m_progressSld->setValue(std::clamp(m_progressSld->value() + step, 0.0, 1.0));
        }
        m_prePoint = t;
        break;
    }
    case State::Ended:
    case State::Cancelled:
    case State::Failed:
        if (!m_player || !m_player->isPlaying())
            break;
        if (!m_isLivePlay)
            m_player->seekTo(static_cast<std::int64_t>(m_progressSld->value() * static_cast<double>(m_mDuration)));
        // The pan stopped the position timer; a live channel needs it again too.
        startPositionTimer();
        break;
    default:
        break;
    }
}

// ---- Leaving ------------------------------------------------------------------

void MobilePlayKitViewController::goBackButtonAction()
{
    if (m_isExitFlag)
        return;
    const std::int64_t seconds = m_player ? std::max<std::int64_t>(0, m_player->currentPosition()) / 1000 : 0;
    if (auto alert = m_alert.lock(); alert && alert->isVisible())
        alert->dismissWithClickedButtonIndex(-1, false);
    m_isExitFlag = true;
    cancelRequest();
    unSetupObservers();
    if (m_popTipView) {
        m_popTipView->dismissAnimated(false);
        m_popTipView.reset();
    }
    if (m_player)
        m_player->attach(nullptr, {});
    quicklyStopMovie();
    if (!m_isLivePlay)
        recordPlayHistory(seconds);
    dismissViewController(true);
}

void MobilePlayKitViewController::recordPlayHistory(std::int64_t seconds)
{
    auto model = detail();
    auto item = LMQPlayHistoryItemModel::create();
    if (model) {
        item->setId(model->id());
        item->setSource(model->source());
        item->setTitle(model->title());
        item->setCateId(model->cateId().longLongValue());
    }
    if (m_currentRate >= 0 && m_currentRate < static_cast<long>(m_rateArray->size()))
        item->setRateCode(textField((*m_rateArray)[static_cast<std::size_t>(m_currentRate)], "name"));
    if (m_currentSeries >= 0 && m_currentSeries < episodeCount())
        item->setSeriesCode(episodeName(m_currentSeries));
    item->setPlayTime(seconds);
    LMQAppState::sharedInstance()->addLocalPH(item);
}

void MobilePlayKitViewController::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
    stopActivity();
}

unsigned MobilePlayKitViewController::supportedInterfaceOrientations() const
{
    return ui::InterfaceOrientationMask::Landscape;
}

bool MobilePlayKitViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const
{
    return ui::isLandscape(orientation);
}

// ---- The opener's programme ---------------------------------------------------------

std::shared_ptr<LMQShowDetailModel> MobilePlayKitViewController::detail() const
{
    auto opener = playDataVC();
    return opener ? opener->vodDetailModel() : nullptr;
}

std::shared_ptr<LMQShowRatesModel> MobilePlayKitViewController::chosenSource() const
{
    auto opener = playDataVC();
    auto model = detail();
    if (!opener || !model)
        return nullptr;
    const long index = opener->selectSourceIndex();
    if (index < 0 || index >= static_cast<long>(model->rates().count()))
        return nullptr;
    return model->rates().at(static_cast<std::size_t>(index));
}

long MobilePlayKitViewController::episodeCount() const
{
    auto source = chosenSource();
    return source ? static_cast<long>(source->series().count()) : 0;
}

std::string MobilePlayKitViewController::episodeName(long index) const
{
    auto source = chosenSource();
    if (!source || index < 0 || index >= static_cast<long>(source->series().count()))
        return {};
    auto episode = source->series().at(static_cast<std::size_t>(index));
    return episode ? episode->name() : std::string();
}

std::string MobilePlayKitViewController::displayOf() const
{
    auto model = detail();
    return model ? model->display() : std::string();
}

void MobilePlayKitViewController::writeBackEpisode(long index)
{
    auto opener = playDataVC();
    if (!opener || index < 0)
        return;
    opener->setSelectCellRow(displayOf() == kDisplayList ? index : index / kPerRow);
    opener->setSelectCellI(index % kPerRow);
}
