#include "viewcontroller/detail/LMQDetailViewController.h"

#include "additions/DictionaryToString.h"
#include "additions/UIScreenAdditions.h"
#include "manager/LMQAppState.h"
#include "manager/LMQDBManager.h"
#include "manager/LMQHttpAdepter.h"
#include "manager/LMQRemoteManager.h"
#include "model/JSONMapper.h"
#include "model/LMQSeriesModel.h"
#include "model/LMQShowDetailModel.h"
#include "model/LMQShowPlayModel.h"
#include "model/LMQShowRatesModel.h"
#include "platform/core/Device.h"
#include "platform/core/Log.h"
#include "platform/net/PercentEncoding.h"
#include "platform/services/ImageLoader.h"
#include "platform/services/SocialShare.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextMeasure.h"
#include "view/CDetailLabel.h"
#include "view/LMQControlButton.h"
#include "view/PopoverView.h"
#include "view/TouchView.h"
#include "viewcontroller/box/LMQBoxViewController.h"
#include "viewcontroller/shell/LMQReqStateMonitor.h"
#include "viewcontroller/detail/LMQCustomAngleView.h"
#include "viewcontroller/detail/LMQDetailJiOneCell.h"
#include "viewcontroller/detail/LMQDetailJiTwoCell.h"
#include "viewcontroller/player/LMQSourceIcons.h"
#include "viewcontroller/player/MobilePlayKitViewController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr ui::Color kSelectedBlue = ui::Color::rgb(75, 177, 255);
constexpr ui::Color kBodyGrey = ui::Color::rgb(54, 54, 54);
constexpr ui::Color kScreenGrey = ui::Color::rgb(245, 245, 245);
constexpr const char* kGridCellIdentifier = "cell2";
constexpr const char* kListCellIdentifier = "cell3";
// The reply cache's category of the title.
constexpr const char* kTitleCacheCategory = "0";

// "高清" and "超清" tiles stand out.
bool isHighQuality(const std::string& name)
{
    return name == "高清" || name == "超清";
}

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const std::string& text, double fontSize,
                                     const ui::Color& color, ui::TextAlignment alignment)
{
    auto label = ui::Label::create(frame);
    label->setText(text);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

// A whole number of hundredths of a yuan, or none.
std::optional<long long> priceValue(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    std::size_t used = 0;
    try {
        const long long value = std::stoll(text, &used);
        if (used != text.size())
            return std::nullopt;
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::shared_ptr<LMQDetailViewController> LMQDetailViewController::create()
{
    return adopt(new LMQDetailViewController());
}

LMQDetailViewController::LMQDetailViewController()
    : m_scale(screenWidth() / 320.0)
    , m_reqDetailModel(LMQShowDetailModel::create())
    , m_reqDetailState(LMQReqStateMonitor::create())
    , m_arrayShare { services::SocialShare::kPlatformWechatSession, services::SocialShare::kPlatformWechatTimeline,
                     services::SocialShare::kPlatformWechatFavorite, services::SocialShare::kPlatformEmail,
                     services::SocialShare::kPlatformSms }
{
    setSelectCellRow(0);
    setSelectCellI(0);
    setSeriesV(LMQReqStateIdle);
    setHidesBottomBarWhenPushed(true);
}

LMQDetailViewController::~LMQDetailViewController()
{
    // Lets the overlay's worker go even while request 5 is still out.
    m_reqDetailState->close();
    if (m_popoverView)
        m_popoverView->dismiss(false);
}

long LMQDetailViewController::reqDetailF() const
{
    return m_reqDetailState->value();
}

std::weak_ptr<LMQDetailViewController> LMQDetailViewController::weakScreen()
{
    return weakSelf(this);
}

// ---- Building the views ------------------------------------------------------

void LMQDetailViewController::viewDidLoad()
{
    LMQPlayDataViewController::viewDidLoad();
    setBGColor(kScreenGrey);
    buildHeader();
    buildPosterArea();
    buildLowerArea();
    initHeadLinxTishi();
    initLinxTishi();
    buildKeyPanel();

    m_progressHUD = addProgressHUD();
    reqDetailView();
}

void LMQDetailViewController::buildHeader()
{
    const double w = rootView()->bounds().width();
    auto weak = weakScreen();
    m_headerBar = ui::View::create({ 0, 0, w, scaled(44) });
    m_headerBar->setBackgroundColor(kScreenGrey);
    auto line = ui::ImageView::create({ 0, scaled(43.5), w, scaled(0.5) });
    line->setImage(ui::Image::named("home/image_line"));
    line->setBackgroundColor(ui::Color::rgb(220, 220, 220));
    m_headerBar->addSubview(line);
    m_titleLabel = makeLabel({ scaled(50), scaled(7), w - scaled(100), scaled(30) }, "详情", scaled(20), kBodyGrey,
                             ui::TextAlignment::Center);
    m_headerBar->addSubview(m_titleLabel);
    rootView()->addSubview(m_headerBar);

    m_backButton = ui::Button::create(ui::ButtonType::Custom, { 0, scaled(1), scaled(42), scaled(42) });
    m_backButton->setImage(ui::Image::named("details/icon_left-arrow"));
    m_backButton->onTouchUpInside([weak](ui::Control&) {
        if (auto self = weak.lock())
            self->BackAction();
    });
    rootView()->addSubview(m_backButton);

    m_remoteBtn = ui::Button::create(ui::ButtonType::Custom, { w - scaled(50), scaled(1), scaled(42), scaled(42) });
    m_remoteBtn->setImage(ui::Image::named("tv_control2/button_tvcontrol_1"));
    m_remoteBtn->setTag(0);
    m_remoteBtn->setHidden(!isVod());
    m_remoteBtn->onTouchUpInside([weak](ui::Control&) {
        if (auto self = weak.lock())
            self->RemoteBtnAction();
    });
    rootView()->addSubview(m_remoteBtn);
}

void LMQDetailViewController::buildPosterArea()
{
    const double w = rootView()->bounds().width();
    const double h = rootView()->bounds().height();
    auto weak = weakScreen();
    m_cView = ui::View::create({ 0, scaled(44), w, h - scaled(44) });
    m_cView->setBackgroundColor(ui::Color::clear());
    rootView()->addSubview(m_cView);

    m_headBGView = ui::ImageView::create({ 0, 0, w, scaled(219) });
    m_headBGView->setImage(ui::Image::named("on_demand/image_M"));
    m_headBGView->setUserInteractionEnabled(true);
    m_cView->addSubview(m_headBGView);

    m_iconShowImgV = ui::ImageView::create({ scaled(10), scaled(20), scaled(114), scaled(152) });
    m_iconShowImgV->setImage(ui::Image::named("on_demand/image_ondemand-logo2"));
    m_iconShowImgV->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_iconShowImgV->setClipsToBounds(true);
    m_headBGView->addSubview(m_iconShowImgV);

    m_contextLabel = makeLabel({ scaled(134), scaled(15), scaled(140), scaled(30) }, "", scaled(20), ui::Color::white(),
                               ui::TextAlignment::Left);
    m_headBGView->addSubview(m_contextLabel);

    auto share = ui::Button::create(ui::ButtonType::Custom, { scaled(274), scaled(15), scaled(30), scaled(30) });
    share->setImage(ui::Image::named("details/icon_share"));
    share->onTouchUpInside([weak](ui::Control&) {
        if (auto self = weak.lock())
            self->ShareBtnAction();
    });
    m_headBGView->addSubview(share);

    m_scrollView = ui::ScrollView::create({ scaled(134), scaled(50), scaled(175), scaled(110) });
    m_scrollView->setPagingEnabled(false);
    m_scrollView->setBounces(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setBackgroundColor(ui::Color::clear());
    m_cView->addSubview(m_scrollView);

    m_headTabView = ui::ScrollView::create({ scaled(134), scaled(150), scaled(175), scaled(36) });
    m_headTabView->setBackgroundColor(ui::Color::clear());
    m_headTabView->setBounces(false);
    m_headTabView->setShowsHorizontalScrollIndicator(false);
    m_headTabView->setShowsVerticalScrollIndicator(false);
    m_cView->addSubview(m_headTabView);

    m_vodHeadTiShiV = ui::View::create({ (w - scaled(300)) / 2, scaled(195), scaled(300), scaled(18) });
    m_vodHeadTiShiV->setBackgroundColor(ui::Color::clear());
    m_vodHeadTiShiV->setHidden(true);
    m_headBGView->addSubview(m_vodHeadTiShiV);
}

void LMQDetailViewController::buildLowerArea()
{
    const double w = rootView()->bounds().width();
    const double h = rootView()->bounds().height();
    m_contextView = ui::View::create({ 0, scaled(219), w, h - scaled(263) });
    m_contextView->setBackgroundColor(ui::Color::white());
    m_cView->addSubview(m_contextView);
    const double rest = m_contextView->bounds().height() - scaled(36.5);

    m_tabView = ui::View::create({ 0, 0, w, scaled(36.5) });
    m_tabView->setBackgroundColor(ui::Color::clear());
    m_contextView->addSubview(m_tabView);
    auto line = ui::ImageView::create({ 0, scaled(36), w, scaled(0.5) });
    line->setImage(ui::Image::named("live/image_ondemand_line2"));
    m_contextView->addSubview(line);

    m_detailScrollView = ui::ScrollView::create({ scaled(10), scaled(36.5), w - scaled(20), rest });
    m_detailScrollView->setShowsHorizontalScrollIndicator(false);
    m_detailScrollView->setHidden(true);
    m_contextView->addSubview(m_detailScrollView);
    m_detailTextView = ui::RichTextView::create({ 0, scaled(8), m_detailScrollView->bounds().width(), rest });
    m_detailTextView->setFont(ui::Font::systemFont(scaled(13)));
    m_detailTextView->setJustified(true);
    m_detailTextView->setTextColor(kBodyGrey);
    m_detailScrollView->addSubview(m_detailTextView);

    m_seriesTableView = ui::TableView::create({ 0, scaled(36.5), w, rest });
    m_seriesTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_seriesTableView->setRowHeight(LMQDetailJiOneCell::kRowHeight);
    m_seriesTableView->setDataSource(weakScreen());
    m_seriesTableView->setDelegate(weakScreen());
    m_seriesTableView->setHidden(true);
    m_contextView->addSubview(m_seriesTableView);

    m_ativityIndicatorView = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::Gray);
    const ui::Rect table = m_seriesTableView->frame();
    m_ativityIndicatorView->setFrame({ table.midX() - 25, table.midY() - 25, 50, 50 });
    m_ativityIndicatorView->setHidesWhenStopped(true);
    m_contextView->addSubview(m_ativityIndicatorView);

    m_seriesTSLabel = makeLabel({ scaled(60), scaled(150), scaled(200), scaled(20) }, "", scaled(15), kBodyGrey,
                                ui::TextAlignment::Center);
    m_seriesTSLabel->setHidden(true);
    m_contextView->addSubview(m_seriesTSLabel);

    m_tishiLabelView = ui::View::create({ scaled(20), scaled(120), w - scaled(36.5), scaled(32) });
    m_tishiLabelView->setBackgroundColor(ui::Color::clear());
    m_tishiLabelView->setHidden(true);
    m_contextView->addSubview(m_tishiLabelView);
}

// One line of text with a "连接" button in it, centred in `tip`: the texts
// take the width they need (at least their design width), so nothing is cut.
namespace {

struct TipPart {
    std::string text;
    double designWidth;
    bool isButton;
};

void layOutTipLine(ui::View& tip, const std::vector<TipPart>& parts, double y, double scale, double fontSize,
                   double buttonFontSize, const ui::Color& textColor, const std::function<void()>& onLink)
{
    std::vector<double> widths;
    double total = 0;
    for (const auto& part : parts) {
        const ui::Font font = ui::Font::systemFont((part.isButton ? buttonFontSize : fontSize) * scale);
        const double width = std::max(part.designWidth * scale, ui::TextMeasure::singleLineWidth(part.text, font) + 2);
        widths.push_back(width);
        total += width;
    }
    double x = (tip.bounds().width() - total) / 2;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto& part = parts[i];
        if (part.isButton) {
            auto button = ui::Button::create(ui::ButtonType::Custom, { x, y - 2.5 * scale, widths[i], 20 * scale });
            button->setTitle(part.text);
            button->setTitleColor(kSelectedBlue);
            button->titleLabel()->setFont(ui::Font::systemFont(buttonFontSize * scale));
            button->onTouchUpInside([onLink](ui::Control&) { onLink(); });
            tip.addSubview(button);
        } else {
            tip.addSubview(makeLabel({ x, y, widths[i], 15 * scale }, part.text, fontSize * scale, textColor,
                                     ui::TextAlignment::Center));
        }
        x += widths[i];
    }
}

} // namespace

void LMQDetailViewController::initHeadLinxTishi()
{
    auto weak = weakScreen();
    auto link = [weak] {
        if (auto self = weak.lock())
            self->LinkBoxAction();
    };
    layOutTipLine(*m_vodHeadTiShiV, { { "Skarvo点播仅支持电视观看，请先", 210, false }, { "连接", 40, true }, { "机顶盒", 45, false } },
                  scaled(1.5), m_scale, 15, 20, ui::Color::white(), link);
}

void LMQDetailViewController::initLinxTishi()
{
    auto weak = weakScreen();
    auto link = [weak] {
        if (auto self = weak.lock())
            self->LinkBoxAction();
    };
    layOutTipLine(*m_tishiLabelView, { { "请先", 30, false }, { "连接", 36.5, true }, { "机顶盒", 45, false } }, 0, m_scale,
                  15, 18, kBodyGrey, link);
    m_tishiLabelView->addSubview(makeLabel({ 0, scaled(17), m_tishiLabelView->bounds().width(), scaled(15) },
                                           "Skarvo点播仅支持电视观看", scaled(15), kBodyGrey, ui::TextAlignment::Center));
}

void LMQDetailViewController::buildKeyPanel()
{
    const double w = rootView()->bounds().width();
    auto weak = weakScreen();
    m_remoteControlView = ui::View::create({ scaled(6.5), scaled(44), w - scaled(13), scaled(214) });
    m_remoteControlView->setBackgroundColor(ui::Color::white());
    m_remoteControlView->setClipsToBounds(true);
    auto background = ui::ImageView::create(m_remoteControlView->bounds());
    background->setImage(ui::Image::named("tv_control2/image_bg_tvcontrol"));
    m_remoteControlView->addSubview(background);
    m_remoteControlView->setHidden(true);
    rootView()->addSubview(m_remoteControlView);
    const double p = m_remoteControlView->bounds().width();
    const double panelHeight = m_remoteControlView->bounds().height();

    m_linkingLabel = makeLabel({ 0, 0, p, scaled(15) }, "", scaled(11), ui::Color::white(), ui::TextAlignment::Center);
    m_linkingLabel->setBackgroundColor(ui::Color::rgb(1, 1, 1, 0.3));
    m_remoteControlView->addSubview(m_linkingLabel);

    struct Key {
        ui::Rect frame;
        LMQRemoteKey key;
        const char* image;
    };
    const Key keys[] = {
        { { scaled(35), scaled(50), scaled(46), scaled(46) }, LMQRemoteKeyBackward, "tv_control2/button_skip_left" },
        { { (p - scaled(82)) / 2, scaled(25), scaled(82), scaled(82) }, LMQRemoteKeyPlay, "tv_control2/button_tv_play" },
        { { p - scaled(81), scaled(50), scaled(46), scaled(46) }, LMQRemoteKeyForward, "tv_control2/button_skip_right" },
        { { (p - scaled(46)) / 2 - scaled(66), scaled(117), scaled(46), scaled(46) }, LMQRemoteKeyVolumeDown,
          "tv_control2/button_voice_low" },
        { { (p - scaled(46)) / 2, scaled(117), scaled(46), scaled(46) }, LMQRemoteKeyMute, "tv_control2/button_voice" },
        { { (p - scaled(46)) / 2 + scaled(66), scaled(117), scaled(46), scaled(46) }, LMQRemoteKeyVolumeUp,
          "tv_control2/button_voice_up" },
        { { p - scaled(56), panelHeight - 51, scaled(46), scaled(46) }, LMQRemoteKeyStop, "tv_control2/button_tvcontrol_esc" },
    };
    for (const Key& key : keys) {
        auto button = LMQControlButton::create(key.frame);
        button->setPlayControlType(key.key);
        button->setImage(ui::Image::named(key.image));
        button->setTag(0);
        button->onTouchUpInside([weak](ui::Control& sender) {
            auto self = weak.lock();
            if (auto* control = dynamic_cast<LMQControlButton*>(&sender); self && control)
                self->ControlBtnAction(*control);
        });
        m_remoteControlView->addSubview(button);
        if (key.key == LMQRemoteKeyPlay)
            m_playBtn = button;
        else if (key.key == LMQRemoteKeyMute)
            m_muteBtn = button;
    }
}

// ---- The title request -------------------------------------------------------

void LMQDetailViewController::reqDetailView()
{
    const Json body = { { "source", m_source }, { "id", m_reqDetailModel->id() } };
    m_reqDetailState->set(LMQReqStateRunning);
    m_reqDetailState->showOverlayUntilEnded(*m_progressHUD);
    auto weak = weakScreen();
    LMQHttpAdepter::create()->requesetData(LMQTypeGetVODDetail, LMQAppState::sharedInstance()->envelopeText(body),
        [weak](const std::shared_ptr<LMQHttpAdepter>&, const Json& reply) {
            if (auto self = weak.lock())
                self->detailReplied(reply);
        },
        [weak](const std::shared_ptr<LMQHttpAdepter>&, const core::Error& error) {
            if (auto self = weak.lock())
                self->detailFailed(error);
        });
}

void LMQDetailViewController::detailReplied(const Json& body)
{
    auto weak = weakScreen();
    auto retry = [weak](int button) {
        auto self = weak.lock();
        if (!self)
            return;
        if (button == 0) {
            self->BackAction();
            return;
        }
        self->reqDetailView();
    };
    if (!body.is_object() || body.empty()) {
        showAlert("", "无数据", "返回", { "重试" }, retry);
        m_reqDetailState->set(LMQReqStateDone);
        return;
    }
    try {
        auto model = LMQShowDetailModel::fromJSON(body);
        if (!model)
            throw std::runtime_error("the title is no record");
        model->setSource(m_source);
        model->setId(m_reqDetailModel->id());
        setVodDetailModel(model);
        LMQDBManager::updateData(LMQTypeGetVODDetail, linkObject(), kTitleCacheCategory, toString(body));
        setSeriesV(LMQReqStateIdle);
        initView();
        if (!isVod())
            reqGetServies();
        else
            askPriceIfDue(true);
        m_reqDetailState->set(LMQReqStateDone);
    } catch (const std::exception& e) {
        SK_LOG_ERROR("reqDetailView: the title could not be handled: %s", e.what());
        m_reqDetailState->set(LMQReqStateBadReply);
        showAlert("", "数据异常", "返回", { "数据" }, [weak](int button) {
            if (auto self = weak.lock(); self && button == 0)
                self->BackAction();
        });
    }
}

void LMQDetailViewController::detailFailed(const core::Error& error)
{
    SK_LOG_WARN("reqDetailView = %s", error.description.c_str());
    m_reqDetailState->set(LMQReqStateFailed);
    auto weak = weakScreen();
    showAlert("", "网络异常", "返回", { "重试" }, [weak](int button) {
        auto self = weak.lock();
        if (!self)
            return;
        if (button == 0)
            self->BackAction();
        else
            self->reqDetailView();
    });
}

void LMQDetailViewController::showAlert(const std::string& title, const std::string& message, const std::string& cancel,
                                        const std::vector<std::string>& others, std::function<void(int)> onButton)
{
    auto alert = ui::AlertView::create(title, message, cancel, others,
        [onButton = std::move(onButton)](ui::AlertView&, int index) {
            if (onButton)
                onButton(index);
        });
    alert->show();
}

// ---- Episodes ----------------------------------------------------------------

void LMQDetailViewController::reqGetServies()
{
    auto model = vodDetailModel();
    if (!model)
        return;
    // A title with no sources has nowhere to keep an episode list: nothing is asked.
    auto rate = chosenSource();
    if (!rate) {
        SK_LOG_INFO("reqGetServies: no source %ld among %zu; nothing asked", selectSourceIndex(), model->rates().count());
        m_seriesTableView->reloadData();
        return;
    }
    if (!rate->series().isEmpty()) {
        m_seriesTableView->reloadData();
        return;
    }
    Json body = { { "source", m_source }, { "id", m_reqDetailModel->id() } };
    if (!rate->rateCode().empty())
        body["rateCode"] = rate->rateCode();

    m_seriesTSLabel->setHidden(true);
    m_ativityIndicatorView->startAnimating();
    setSeriesV(LMQReqStateRunning);
    auto weak = weakScreen();
    // The answer belongs to the source it was asked for, whatever is chosen by then.
    std::weak_ptr<LMQShowRatesModel> asked = rate;
    LMQHttpAdepter::create()->requesetData(LMQTypeGetVODSeries, LMQAppState::sharedInstance()->envelopeText(body),
        [weak, asked](const std::shared_ptr<LMQHttpAdepter>&, const Json& reply) {
            auto self = weak.lock();
            if (!self)
                return;
            auto target = asked.lock();
            try {
                auto title = self->vodDetailModel();
                if (title)
                    title->setId(self->m_reqDetailModel->id());
                auto answer = LMQShowDetailModel::fromJSON(reply);
                if (!answer)
                    throw std::runtime_error("the episode list is no record");
                if (target)
                    target->setSeries(answer->series());
                if (title)
                    LMQDBManager::updateData(LMQTypeGetVODDetail, self->linkObject(), kTitleCacheCategory,
                                             JSONMapper::writeText(*title));
                self->seriesReplied(reply);
            } catch (const std::exception& e) {
                SK_LOG_ERROR("reqGetServies: the episode list could not be stored: %s", e.what());
                self->m_seriesTSLabel->setText("数据异常");
                self->m_seriesTSLabel->setHidden(false);
                if (target)
                    target->setSeries({});
                self->m_seriesTableView->reloadData();
                self->setSeriesV(LMQReqStateBadReply);
                self->m_ativityIndicatorView->stopAnimating();
            }
        },
        [weak, asked](const std::shared_ptr<LMQHttpAdepter>&, const core::Error& error) {
            auto self = weak.lock();
            if (!self)
                return;
            SK_LOG_WARN("reqGetServies = %s", error.description.c_str());
            if (auto target = asked.lock())
                target->setSeries({});
            self->seriesFailed();
        });
}

void LMQDetailViewController::seriesReplied(const Json& body)
{
    (void)body;
    m_seriesTableView->reloadData();
    setSeriesV(LMQReqStateDone);
    m_ativityIndicatorView->stopAnimating();
}

void LMQDetailViewController::seriesFailed()
{
    m_seriesTableView->reloadData();
    setSeriesV(LMQReqStateFailed);
    m_ativityIndicatorView->stopAnimating();
    m_seriesTSLabel->setText("网络异常");
    m_seriesTSLabel->setHidden(false);
}

// ---- Prices ------------------------------------------------------------------

void LMQDetailViewController::askPriceIfDue(bool needBox)
{
    if (!isVod() || (needBox && !LMQAppState::sharedInstance()->isLinkBox()))
        return;
    if (m_priceState != 0 && m_priceState < 3)
        return;
    m_priceState = 1;
    reqGetPrice();
}

void LMQDetailViewController::reqGetPrice()
{
    auto model = vodDetailModel();
    if (!model) {
        m_priceState = 3;
        return;
    }
    // One code per rate, in rate order; a rate without one is asked as "".
    Json codes = Json::array();
    for (std::size_t i = 0; i < model->rates().count(); ++i) {
        auto rate = model->rates().at(i);
        codes.push_back(rate ? rate->rateCode() : std::string());
    }
    const Json body = { { "id", m_reqDetailModel->id() }, { "rateCode", codes } };
    auto weak = weakScreen();
    LMQHttpAdepter::create()->requesetData(LMQTypeGetVODPrice, LMQAppState::sharedInstance()->envelopeText(body),
        [weak](const std::shared_ptr<LMQHttpAdepter>&, const Json& reply) {
            if (auto self = weak.lock())
                self->priceReplied(reply);
        },
        [weak](const std::shared_ptr<LMQHttpAdepter>&, const core::Error& error) {
            auto self = weak.lock();
            if (!self)
                return;
            SK_LOG_WARN("reqGetPrice = %s", error.description.c_str());
            self->m_priceState = 3;
        });
}

void LMQDetailViewController::priceReplied(const Json& body)
{
    try {
        auto model = vodDetailModel();
        const auto prices = body.is_object() ? body.find("prices") : body.end();
        if (model && body.is_object() && prices != body.end() && prices->is_array()) {
            for (const Json& entry : *prices) {
                if (!entry.is_object() || !entry.contains("rateCode") || !entry["rateCode"].is_string())
                    continue;
                const auto code = entry["rateCode"].get<std::string>();
                std::string price;
                if (const auto it = entry.find("price"); it != entry.end()) {
                    if (it->is_string())
                        price = it->get<std::string>();
                    else if (it->is_number_integer())
                        price = std::to_string(it->get<long long>());
                }
                for (const auto& rate : model->rates()) {
                    if (rate->rateCode() == code) {
                        rate->setPrice(price);
                        break;
                    }
                }
            }
            updatePriceView();
        }
        m_priceState = 2;
    } catch (const std::exception& e) {
        SK_LOG_ERROR("reqGetPrice: the prices could not be handled: %s", e.what());
        m_priceState = 4;
    }
}

std::optional<std::string> LMQDetailViewController::priceText(const std::string& price, const std::string& display)
{
    const auto value = priceValue(price);
    if (!value)
        return std::nullopt;
    if (*value < 1)
        return std::string("免费");
    char text[64];
    std::snprintf(text, sizeof text, display == LMQDisplayGrid ? "¥ %.1f/集" : "¥ %0.1f", static_cast<double>(*value) / 100.0);
    return std::string(text);
}

void LMQDetailViewController::updatePriceView()
{
    const std::string shown = display();
    for (const auto& tile : m_headTabArray) {
        const auto& rate = tile->showRatesM();
        if (!rate)
            continue;
        // A price that is not known is not shown (and is no reason to call the title free).
        if (const auto text = priceText(rate->price(), shown))
            tile->setData(rate->name(), *text);
    }
}

// ---- Appearing ----------------------------------------------------------------

void LMQDetailViewController::viewWillAppear(bool animated)
{
    if (isVod()) {
        auto model = vodDetailModel();
        if (LMQAppState::sharedInstance()->isLinkBox()) {
            m_vodHeadTiShiV->setHidden(true);
            m_tishiLabelView->setHidden(true);
            const std::string shown = display();
            if (model && (shown == LMQDisplayGrid || shown == LMQDisplayList)
                && m_selectIndex < static_cast<long>(model->rates().count())) {
                m_seriesTableView->setHidden(false);
                m_seriesTableView->reloadData();
            }
        } else if (model && display() == LMQDisplaySingle) {
            m_vodHeadTiShiV->setHidden(false);
        }
        if (reqDetailF() == 2)
            askPriceIfDue(false);
    } else {
        if (m_vodHeadTiShiV)
            m_vodHeadTiShiV->setHidden(true);
        if (m_tishiLabelView)
            m_tishiLabelView->setHidden(true);
        // Back from the player: mark the episode it moved to.
        if (m_seriesTableView && vodDetailModel())
            m_seriesTableView->reloadData();
    }
    LMQPlayDataViewController::viewWillAppear(animated);
}

// ---- The layout for the title -----------------------------------------------

std::string LMQDetailViewController::display() const
{
    auto model = vodDetailModel();
    return model ? model->display() : std::string();
}

std::shared_ptr<LMQShowRatesModel> LMQDetailViewController::chosenSource() const
{
    auto model = vodDetailModel();
    const long index = selectSourceIndex();
    if (!model || index < 0 || index >= static_cast<long>(model->rates().count()))
        return nullptr;
    return model->rates().at(static_cast<std::size_t>(index));
}

std::vector<std::shared_ptr<LMQSeriesModel>> LMQDetailViewController::episodeSource() const
{
    auto model = vodDetailModel();
    if (!model)
        return {};
    if (isVod())
        return model->series().records();
    auto rate = chosenSource();
    return rate ? rate->series().records() : std::vector<std::shared_ptr<LMQSeriesModel>> {};
}

void LMQDetailViewController::initView()
{
    auto model = vodDetailModel();
    if (!model)
        return;
    m_selectIndex = 0;
    m_selectRatesIndex = 0;
    m_tabView->removeAllSubviews();
    m_headTabView->removeAllSubviews();
    m_headTabView->setContentOffset({});
    m_headTabView->setContentSize(m_headTabView->bounds().size);
    m_seriesTableView->setHidden(true);
    m_vodHeadTiShiV->setHidden(true);
    if (m_ratesView)
        m_ratesView->setHidden(true);
    m_detailScrollView->setHidden(true);
    m_tishiLabelView->setHidden(true);
    m_headTabArray.clear();
    for (const auto& label : m_labelArray)
        label->removeFromSuperview();
    m_labelArray.clear();

    if (!model->title().empty())
        m_contextLabel->setText(model->title());
    if (!model->image().empty()) {
        const std::string address = model->image();
        services::ImageLoader::sharedInstance().setImage(m_iconShowImgV, address,
            ui::Image::named("on_demand/image_ondemand-logo2"), true,
            [address](const std::shared_ptr<ui::Image>&, const std::optional<core::Error>& error) {
                if (error)
                    SK_LOG_WARN("%s=%s error=%s", "poster", address.c_str(), error->description.c_str());
            });
    }
    buildTags();

    const bool hasDetail = !model->detail().empty();
    if (isVod())
        buildVodLayout(hasDetail);
    else
        buildSourceLayout();
}

void LMQDetailViewController::buildTags()
{
    auto model = vodDetailModel();
    const auto& tags = model->tags();
    const ui::Font font = ui::Font::systemFont(scaled(13));
    auto weak = weakScreen();
    for (std::size_t i = 0; i < tags.size(); ++i) {
        auto label = CDetailLabel::create({ 0, scaled(2 + 23.0 * static_cast<double>(i)), scaled(175), scaled(13) });
        label->setTextColor(ui::Color::white());
        label->setBackgroundColor(ui::Color::clear());
        label->setTextAlignment(ui::TextAlignment::Left);
        label->setFont(font);
        label->setUserInteractionEnabled(true);
        label->setTag(static_cast<long>(i));
        label->setText(tags[i]);
        const double oneLine = ui::TextMeasure::singleLineSize(tags[i], font).height;
        if (ui::TextMeasure::heightForWidth(tags[i], font, scaled(175)) > oneLine + 0.5) {
            std::weak_ptr<CDetailLabel> weakLabel = label;
            label->addGestureRecognizer(ui::TapGestureRecognizer::create([weak, weakLabel](ui::GestureRecognizer&) {
                auto self = weak.lock();
                auto tapped = weakLabel.lock();
                if (self && tapped)
                    self->clickLabelAction(*tapped);
            }));
            label->setHandleState(0);
        }
        m_scrollView->addSubview(label);
        m_labelArray.push_back(label);
    }
    m_scrollView->setContentSize({ scaled(175), scaled(23.0 * static_cast<double>(tags.size()) - 8) });
}

void LMQDetailViewController::clickLabelAction(CDetailLabel& tapped)
{
    const long index = tapped.tag();
    if (index < 0 || index >= static_cast<long>(m_labelArray.size()) || m_labelArray[static_cast<std::size_t>(index)].get() != &tapped)
        return;
    const ui::Font font = tapped.font();
    // One line's height as this font draws it (13 design points on the phone's).
    const double lineHeight = std::max(scaled(13), ui::TextMeasure::singleLineSize("字", font).height);
    if (tapped.handleState() == 0) {
        const long lines = std::max<long>(1, static_cast<long>(
            std::lround(ui::TextMeasure::heightForWidth(tapped.text(), font, scaled(175)) / lineHeight)));
        tapped.setNumberOfLines(static_cast<int>(lines));
        tapped.setLineBreakMode(ui::LineBreakMode::WordWrap);
        tapped.setFrame({ tapped.frame().x(), tapped.frame().y(), scaled(175), lineHeight * static_cast<double>(lines) });
        tapped.setHandleState(1);
    } else {
        tapped.setNumberOfLines(1);
        tapped.setLineBreakMode(ui::LineBreakMode::TruncateTail);
        tapped.setFrame({ tapped.frame().x(), tapped.frame().y(), scaled(175), scaled(13) });
        tapped.setHandleState(0);
    }
    double y = 0;
    for (const auto& label : m_labelArray) {
        ui::Rect frame = label->frame();
        if (label->handleState() == 1) {
            frame.origin.y = y;
            y += frame.height() + scaled(10);
        } else {
            frame.origin.y = y + scaled(2);
            y += scaled(23);
        }
        label->setFrame(frame);
    }
    m_scrollView->setContentSize({ scaled(175), std::max(0.0, y - scaled(10)) });
}

std::shared_ptr<LMQCustomAngleView> LMQDetailViewController::makeTab(const ui::Rect& frame, long tag)
{
    auto tab = LMQCustomAngleView::create(frame);
    tab->setTag(tag);
    tab->setDelegate(weakScreen());
    m_headTabArray.push_back(tab);
    return tab;
}

std::shared_ptr<LMQCustomAngleView> LMQDetailViewController::makeStripTile(long index, long count, long tag)
{
    // Two tiles of full width fill the strip; more share it, down to the
    // narrowest tile that still shows its text, and past that the strip
    // scrolls, so that every tile can be seen and tapped.
    constexpr double kGap = 5;
    const double strip = 175;
    const double fitted = (strip - kGap * static_cast<double>(count - 1)) / static_cast<double>(count);
    const double width = std::clamp(fitted, LMQCustomAngleView::kNarrowestWidth, LMQCustomAngleView::kDesignWidth);
    const double x = (width + kGap) * static_cast<double>(index);
    auto tile = makeTab({ scaled(x), 0, scaled(width), 0 }, tag);
    m_headTabView->addSubview(tile);
    m_headTabView->setContentSize({ std::max(scaled(strip), tile->frame().maxX()), tile->frame().height() });
    return tile;
}

void LMQDetailViewController::setDescription()
{
    auto model = vodDetailModel();
    m_detailTextView->setText(model ? model->detail() : std::string());
}

void LMQDetailViewController::showEpisodesOrTip(bool shown)
{
    const bool linked = LMQAppState::sharedInstance()->isLinkBox();
    if (!shown) {
        m_seriesTableView->setHidden(true);
        m_tishiLabelView->setHidden(true);
        return;
    }
    m_tishiLabelView->setHidden(linked);
    m_seriesTableView->setHidden(!linked);
    if (linked)
        m_seriesTableView->reloadData();
}

void LMQDetailViewController::buildVodLayout(bool hasDetail)
{
    auto model = vodDetailModel();
    const std::string shown = display();
    const long rateCount = static_cast<long>(model->rates().count());
    bool describe = false;
    if (shown == LMQDisplaySingle) {
        m_vodHeadTiShiV->setHidden(LMQAppState::sharedInstance()->isLinkBox());
        m_scrollView->setFrame({ scaled(134), scaled(50), scaled(175), scaled(100) });
        m_headTabView->setHidden(false);
        m_headTabView->setBackgroundColor(ui::Color::clear());
        for (long i = 0; i < rateCount; ++i) {
            auto rate = model->rates().at(static_cast<std::size_t>(i));
            if (!rate)
                continue;
            auto tile = makeStripTile(i, rateCount, i);
            tile->setShowRatesM(rate);
            tile->setBtnBgImg(ui::Image::named(isHighQuality(rate->name()) ? "live/button_paly1" : "live/button_paly2"));
            tile->setData(rate->name());
            tile->setBtnText(rate->name());
        }
        m_tabView->addSubview(makeLabel({ scaled(15), 0, scaled(100), scaled(36.5) }, "详情", scaled(15), kBodyGrey,
                                        ui::TextAlignment::Left));
        if (hasDetail) {
            m_detailScrollView->setHidden(false);
            setDescription();
            describe = true;
        }
    } else if (shown == LMQDisplayGrid || shown == LMQDisplayList) {
        m_scrollView->setFrame({ scaled(134), scaled(50), scaled(175), scaled(110) });
        m_headTabView->setHidden(true);
        if (rateCount > 0 || hasDetail) {
            const double strip = m_tabView->bounds().width();
            const double n = static_cast<double>(rateCount);
            const double width = hasDetail ? (strip - scaled(n)) / (n + 1) : (strip - scaled(n - 1)) / n;
            double x = 0;
            for (long i = 0; i < rateCount; ++i) {
                auto rate = model->rates().at(static_cast<std::size_t>(i));
                auto tab = makeTab({ x, 0, width, 0 }, i);
                tab->setShowRatesM(rate);
                tab->setData(rate ? rate->name() : std::string());
                tab->setBtnText(rate ? rate->name() : std::string(), true);
                tab->setBtnTextColor(i == m_selectIndex ? kSelectedBlue : kBodyGrey);
                m_tabView->addSubview(tab);
                auto separator = ui::ImageView::create({ x + width - scaled(2), scaled(10), scaled(1), scaled(20) });
                separator->setImage(ui::Image::named("live/image_ondemand_line1"));
                m_tabView->addSubview(separator);
                x += width + scaled(1);
            }
            if (m_selectIndex < rateCount) {
                m_detailScrollView->setHidden(true);
                showEpisodesOrTip(true);
            }
            if (hasDetail) {
                auto tab = makeTab({ x, 0, width, 0 }, rateCount);
                tab->setBtnText("详情", true);
                tab->hideAngleV();
                const bool opened = m_selectIndex == rateCount;
                tab->setBtnTextColor(opened ? kSelectedBlue : kBodyGrey);
                m_tabView->addSubview(tab);
                if (opened) {
                    m_detailScrollView->setHidden(false);
                    m_seriesTableView->setHidden(true);
                }
                setDescription();
                describe = true;
            }
        }
    }
    if (describe) {
        m_detailTextView->fitHeightToText();
        m_detailScrollView->setContentSize({ m_detailScrollView->bounds().width(), m_detailTextView->frame().maxY() + scaled(8) });
    }
}

void LMQDetailViewController::buildSourceLayout()
{
    auto model = vodDetailModel();
    const std::string shown = display();
    m_headTabView->setHidden(false);
    m_headTabView->setBackgroundColor(ui::Color::clear());
    m_headTabView->removeAllSubviews();
    m_scrollView->setFrame({ scaled(134), scaled(50), scaled(175), scaled(110) });
    if (!model->rates().isEmpty())
        buildSourceRow();

    const long modes = static_cast<long>(model->playMode().count());
    bool describe = false;
    if (shown == LMQDisplaySingle) {
        m_headTabView->setFrame({ scaled(134), scaled(180), scaled(175), scaled(36) });
        for (long i = 0; i < modes; ++i) {
            auto mode = model->playMode().at(static_cast<std::size_t>(i));
            auto tile = makeStripTile(i, modes, 100 + i);
            const std::string code = mode ? mode->code() : std::string();
            tile->setBtnBgImg(ui::Image::named(code == "2" ? "live/button_paly2" : "live/button_paly1"));
            tile->hideAngleV();
            tile->setBtnText(mode ? mode->name() : std::string());
            tile->resetCenter();
        }
        auto tab = makeTab({ 0, 0, m_tabView->bounds().width(), 0 }, modes);
        tab->setBtnTextColor(kBodyGrey);
        tab->setBtnText("详情", true);
        tab->hideAngleV();
        m_tabView->addSubview(tab);
        m_detailScrollView->setHidden(false);
        m_seriesTableView->setHidden(true);
        setDescription();
        describe = true;
    } else if (shown == LMQDisplayGrid || shown == LMQDisplayList) {
        const double strip = m_tabView->bounds().width();
        const double width = strip / static_cast<double>(modes + 1);
        double x = 0;
        for (long i = 0; i < modes; ++i) {
            auto mode = model->playMode().at(static_cast<std::size_t>(i));
            auto tab = makeTab({ x, 0, width - scaled(1), 0 }, i);
            tab->setBtnText(mode ? mode->name() : std::string(), true);
            tab->hideAngleV();
            tab->setBtnTextColor(i == 0 ? kSelectedBlue : kBodyGrey);
            m_tabView->addSubview(tab);
            auto separator = ui::ImageView::create({ x + width - scaled(2), scaled(10), scaled(1), scaled(20) });
            separator->setImage(ui::Image::named("live/image_ondemand_line1"));
            m_tabView->addSubview(separator);
            x += width;
        }
        auto tab = makeTab({ x, 0, width, 0 }, modes);
        tab->setBtnTextColor(kBodyGrey);
        tab->setBtnText("详情", true);
        tab->hideAngleV();
        m_tabView->addSubview(tab);
        m_detailScrollView->setHidden(true);
        m_seriesTableView->setHidden(false);
        m_seriesTableView->reloadData();
        setDescription();
        describe = true;
    } else {
        SK_LOG_WARN("%s,,%d == %s", __func__, __LINE__, JSONMapper::writeText(*model).c_str());
    }
    if (describe) {
        m_detailTextView->fitHeightToText();
        m_detailScrollView->setContentSize({ m_detailScrollView->bounds().width(), m_detailTextView->frame().maxY() + scaled(8) });
    }
}

void LMQDetailViewController::buildSourceRow()
{
    auto model = vodDetailModel();
    const bool single = display() == LMQDisplaySingle;
    auto weak = weakScreen();
    if (!m_ratesView) {
        m_scrollView->setFrame({ scaled(134), scaled(50), scaled(175), scaled(single ? 90 : 110) });
        m_ratesView = ui::View::create({ scaled(134), scaled(single ? 150 : 170), scaled(175), scaled(20) });
        m_ratesView->setBackgroundColor(ui::Color::clear());
        m_cView->addSubview(m_ratesView);
    }
    m_ratesView->removeAllSubviews();
    m_ratesView->setHidden(false);
    m_ratesView->addSubview(makeLabel({ 0, 0, scaled(60), scaled(20) }, "播放源:", scaled(15), ui::Color::white(),
                                      ui::TextAlignment::Left));
    m_sourceBtn = ui::Button::create(ui::ButtonType::Custom, { scaled(60), 0, scaled(120), scaled(20) });
    m_sourceBtn->setBackgroundColor(ui::Color::clear());
    m_sourceBtn->onTouchUpInside([weak](ui::Control&) {
        if (auto self = weak.lock())
            self->arrowClickAction();
    });
    m_ratesView->addSubview(m_sourceBtn);
    m_selectIndex = 0;

    m_sourceImgV = ui::ImageView::create({ 0, 0, scaled(31), scaled(20) });
    m_sourceImgV->setContentMode(ui::ContentMode::Center);
    m_sourceBtn->addSubview(m_sourceImgV);
    m_sourceLabel = makeLabel({ 0, 0, scaled(80), scaled(20) }, "", 15, ui::Color::white(), ui::TextAlignment::Left);
    m_sourceBtn->addSubview(m_sourceLabel);
    m_sourceArrowBtn = ui::Button::create(ui::ButtonType::Custom, { scaled(80), 0, scaled(40), scaled(20) });
    m_sourceArrowBtn->setBackgroundColor(ui::Color::clear());
    m_sourceArrowBtn->setImage(ui::Image::named("on_demand/arrow_down"));
    m_sourceArrowBtn->setTag(0);
    m_sourceArrowBtn->onTouchUpInside([weak](ui::Control&) {
        if (auto self = weak.lock())
            self->arrowClickAction();
    });
    m_sourceBtn->addSubview(m_sourceArrowBtn);
    if (auto first = model->rates().first())
        showSourceInRow(*first);
}

void LMQDetailViewController::showSourceInRow(const LMQShowRatesModel& rate)
{
    auto icon = LMQSourceIcons::imageForIcon(rate.icon());
    m_sourceImgV->setImage(icon);
    m_sourceImgV->setHidden(!icon);
    m_sourceLabel->setText(rate.name());
    m_sourceLabel->setFrame(icon ? ui::Rect { scaled(31), 0, scaled(49), scaled(20) } : ui::Rect { 0, 0, scaled(80), scaled(20) });
}

void LMQDetailViewController::arrowClickAction()
{
    auto model = vodDetailModel();
    if (!model || !m_sourceArrowBtn)
        return;
    if (m_sourceArrowBtn->tag() == 1) {
        m_sourceArrowBtn->setImage(ui::Image::named("on_demand/arrow_down"));
        m_sourceArrowBtn->setTag(0);
        if (m_popoverView)
            m_popoverView->dismiss();
        return;
    }
    m_sourceArrowBtn->setImage(ui::Image::named("on_demand/arrow_up"));
    m_sourceArrowBtn->setTag(1);
    std::vector<std::string> titles;
    std::vector<std::string> images;
    for (std::size_t i = 0; i < model->rates().count(); ++i) {
        auto rate = model->rates().at(i);
        titles.push_back(rate ? rate->name() : std::string());
        images.push_back(rate ? LMQSourceIcons::fileForIcon(rate->icon()).value_or("") : std::string());
    }
    const ui::Rect row = m_ratesView->frame();
    const ui::Rect button = m_sourceBtn->frame();
    const ui::Point anchor = m_ratesView->convertPointToView({ (button.x() + button.maxX()) / 2, row.height() }, nullptr);
    m_popoverView = PopoverView::create(anchor, titles, images);
    m_popoverView->setSelectColor(ui::Color::rgb(47, 112, 225));
    m_popoverView->setSelectIndex(selectSourceIndex());
    auto weak = weakScreen();
    m_popoverView->setSelectRowAtIndex([weak](std::int64_t index, const std::any&) {
        if (auto self = weak.lock())
            self->sourcePicked(static_cast<long>(index));
    });
    m_popoverView->setFinish([weak] {
        auto self = weak.lock();
        if (!self || !self->m_sourceArrowBtn)
            return;
        self->m_sourceArrowBtn->setImage(ui::Image::named("on_demand/arrow_down"));
        self->m_sourceArrowBtn->setTag(0);
        self->m_popoverView.reset();
    });
    m_popoverView->show();
}

void LMQDetailViewController::sourcePicked(long index)
{
    auto model = vodDetailModel();
    if (seriesV() == LMQReqStateRunning) {
        SK_LOG_INFO("source %ld picked while an episode list loads: ignored", index);
        return;
    }
    if (!model || index == selectSourceIndex() || index < 0 || index >= static_cast<long>(model->rates().count()))
        return;
    setSelectSourceIndex(index);
    if (auto rate = model->rates().at(static_cast<std::size_t>(index)))
        showSourceInRow(*rate);
    reqGetServies();
}

void LMQDetailViewController::colourTabs(long selected)
{
    for (std::size_t i = 0; i < m_headTabArray.size(); ++i)
        m_headTabArray[i]->setBtnTextColor(static_cast<long>(i) == selected ? kSelectedBlue : kBodyGrey);
}

// ---- Taps on tiles and tabs -----------------------------------------------------

void LMQDetailViewController::clickCustomAngleViewAction(LMQCustomAngleView& view)
{
    auto model = vodDetailModel();
    if (!model)
        return;
    const long tag = view.tag();
    const std::string shown = display();
    const long rateCount = static_cast<long>(model->rates().count());
    const long modes = static_cast<long>(model->playMode().count());

    if (isVod()) {
        if (shown == LMQDisplaySingle) {
            m_selectIndex = tag;
            if (m_priceState == 2)
                playOnTV();
            else
                askPriceFirst(true);
            return;
        }
        colourTabs(tag);
        if (tag < rateCount) {
            m_detailScrollView->setHidden(true);
            showEpisodesOrTip(true);
        } else {
            m_detailScrollView->setHidden(false);
            showEpisodesOrTip(false);
        }
        m_selectIndex = tag;
        return;
    }

    if (shown == LMQDisplaySingle && tag >= 100) {
        if (tag == 100) {
            m_remoteBtn->setHidden(true);
            playOnPhone(0);
        } else {
            m_remoteBtn->setHidden(false);
            playOnTV();
        }
        return;
    }
    if (tag != m_selectIndex)
        colourTabs(tag);
    if (tag == 0 && modes > 0) {
        m_seriesTableView->setHidden(false);
        m_seriesTableView->reloadData();
        m_detailScrollView->setHidden(true);
        m_tishiLabelView->setHidden(true);
        m_remoteBtn->setHidden(true);
    } else if (tag == 1 && modes >= 2) {
        m_remoteBtn->setHidden(false);
        m_detailScrollView->setHidden(true);
        showEpisodesOrTip(true);
    } else {
        m_detailScrollView->setHidden(false);
        showEpisodesOrTip(false);
        m_remoteBtn->setHidden(true);
    }
    if (modes < 2)
        m_remoteBtn->setHidden(true);
    m_selectIndex = tag;
}

void LMQDetailViewController::askPriceFirst(bool offerBoxList)
{
    if (offerBoxList && !LMQAppState::sharedInstance()->isLinkBox()) {
        auto weak = weakScreen();
        showAlert("", "请连接机顶盒", "取消", { "前往" }, [weak](int button) {
            if (auto self = weak.lock(); self && button == 1)
                self->LinkBoxAction();
        });
        return;
    }
    const bool asking = offerBoxList ? m_priceState == 1 : m_priceState < 2;
    showAlert("", asking ? "正在询价" : "询价失败", "确定", {});
}

// ---- The episode table ---------------------------------------------------------

long LMQDetailViewController::numberOfRows(ui::TableView& tableView, long section)
{
    (void)tableView;
    (void)section;
    auto model = vodDetailModel();
    if (!model || model->rates().isEmpty())
        return 0;
    if (!isVod() && !chosenSource())
        return 0;
    const long n = static_cast<long>(episodeSource().size());
    const std::string shown = display();
    if (shown == LMQDisplayGrid)
        return (n + kGridColumns - 1) / kGridColumns;
    if (shown == LMQDisplayList)
        return n;
    return 0;
}

std::optional<double> LMQDetailViewController::heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    (void)tableView;
    (void)indexPath;
    return LMQDetailJiOneCell::kRowHeight;
}

std::shared_ptr<ui::TableViewCell> LMQDetailViewController::cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    const long row = indexPath.row;
    auto model = vodDetailModel();
    const long rateCount = model ? static_cast<long>(model->rates().count()) : 0;
    const bool fill = model && rateCount > 0
        && (isVod() ? m_selectIndex < rateCount : m_selectRatesIndex < rateCount && chosenSource() != nullptr);
    const auto episodes = episodeSource();

    if (display() == LMQDisplayList) {
        auto cell = std::dynamic_pointer_cast<LMQDetailJiTwoCell>(tableView.dequeueReusableCell(kListCellIdentifier));
        if (!cell) {
            cell = LMQDetailJiTwoCell::create(kListCellIdentifier);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            cell->setDelegate(weakScreen());
        }
        cell->setTag(row);
        if (fill && row >= 0 && row < static_cast<long>(episodes.size()) && episodes[static_cast<std::size_t>(row)])
            cell->rowButton()->setTitle(episodes[static_cast<std::size_t>(row)]->name());
        cell->rowButton()->setSelected(selectCellRow() == row);
        return cell;
    }

    auto cell = std::dynamic_pointer_cast<LMQDetailJiOneCell>(tableView.dequeueReusableCell(kGridCellIdentifier));
    if (!cell) {
        cell = LMQDetailJiOneCell::create(kGridCellIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setDelegate(weakScreen());
    }
    cell->setTag(row);
    if (fill) {
        std::vector<std::shared_ptr<LMQSeriesModel>> rowEpisodes;
        for (long k = row * kGridColumns; k < (row + 1) * kGridColumns && k < static_cast<long>(episodes.size()); ++k)
            rowEpisodes.push_back(episodes[static_cast<std::size_t>(k)]);
        cell->setEpisodeArray(std::move(rowEpisodes));
    }
    if (fill || !isVod()) {
        cell->clearAllSelect();
        if (selectCellRow() == row && selectCellI() >= 0)
            cell->selectItem(selectCellI(), true);
    }
    return cell;
}

// ---- Taps on episodes ------------------------------------------------------------

long LMQDetailViewController::episodeIndex(const std::string& display, long selectCellRow, long selectCellI)
{
    if (display == LMQDisplayList)
        return selectCellRow;
    if (display == LMQDisplaySingle)
        return 0;
    return selectCellI + kGridColumns * selectCellRow;
}

void LMQDetailViewController::clickItemAction(LMQDetailJiOneCell& cell, const std::shared_ptr<LMQSeriesModel>& episode, long index)
{
    (void)episode;
    if (selectCellRow() >= 0) {
        if (auto marked = std::dynamic_pointer_cast<LMQDetailJiOneCell>(m_seriesTableView->cellForRow({ 0, selectCellRow() })))
            marked->clearAllSelect();
    }
    cell.selectItem(index, true);
    setSelectCellRow(cell.tag());
    setSelectCellI(index);
    playChosenEpisode();
}

void LMQDetailViewController::clickItemRowAction(LMQDetailJiTwoCell& cell)
{
    if (selectCellRow() >= 0) {
        if (auto marked = std::dynamic_pointer_cast<LMQDetailJiTwoCell>(m_seriesTableView->cellForRow({ 0, selectCellRow() })))
            marked->rowButton()->setSelected(false);
    }
    cell.rowButton()->setSelected(true);
    setSelectCellRow(cell.tag());
    playChosenEpisode();
}

void LMQDetailViewController::playChosenEpisode()
{
    auto model = vodDetailModel();
    if (!model)
        return;
    if (model->source() == "vod") {
        if (m_priceState == 2)
            playOnTV();
        else
            askPriceFirst(false);
        return;
    }
    if (model->source() == "live")
        return;
    if (m_selectIndex == 0)
        playOnPhone(episodeIndex(display(), selectCellRow(), selectCellI()));
    else if (m_selectIndex == 1)
        playOnTV();
}

// ---- Playing ---------------------------------------------------------------------

void LMQDetailViewController::playOnPhone(long episode)
{
    // The player reads the title and the choices from this screen and writes
    // the episode it moves to back into them.
    auto player = MobilePlayKitViewController::create(episode, 1);
    player->setPlayDataVC(std::static_pointer_cast<LMQPlayDataViewController>(sharedController()));
    presentViewController(player, true);
}

void LMQDetailViewController::playOnTV()
{
    auto model = vodDetailModel();
    char status[512];
    std::snprintf(status, sizeof status, "正在%s上播放%s", LMQAppState::sharedInstance()->getLinkBoxName().c_str(),
                  model ? model->title().c_str() : "");
    m_linkingLabel->setText(status);
    reqRSwitching();
}

void LMQDetailViewController::reqRSwitching()
{
    auto model = vodDetailModel();
    Json body = { { "source", m_source }, { "id", m_reqDetailModel->id() } };
    std::shared_ptr<LMQShowRatesModel> rate;
    if (model) {
        const long index = isVod() ? m_selectIndex : selectSourceIndex();
        if (index >= 0 && index < static_cast<long>(model->rates().count()))
            rate = model->rates().at(static_cast<std::size_t>(index));
    }
    if (rate && !rate->rateCode().empty())
        body["rateCode"] = rate->rateCode();
    const auto episodes = isVod() ? (model ? model->series().records() : std::vector<std::shared_ptr<LMQSeriesModel>> {})
                                  : (rate ? rate->series().records() : std::vector<std::shared_ptr<LMQSeriesModel>> {});
    if (!episodes.empty()) {
        long n = episodeIndex(display(), selectCellRow(), selectCellI());
        if (n < 0 || n >= static_cast<long>(episodes.size()))
            n = 0;
        if (const auto& episode = episodes[static_cast<std::size_t>(n)])
            body["seriesCode"] = episode->code();
    }
    auto weak = weakScreen();
    LMQHttpAdepter::create()->requesetData(LMQTypeRemoteSwitching, LMQAppState::sharedInstance()->envelopeText(body),
        [weak](const std::shared_ptr<LMQHttpAdepter>&, const Json&) {
            if (auto self = weak.lock()) {
                self->rootView()->bringSubviewToFront(self->m_remoteControlView.get());
                if (self->m_remoteBtn->tag() != 1) {
                    self->openKeyPanel(true);
                    self->m_playBtn->setTag(1);
                    self->m_playBtn->setPlayControlType(LMQRemoteKeyPause);
                    self->m_playBtn->setImage(ui::Image::named("tv_control2/button_tv_pause"));
                }
            }
        },
        [weak](const std::shared_ptr<LMQHttpAdepter>&, const core::Error& error) {
            auto self = weak.lock();
            if (!self)
                return;
            const std::string message = error.msg && !error.msg->empty() ? *error.msg : "切屏失败";
            self->showAlert("", message, "取消", { "绑定" }, [weak](int button) {
                if (auto screen = weak.lock(); screen && button == 1)
                    screen->LinkBoxAction();
            });
        });
}

// ---- The key panel -----------------------------------------------------------------

void LMQDetailViewController::openKeyPanel(bool open)
{
    ui::Animation::animate(ui::Animation::kDefaultDuration, [this, open] {
        m_remoteBtn->setImage(ui::Image::named(open ? "tv_control2/button_tvcontro2_1" : "tv_control2/button_tvcontrol_1"));
        m_remoteBtn->setTag(open ? 1 : 0);
        m_remoteControlView->setHidden(!open);
    });
}

void LMQDetailViewController::RemoteBtnAction()
{
    rootView()->bringSubviewToFront(m_remoteControlView.get());
    openKeyPanel(m_remoteBtn->tag() != 1);
}

void LMQDetailViewController::ControlBtnAction(LMQControlButton& button)
{
    if (m_sendKeyF)
        return;
    m_sendKeyF = true;
    if (button.playControlType() == LMQRemoteKeyStop) {
        m_sendKeyF = false;
        auto weak = weakScreen();
        showAlert("提示", "你需要退出？", "取消", { "退出" }, [weak](int index) {
            auto self = weak.lock();
            if (!self || index != 1)
                return;
            self->m_stopFlag = 1;
            self->m_sendKeyF = true;
            auto remote = LMQRemoteManager::sharedInstance();
            remote->setRemoteManagerDelegate(self);
            if (!remote->sendRemoteKey(LMQRemoteKeyExit, LMQKeySourceDetail)) {
                SK_LOG_INFO("exit key refused: another key is in flight");
                self->m_stopFlag = 0;
                self->m_sendKeyF = false;
            }
        });
        return;
    }
    sendKey(button.remoteKey());
}

void LMQDetailViewController::sendKey(LMQRemoteKey key)
{
    auto remote = LMQRemoteManager::sharedInstance();
    remote->setRemoteManagerDelegate(weakScreen());
    if (!remote->sendRemoteKey(key, LMQKeySourceDetail)) {
        // The key on its way is another screen's and reports there: this
        // panel waits for nothing and takes the next tap.
        SK_LOG_INFO("key %d refused: another key is in flight", static_cast<int>(key));
        m_sendKeyF = false;
    }
}

void LMQDetailViewController::remoteKeyResult(LMQRemoteKey key, bool SuccF)
{
    if (SuccF) {
        switch (key) {
        case LMQRemoteKeyPlay:
            m_playBtn->setTag(1);
            m_playBtn->setPlayControlType(LMQRemoteKeyPause);
            m_playBtn->setImage(ui::Image::named("tv_control2/button_tv_pause"));
            break;
        case LMQRemoteKeyPause:
            m_playBtn->setTag(0);
            m_playBtn->setPlayControlType(LMQRemoteKeyPlay);
            m_playBtn->setImage(ui::Image::named("tv_control2/button_tv_play"));
            break;
        case LMQRemoteKeyMute:
            m_muteBtn->setImage(ui::Image::named(m_muteBtn->tag() == 0 ? "tv_control2/button_voice_stop.png" : "tv_control2/button_voice.png"));
            m_muteBtn->setTag(m_muteBtn->tag() == 0 ? 1 : 0);
            break;
        case LMQRemoteKeyExit:
            if (m_stopFlag == 1) {
                openKeyPanel(false);
                m_stopFlag = 0;
            }
            break;
        default:
            break;
        }
    } else if (key == LMQRemoteKeyExit) {
        m_stopFlag = 0;
    }
    m_sendKeyF = false;
}

// ---- Leaving and the box list --------------------------------------------------------

void LMQDetailViewController::BackAction()
{
    if (auto navigation = navigationController(); navigation && navigation->viewControllers().size() > 1) {
        navigation->popViewController(true);
        return;
    }
    dismissViewController(true);
}

void LMQDetailViewController::LinkBoxAction()
{
    // The box list closes itself once a box is linked; coming back asks the
    // price and shows the episodes (viewWillAppear).
    auto list = LMQBoxViewController::create();
    list->setIsCallBack(true);
    presentViewController(list, true);
}

// ---- Sharing -------------------------------------------------------------------------

std::string LMQDetailViewController::shareLink(const std::string& pageAddress, const std::string& id,
                                               const std::string& source, std::int64_t uid)
{
    return pageAddress + "?id=" + net::percentEncode(id) + "&source=" + net::percentEncode(source)
        + "&uid=" + std::to_string(uid) + "&platform=iphone";
}

std::string LMQDetailViewController::shareText(const std::string& appName, const std::string& title)
{
    return "我正在使用“" + appName + "”手机客户端，看《" + title + "》";
}

void LMQDetailViewController::ShareBtnAction()
{
    std::vector<std::string> names;
    for (const auto& platform : m_arrayShare)
        names.push_back(services::SocialShare::displayName(platform));
    auto weak = weakScreen();
    auto sheet = ui::ActionSheet::create("分享", "取消", names, [weak, count = names.size()](ui::ActionSheet&, int index) {
        auto self = weak.lock();
        if (!self || index < 0 || static_cast<std::size_t>(index) >= count)
            return;
        self->shareTo(self->m_arrayShare[static_cast<std::size_t>(index)]);
    });
    sheet->showInView(rootView());
}

void LMQDetailViewController::shareTo(const std::string& platformName)
{
    auto model = vodDetailModel();
    const std::string appName = core::Device::displayName();
    const std::string id = model ? model->id() : m_reqDetailModel->id();
    const std::string source = model ? model->source() : m_source;
    const std::string link = shareLink(LMQHttpAdepter::apiHost() + "orvel-web/api/share/forward", id, source,
                                       LMQAppState::sharedInstance()->getCurUID());
    const std::string text = shareText(appName, model ? model->title() : std::string());

    auto& share = services::SocialShare::shared();
    share.setExtTitle(appName);
    std::string content = text;
    if (platformName == services::SocialShare::kPlatformWechatTimeline)
        share.setExtTitle(text);
    if (platformName == services::SocialShare::kPlatformWechatSession || platformName == services::SocialShare::kPlatformWechatTimeline
        || platformName == services::SocialShare::kPlatformWechatFavorite)
        share.setMessagingLinkUrl(link);
    else
        content = text + link;

    std::shared_ptr<ui::Image> image;
    if (model && !model->image().empty())
        image = services::ImageLoader::sharedInstance().cachedImage(model->image());
    auto weak = weakScreen();
    share.postSNS({ platformName }, content, image, [weak](const services::ShareResponse& response) {
        auto self = weak.lock();
        if (!self || response.responseCode == services::kShareResponseCancelled)
            return;
        self->showAlert("", response.responseCode == services::kShareResponseSuccess ? "分享成功" : "分享失败", "确定", {});
    });
}
