/*
 * Runs the programme detail screen: on load it asks LMQDetailRequests for the title and hands the
 * answer to LMQDetailLayout. A non-vod title then asks for the episodes of its chosen source; a
 * vod title asks for the prices of its variants. The episode table reads its rows from
 * episodeSource, as a grid or a list depending on display(). Taps on tiles and episodes end in the
 * phone player or a TV switch, and a successful switch opens the key panel. m_selectIndex, the
 * chosen cell and seriesV, the episode request's state, are shared by these paths.
 */
#include "viewcontroller/detail/LMQDetailViewController.h"

#include "additions/UIColorAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "manager/LMQAppState.h"
#include "model/LMQSeriesModel.h"
#include "model/LMQShowDetailModel.h"
#include "model/LMQShowRatesModel.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TableView.h"
#include "view/LMQTitleBar.h"
#include "viewcontroller/detail/LMQCustomAngleView.h"
#include "viewcontroller/detail/LMQDetailJiOneCell.h"
#include "viewcontroller/detail/LMQDetailJiTwoCell.h"
#include "viewcontroller/detail/LMQDetailKeyPanel.h"
#include "viewcontroller/detail/LMQDetailLayout.h"
#include "viewcontroller/detail/LMQDetailRequests.h"
#include "viewcontroller/detail/LMQDetailShare.h"
#include "viewcontroller/player/MobilePlayKitViewController.h"
#include "viewcontroller/shell/LMQReqStateMonitor.h"
#include "viewcontroller/shell/LMQScreenKit.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

constexpr const char* kGridCellIdentifier = "cell2";
constexpr const char* kListCellIdentifier = "cell3";

} // namespace

std::shared_ptr<LMQDetailViewController> LMQDetailViewController::create(std::string source,
    std::shared_ptr<const LMQShowDetailModel> reqDetailModel)
{
    return adopt(new LMQDetailViewController(std::move(source), std::move(reqDetailModel)));
}

// A null requested model is replaced by a fresh one, so m_reqDetailModel->id() can be read below
// without a check.
LMQDetailViewController::LMQDetailViewController(std::string source,
    std::shared_ptr<const LMQShowDetailModel> reqDetailModel)
    : m_reqDetailModel(reqDetailModel ? std::move(reqDetailModel) : LMQShowDetailModel::create())
    , m_source(std::move(source))
{
    setSelectCellRow(0);
    setSelectCellI(0);
    setSeriesV(LMQReqStateIdle);
    setHidesBottomBarWhenPushed(true);
}

void LMQDetailViewController::didCreate()
{
    LMQPlayDataViewController::didCreate();
    const auto weak = weakSelf(this);
    // Every event goes through weakCall on a weak reference, so an answer that arrives after the
    // screen has gone reaches no handler. reqDetailF and priceState rely on m_requests, which is
    // built here.
    m_requests = std::make_unique<LMQDetailRequests>(requester(),
        LMQDetailRequests::Events { .titleArrived = core::weakCall(weak, &LMQDetailViewController::titleArrived),
            .titleMissing = core::weakCall(weak, &LMQDetailViewController::titleMissing),
            .episodesArrived = core::weakCall(weak, &LMQDetailViewController::episodesArrived),
            .episodesMissing = core::weakCall(weak, &LMQDetailViewController::episodesMissing),
            .pricesArrived = core::weakCall(weak, &LMQDetailViewController::pricesArrived),
            .switched = core::weakCall(weak, &LMQDetailViewController::switched),
            .switchFailed = core::weakCall(weak, &LMQDetailViewController::switchFailed) });
}

LMQDetailViewController::~LMQDetailViewController() = default;

LMQReqState LMQDetailViewController::reqDetailF() const
{
    return m_requests->titleState()->value();
}

LMQReqState LMQDetailViewController::priceState() const
{
    return m_requests->priceState();
}

// ---- Building the views ------------------------------------------------------------

void LMQDetailViewController::viewDidLoad()
{
    LMQPlayDataViewController::viewDidLoad();
    setBGColor(backgroundGreyColor());
    buildTitleBar();
    const double s = designScale();
    const auto weak = weakSelf(this);
    // The layout sits below the scaled title bar; its tile and table delegates are this screen,
    // held weakly.
    m_layout = std::make_unique<LMQDetailLayout>(*rootView(), LMQTitleBar::kHeight * s,
        LMQDetailLayout::Delegates { .tiles = weak, .episodeSource = weak, .episodeDelegate = weak },
        LMQDetailLayout::Events { .linkTapped = core::weakCall(weak, &LMQDetailViewController::linkBox),
            .shareTapped = core::weakCall(weak, &LMQDetailViewController::shareTapped),
            .sourceTapped = core::weakCall(weak, &LMQDetailViewController::sourceTapped),
            .sourcePicked = core::weakCall(weak, &LMQDetailViewController::sourcePicked) });
    buildKeyPanel();

    // The overlay must exist before askTitle, which starts it.
    m_progressHUD = addProgressHUD();
    askTitle();
}

void LMQDetailViewController::buildTitleBar()
{
    const double s = designScale();
    const double w = rootView()->bounds().width();
    auto bar = LMQTitleBar::addTo(*this, "详情", 0.5);
    // The bar grows with the design scale, as the screen below it does.
    bar->setFrame({ 0, 0, w, LMQTitleBar::kHeight * s });
    bar->backButton()->setFrame({ 0, s, 42 * s, 42 * s });
    bar->titleLabel()->setFrame({ 50 * s, 7 * s, w - 100 * s, 30 * s });
    bar->titleLabel()->setFont(ui::Font::systemFont(20 * s));
    bar->divider()->setFrame({ 0, 43.5 * s, w, 0.5 * s });
    bar->divider()->setBackgroundColor(dividerGreyColor());

    m_remoteButton = ui::Button::create(ui::ButtonType::Custom, { w - 50 * s, s, 42 * s, 42 * s });
    m_remoteButton->setImage(ui::Image::named("tv_control2/button_tvcontrol_1"));
    // The remote button starts visible only for vod titles; the tabs of other titles show and hide
    // it later.
    m_remoteButton->setHidden(!isVod());
    m_remoteButton->setIdentifier("remote");
    m_remoteButton->onTouchUpInside(core::weakTarget(weakSelf(this), &LMQDetailViewController::remoteTapped));
    rootView()->addSubview(m_remoteButton);
}

void LMQDetailViewController::buildKeyPanel()
{
    const double s = designScale();
    const double w = rootView()->bounds().width();
    m_keyPanel = LMQDetailKeyPanel::create({ 6.5 * s, 44 * s, w - 13 * s, 214 * s },
        { .exited = core::weakTarget(weakSelf(this), [](LMQDetailViewController& self) { self.openKeyPanel(false); }) });
    m_keyPanel->setHidden(true);
    rootView()->addSubview(m_keyPanel);
}

// ---- The title ---------------------------------------------------------------------------

void LMQDetailViewController::askTitle()
{
    // The overlay starts before the request; titleMissing's retry also comes through here and
    // restarts it.
    m_requests->titleState()->startWithOverlay(m_progressHUD);
    m_requests->askTitle(m_source, m_reqDetailModel->id(), linkObject());
}

void LMQDetailViewController::titleArrived(const std::shared_ptr<LMQShowDetailModel>& title)
{
    SK_ASSERT_MAIN_THREAD();
    setVodDetailModel(title);
    // A new title resets the episode state and the chosen tile, so choices made for an earlier or
    // retried title don't index into this title's lists.
    setSeriesV(LMQReqStateIdle);
    m_selectIndex = 0;
    m_layout->show(*title, isVod(), LMQAppState::sharedInstance()->isLinkBox());
    // Non-vod titles need the chosen source's episodes. Vod titles need prices, which are asked
    // here only when a box is linked.
    if (!isVod())
        askEpisodes();
    else
        askPricesIfDue(true);
}

void LMQDetailViewController::titleMissing(LMQReqState state)
{
    SK_ASSERT_MAIN_THREAD();
    const auto weak = weakSelf(this);
    // An unreadable answer offers no retry: button 0 leaves the screen and the other button does
    // nothing.
    if (state == LMQReqStateUnreadable) {
        ui::AlertView::create("", "数据异常", "返回", { "数据" },
            core::weakCall(weak, [](LMQDetailViewController& self, ui::AlertView&, int button) {
                if (button == 0)
                    self.goBack();
            }))->show();
        return;
    }
    // A failure or an empty answer offers 重试, which asks for the title again behind the overlay.
    ui::AlertView::create("", state == LMQReqStateFailed ? "网络异常" : "无数据", "返回", { "重试" },
        core::weakCall(weak, [](LMQDetailViewController& self, ui::AlertView&, int button) {
            if (button == 0)
                self.goBack();
            else
                self.askTitle();
        }))->show();
}

// ---- Episodes ----------------------------------------------------------------------------

void LMQDetailViewController::askEpisodes()
{
    auto title = vodDetailModel();
    if (!title)
        return;
    // A title with no sources has nowhere to keep an episode list: nothing is asked.
    auto rate = chosenSource();
    if (!rate) {
        SK_LOG_INFO("reqGetServies: no source %ld among %zu; nothing asked", selectSourceIndex(), title->rates().count());
        m_layout->episodes()->reloadData();
        return;
    }
    // Episodes already kept on the source are shown without a new request, so switching back to a
    // loaded source costs nothing.
    if (!rate->series().isEmpty()) {
        m_layout->episodes()->reloadData();
        return;
    }
    m_layout->episodeNote()->setHidden(true);
    m_layout->episodesSpinner()->startAnimating();
    // Running blocks sourcePicked until episodesArrived or episodesMissing replaces it.
    setSeriesV(LMQReqStateRunning);
    m_requests->askEpisodes(title, rate, linkObject());
}

void LMQDetailViewController::episodesArrived()
{
    SK_ASSERT_MAIN_THREAD();
    m_layout->episodes()->reloadData();
    setSeriesV(LMQReqStateDone);
    m_layout->episodesSpinner()->stopAnimating();
}

void LMQDetailViewController::episodesMissing(LMQReqState state)
{
    SK_ASSERT_MAIN_THREAD();
    m_layout->episodes()->reloadData();
    setSeriesV(state);
    m_layout->episodesSpinner()->stopAnimating();
    // LMQReqStateFailed shows 网络异常; any other state, such as LMQReqStateUnreadable, shows 数据异常.
    m_layout->episodeNote()->setText(state == LMQReqStateFailed ? "网络异常" : "数据异常");
    m_layout->episodeNote()->setHidden(false);
}

void LMQDetailViewController::sourceTapped()
{
    if (auto title = vodDetailModel())
        m_layout->toggleSourceList(*title, selectSourceIndex());
}

void LMQDetailViewController::sourcePicked(long index)
{
    auto title = vodDetailModel();
    // While an episode list loads, any other pick is ignored.
    if (seriesV() == LMQReqStateRunning) {
        SK_LOG_INFO("source %ld picked while an episode list loads: ignored", index);
        return;
    }
    // Picking the current source, or an index outside the rates, does nothing: with three sources,
    // index 3 returns here.
    if (!title || index == selectSourceIndex() || index < 0 || index >= static_cast<long>(title->rates().count()))
        return;
    setSelectSourceIndex(index);
    if (auto rate = title->rates().at(static_cast<std::size_t>(index)))
        m_layout->showSource(*rate);
    askEpisodes();
}

// ---- Prices ------------------------------------------------------------------------------

void LMQDetailViewController::askPricesIfDue(bool needBox)
{
    // Only vod titles have prices. needBox is true when the title arrives and false on
    // reappearing, where a box may just have been linked; askPrices itself skips repeated asks.
    if (!isVod() || (needBox && !LMQAppState::sharedInstance()->isLinkBox()))
        return;
    m_requests->askPrices(vodDetailModel(), m_reqDetailModel->id());
}

void LMQDetailViewController::pricesArrived()
{
    SK_ASSERT_MAIN_THREAD();
    m_layout->showPrices(display());
}

// ---- Appearing ---------------------------------------------------------------------------

void LMQDetailViewController::viewWillAppear(bool animated)
{
    // Before viewDidLoad has built the layout, there is nothing to refresh.
    if (!m_layout) {
        LMQPlayDataViewController::viewWillAppear(animated);
        return;
    }
    if (isVod()) {
        auto title = vodDetailModel();
        if (LMQAppState::sharedInstance()->isLinkBox()) {
            m_layout->headTip()->setHidden(true);
            m_layout->tip()->setHidden(true);
            const std::string shown = display();
            // The episode table is shown again only in grid or list display, and only when
            // m_selectIndex names a variant rather than the description tab.
            if (title && (shown == LMQDisplayGrid || shown == LMQDisplayList)
                && m_selectIndex < static_cast<long>(title->rates().count())) {
                m_layout->episodes()->setHidden(false);
                m_layout->episodes()->reloadData();
            }
        } else if (title && display() == LMQDisplaySingle) {
            m_layout->headTip()->setHidden(false);
        }
        // Prices wait for the title; a box linked from the box list gets its prices here on
        // return.
        if (reqDetailF() == LMQReqStateDone)
            askPricesIfDue(false);
    } else {
        m_layout->headTip()->setHidden(true);
        m_layout->tip()->setHidden(true);
        // Back from the player: mark the episode it moved to.
        if (vodDetailModel())
            m_layout->episodes()->reloadData();
    }
    LMQPlayDataViewController::viewWillAppear(animated);
}

std::vector<std::shared_ptr<LMQSeriesModel>> LMQDetailViewController::episodeSource() const
{
    auto title = vodDetailModel();
    if (!title)
        return {};
    // Vod titles keep their episodes on the title; other titles keep them per source, and no
    // chosen source means no episodes.
    if (isVod())
        return title->series().records();
    auto rate = chosenSource();
    return rate ? rate->series().records() : std::vector<std::shared_ptr<LMQSeriesModel>> {};
}

// ---- Taps on tiles and tabs -------------------------------------------------------------

void LMQDetailViewController::clickCustomAngleViewAction(LMQCustomAngleView& view)
{
    auto title = vodDetailModel();
    if (!title)
        return;
    const long tag = view.tag();
    const bool linked = LMQAppState::sharedInstance()->isLinkBox();
    const long rateCount = static_cast<long>(title->rates().count());
    const long modes = static_cast<long>(title->playMode().count());

    if (isVod()) {
        if (display() == LMQDisplaySingle) {
            // In single display the tile is the variant to play: with prices known it switches the
            // TV, and otherwise askPriceFirst says why it cannot.
            m_selectIndex = tag;
            if (priceState() == LMQReqStateDone)
                playOnTV();
            else
                askPriceFirst(true);
            return;
        }
        // Tags below rateCount are variant tabs that show their episodes; a tag at or past
        // rateCount is the description tab. With two rates, tag 2 shows the description.
        m_layout->colourTabs(tag);
        m_layout->showDescription(tag >= rateCount);
        m_layout->showEpisodesOrTip(tag < rateCount, linked);
        m_selectIndex = tag;
        return;
    }

    // Non-vod single display uses tiles tagged from 100 up: 100 plays on the phone from the first
    // episode, and any higher tag plays on the TV.
    if (display() == LMQDisplaySingle && tag >= 100) {
        m_remoteButton->setHidden(tag == 100);
        if (tag == 100)
            playOnPhone(0);
        else
            playOnTV();
        return;
    }
    if (tag != m_selectIndex)
        m_layout->colourTabs(tag);
    // Tab 0 is the phone's episode list, and tab 1 the TV's when there are two play modes;
    // anything else shows the description. With one play mode, tag 1 falls through to the
    // description.
    if (tag == 0 && modes > 0) {
        m_layout->episodes()->setHidden(false);
        m_layout->episodes()->reloadData();
        m_layout->showDescription(false);
        m_layout->tip()->setHidden(true);
        m_remoteButton->setHidden(true);
    } else if (tag == 1 && modes >= 2) {
        m_remoteButton->setHidden(false);
        m_layout->showDescription(false);
        m_layout->showEpisodesOrTip(true, linked);
    } else {
        m_layout->showDescription(true);
        m_layout->showEpisodesOrTip(false, linked);
        m_remoteButton->setHidden(true);
    }
    // Below two play modes the remote stays hidden, whatever the tab.
    if (modes < 2)
        m_remoteButton->setHidden(true);
    m_selectIndex = tag;
}

void LMQDetailViewController::askPriceFirst(bool offerBoxList)
{
    if (offerBoxList && !LMQAppState::sharedInstance()->isLinkBox()) {
        LMQScreenKit::offerBoxList(*this, { .message = "请连接机顶盒", .linkTitle = "前往" }, {});
        return;
    }
    // With offerBoxList, only a running request counts as asking. Without it, any state ordered
    // before LMQReqStateDone counts, so an idle price state also shows 正在询价.
    const bool asking = offerBoxList ? priceState() == LMQReqStateRunning : priceState() < LMQReqStateDone;
    LMQScreenKit::showMessage(asking ? "正在询价" : "询价失败");
}

// ---- The episode table ---------------------------------------------------------------------

long LMQDetailViewController::numberOfRows(ui::TableView& tableView, long section)
{
    (void)tableView;
    (void)section;
    auto title = vodDetailModel();
    if (!title || title->rates().isEmpty())
        return 0;
    if (!isVod() && !chosenSource())
        return 0;
    const long n = static_cast<long>(episodeSource().size());
    const std::string shown = display();
    // Grid rows come from gridRows over the episode count; single display has no rows.
    if (shown == LMQDisplayGrid)
        return gridRows(n);
    if (shown == LMQDisplayList)
        return n;
    return 0;
}

std::optional<double> LMQDetailViewController::heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    (void)tableView;
    (void)indexPath;
    // Grid and list rows take the same fixed height.
    return LMQDetailJiOneCell::kRowHeight;
}

std::shared_ptr<ui::TableViewCell> LMQDetailViewController::cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    const long row = indexPath.row;
    auto title = vodDetailModel();
    const long rateCount = title ? static_cast<long>(title->rates().count()) : 0;
    // Cells are filled only when there is something to index: a vod selection that names a
    // variant, or a chosen source for other titles.
    const bool fill = title && rateCount > 0 && (isVod() ? m_selectIndex < rateCount : chosenSource() != nullptr);
    const auto episodes = episodeSource();

    if (display() == LMQDisplayList) {
        auto cell = std::dynamic_pointer_cast<LMQDetailJiTwoCell>(tableView.dequeueReusableCell(kListCellIdentifier));
        if (!cell) {
            cell = LMQDetailJiTwoCell::create(kListCellIdentifier, weakSelf(this));
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        }
        // The row is carried on the cell's tag, so the tap handlers know which row was tapped.
        cell->setTag(row);
        if (fill && row >= 0 && row < static_cast<long>(episodes.size()))
            cell->rowButton()->setTitle(episodes[static_cast<std::size_t>(row)]->name());
        // A reused cell takes its mark from selectCellRow, not from the row it showed before.
        cell->rowButton()->setSelected(selectCellRow() == row);
        return cell;
    }

    auto cell = std::dynamic_pointer_cast<LMQDetailJiOneCell>(tableView.dequeueReusableCell(kGridCellIdentifier));
    if (!cell) {
        cell = LMQDetailJiOneCell::create(kGridCellIdentifier, weakSelf(this));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    cell->setTag(row);
    if (fill)
        cell->setEpisodeArray(gridRow(episodes, row));
    if (fill || !isVod()) {
        cell->clearAllSelect();
        // Only the remembered row marks its remembered item; a negative item index marks nothing.
        if (selectCellRow() == row && selectCellI() >= 0)
            cell->selectItem(selectCellI(), true);
    }
    return cell;
}

// ---- Taps on episodes ------------------------------------------------------------------------

void LMQDetailViewController::clickItemAction(LMQDetailJiOneCell& cell, const std::shared_ptr<LMQSeriesModel>& episode, long index)
{
    (void)episode;
    // The previously marked row's cell, when the table returns one, is cleared before the new
    // mark, so only one item stays marked.
    if (selectCellRow() >= 0) {
        if (auto marked = std::dynamic_pointer_cast<LMQDetailJiOneCell>(m_layout->episodes()->cellForRow({ 0, selectCellRow() })))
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
        if (auto marked = std::dynamic_pointer_cast<LMQDetailJiTwoCell>(m_layout->episodes()->cellForRow({ 0, selectCellRow() })))
            marked->rowButton()->setSelected(false);
    }
    cell.rowButton()->setSelected(true);
    setSelectCellRow(cell.tag());
    playChosenEpisode();
}

void LMQDetailViewController::playChosenEpisode()
{
    auto title = vodDetailModel();
    if (!title)
        return;
    // Vod episodes play only on the TV and need prices first; live titles do nothing here. Other
    // titles follow the chosen tab: 0 plays on the phone and 1 on the TV.
    if (title->source() == "vod") {
        if (priceState() == LMQReqStateDone)
            playOnTV();
        else
            askPriceFirst(false);
        return;
    }
    if (title->source() == "live")
        return;
    if (m_selectIndex == 0)
        playOnPhone(chosenEpisode());
    else if (m_selectIndex == 1)
        playOnTV();
}

// ---- Playing ---------------------------------------------------------------------------------

void LMQDetailViewController::playOnPhone(long episode)
{
    // The player reads the title and the choices from this screen and writes
    // the episode it moves to back into them.
    auto player = MobilePlayKitViewController::create(weakSelf(this), episode, false);
    presentViewController(player, true);
}

void LMQDetailViewController::playOnTV()
{
    auto title = vodDetailModel();
    char status[512];
    // snprintf cuts the status to 511 bytes plus the terminator.
    std::snprintf(status, sizeof status, "正在%s上播放%s", LMQAppState::sharedInstance()->getLinkBoxName().c_str(),
                  title ? title->title().c_str() : "");
    m_keyPanel->setStatus(status);
    reqRSwitching();
}

void LMQDetailViewController::reqRSwitching()
{
    // The rate index is the chosen variant for vod titles and the chosen source otherwise,
    // matching how switchTV reads it.
    m_requests->switchTV(vodDetailModel(), m_source, m_reqDetailModel->id(), isVod() ? m_selectIndex : selectSourceIndex(),
                         chosenEpisode());
}

void LMQDetailViewController::switched()
{
    SK_ASSERT_MAIN_THREAD();
    rootView()->bringSubviewToFront(m_keyPanel.get());
    // Only a closed panel is opened and set to playing, so a repeated switch does not animate it
    // again.
    if (!m_keyPanelOpen) {
        openKeyPanel(true);
        m_keyPanel->showPlaying();
    }
}

void LMQDetailViewController::switchFailed(const std::string& message)
{
    SK_ASSERT_MAIN_THREAD();
    // A failed switch offers the box list with the server's message or 切屏失败, and a link labelled
    // 绑定.
    LMQScreenKit::offerBoxList(*this, { .message = message, .linkTitle = "绑定" }, {});
}

// ---- The key panel -----------------------------------------------------------------------------

void LMQDetailViewController::openKeyPanel(bool open)
{
    // The flag changes at once, before the animation runs, so remoteTapped toggles from the new
    // state.
    m_keyPanelOpen = open;
    ui::Animation::animate(ui::Animation::kDefaultDuration, [this, open] {
        m_remoteButton->setImage(ui::Image::named(open ? "tv_control2/button_tvcontro2_1" : "tv_control2/button_tvcontrol_1"));
        m_keyPanel->setHidden(!open);
    });
}

void LMQDetailViewController::remoteTapped()
{
    // The panel is brought to the front before it toggles, so it shows above the layout's views.
    rootView()->bringSubviewToFront(m_keyPanel.get());
    openKeyPanel(!m_keyPanelOpen);
}

// ---- Sharing ---------------------------------------------------------------------------------

void LMQDetailViewController::shareTapped()
{
    auto title = vodDetailModel();
    // Before the title arrives, the share falls back to the requested id and the screen's source,
    // with an empty name and image.
    LMQDetailShare::offer(*rootView(),
        { title ? title->id() : m_reqDetailModel->id(), title ? title->source() : m_source,
          title ? title->title() : std::string(), title ? title->image() : std::string() },
        weakSelf(this));
}

// ---- Leaving and the box list --------------------------------------------------------------------

void LMQDetailViewController::BackAction(ui::Button& sender)
{
    (void)sender;
    goBack();
}

void LMQDetailViewController::linkBox()
{
    // The box list closes itself once a box is linked; coming back asks the
    // price and shows the episodes (viewWillAppear).
    LMQScreenKit::presentBoxList(*this);
}
