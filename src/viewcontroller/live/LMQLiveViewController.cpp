/*
 * Runs the Live tab. viewDidLoad builds the group bar, the hidden filter menu, the table and the
 * pull header, registers for notifications, and starts the first fetch. reLivelistData captures
 * the current link. handleReply drops replies for an earlier link; otherwise it splits the
 * channels into all plus three groups, reapplies any mode filter, lays out the group bar by the
 * reply's hasCondition flag, caches the body, rebuilds the filter icons and reloads. The table
 * shows listOnScreen two channels per row, and a tap pushes a detail page. m_downState, m_preTime
 * and m_needUpdateFlag are shared between replies and viewDidAppear to decide when to refetch.
 */
#include "viewcontroller/live/LMQLiveViewController.h"

#include "additions/DictionaryToString.h"
#include "additions/UIColorAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "manager/ErrorLogText.h"
#include "manager/LMQAppState.h"
#include "manager/LMQDBManager.h"
#include "model/LMQLink.h"
#include "model/LMQLiveItemModel.h"
#include "model/LMQLiveModel.h"
#include "platform/core/Clock.h"
#include "platform/core/Error.h"
#include "platform/core/JsonNumbers.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "view/LMQTabHeaderView.h"
#include "view/RefreshStrips.h"
#include "view/TouchView.h"
#include "viewcontroller/live/LMQLiveDetailViewController.h"
#include "viewcontroller/live/LMQLiveViewCell.h"
#include "viewcontroller/shell/LMQReqStateMonitor.h"
#include "viewcontroller/shell/LMQRequester.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Whether a channel of `mode` shows under the mode filter: its own mode, a
// channel of both, or every channel for "all". Without a filter, only the
// channels of both modes count.
bool passesFilter(std::int64_t mode, const std::optional<LMQLiveMode>& filter)
{
    if (!filter)
        return mode == LMQLiveModeAll;
    return mode == *filter || mode == LMQLiveModeAll || *filter == LMQLiveModeAll;
}

// Every mode other than TV and Phone, All included, maps to "mode.all".
const char* modeIdentifier(LMQLiveMode mode)
{
    switch (mode) {
    case LMQLiveModeTV:
        return "mode.tv";
    case LMQLiveModePhone:
        return "mode.phone";
    default:
        return "mode.all";
    }
}

} // namespace

std::shared_ptr<LMQLiveViewController> LMQLiveViewController::create()
{
    return adopt(new LMQLiveViewController());
}

// The monitor exists from construction on, so the destructor and every request path can use it
// without a null check.
LMQLiveViewController::LMQLiveViewController()
    : m_downState(LMQReqStateMonitor::create())
{
}

LMQLiveViewController::~LMQLiveViewController()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
    m_downState->close();
}

void LMQLiveViewController::viewDidLoad()
{
    LMQTabViewController::viewDidLoad();
    setBGColor(backgroundGreyColor());
    addTabHeader();

    auto root = rootView();
    const double W = root->bounds().size.width;
    const double s = designScale(W);
    const double contentHeight = root->bounds().size.height;
    buildGroupBar(W);

    const auto weak = weakSelf(this);
    // The menu layer covers the screen from 93s down in translucent black; a tap anywhere on it
    // closes the menu. initOtherSelect hides it at first.
    m_ondemandView = ui::View::create(ui::Rect { 0, 93 * s, W, contentHeight - 93 * s });
    m_ondemandView->setIdentifier("filterMenu");
    m_ondemandView->setBackgroundColor(ui::Color(0, 0, 0, 0.4));
    auto tap = ui::TapGestureRecognizer::create(core::weakTarget(weak, &LMQLiveViewController::demandViewA));
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    m_ondemandView->addGestureRecognizer(tap);
    root->addSubview(m_ondemandView);

    // The table starts below both the tab header and the group bar.
    const double top = LMQTabHeaderView::kHeight + kGroupBarHeight;
    m_tableView = ui::TableView::create(ui::Rect { 0, top, W, contentHeight - top }, ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setRowHeight(kRowHeight);
    m_tableView->setBackgroundColor(ui::Color::white());
    m_tableView->setIdentifier("channels");
    m_tableView->setDataSource(std::weak_ptr<ui::TableViewDataSource>(weak));
    m_tableView->setDelegate(std::weak_ptr<ui::TableViewDelegate>(weak));
    root->addSubview(m_tableView);

    // This has to follow the creation of m_ondemandView, because it adds the mode icons into that
    // view and hides it.
    initOtherSelect();
    m_refreshHeader = attachRefreshHeader(m_tableView, core::weakTarget(weak, &LMQLiveViewController::headerRereshing));
    m_refreshHeader->setIdentifier("refresh");
    auto& center = core::NotificationCenter::defaultCenter();
    center.addObserver(this, core::kAppDidEnterBackground,
        core::weakTarget(weak, &LMQLiveViewController::launchNotification));
    center.addObserver(this, LMQAppState::kNeedUpdateDataNotification,
        core::weakTarget(weak, &LMQLiveViewController::needDataUpdate));

    // The first fetch shows the spinner; m_refreshing lets finishLoad end it.
    m_refreshHeader->beginRefreshing();
    m_refreshing = true;
    reLivelistData();
}

void LMQLiveViewController::buildGroupBar(double W)
{
    const double s = designScale(W);
    const auto weak = weakSelf(this);
    m_headV = ui::View::create(ui::Rect { 0, LMQTabHeaderView::kHeight, W, kGroupBarHeight });
    m_headV->setBackgroundColor(ui::Color::white());
    rootView()->addSubview(m_headV);

    struct Group {
        const char* title;
        double fontSize;
    };
    // The tag of each group button is also the group index that groupArray switches on; the first
    // two titles keep a fixed 15 pt font while the longer ones are scaled by s.
    const Group groups[] = { { "全部", 15 }, { "央视", 15 }, { "卫视", 15 * s }, { "本地频道", 15 * s } };
    for (long tag = 0; tag < 4; ++tag) {
        auto button = ui::Button::create(ui::ButtonType::Custom);
        button->setTag(tag);
        button->setIdentifier("group." + std::to_string(tag));
        button->setTitle(groups[tag].title);
        button->titleLabel()->setFont(ui::Font::boldSystemFont(groups[tag].fontSize));
        button->setTitleColor(bodyTextColor());
        button->setTitleColor(selectedBlueColor(), ui::ControlState::Selected);
        button->setTitleColor(selectedBlueColor(), ui::ControlState::Selected | ui::ControlState::Highlighted);
        button->setBackgroundColor(ui::Color::clear());
        button->onTouchUpInside(core::weakCall(weak, [](LMQLiveViewController& self, ui::Control& control) {
            self.clickMenuItemAction(static_cast<ui::Button&>(control));
        }));
        m_headV->addSubview(button);
        m_groupButtons.push_back(button);
    }
    // This matches the initial m_selectTVIndex of 0 (all).
    m_groupButtons[0]->setSelected(true);

    m_separateImgV = ui::ImageView::create(ui::Rect { 239 * s, 15 * s, 1 * s, 20 * s });
    m_separateImgV->setImage(ui::Image::named("live/image_ondemand_line3"));
    m_separateImgV->setIdentifier("filterLine");
    m_headV->addSubview(m_separateImgV);

    // The tag of this button records the menu state: 0 closed, 1 open.
    m_ondemandBtnBG = ui::Button::create(ui::ButtonType::Custom,
        ui::Rect { 240 * s, (kGroupBarHeight - 30 * s) / 2, 70 * s, 30 * s });
    m_ondemandBtnBG->setTag(0);
    m_ondemandBtnBG->setIdentifier("filter");
    m_ondemandBtnBG->setBackgroundColor(ui::Color::clear());
    m_ondemandBtnBG->setImage(ui::Image::named("live/button_ondemand_upchoose1"));
    m_ondemandBtnBG->setImage(ui::Image::named("live/button_ondemand_upchoose2"), ui::ControlState::Selected);
    m_ondemandBtnBG->onTouchUpInside(core::weakCall(weak, [](LMQLiveViewController& self, ui::Control& control) {
        self.clickOtherMenuItemAction(static_cast<ui::Button&>(control));
    }));
    m_headV->addSubview(m_ondemandBtnBG);

    auto line = ui::ImageView::create(ui::Rect { 0, 49, W, 0.5 });
    line->setImage(ui::Image::named("home/image_line"));
    m_headV->addSubview(line);
    layoutGroupButtons(true);
}

void LMQLiveViewController::layoutGroupButtons(bool withFilter)
{
    // With the filter, fixed design frames leave room for the filter button at 240s. Without it,
    // the four buttons share the width equally, e.g. W = 320 puts them at x 0, 80, 160 and 240,
    // each 80 wide.
    const double W = m_headV->bounds().size.width;
    const double s = designScale(W);
    const double y = (kGroupBarHeight - 30 * s) / 2;
    m_separateImgV->setHidden(!withFilter);
    m_ondemandBtnBG->setHidden(!withFilter);
    if (withFilter) {
        // There are four frames, matching the four buttons that buildGroupBar creates.
        const ui::Rect frames[] = { { 0, y, 50 * s, 30 * s }, { 58 * s, y, 50 * s, 30 * s },
            { 108 * s, y, 50 * s, 30 * s }, { 158 * s, y, 80 * s, 30 * s } };
        for (std::size_t i = 0; i < m_groupButtons.size(); ++i)
            m_groupButtons[i]->setFrame(frames[i]);
        return;
    }
    for (std::size_t i = 0; i < m_groupButtons.size(); ++i)
        m_groupButtons[i]->setFrame(ui::Rect { static_cast<double>(i) * W / 4, y, W / 4, 30 * s });
}

std::shared_ptr<ui::Button> LMQLiveViewController::groupButton(long tag) const
{
    // An out-of-range tag yields null, and callers then skip the selection change.
    if (tag < 0 || static_cast<std::size_t>(tag) >= m_groupButtons.size())
        return nullptr;
    return m_groupButtons[static_cast<std::size_t>(tag)];
}

void LMQLiveViewController::viewDidAppear(bool animated)
{
    LMQTabViewController::viewDidAppear(animated);
    resetHeadV(LMQAppState::sharedInstance()->isLinkBox());
    // A pending link or city change forces a refetch with the spinner, whatever the request state
    // or the time.
    if (m_needUpdateFlag == NeedUpdate::WithSpinner) {
        m_downState->set(LMQReqStateIdle);
        m_refreshing = true;
        m_refreshHeader->beginRefreshing();
        reLivelistData();
        return;
    }
    // Otherwise a silent refetch needs the last request ended and either more than kRefetchAfter
    // seconds since the last reply or a pending Silent flag. E.g. a reply at 100.0 and an
    // appearance at 104.0 does not refetch unless Silent is set; m_preTime of 0 makes the first
    // check always late enough.
    const bool ended = reqStateEnded(m_downState->value());
    const double since = core::Clock::sharedInstance()->wallTime() - m_preTime;
    if (ended && (since > kRefetchAfter || m_needUpdateFlag == NeedUpdate::Silent)) {
        m_downState->set(LMQReqStateIdle);
        reLivelistData();
    }
}

// ---- Requests -------------------------------------------------------------------

void LMQLiveViewController::reLivelistData()
{
    // The link is captured so the reply can be compared with the link that is current when it
    // arrives.
    auto link = currentLinkCopy();
    m_downState->set(LMQReqStateRunning);
    requester().send<LMQLiveModel>(LMQTypeGetLiveList, Json { { "type", 0 }, { "mode", 0 } },
        [this, link](std::shared_ptr<LMQLiveModel> model, const Json& body) { handleReply(link, std::move(model), body); },
        [this, link](const core::Error& error) {
            // A readable failure reply is logged and ends the spinner, but m_preTime is not
            // updated, so the refetch window is not restarted.
            if (!isEmptyOrUnreadable(replyFailureOf(error))) {
                SK_LOG_WARN("live/list failed: %s", errorLogText(error).c_str());
                m_downState->set(reqStateAfter(error));
                finishLoad();
                return;
            }
            // Replies for an earlier link are dropped here as well, before they could count as
            // handled.
            if (droppedForEarlierLink(link))
                return;
            // A reply without a channel list, or one that is no channel list,
            // counts as handled: the list shown stays.
            SK_LOG_ERROR("reqVodlistData = %s", errorLogText(error).c_str());
            replyHandled(reqStateAfter(error));
        });
}

bool LMQLiveViewController::droppedForEarlierLink(const std::shared_ptr<LMQLink>& link)
{
    if (isCurrentLink(link))
        return false;
    // The channels of an earlier link: the list stays empty and the
    // refetch for the new link stays due.
    SK_LOG_INFO("live/list reply for an earlier link not shown");
    m_downState->set(LMQReqStateFailed);
    finishLoad();
    return true;
}

void LMQLiveViewController::handleReply(const std::shared_ptr<LMQLink>& link, std::shared_ptr<LMQLiveModel> model,
                                        const Json& body)
{
    SK_ASSERT_MAIN_THREAD();
    if (droppedForEarlierLink(link))
        return;
    // The model is kept for the detail pages that clickLiveItemAction opens.
    m_liveModel = std::move(model);
    Channels all, yang, weishi, local;
    // Channels that do not map are left out; the rest show.
    for (const auto& channel : m_liveModel->list()) {
        // Every channel goes into all; a channel of any other type shows only under all.
        all.push_back(channel);
        if (channel->type() == LMQLiveTypeYangTV)
            yang.push_back(channel);
        else if (channel->type() == LMQLiveTypeWeishiTV)
            weishi.push_back(channel);
        else if (channel->type() == LMQLiveTypeLocalTV)
            local.push_back(channel);
    }
    m_allTVArray = std::move(all);
    m_yangTVArray = std::move(yang);
    m_weishiTVArray = std::move(weishi);
    m_localTVArray = std::move(local);
    // An active filter survives a refresh because m_conditionArray is rebuilt from the new group
    // list; without a filter, listOnScreen ignores that array.
    if (m_modeFilter)
        m_conditionArray = filtered(groupArray(m_selectTVIndex));

    // The flag's integer value decides: 1, "1" and 1.0 all offer the filter.
    const auto hasCondition = body.find("hasCondition");
    // A missing flag also lays out the bar without the filter button.
    layoutGroupButtons(hasCondition != body.end() && core::numbers::int64Loose(*hasCondition) == 1);
    // The raw reply body is cached under the link with the key "0".
    LMQDBManager::updateData(LMQTypeGetLiveList, linkObject(), "0", toString(body));
    // The icons are rebuilt because the set of local channels, which decides the phone icon, may
    // have changed.
    initOtherSelect();
    m_tableView->reloadData();
    // A pending update flag is cleared only by a reply that was shown.
    m_needUpdateFlag = NeedUpdate::None;
    replyHandled(LMQReqStateDone);
}

void LMQLiveViewController::replyHandled(LMQReqState ended)
{
    m_downState->set(ended);
    // This starts the kRefetchAfter window that viewDidAppear checks.
    m_preTime = core::Clock::sharedInstance()->wallTime();
    finishLoad();
}

void LMQLiveViewController::finishLoad()
{
    // The screen's going ends it.
    if (m_refreshing)
        endStripLater(weakSelf(this), m_tableView, { .after = kSpinnerDelay, .reload = false }).detach();
    // Clearing the flag at once keeps a later finishLoad from scheduling the strip's end a second
    // time.
    m_refreshing = false;
}

void LMQLiveViewController::headerRereshing()
{
    // A pull while a request is running only ends the spinner; no second request goes out.
    if (m_downState->value() == LMQReqStateRunning) {
        m_refreshing = false;
        m_refreshHeader->endRefreshing();
        return;
    }
    m_downState->set(LMQReqStateIdle);
    m_refreshing = true;
    reLivelistData();
}

void LMQLiveViewController::launchNotification()
{
    // Only marks the next appearance; the refetch there still needs the last request ended.
    m_needUpdateFlag = NeedUpdate::Silent;
}

void LMQLiveViewController::needDataUpdate()
{
    // The lists are emptied and the table reloaded at once, so the old link's channels vanish
    // before the refetch at the next appearance.
    m_needUpdateFlag = NeedUpdate::WithSpinner;
    m_allTVArray.clear();
    m_yangTVArray.clear();
    m_weishiTVArray.clear();
    m_localTVArray.clear();
    m_conditionArray.clear();
    m_tableView->reloadData();
}

// ---- Groups and the mode filter ---------------------------------------------------

const LMQLiveViewController::Channels& LMQLiveViewController::groupArray(long group) const
{
    // Any unknown value, 0 included, falls back to all channels.
    switch (group) {
    case LMQLiveTypeYangTV:
        return m_yangTVArray;
    case LMQLiveTypeWeishiTV:
        return m_weishiTVArray;
    case LMQLiveTypeLocalTV:
        return m_localTVArray;
    default:
        return m_allTVArray;
    }
}

LMQLiveViewController::Channels LMQLiveViewController::filtered(const Channels& channels) const
{
    Channels kept;
    // Channels keep their order in the group.
    for (const auto& channel : channels) {
        if (passesFilter(channel->mode(), m_modeFilter))
            kept.push_back(channel);
    }
    return kept;
}

const LMQLiveViewController::Channels& LMQLiveViewController::listOnScreen() const
{
    return m_modeFilter ? m_conditionArray : groupArray(m_selectTVIndex);
}

std::shared_ptr<ui::Button> LMQLiveViewController::makeModeIcon(const ui::Rect& frame, const char* image,
                                                                LMQLiveMode mode)
{
    // The mode is stored as the tag so OtherBtnAction can read it back.
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    button->setImage(ui::Image::named(image));
    button->setTag(mode);
    button->setIdentifier(modeIdentifier(mode));
    button->setBackgroundColor(ui::Color::clear());
    button->onTouchUpInside(core::weakCall(weakSelf(this), [](LMQLiveViewController& self, ui::Control& control) {
        self.OtherBtnAction(static_cast<ui::Button&>(control));
    }));
    m_ondemandView->addSubview(button);
    return button;
}

void LMQLiveViewController::initOtherSelect()
{
    // Old icons are removed first, so repeated calls, e.g. after each reply, do not stack buttons.
    for (auto* icon : { &m_allOtherBtn, &m_tvOtherBtn, &m_phoneOtherBtn }) {
        if (*icon)
            (*icon)->removeFromSuperview();
        icon->reset();
    }
    const double s = designScale(rootView()->bounds().size.width);
    // The phone icon is offered only when some local channel passes the current filter; with no
    // filter, that means a local channel of mode All. The layout of the other icons differs
    // between the two cases.
    const bool localPassing = std::any_of(m_localTVArray.begin(), m_localTVArray.end(),
        [this](const auto& channel) { return passesFilter(channel->mode(), m_modeFilter); });
    if (localPassing) {
        m_allOtherBtn = makeModeIcon(ui::Rect { 180 * s, 2, 41, 42 }, "live/icon_all", LMQLiveModeAll);
        m_tvOtherBtn = makeModeIcon(ui::Rect { 220 * s, 52, 41, 42 }, "live/icon_TV", LMQLiveModeTV);
        m_phoneOtherBtn = makeModeIcon(ui::Rect { 270 * s, 89, 41, 42 }, "live/icon_tellphone", LMQLiveModePhone);
    } else {
        m_allOtherBtn = makeModeIcon(ui::Rect { 210 * s, 10, 41, 42 }, "live/icon_all", LMQLiveModeAll);
        m_tvOtherBtn = makeModeIcon(ui::Rect { 250 * s, 80, 41, 42 }, "live/icon_TV", LMQLiveModeTV);
    }
    m_ondemandView->setHidden(true);
}

void LMQLiveViewController::clickOtherMenuItemAction(ui::Button& sender)
{
    auto root = rootView();
    auto layer = m_ondemandView;
    auto button = std::static_pointer_cast<ui::Button>(sender.sharedView());
    ui::Animation::animate(ui::Animation::kDefaultDuration, [&] {
        // The tag toggles the menu: 0 opens it, brought in front of the table, and 1 closes it.
        if (button->tag() != 0) {
            button->setSelected(false);
            button->setTag(0);
            layer->setHidden(true);
        } else {
            button->setSelected(true);
            button->setTag(1);
            root->bringSubviewToFront(layer.get());
            layer->setHidden(false);
        }
    });
}

void LMQLiveViewController::closeFilterMenu()
{
    // Resetting the tag to 0 makes the next tap on the filter button open the menu again.
    m_ondemandBtnBG->setSelected(false);
    m_ondemandBtnBG->setTag(0);
    m_ondemandBtnBG->setIdentifier("filter");
    m_ondemandView->setHidden(true);
}

void LMQLiveViewController::demandViewA()
{
    closeFilterMenu();
}

void LMQLiveViewController::OtherBtnAction(ui::Button& sender)
{
    // The chosen mode filters the selected group.
    m_modeFilter = static_cast<LMQLiveMode>(sender.tag());
    closeFilterMenu();
    m_conditionArray = filtered(groupArray(m_selectTVIndex));
    m_tableView->reloadData();
}

void LMQLiveViewController::clickMenuItemAction(ui::Button& sender)
{
    const long tag = sender.tag();
    // The group on screen tapped again: the list and the filter stay, so
    // what shows and what a tap opens stay the same.
    if (tag == m_selectTVIndex)
        return;
    // Switching groups drops the filter; m_conditionArray is not rebuilt because listOnScreen
    // ignores it without a filter.
    m_modeFilter.reset();
    if (auto old = groupButton(m_selectTVIndex))
        old->setSelected(false);
    if (auto chosen = groupButton(tag))
        chosen->setSelected(true);
    closeFilterMenu();
    m_selectTVIndex = tag;
    m_tableView->reloadData();
}

// ---- Table ------------------------------------------------------------------------

long LMQLiveViewController::numberOfRows(ui::TableView& tableView, long section)
{
    (void)tableView;
    (void)section;
    // The count rounds up, e.g. 5 channels give 3 rows, with the last right half empty.
    return static_cast<long>((listOnScreen().size() + 1) / 2);
}

std::shared_ptr<ui::TableViewCell> LMQLiveViewController::cellForRow(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<LMQLiveViewCell>(tableView.dequeueReusableCell(LMQLiveViewCell::kReuseIdentifier));
    if (!cell)
        cell = LMQLiveViewCell::create(tableView.bounds().size.width, std::weak_ptr<LMQLiveViewCellDelegate>(weakSelf(this)));
    // The row becomes the cell's tag, which the cell reports back on a tap.
    cell->setTag(indexPath.row);
    const auto& list = listOnScreen();
    for (long side = 0; side < 2; ++side) {
        // Row 2, side 1 reads index 5; an index past the end passes null, which empties that half
        // of a reused cell.
        const long i = indexPath.row * 2 + side;
        cell->setChannel(side, i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : nullptr);
    }
    return cell;
}

void LMQLiveViewController::clickLiveItemAction(long row, long index)
{
    const auto& list = listOnScreen();
    const long i = 2 * row + index;
    // The detail page gets the whole list on screen and the index, e.g. row 2 and index 1 open
    // channel 5.
    if (row < 0 || index < 0 || index > 1 || static_cast<std::size_t>(i) >= list.size() || !m_liveModel) {
        SK_LOG_ERROR("clickLiveItemAction error para!=%s,=%d", __FILE__, __LINE__);
        return;
    }
    auto page = LMQLiveDetailViewController::create(m_liveModel, list, i);
    page->setHidesBottomBarWhenPushed(true);
    // The page is pushed only when the tab sits in a navigation controller; otherwise only a
    // warning is logged.
    if (auto navigation = navigationController())
        navigation->pushViewController(page, true);
    else
        SK_LOG_WARN("clickLiveItemAction: the Live tab is not inside a navigation container");
}
