/*
 * Builds the live channel page and keeps its parts in step. Two column views share this controller
 * as data source and delegate: the tab strip and the paged channel pages, told apart by their
 * tags. m_preSelectItemIndex is the channel on screen. Tab taps and finished swipes move it, swap
 * the tab highlight, put the day bar back on today and reshow that page. The TV switch also reads
 * it through channelOnScreen. Pages show a guide from the channel's stored slot, or ask m_bills
 * for it; the loader's answers reach a page only while it still shows the same channel and day.
 */
#include "viewcontroller/live/LMQLiveDetailViewController.h"

#include "additions/UIColorAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "model/LMQLiveDateModel.h"
#include "model/LMQLiveItemModel.h"
#include "model/LMQLiveListBill.h"
#include "model/LMQLiveModel.h"
#include "model/LMQShowDetailModel.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMeasure.h"
#include "view/LMQTitleBar.h"
#include "view/TouchView.h"
#include "view/UIColumnView.h"
#include "viewcontroller/live/LMQLiveBillLoader.h"
#include "viewcontroller/live/LMQLiveContextViewCell.h"
#include "viewcontroller/live/LMQLiveDayBar.h"
#include "viewcontroller/live/LMQLiveDetailBarCell.h"
#include "viewcontroller/live/LMQLiveTVSwitch.h"
#include "viewcontroller/player/MobilePlayKitViewController.h"
#include "viewcontroller/shell/LMQReqStateMonitor.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace {

// The tags are the only way the shared data source and delegate methods tell the tab strip from
// the pages.
constexpr long kBarTag = 0;
constexpr long kPagesTag = 1;
// The strip sits right under the title bar, and the pages start where the strip ends.
constexpr double kTabStripTop = LMQTitleBar::kBottom;
constexpr double kTabStripHeight = 50;

} // namespace

std::shared_ptr<LMQLiveDetailViewController> LMQLiveDetailViewController::create(
    std::shared_ptr<LMQLiveModel> liveModel, Channels selectArray, long preSelectItemIndex)
{
    return adopt(new LMQLiveDetailViewController(std::move(liveModel), std::move(selectArray), preSelectItemIndex));
}

LMQLiveDetailViewController::LMQLiveDetailViewController(std::shared_ptr<LMQLiveModel> liveModel,
    Channels selectArray, long preSelectItemIndex)
    : m_liveModel(std::move(liveModel))
    , m_selectArray(std::move(selectArray))
    // A negative index is outside the list, as one past its end is.
    , m_preSelectItemIndex(static_cast<std::size_t>(preSelectItemIndex))
{
}

void LMQLiveDetailViewController::didCreate()
{
    LMQPlayDataViewController::didCreate();
    // The loader's events hold only a weak reference to this controller, so the loader it owns
    // does not keep it alive.
    const auto weak = weakSelf(this);
    m_bills = std::make_unique<LMQLiveBillLoader>(requester(),
        LMQLiveBillLoader::Events { .billArrived = core::weakCall(weak, &LMQLiveDetailViewController::billArrived),
            .billFailed = core::weakCall(weak, &LMQLiveDetailViewController::billFailed) });
}

LMQLiveDetailViewController::~LMQLiveDetailViewController() = default;

std::shared_ptr<LMQLiveItemModel> LMQLiveDetailViewController::channelAt(std::size_t index) const
{
    // Any index outside the list, including one wrapped from a negative value, gives null rather
    // than throwing; callers read null as "no channel here".
    return index < m_selectArray.size() ? m_selectArray[index] : nullptr;
}

std::shared_ptr<LMQLiveItemModel> LMQLiveDetailViewController::channelOnScreen() const
{
    return channelAt(m_preSelectItemIndex);
}

std::shared_ptr<LMQLiveDateModel> LMQLiveDetailViewController::dayAt(std::size_t index) const
{
    // Null only when there is no live model; any other range check is left to the model's date
    // list.
    return m_liveModel ? m_liveModel->date().at(index) : nullptr;
}

std::shared_ptr<LMQLiveContextViewCell> LMQLiveDetailViewController::pageCell(std::size_t index) const
{
    // A visible cell is returned only when its tag still matches the index, so a cell reused for
    // another column is never taken as this channel's page.
    if (!m_contextColumnView || index >= m_selectArray.size())
        return nullptr;
    auto cell = std::dynamic_pointer_cast<LMQLiveContextViewCell>(
        m_contextColumnView->viewForPAtIndex(static_cast<std::int64_t>(index)));
    return cell && cell->tag() == static_cast<long>(index) ? cell : nullptr;
}

long LMQLiveDetailViewController::selectDateIndex() const
{
    // 0 until viewDidLoad has built the day bar.
    return m_dayBar ? static_cast<long>(m_dayBar->selectedDay()) : 0;
}

LMQReqState LMQLiveDetailViewController::reqBillState() const
{
    // m_bills exists only after didCreate, so this must not be called before it.
    return m_bills->state()->value();
}

// ---- Building the screen ------------------------------------------------------------

void LMQLiveDetailViewController::viewDidLoad()
{
    LMQPlayDataViewController::viewDidLoad();
    setBGColor(backgroundGreyColor());
    auto root = rootView();
    root->setBackgroundColor(ui::Color::white());
    const double width = root->bounds().size.width;
    const double height = root->bounds().size.height;
    LMQTitleBar::addTo(*this, "详情", 0.5);

    auto strip = ui::View::create(ui::Rect { 0, kTabStripTop, width, kTabStripHeight });
    strip->setBackgroundColor(ui::Color::white());
    // A half-point divider at y 49 forms the strip's bottom edge; the tabs fill y 1 to 49 above
    // it.
    auto line = ui::ImageView::create(ui::Rect { 0, 49, width, 0.5 });
    line->setImage(ui::Image::named("home/image_line"));
    strip->addSubview(line);
    m_barColumnView = makeColumnView(ui::Rect { 0, 1, width, 48 }, kBarTag);
    m_barColumnView->setIdentifier("tabs");
    m_barColumnView->setBounces(false);
    strip->addSubview(m_barColumnView);
    root->addSubview(strip);

    // The pages fill the space between the strip and the day bar: height minus pagesTop minus the
    // bar's height.
    const double pagesTop = kTabStripTop + kTabStripHeight;
    m_contextColumnView = makeColumnView(
        ui::Rect { 0, pagesTop, width, height - pagesTop - LMQLiveDayBar::kHeight }, kPagesTag);
    m_contextColumnView->setIdentifier("pages");
    m_contextColumnView->setPagingEnabled(true);
    root->addSubview(m_contextColumnView);

    m_dayBar = LMQLiveDayBar::create(ui::Rect { 0, height - LMQLiveDayBar::kHeight, width, LMQLiveDayBar::kHeight },
        m_liveModel,
        { .dayTapped = core::weakCall(weakSelf(this), &LMQLiveDetailViewController::clickLiveDateAction) });
    root->addSubview(m_dayBar);
    // The switch asks for the channel each time it needs one, so it always follows
    // m_preSelectItemIndex rather than the channel shown at creation.
    m_tvSwitch = LMQLiveTVSwitch::create(requester(), weakSelf(this), addProgressHUD(),
        { .channelOnScreen = core::weakCall(weakSelf(this), &LMQLiveDetailViewController::channelOnScreen) });
    // This must follow the creation of both column views and the day bar, because makePage reads
    // m_dayBar and startPosition scrolls both views.
    startPosition();
}

std::shared_ptr<UIColumnView> LMQLiveDetailViewController::makeColumnView(const ui::Rect& frame, long tag)
{
    const auto self = weakSelf(this);
    auto columns = UIColumnView::create(frame, std::weak_ptr<UIColumnViewDataSource>(self),
        std::weak_ptr<UIColumnViewDelegate>(self));
    columns->setTag(tag);
    columns->setBackgroundColor(ui::Color::clear());
    columns->setShowsHorizontalScrollIndicator(true);
    columns->setShowsVerticalScrollIndicator(false);
    columns->setDecelerationRate(ui::ScrollView::kDecelerationRateFast);
    columns->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(self));
    return columns;
}

void LMQLiveDetailViewController::startPosition()
{
    // The columns are measured first and placed only once both views are at
    // the channel shown first, so that no page on the way to it is built (and
    // no guide of another channel asked for).
    m_contextColumnView->reloadData(false);
    m_barColumnView->reloadData(false);
    if (channelAt(m_preSelectItemIndex)) {
        const double pagesWidth = m_contextColumnView->bounds().size.width;
        // With pages 375 wide and index 2, the pages start at x 750, the third page.
        m_contextColumnView->setContentOffset(ui::Point { pagesWidth * static_cast<double>(m_preSelectItemIndex), 0 }, false);
        // `always` places the chosen tab at the strip's left edge, or as far right as the strip
        // can scroll.
        scrollTabBarTo(m_preSelectItemIndex, true);
    }
    m_contextColumnView->reloadData(true);
    m_barColumnView->reloadData(true);
}

void LMQLiveDetailViewController::BackAction(ui::Button& sender)
{
    (void)sender;
    goBack();
}

void LMQLiveDetailViewController::viewWillAppear(bool animated)
{
    // A switch that waited for the box list starts on whichever live page
    // comes into view once a box is linked.
    m_tvSwitch->screenWillAppear();
    LMQPlayDataViewController::viewWillAppear(animated);
}

// ---- Tabs and pages ---------------------------------------------------------------------

std::uint64_t LMQLiveDetailViewController::numberOfColumnsInColumnView(UIColumnView& columnView)
{
    (void)columnView;
    // Both views have one column per channel.
    return m_selectArray.size();
}

double LMQLiveDetailViewController::tabWidth(std::size_t index) const
{
    const double s = designScale();
    auto channel = channelAt(index);
    // A missing channel measures 0, so its tab gets the minimum width.
    const double t = channel ? ui::TextMeasure::singleLineWidth(channel->title(), ui::Font::systemFont(15 * s)) : 0;
    // With s 1, a title 52 wide gives a 70-wide tab; a title 84 wide gives 94.
    return t > 70 * s ? t + 10 * s : 70 * s;
}

double LMQLiveDetailViewController::tabOrigin(std::size_t index) const
{
    double x = 0;
    // The loop stops at the list's end, so an index past it gives the width of all tabs. With
    // widths 70, 94 and 70, tab 2 starts at 164.
    for (std::size_t i = 0; i < index && i < m_selectArray.size(); ++i)
        x += tabWidth(i);
    return x;
}

double LMQLiveDetailViewController::columnViewWidthForColumnAtIndex(UIColumnView& columnView, std::uint64_t index)
{
    // Tabs vary in width, but each page is exactly the view's width, so paging lands on whole
    // pages and endOfSwipe can divide by that width.
    if (columnView.tag() == kBarTag)
        return tabWidth(static_cast<std::size_t>(index));
    return columnView.bounds().size.width;
}

std::shared_ptr<ui::TableViewCell> LMQLiveDetailViewController::columnView(UIColumnView& columnView, std::uint64_t index)
{
    const auto i = static_cast<std::size_t>(index);
    // Pages come from makePage; only tabs are dequeued here.
    if (columnView.tag() != kBarTag)
        return makePage(i);
    auto tab = std::dynamic_pointer_cast<LMQLiveDetailBarCell>(
        columnView.dequeueReusableCellWithIdentifier(LMQLiveDetailBarCell::kReuseIdentifier));
    if (!tab)
        tab = LMQLiveDetailBarCell::create(std::weak_ptr<LMQLiveDetailBarCellDelegate>(weakSelf(this)));
    // The tag records the column, so selectTab and pageCell can check that a visible cell still
    // belongs to it.
    tab->setTag(static_cast<long>(i));
    auto channel = channelAt(i);
    // Highlighting from m_preSelectItemIndex on every build clears the highlight a reused tab
    // carried over.
    tab->showTitle(channel ? channel->title() : std::string(), i == m_preSelectItemIndex);
    return tab;
}

std::shared_ptr<LMQLiveContextViewCell> LMQLiveDetailViewController::makePage(std::size_t index)
{
    auto page = std::dynamic_pointer_cast<LMQLiveContextViewCell>(
        m_contextColumnView->dequeueReusableCellWithIdentifier(LMQLiveContextViewCell::kReuseIdentifier));
    if (!page)
        page = LMQLiveContextViewCell::create(std::weak_ptr<LMQLiveContextViewCellDelegate>(weakSelf(this)));
    page->setTag(static_cast<long>(index));
    auto channel = channelAt(index);
    // A page without a channel is still tagged but left blank.
    if (!channel)
        return page;
    page->showChannel(*channel);
    // A newly built page shows the day picked on the day bar, or day 0 before the bar exists.
    showDay(page, index, m_dayBar ? m_dayBar->selectedDay() : 0);
    return page;
}

void LMQLiveDetailViewController::showDay(const std::shared_ptr<LMQLiveContextViewCell>& page, std::size_t index,
                                          std::size_t day)
{
    auto channel = channelAt(index);
    if (!page || !channel)
        return;
    auto date = dayAt(day);
    // A current() of 1 marks today. Pages for other days get play index -1, so no programme is
    // marked as on air.
    page->setIsNowDate(date && date->current() == 1);
    if (!page->isNowDate())
        page->setIsPlayIndex(-1);
    auto slot = LMQLiveBillLoader::slot(*channel, day);
    // A loaded slot is shown at once, with no spinner and no request.
    if (LMQLiveBillLoader::isLoaded(*channel, day)) {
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
    // The spinner starts before the request, and billArrived and billFailed stop it.
    page->startLoading();
    loadBill(index, channel, day);
}

void LMQLiveDetailViewController::selectTab(std::size_t index, bool selected)
{
    // Calls before the strip exists, or with an index outside the list, do nothing.
    if (!m_barColumnView || index >= m_selectArray.size())
        return;
    auto tab = std::dynamic_pointer_cast<LMQLiveDetailBarCell>(
        m_barColumnView->viewForPAtIndex(static_cast<std::int64_t>(index)));
    // An off-screen tab is not touched here; it takes its highlight from m_preSelectItemIndex when
    // it is next built.
    if (tab && tab->tag() == static_cast<long>(index))
        tab->titleBtn()->setSelected(selected);
}

void LMQLiveDetailViewController::scrollTabBarTo(std::size_t index, bool always)
{
    const double x = tabOrigin(index);
    const double offset = m_barColumnView->contentOffset().x;
    const double width = m_barColumnView->bounds().size.width;
    // Without `always`, a tab left alone if its left edge and the next 70 points are in view. With
    // offset 100 and width 375, x 150 stays put, but x 420 scrolls.
    if (!always && x >= offset && x + 70 < offset + width)
        return;
    // Not past the end of the strip: the last tabs stay against its right edge.
    const double last = std::max(0.0, m_barColumnView->contentSize().width - width);
    m_barColumnView->setContentOffset(ui::Point { std::min(x, last), 0 }, false);
}

void LMQLiveDetailViewController::backToToday(std::size_t index)
{
    // The day bar shows today again; so does the page it now belongs to,
    // which may have been built with another day while it came into view.
    const bool moved = m_dayBar->select(m_dayBar->today());
    m_dayBar->highlightToday();
    // The page is reshown only when selecting today changed the bar, so a page already on today is
    // not reloaded.
    if (moved)
        showDay(pageCell(index), index, m_dayBar->selectedDay());
}

void LMQLiveDetailViewController::columnViewDidSelectColumnAtIndex(UIColumnView& columnView, std::uint64_t index)
{
    const auto i = static_cast<std::size_t>(index);
    // Taps on a column outside the list are ignored.
    if (!channelAt(i))
        return;
    const double pagesWidth = m_contextColumnView->bounds().size.width;
    // A tab tap moves the highlight and resets the day. A page tap only records the index, and
    // both then scroll the pages to column i.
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
    // A drag that will keep moving waits for scrollViewDidEndDecelerating, so endOfSwipe runs once
    // per swipe and only for the pages.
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
    // fabs keeps a bounce past the left edge on page 0. With width 375 and offset 760, 2.03
    // truncates to page 2; the next line keeps the result inside the list.
    const double page = pagesWidth > 0 ? std::trunc(std::fabs(m_contextColumnView->contentOffset().x) / pagesWidth) : 0;
    const auto i = std::min(static_cast<std::size_t>(page), m_selectArray.size() - 1);
    selectTab(m_preSelectItemIndex, false);
    selectTab(i, true);
    // `false` moves the strip only when the new tab is not already in view.
    scrollTabBarTo(i, false);
    m_preSelectItemIndex = i;
    backToToday(i);
    // The switch is told last, after m_preSelectItemIndex has moved, since it reads
    // channelOnScreen.
    m_tvSwitch->channelChanged();
}

void LMQLiveDetailViewController::selectItemAction(ui::Button& sender)
{
    // Tabs are chosen through the column view's own touch selection.
    (void)sender;
}

// ---- Days and guides ----------------------------------------------------------------------

void LMQLiveDetailViewController::clickLiveDateAction(std::size_t day)
{
    const auto& state = m_bills->state();
    // Day taps are ignored while a guide request runs.
    if (state->value() == LMQReqStateRunning) {
        SK_LOG_INFO("clickLiveDateAction = %s", "正在请求节目单");
        return;
    }
    // Tapping the day already shown only resets the request state to idle.
    if (day == m_dayBar->selectedDay()) {
        state->set(LMQReqStateIdle);
        SK_LOG_DEBUG("clickLiveDateAction: day %zu is shown already", day);
        return;
    }
    if (!dayAt(day)) {
        SK_LOG_ERROR("clickLiveDateAction: no day %zu", day);
        return;
    }
    // The bar moves before showDay, so a later billArrived compares against the new day.
    m_dayBar->select(day);
    auto channel = channelAt(m_preSelectItemIndex);
    if (!channel)
        return;
    const bool loaded = LMQLiveBillLoader::isLoaded(*channel, day);
    // Idle, because no request will run for a loaded guide.
    if (loaded)
        state->set(LMQReqStateIdle);
    showDay(pageCell(m_preSelectItemIndex), m_preSelectItemIndex, day);
    // Without its page on screen the guide is still fetched into the channel.
    if (!pageCell(m_preSelectItemIndex) && !loaded)
        loadBill(m_preSelectItemIndex, channel, day);
}

void LMQLiveDetailViewController::loadBill(std::size_t index, const std::shared_ptr<LMQLiveItemModel>& channel,
                                           std::size_t day)
{
    auto date = dayAt(day);
    // The day's code is sent when that day exists; the day count is 0 without a live model.
    m_bills->load(index, channel, day, date ? std::optional<std::string>(date->code()) : std::nullopt,
        m_liveModel ? m_liveModel->date().count() : 0);
}

void LMQLiveDetailViewController::billArrived(std::size_t index, const std::shared_ptr<LMQLiveItemModel>& channel,
                                              std::size_t day, const std::shared_ptr<LMQLiveListBill>& bill)
{
    SK_ASSERT_MAIN_THREAD();
    // The page of the channel asked for, while it still shows the day asked for.
    auto page = pageCell(index);
    // An answer is dropped if the page is gone, another day is picked, or the index now holds
    // another channel.
    if (!page || m_dayBar->selectedDay() != day || channelAt(index) != channel)
        return;
    // A null bill only stops the spinner, and the page keeps what it showed.
    if (bill) {
        auto date = dayAt(day);
        page->setIsNowDate(date && date->current() == 1);
        page->setLiveListBill(bill);
        page->findPlayIndex();
        page->reloadData();
        page->scrollToPlayingSoon();
    }
    page->stopLoading();
}

void LMQLiveDetailViewController::billFailed(std::size_t index, std::size_t day)
{
    SK_ASSERT_MAIN_THREAD();
    // A failure is shown only while that page is on screen with the same day picked; otherwise it
    // is dropped.
    if (auto page = pageCell(index); page && m_dayBar->selectedDay() == day) {
        page->warringInfo("网络异常");
        page->stopLoading();
    }
}

// ---- Playing ----------------------------------------------------------------------------------

void LMQLiveDetailViewController::openPlayAction(ui::Button& sender, long index)
{
    if (sender.tag() != 1) {
        m_tvSwitch->tvButtonTapped();
        return;
    }
    // A negative index is rejected before the cast, so it cannot wrap to a large position.
    auto channel = index >= 0 ? channelAt(static_cast<std::size_t>(index)) : nullptr;
    if (!channel) {
        SK_LOG_ERROR("file=%sline=%d error=index=%ld selectArray=%lu", __FILE__, __LINE__, index,
            static_cast<unsigned long>(m_selectArray.size()));
        return;
    }
    auto model = LMQShowDetailModel::create();
    model->setSource("live");
    model->setId(channel->id());
    model->setTitle(channel->title());
    // The detail model is stored on this controller before the player, which gets a weak reference
    // to it, is presented.
    setVodDetailModel(model);
    presentPlayer();
}

void LMQLiveDetailViewController::presentPlayer()
{
    auto player = MobilePlayKitViewController::create(weakSelf(this), 1, true);
    presentViewController(player, true);
}
