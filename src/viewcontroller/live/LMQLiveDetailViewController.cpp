#include "viewcontroller/live/LMQLiveDetailViewController.h"

#include "additions/UIScreenAdditions.h"
#include "manager/LMQAppState.h"
#include "manager/LMQHttpAdepter.h"
#include "model/LMQLiveDateModel.h"
#include "model/LMQLiveItemModel.h"
#include "model/LMQLiveListBill.h"
#include "model/LMQLiveModel.h"
#include "model/LMQShowDetailModel.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextMeasure.h"
#include "view/LMQTitleBar.h"
#include "view/TouchView.h"
#include "view/UIColumnView.h"
#include "viewcontroller/box/LMQBoxViewController.h"
#include "viewcontroller/live/LMQLiveContextViewCell.h"
#include "viewcontroller/live/LMQLiveDetailBarCell.h"
#include "viewcontroller/player/MobilePlayKitViewController.h"
#include "viewcontroller/shell/LMQReqState.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

constexpr long kBarTag = 0;
constexpr long kPagesTag = 1;
constexpr double kTabStripTop = 45;
constexpr double kTabStripHeight = 50;
constexpr double kDayBarHeight = 50;

// One value for every live channel page of the run (main thread only).
LMQSwitchHintState g_switchHintState = LMQSwitchHintStateNone;

std::string formatted(const char* format, const std::string& first, const std::string& second = {})
{
    const int size = std::snprintf(nullptr, 0, format, first.c_str(), second.c_str());
    if (size <= 0)
        return {};
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, first.c_str(), second.c_str());
    text.resize(static_cast<std::size_t>(size));
    return text;
}

} // namespace

std::shared_ptr<LMQLiveDetailViewController> LMQLiveDetailViewController::create()
{
    return adopt(new LMQLiveDetailViewController());
}

LMQLiveDetailViewController::~LMQLiveDetailViewController()
{
    m_hintClose.cancel();
    m_overlayHide.cancel();
}

LMQSwitchHintState LMQLiveDetailViewController::switchHintState()
{
    return g_switchHintState;
}

void LMQLiveDetailViewController::setSwitchHintState(LMQSwitchHintState state)
{
    g_switchHintState = state;
}

std::shared_ptr<LMQLiveItemModel> LMQLiveDetailViewController::channelAt(long index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_selectArray.size())
        return nullptr;
    return m_selectArray[static_cast<std::size_t>(index)];
}

std::shared_ptr<LMQLiveDateModel> LMQLiveDetailViewController::dayAt(long index) const
{
    if (!m_liveModel || index < 0)
        return nullptr;
    return m_liveModel->date().at(static_cast<std::size_t>(index));
}

std::shared_ptr<LMQLiveContextViewCell> LMQLiveDetailViewController::pageCell(long index) const
{
    if (!m_contextColumnView || index < 0)
        return nullptr;
    auto cell = std::dynamic_pointer_cast<LMQLiveContextViewCell>(m_contextColumnView->viewForPAtIndex(index));
    return cell && cell->tag() == index ? cell : nullptr;
}

// ---- Building the screen ------------------------------------------------------------

void LMQLiveDetailViewController::viewDidLoad()
{
    LMQPlayDataViewController::viewDidLoad();
    setBGColor(ui::Color::rgb(245, 245, 245));
    auto root = rootView();
    root->setBackgroundColor(ui::Color::white());
    const double width = root->bounds().size.width;
    const double height = root->bounds().size.height;
    buildHeadBar(width);

    auto self = std::dynamic_pointer_cast<LMQLiveDetailViewController>(sharedController());
    auto strip = ui::View::create(ui::Rect { 0, kTabStripTop, width, kTabStripHeight });
    strip->setBackgroundColor(ui::Color::white());
    auto line = ui::ImageView::create(ui::Rect { 0, 49, width, 0.5 });
    line->setImage(ui::Image::named("home/image_line"));
    strip->addSubview(line);
    m_barColumnView = UIColumnView::create(ui::Rect { 0, 1, width, 48 });
    m_barColumnView->setTag(kBarTag);
    m_barColumnView->setBackgroundColor(ui::Color::clear());
    m_barColumnView->setShowsHorizontalScrollIndicator(true);
    m_barColumnView->setShowsVerticalScrollIndicator(false);
    m_barColumnView->setBounces(false);
    m_barColumnView->setDecelerationRate(ui::ScrollView::kDecelerationRateFast);
    m_barColumnView->setM_ViewDataSource(self);
    m_barColumnView->setM_ViewDelegate(self);
    m_barColumnView->setDelegate(self);
    strip->addSubview(m_barColumnView);
    root->addSubview(strip);

    const double pagesTop = kTabStripTop + kTabStripHeight;
    m_contextColumnView = UIColumnView::create(ui::Rect { 0, pagesTop, width, height - pagesTop - kDayBarHeight });
    m_contextColumnView->setTag(kPagesTag);
    m_contextColumnView->setBackgroundColor(ui::Color::clear());
    m_contextColumnView->setShowsHorizontalScrollIndicator(true);
    m_contextColumnView->setShowsVerticalScrollIndicator(false);
    m_contextColumnView->setPagingEnabled(true);
    m_contextColumnView->setDecelerationRate(ui::ScrollView::kDecelerationRateFast);
    m_contextColumnView->setM_ViewDataSource(self);
    m_contextColumnView->setM_ViewDelegate(self);
    m_contextColumnView->setDelegate(self);
    root->addSubview(m_contextColumnView);

    buildDayBar(width, height);
    startPosition();
    buildHint();
}

void LMQLiveDetailViewController::buildHeadBar(double width)
{
    (void)width;
    auto bar = LMQTitleBar::addTo(*this, "详情", 0.5);
    m_titleLabel = bar->titleLabel();
}

void LMQLiveDetailViewController::buildDayBar(double width, double height)
{
    const double s = screenWidth() / 320.0;
    m_dayBar = ui::ScrollView::create(ui::Rect { 0, height - kDayBarHeight, width, kDayBarHeight });
    m_dayBar->setBackgroundColor(ui::Color::white());
    m_dayBar->setShowsHorizontalScrollIndicator(false);
    m_dayBar->setShowsVerticalScrollIndicator(false);
    auto line = ui::ImageView::create(ui::Rect { 0, 0, width, 0.5 });
    line->setImage(ui::Image::named("home/image_line"));
    m_dayBar->addSubview(line);

    std::weak_ptr<LMQLiveDetailViewController> weak =
        std::dynamic_pointer_cast<LMQLiveDetailViewController>(sharedController());
    const std::size_t days = m_liveModel ? m_liveModel->date().count() : 0;
    bool hasToday = false;
    for (std::size_t i = 0; i < days; ++i) {
        auto day = m_liveModel->date().at(i);
        auto button = ui::Button::create(ui::ButtonType::Custom,
            ui::Rect { 2.5 * s + 45 * s * static_cast<double>(i), 1, 45 * s, 48 });
        button->setTag(static_cast<long>(i));
        button->setTitle(day ? day->name() : std::string());
        button->titleLabel()->setFont(ui::Font::systemFont(15 * s));
        button->setTitleColor(ui::Color::rgb(54, 54, 54));
        button->setTitleColor(ui::Color::rgb(75, 177, 255), ui::ControlState::Selected);
        button->setBackgroundColor(ui::Color::clear());
        button->onTouchUpInside([weak](ui::Control& control) {
            if (auto self = weak.lock())
                self->clickLiveDateAction(static_cast<ui::Button&>(control));
        });
        if (day && day->current() == 1) {
            hasToday = true;
            m_selectDateIndex = static_cast<long>(i);
            m_nowDateIndex = static_cast<long>(i);
        }
        m_dayBar->addSubview(button);
        m_dateButtons.push_back(button);
    }
    // More days than the bar holds scroll sideways.
    m_dayBar->setContentSize(ui::Size { std::max(width, 5 * s + 45 * s * static_cast<double>(days)), kDayBarHeight });
    // Today (the last day flagged so) starts selected; without one, none does.
    for (std::size_t i = 0; i < m_dateButtons.size(); ++i)
        m_dateButtons[i]->setSelected(hasToday && static_cast<long>(i) == m_selectDateIndex);
    rootView()->addSubview(m_dayBar);
}

void LMQLiveDetailViewController::startPosition()
{
    m_contextColumnView->reloadData(true);
    m_barColumnView->reloadData(true);
    if (!channelAt(m_preSelectItemIndex))
        return;
    const double pagesWidth = m_contextColumnView->bounds().size.width;
    m_contextColumnView->setContentOffset(ui::Point { pagesWidth * static_cast<double>(m_preSelectItemIndex), 0 }, false);
    scrollTabBarTo(static_cast<std::size_t>(m_preSelectItemIndex), true);
}

void LMQLiveDetailViewController::buildHint()
{
    const double W = screenWidth();
    const double H = screenHeight();
    const double s = W / 320.0;
    auto page = view();
    m_promptView = ui::View::create(ui::Rect { 0, 0, W, H });
    m_promptView->setBackgroundColor(ui::Color(0, 0, 0, 0.8));
    auto close = ui::Button::create(ui::ButtonType::Custom, ui::Rect { W - 32, 20, 22, 22 });
    close->setImage(ui::Image::named("mine_picture_history/icon_close"));
    std::weak_ptr<LMQLiveDetailViewController> weak =
        std::dynamic_pointer_cast<LMQLiveDetailViewController>(sharedController());
    close->onTouchUpInside([weak](ui::Control& control) {
        if (auto self = weak.lock())
            self->CloseBtn(static_cast<ui::Button&>(control));
    });
    m_promptView->addSubview(close);
    auto gesture = ui::ImageView::create(ui::Rect { (W - 155 * s) / 2, (H - 104) / 2 - 20, 155 * s, 104 });
    gesture->setImage(ui::Image::named("guesture/guesture_1"));
    m_promptView->addSubview(gesture);
    auto tap = ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer& recognizer) {
        if (auto self = weak.lock())
            self->promptAction(recognizer);
    });
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    m_promptView->addGestureRecognizer(tap);
    m_promptView->setHidden(true);
    page->addSubview(m_promptView);
    page->sendSubviewToBack(m_promptView.get());

    // Over the page while the TV switches, so the switch is not sent again.
    m_progressHUD = ui::ProgressOverlay::create(rootView());
    m_progressHUD->setColor(ui::Color(0, 0, 0, 0.5));
    m_progressHUD->setSquare(true);
    m_progressHUD->setDelegate(std::dynamic_pointer_cast<ui::ProgressOverlayDelegate>(sharedController()));
    rootView()->addSubview(m_progressHUD);
}

void LMQLiveDetailViewController::BackAction(ui::Button& sender)
{
    (void)sender;
    if (auto navigation = navigationController())
        navigation->popViewController(true);
    else
        dismissViewController(true);
}

// ---- Tabs and pages ---------------------------------------------------------------------

std::uint64_t LMQLiveDetailViewController::numberOfColumnsInColumnView(UIColumnView& columnView)
{
    (void)columnView;
    return m_selectArray.size();
}

double LMQLiveDetailViewController::tabWidth(std::size_t index) const
{
    const double s = screenWidth() / 320.0;
    auto channel = channelAt(static_cast<long>(index));
    const double t = channel ? ui::TextMeasure::singleLineWidth(channel->title(), ui::Font::systemFont(15 * s)) : 0;
    return t > 70 * s ? t + 10 * s : 70 * s;
}

double LMQLiveDetailViewController::tabOrigin(std::size_t index) const
{
    double x = 0;
    for (std::size_t i = 0; i < index && i < m_selectArray.size(); ++i)
        x += tabWidth(i);
    return x;
}

double LMQLiveDetailViewController::columnViewWidthForColumnAtIndex(UIColumnView& columnView, std::uint64_t index)
{
    if (columnView.tag() == kBarTag)
        return tabWidth(static_cast<std::size_t>(index));
    return columnView.bounds().size.width;
}

std::shared_ptr<ui::TableViewCell> LMQLiveDetailViewController::columnView(UIColumnView& columnView, std::uint64_t index)
{
    const long i = static_cast<long>(index);
    if (columnView.tag() == kBarTag) {
        auto tab = std::dynamic_pointer_cast<LMQLiveDetailBarCell>(
            columnView.dequeueReusableCellWithIdentifier(LMQLiveDetailBarCell::kReuseIdentifier));
        if (!tab) {
            tab = LMQLiveDetailBarCell::create();
            tab->setDelegate(std::dynamic_pointer_cast<LMQLiveDetailBarCellDelegate>(sharedController()));
        }
        tab->setTag(i);
        auto channel = channelAt(i);
        tab->showTitle(channel ? channel->title() : std::string(), i == m_preSelectItemIndex);
        return tab;
    }
    return makePage(index);
}

std::shared_ptr<LMQLiveContextViewCell> LMQLiveDetailViewController::makePage(std::uint64_t index)
{
    auto page = std::dynamic_pointer_cast<LMQLiveContextViewCell>(
        m_contextColumnView->dequeueReusableCellWithIdentifier(LMQLiveContextViewCell::kReuseIdentifier));
    if (!page) {
        page = LMQLiveContextViewCell::create();
        page->setDelegate(std::dynamic_pointer_cast<LMQLiveContextViewCellDelegate>(sharedController()));
    }
    const long i = static_cast<long>(index);
    page->setTag(i);
    auto channel = channelAt(i);
    if (!channel)
        return page;
    page->showChannel(*channel);
    showDay(page, i, m_selectDateIndex);
    return page;
}

std::shared_ptr<LMQLiveListBill> LMQLiveDetailViewController::billSlot(const LMQLiveItemModel& channel, long day)
{
    if (day < 0)
        return nullptr;
    return channel.bill().at(static_cast<std::size_t>(day));
}

void LMQLiveDetailViewController::showDay(const std::shared_ptr<LMQLiveContextViewCell>& page, long index, long day)
{
    auto channel = channelAt(index);
    if (!page || !channel)
        return;
    auto date = dayAt(day);
    page->setIsNowDate(date && date->current() == 1);
    if (!page->isNowDate())
        page->setIsPlayIndex(-1);
    auto slot = billSlot(*channel, day);
    if (slot && slot->billFlag() == 1) {
        page->stopLoading();
        page->setLiveListBill(slot);
        page->findPlayIndex();
        page->reloadData();
        page->scrollToPlayingSoon();
        return;
    }
    // A page taken back from another channel forgets that channel's guide.
    page->setLiveListBill(slot);
    page->findPlayIndex();
    page->reloadData();
    page->startLoading();
    reqBillInfo(index, channel, date ? std::optional<std::string>(date->code()) : std::nullopt);
}

void LMQLiveDetailViewController::selectTab(long index, bool selected)
{
    if (!m_barColumnView || index < 0)
        return;
    auto tab = std::dynamic_pointer_cast<LMQLiveDetailBarCell>(m_barColumnView->viewForPAtIndex(index));
    if (tab && tab->tag() == index)
        tab->titleBtn()->setSelected(selected);
}

void LMQLiveDetailViewController::scrollTabBarTo(std::size_t index, bool always)
{
    const double x = tabOrigin(index);
    const double offset = m_barColumnView->contentOffset().x;
    const double width = m_barColumnView->bounds().size.width;
    if (!always && x >= offset && x + 70 < offset + width)
        return;
    // Not past the end of the strip: the last tabs stay against its right edge.
    const double last = std::max(0.0, m_barColumnView->contentSize().width - width);
    m_barColumnView->setContentOffset(ui::Point { std::min(x, last), 0 }, false);
}

// Returns whether the day changed.
bool LMQLiveDetailViewController::selectDay(long day)
{
    if (day == m_selectDateIndex)
        return false;
    if (m_selectDateIndex >= 0 && static_cast<std::size_t>(m_selectDateIndex) < m_dateButtons.size())
        m_dateButtons[static_cast<std::size_t>(m_selectDateIndex)]->setSelected(false);
    m_selectDateIndex = day;
    if (day >= 0 && static_cast<std::size_t>(day) < m_dateButtons.size())
        m_dateButtons[static_cast<std::size_t>(day)]->setSelected(true);
    return true;
}

void LMQLiveDetailViewController::backToToday(long index)
{
    // The day bar shows today again; so does the page it now belongs to,
    // which may have been built with another day while it came into view.
    auto highlightToday = [this] {
        if (m_nowDateIndex >= 0 && static_cast<std::size_t>(m_nowDateIndex) < m_dateButtons.size())
            m_dateButtons[static_cast<std::size_t>(m_nowDateIndex)]->setSelected(true);
    };
    if (!selectDay(m_nowDateIndex)) {
        highlightToday();
        return;
    }
    highlightToday();
    showDay(pageCell(index), index, m_selectDateIndex);
}

void LMQLiveDetailViewController::columnViewDidSelectColumnAtIndex(UIColumnView& columnView, std::uint64_t index)
{
    const long i = static_cast<long>(index);
    if (!channelAt(i))
        return;
    const double pagesWidth = m_contextColumnView->bounds().size.width;
    if (columnView.tag() == kBarTag) {
        selectTab(m_preSelectItemIndex, false);
        selectTab(i, true);
        m_preSelectItemIndex = i;
        backToToday(i);
    } else {
        m_preSelectItemIndex = i;
    }
    m_contextColumnView->setContentOffset(ui::Point { pagesWidth * static_cast<double>(i), 0 }, true);
}

void LMQLiveDetailViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate)
{
    if (&scrollView != m_contextColumnView.get() || willDecelerate)
        return;
    endOfSwipe();
}

void LMQLiveDetailViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    if (&scrollView != m_contextColumnView.get())
        return;
    endOfSwipe();
}

void LMQLiveDetailViewController::endOfSwipe()
{
    if (m_selectArray.empty())
        return;
    const double pagesWidth = m_contextColumnView->bounds().size.width;
    long i = pagesWidth > 0 ? static_cast<long>(std::trunc(std::fabs(m_contextColumnView->contentOffset().x) / pagesWidth)) : 0;
    i = std::min(i, static_cast<long>(m_selectArray.size()) - 1);
    selectTab(m_preSelectItemIndex, false);
    selectTab(i, true);
    scrollTabBarTo(static_cast<std::size_t>(i), false);
    m_preSelectItemIndex = i;
    backToToday(i);
    if (m_switchingFlag)
        followUpSwitch();
}

void LMQLiveDetailViewController::selectItemAction(ui::Button& sender)
{
    // Tabs are chosen through the column view's own touch selection.
    (void)sender;
}

// ---- Days and guides ----------------------------------------------------------------------

void LMQLiveDetailViewController::clickLiveDateAction(ui::Button& sender)
{
    const long day = sender.tag();
    if (m_reqBillState == LMQReqStateRunning) {
        SK_LOG_INFO("clickLiveDateAction = %s", "正在请求节目单");
        return;
    }
    if (day == m_selectDateIndex) {
        m_reqBillState = LMQReqStateIdle;
        SK_LOG_DEBUG("clickLiveDateAction: day %ld is shown already", day);
        return;
    }
    if (!dayAt(day)) {
        SK_LOG_ERROR("clickLiveDateAction: no day %ld", day);
        return;
    }
    selectDay(day);
    auto channel = channelAt(m_preSelectItemIndex);
    if (!channel)
        return;
    auto slot = billSlot(*channel, day);
    if (slot && slot->billFlag() == 1)
        m_reqBillState = LMQReqStateIdle;
    showDay(pageCell(m_preSelectItemIndex), m_preSelectItemIndex, day);
    // Without its page on screen the guide is still fetched into the channel.
    if (!pageCell(m_preSelectItemIndex) && !(slot && slot->billFlag() == 1)) {
        auto date = dayAt(day);
        reqBillInfo(m_preSelectItemIndex, channel, date ? std::optional<std::string>(date->code()) : std::nullopt);
    }
}

void LMQLiveDetailViewController::reqBillInfo(long index, const std::shared_ptr<LMQLiveItemModel>& item,
                                              const std::optional<std::string>& code)
{
    if (!item)
        return;
    m_reqBillState = LMQReqStateRunning;
    Json body { { "id", item->id() } };
    if (code)
        body["date"] = *code;
    auto state = LMQAppState::sharedInstance();
    const long day = m_selectDateIndex;
    std::weak_ptr<LMQLiveDetailViewController> weak =
        std::dynamic_pointer_cast<LMQLiveDetailViewController>(sharedController());
    LMQHttpAdepter::create()->requesetData(LMQTypeGetLiveBill, state->envelopeText(body),
        [weak, index, item, day](const std::shared_ptr<LMQHttpAdepter>&, const Json& reply) {
            if (auto self = weak.lock())
                self->handleBill(index, item, day, reply);
        },
        [weak, index, day](const std::shared_ptr<LMQHttpAdepter>&, const core::Error& error) {
            auto self = weak.lock();
            if (!self)
                return;
            SK_LOG_WARN("live/bill failed: %s", error.description.c_str());
            self->m_reqBillState = LMQReqStateFailed;
            if (auto page = self->pageCell(index); page && self->m_selectDateIndex == day) {
                page->warringInfo("网络异常");
                page->stopLoading();
            }
        });
}

void LMQLiveDetailViewController::handleBill(long index, const std::shared_ptr<LMQLiveItemModel>& item, long day,
                                             const Json& body)
{
    // The page of the channel asked for, while it still shows the day asked for.
    auto page = pageCell(index);
    if (page && (m_selectDateIndex != day || channelAt(index) != item))
        page = nullptr;
    try {
        core::Error error;
        auto bill = LMQLiveListBill::fromJSON(body, &error);
        if (!bill)
            throw std::runtime_error(error.description);
        if (day < 0)
            throw std::out_of_range("no day for the guide");
        // One slot per day of the day bar, and never fewer than the day asked for.
        auto& slots = item->bill();
        const std::size_t wanted = std::max<std::size_t>(
            { static_cast<std::size_t>(day) + 1, m_liveModel ? m_liveModel->date().count() : 0, slots.count() });
        while (slots.count() < wanted)
            slots.append(LMQLiveListBill::create());
        slots.replace(static_cast<std::size_t>(day), bill);
        bill->setBillFlag(1);
        if (page) {
            auto date = dayAt(day);
            page->setIsNowDate(date && date->current() == 1);
            page->setLiveListBill(bill);
            page->findPlayIndex();
            page->reloadData();
            page->scrollToPlayingSoon();
        }
    } catch (const std::exception& e) {
        SK_LOG_ERROR("reqVodlistData = %s", e.what());
    }
    m_reqBillState = LMQReqStateDone;
    if (page)
        page->stopLoading();
}

// ---- Playing ----------------------------------------------------------------------------------

void LMQLiveDetailViewController::openPlayAction(ui::Button& sender, long index)
{
    if (sender.tag() == 1) {
        auto channel = channelAt(index);
        if (!channel) {
            SK_LOG_ERROR("file=%sline=%d error=index=%ld selectArray=%lu", __FILE__, __LINE__, index,
                static_cast<unsigned long>(m_selectArray.size()));
            return;
        }
        auto model = LMQShowDetailModel::create();
        model->setSource("live");
        model->setId(channel->id());
        model->setTitle(channel->title());
        setVodDetailModel(model);
        presentPlayer();
        return;
    }
    if (!LMQAppState::sharedInstance()->isLinkBox()) {
        noBoxAlert(true);
        return;
    }
    std::weak_ptr<LMQLiveDetailViewController> weak =
        std::dynamic_pointer_cast<LMQLiveDetailViewController>(sharedController());
    if (g_switchHintState != LMQSwitchHintStateNone) {
        core::MainLoop::main().post([weak] {
            if (auto self = weak.lock())
                self->callBackA();
        });
        return;
    }
    view()->bringSubviewToFront(m_promptView.get());
    m_promptView->setHidden(false);
    m_hintClose.cancel();
    m_hintClose = core::MainLoop::main().after(kHintDelay, [weak] {
        if (auto self = weak.lock())
            self->DelayCloseBtn();
    });
}

void LMQLiveDetailViewController::presentPlayer()
{
    auto player = MobilePlayKitViewController::create(1, 1);
    player->setPlayDataVC(std::dynamic_pointer_cast<LMQPlayDataViewController>(sharedController()));
    player->setIsLivePlay(true);
    presentViewController(player, true);
}

void LMQLiveDetailViewController::callBackA()
{
    auto state = LMQAppState::sharedInstance();
    if (!state->isLinkBox()) {
        noBoxAlert(true);
        return;
    }
    g_switchHintState = LMQSwitchHintStateShown;
    m_hintClose.cancel();
    m_promptView->setHidden(true);
    view()->sendSubviewToBack(m_promptView.get());
    auto channel = channelAt(m_preSelectItemIndex);
    if (!channel)
        return;
    startSwitch(formatted("正在%s上播放%s", state->getLinkBoxName(), channel->title()));
}

void LMQLiveDetailViewController::endHint()
{
    if (g_switchHintState != LMQSwitchHintStateShown) {
        callBackA();
        return;
    }
    m_hintClose.cancel();
    m_promptView->setHidden(true);
}

void LMQLiveDetailViewController::DelayCloseBtn()
{
    endHint();
}

void LMQLiveDetailViewController::CloseBtn(ui::Button& sender)
{
    (void)sender;
    endHint();
}

void LMQLiveDetailViewController::promptAction(ui::GestureRecognizer& recognizer)
{
    (void)recognizer;
    endHint();
}

void LMQLiveDetailViewController::noBoxAlert(bool fromTVButton)
{
    std::weak_ptr<LMQLiveDetailViewController> weak =
        std::dynamic_pointer_cast<LMQLiveDetailViewController>(sharedController());
    auto alert = ui::AlertView::create("", kNoBox, std::string("取消"), { "连接" },
        [weak, fromTVButton](ui::AlertView&, int index) {
            if (index != 1)
                return;
            if (auto self = weak.lock())
                self->presentBoxList(fromTVButton);
        });
    alert->show();
}

void LMQLiveDetailViewController::presentBoxList(bool awaitSwitch)
{
    if (awaitSwitch)
        g_switchHintState = LMQSwitchHintStateAwaitingBox;
    auto boxes = LMQBoxViewController::create();
    boxes->setIsCallBack(true);
    boxes->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    presentViewController(boxes, true);
}

void LMQLiveDetailViewController::viewWillAppear(bool animated)
{
    // A switch that waited for the box list starts on whichever live page
    // comes into view once a box is linked.
    if (g_switchHintState == LMQSwitchHintStateAwaitingBox && LMQAppState::sharedInstance()->isLinkBox()) {
        g_switchHintState = LMQSwitchHintStateShown;
        callBackA();
    }
    LMQPlayDataViewController::viewWillAppear(animated);
}

void LMQLiveDetailViewController::startSwitch(const std::string& text)
{
    m_overlayHide.cancel();
    m_switchingState.store(LMQReqStateIdle);
    m_progressHUD->setLabelText(text);
    m_progressHUD->show(true);
    reqRSwitching();
}

void LMQLiveDetailViewController::followUpSwitch()
{
    // Whatever the channel's mode: the TV follows the page.
    if (!channelAt(m_preSelectItemIndex))
        return;
    auto state = LMQAppState::sharedInstance();
    if (!state->isLinkBox()) {
        noBoxAlert(false);
        return;
    }
    startSwitch(formatted("正在为您在%s上播放", state->getLinkBoxName()));
}

void LMQLiveDetailViewController::reqRSwitching()
{
    m_switchingState.store(LMQReqStateIdle);
    auto channel = channelAt(m_preSelectItemIndex);
    if (!channel)
        return;
    auto state = LMQAppState::sharedInstance();
    std::weak_ptr<LMQLiveDetailViewController> weak =
        std::dynamic_pointer_cast<LMQLiveDetailViewController>(sharedController());
    LMQHttpAdepter::create()->requesetData(LMQTypeRemoteSwitching,
        state->envelopeText(Json { { "source", "live" }, { "id", channel->id() } }),
        [weak](const std::shared_ptr<LMQHttpAdepter>&, const Json&) {
            if (auto self = weak.lock())
                self->switchEnded(true, std::nullopt);
        },
        [weak](const std::shared_ptr<LMQHttpAdepter>&, const core::Error& error) {
            SK_LOG_WARN("remote/switching failed: %s", error.description.c_str());
            if (auto self = weak.lock())
                self->switchEnded(false, error.msg);
        });
}

void LMQLiveDetailViewController::switchEnded(bool succeeded, const std::optional<std::string>& message)
{
    m_switchingState.store(succeeded ? LMQReqStateDone : LMQReqStateFailed);
    m_switchingFlag = succeeded;
    std::weak_ptr<LMQLiveDetailViewController> weak =
        std::dynamic_pointer_cast<LMQLiveDetailViewController>(sharedController());
    const std::string failure = succeeded ? std::string() : message.value_or(kSwitchFailed);
    // The overlay stays a moment after the answer, then the failure is told.
    m_overlayHide = core::MainLoop::main().after(kOverlayLinger, [weak, failure] {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_progressHUD->hide(true);
        if (!failure.empty())
            ui::AlertView::create("", failure, std::nullopt, { "确定" })->show();
    });
}

void LMQLiveDetailViewController::hudWasHidden(ui::ProgressOverlay& overlay)
{
    (void)overlay;
}
