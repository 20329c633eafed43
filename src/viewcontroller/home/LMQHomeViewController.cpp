/*
 * Runs the Home tab: it shows the cached index of the current link at once, then fetches
 * index/list and replaces the banners and categories that the carousel and table read.
 * reloadTableViewDataSource sends the request with the link current at send time; handleReply
 * caches every reply on a serial queue but shows it only while that link is still current;
 * scheduleDoneLoading then clears m_reloading and restarts the carousel timer. m_needsUpdate, set
 * by the update notification, makes the next appearance fetch again. Taps on tiles and banners
 * build a request model and push a detail or web screen.
 */
#include "viewcontroller/home/LMQHomeViewController.h"

#include "additions/UIColorAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "manager/LMQAppState.h"
#include "manager/ErrorLogText.h"
#include "manager/LMQDBManager.h"
#include "model/LMQHomeADModel.h"
#include "model/LMQHomeCateModel.h"
#include "model/LMQHomeItemCateModel.h"
#include "model/LMQHomeModel.h"
#include "model/LMQLink.h"
#include "model/LMQShowDetailModel.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "view/CustomTableView.h"
#include "view/LMQAutoScrollView.h"
#include "view/LMQTabHeaderView.h"
#include "view/RefreshStrips.h"
#include "view/TouchView.h"
#include "viewcontroller/detail/LMQDetailViewController.h"
#include "viewcontroller/web/LMQWebDetailViewController.h"
#include "viewcontroller/home/LMQHomeViewContextCell.h"
#include "viewcontroller/shell/LMQRequester.h"
#include "viewcontroller/shell/LMQScreenKit.h"

#include <nlohmann/json.hpp>

namespace {

// Category key under which the index is both read from and written to the reply cache.
constexpr const char* kHomeCategory = "0";

// Turns an empty banner field into no value, so the carousel is handed nothing rather than an
// empty string.
std::optional<std::string> textOrNone(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    return text;
}

} // namespace

std::shared_ptr<LMQHomeViewController> LMQHomeViewController::create()
{
    return adopt(new LMQHomeViewController());
}

LMQHomeViewController::~LMQHomeViewController()
{
    // Drops the observer added in viewDidLoad, so the notification no longer reaches this
    // controller.
    core::NotificationCenter::defaultCenter().removeObserver(this);
}

void LMQHomeViewController::viewDidLoad()
{
    LMQTabViewController::viewDidLoad();
    setBGColor(backgroundGreyColor());
    addTabHeader();
    // Serial, so cache writes run one at a time in reply order and the newest reply's write lands
    // last.
    m_cacheQueue = core::DispatchQueue::createSerial("com.skarvo.home.cache");

    auto root = rootView();
    const double width = root->bounds().size.width;
    const double top = LMQTabHeaderView::kHeight;
    const auto weak = weakSelf(this);
    // The carousel becomes the table's header view below, so it scrolls away with the categories.
    m_adPlayerView = LMQAutoScrollView::create(ui::Rect { 0, top, width, kCarouselHeight }, weak);
    m_adPlayerView->setIdentifier("banners");

    m_tableView = CustomTableView::create(ui::Rect { 0, top, width, root->bounds().size.height - top },
        ui::TableViewStyle::Grouped);
    m_tableView->setIdentifier("categories");
    m_tableView->setBackgroundColor(ui::Color::white());
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setSectionFooterHeight(0);
    m_tableView->setSectionHeaderHeight(kSectionHeaderHeight);
    // Same 106 design points times the scale as the cell's own frame, so row and tiles line up.
    m_tableView->setRowHeight(106 * designScale(width));
    m_tableView->setDataSource(weak);
    m_tableView->setDelegate(weak);
    m_tableView->setTableHeaderView(m_adPlayerView);
    root->addSubview(m_tableView);

    auto state = LMQAppState::sharedInstance();
    setLinkObject(state->getCurLMQLink());
    // showModel clears both lists first, so a cache entry that yields no model leaves the page
    // empty.
    if (auto cached = LMQDBManager::getData(LMQTypeGetIndexList, linkObject(), kHomeCategory)) {
        // Cached text that does not map is as good as no cache.
        showModel(LMQHomeModel::fromJSONString(*cached));
        SK_LOG_INFO("home: cached index shown, %zu banners, %zu categories", m_banners.size(), m_categories.size());
    }
    // Runs with or without a cache; with none the carousel is given 0 pages.
    m_adPlayerView->initData(static_cast<long>(m_banners.size()));
    resetHeadV(state->isLinkBox());

    m_refreshHeader = attachRefreshHeader(m_tableView, core::weakTarget(weak, &LMQHomeViewController::headerRereshing));
    core::NotificationCenter::defaultCenter().addObserver(this, LMQAppState::kNeedUpdateDataNotification,
        core::weakTarget(weak, &LMQHomeViewController::needDataUpdate));
    // Every load of the view fetches a fresh index, even after showing the cache.
    beginRefresh();
}

void LMQHomeViewController::viewWillAppear(bool animated)
{
    LMQTabViewController::viewWillAppear(animated);
    // Whether a box is linked may have changed while the screen was away, so the header is reset
    // on each appearance.
    resetHeadV(LMQAppState::sharedInstance()->isLinkBox());
    // m_needsUpdate is cleared only by a reply shown for the current link, so after a failure the
    // next appearance tries again.
    if (m_needsUpdate)
        beginRefresh();
}

void LMQHomeViewController::viewDidAppear(bool animated)
{
    LMQTabViewController::viewDidAppear(animated);
    // During a reload the timer stays stopped; doneLoadingTableViewData starts it once the reload
    // ends.
    if (!m_reloading)
        m_adPlayerView->startTimer();
}

void LMQHomeViewController::viewDidDisappear(bool animated)
{
    LMQTabViewController::viewDidDisappear(animated);
    if (!m_reloading)
        m_adPlayerView->stopTimer();
}

void LMQHomeViewController::beginRefresh()
{
    // Shows the refresh strip and starts the fetch right away, without waiting for a pull.
    m_refreshHeader->beginRefreshing();
    headerRereshing();
}

void LMQHomeViewController::needDataUpdate()
{
    // Only marks the index stale; the fetch waits for the next viewWillAppear.
    m_needsUpdate = true;
}

// ---- Fetching the index -------------------------------------------------------

void LMQHomeViewController::headerRereshing()
{
    reloadTableViewDataSource();
}

void LMQHomeViewController::reloadTableViewDataSource()
{
    // While this is true the appear and disappear handlers leave the carousel timer alone.
    m_reloading = true;
    m_adPlayerView->stopTimer();
    m_downState = LMQReqStateIdle;

    // The link at send time is captured, so the reply is cached under, and compared against, the
    // link it was asked for even if the link changes meanwhile.
    auto link = currentLinkCopy();
    setLinkObject(link);

    m_downState = LMQReqStateRunning;
    requester().send<LMQHomeModel>(LMQTypeGetIndexList, Json::object(),
        [this, link](std::shared_ptr<LMQHomeModel> model) { handleReply(link, model); },
        [this](const core::Error& error) {
            // A reply without a body or one that does not map has nothing to
            // show either: the page, its cache and a pending refetch stay.
            SK_LOG_WARN("index/list failed: %s", errorLogText(error).c_str());
            // The state reflects the error; m_needsUpdate, the lists and the cache are not
            // touched.
            m_downState = reqStateAfter(error);
            // A failure keeps the spinner for kFailureSpinnerDelay (0.5 seconds) before the strip
            // ends.
            scheduleDoneLoading(kFailureSpinnerDelay);
        });
}

void LMQHomeViewController::handleReply(const std::shared_ptr<LMQLink>& link, const std::shared_ptr<LMQHomeModel>& model)
{
    // Caching comes before the link check, so even a reply that is not shown is stored under its
    // own link.
    updateHome(link, model);
    if (!isCurrentLink(link)) {
        // The link changed while the request ran: this index belongs to
        // the earlier link, and the refetch for the new one is still due.
        SK_LOG_INFO("index/list reply for an earlier link (device %lld) not shown",
            static_cast<long long>(link ? link->deviceID() : 0));
    } else {
        showModel(model);
        // The carousel is rebuilt with the new banner count right after the lists are replaced.
        m_adPlayerView->initData(static_cast<long>(m_banners.size()));
        m_needsUpdate = false;
    }
    m_downState = LMQReqStateDone;
    // A reply ends the strip on the next turn of the loop, with no extra delay.
    scheduleDoneLoading(0);
}

void LMQHomeViewController::updateHome(const std::shared_ptr<LMQLink>& link, const std::shared_ptr<LMQHomeModel>& model)
{
    // The text is taken now, on the main thread: the write stores this
    // reply's index whatever later replies do.
    std::string text = model->toJSONString();
    // The lambda holds the link and text by value, so the write does not depend on later replies
    // or on the controller.
    m_cacheQueue->async([link, text = std::move(text)] {
        LMQDBManager::updateData(LMQTypeGetIndexList, link, kHomeCategory, text);
    });
}

void LMQHomeViewController::waitForCacheWrites()
{
    // An empty sync block returns only after every earlier async write; before viewDidLoad there
    // is no queue and this returns at once.
    if (m_cacheQueue)
        m_cacheQueue->sync([] {});
}

// Delays used are kFailureSpinnerDelay after a failure and 0 after a reply; the weak self means
// nothing runs once the controller is gone.
void LMQHomeViewController::scheduleDoneLoading(double delay)
{
    // No delay: the next turn of the loop. Each reply's end runs; the
    // screen's going ends it.
    endStripLater(weakSelf(this), m_tableView, { .after = delay }, &LMQHomeViewController::doneLoadingTableViewData)
        .detach();
}

void LMQHomeViewController::doneLoadingTableViewData()
{
    // The table reloads and its strip ends right after (scheduleDoneLoading).
    m_reloading = false;
    // When the screen is hidden the timer stays stopped; viewDidAppear starts it later because
    // m_reloading is now false.
    if (isVisible())
        m_adPlayerView->startTimer();
}

void LMQHomeViewController::showModel(const std::shared_ptr<LMQHomeModel>& model)
{
    // Both lists are cleared before the null check, so a null model empties the page.
    m_banners.clear();
    m_categories.clear();
    if (!model)
        return;
    // Entries that do not map are left out, so indexes stay in step with
    // what shows.
    m_banners = model->adList().records();
    for (const auto& category : model->cateList()) {
        Category shown;
        shown.name = category->cateName();
        // A category whose items all fail to map still gets a section, with a header and 0 rows.
        shown.items = category->items().records();
        m_categories.push_back(std::move(shown));
    }
}

// ---- Table ----------------------------------------------------------------------

long LMQHomeViewController::numberOfSections(ui::TableView& tableView)
{
    (void)tableView;
    return static_cast<long>(m_categories.size());
}

long LMQHomeViewController::numberOfRows(ui::TableView& tableView, long section)
{
    (void)tableView;
    if (section < 0 || static_cast<std::size_t>(section) >= m_categories.size())
        return 0;
    // Rows are items divided by two, rounded up: 5 items give (5 + 1) / 2 = 3 rows, the last with
    // an empty right tile.
    return static_cast<long>((m_categories[static_cast<std::size_t>(section)].items.size() + 1) / 2);
}

std::shared_ptr<ui::TableViewCell> LMQHomeViewController::cellForRow(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<LMQHomeViewContextCell>(
        tableView.dequeueReusableCell(LMQHomeViewContextCell::kReuseIdentifier));
    if (!cell)
        cell = LMQHomeViewContextCell::create(tableView.bounds().size.width, weakSelf(this));
    std::shared_ptr<LMQHomeItemCateModel> left;
    std::shared_ptr<LMQHomeItemCateModel> right;
    if (indexPath.section >= 0 && static_cast<std::size_t>(indexPath.section) < m_categories.size()
        && indexPath.row >= 0) {
        const auto& items = m_categories[static_cast<std::size_t>(indexPath.section)].items;
        // Row r shows items 2r and 2r+1: for row 2 of 5 items, first is 4, so left is items[4] and
        // right stays null.
        const auto first = static_cast<std::size_t>(indexPath.row) * 2;
        if (first < items.size())
            left = items[first];
        if (first + 1 < items.size())
            right = items[first + 1];
    }
    // Both setters always run, so a reused cell never keeps the previous row's items.
    cell->setItemCateModel(left);
    cell->setItemCateModelT(right);
    return cell;
}

std::optional<double> LMQHomeViewController::heightForHeader(ui::TableView& tableView, long section)
{
    (void)tableView;
    (void)section;
    return kSectionHeaderHeight;
}

std::optional<double> LMQHomeViewController::heightForFooter(ui::TableView& tableView, long section)
{
    (void)tableView;
    (void)section;
    return 0.0;
}

std::shared_ptr<ui::View> LMQHomeViewController::viewForHeader(ui::TableView& tableView, long section)
{
    std::string name;
    if (section >= 0 && static_cast<std::size_t>(section) < m_categories.size())
        name = m_categories[static_cast<std::size_t>(section)].name;
    // A section outside the list gets a header with an empty name.
    return LMQScreenKit::sectionHeader(tableView.bounds().size.width, kSectionHeaderHeight, name);
}

// ---- Carousel and tiles -------------------------------------------------------

std::optional<std::string> LMQHomeViewController::image(long index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_banners.size())
        return std::nullopt;
    return textOrNone(m_banners[static_cast<std::size_t>(index)]->image());
}

std::optional<std::string> LMQHomeViewController::title(long index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_banners.size())
        return std::nullopt;
    return textOrNone(m_banners[static_cast<std::size_t>(index)]->desc());
}

void LMQHomeViewController::scrollViewDidClickedAtPage(long page)
{
    if (page < 0 || static_cast<std::size_t>(page) >= m_banners.size()) {
        // A page outside the banner list is logged and opens nothing.
        SK_LOG_ERROR("%s clickAtPage pageNumber=%ld", __func__, page);
        return;
    }
    const auto& banner = m_banners[static_cast<std::size_t>(page)];
    // A "define" banner opens a web page with its description; any other opens the programme with
    // no title or image, so the request carries only the id.
    if (banner->source() == "define")
        openWebPage(banner->source(), banner->id(), banner->desc(), banner->image(), banner->jumpUrl());
    else
        openProgramme(banner->source(), banner->id(), {}, {});
}

void LMQHomeViewController::clickCellAction(const std::shared_ptr<LMQHomeItemCateModel>& item)
{
    if (!item)
        return;
    // Unlike banners, tiles also pass their title and image on to the detail request.
    if (item->source() == "define")
        openWebPage(item->source(), item->id(), item->title(), item->image(), item->jumpUrl());
    else
        openProgramme(item->source(), item->id(), item->title(), item->image());
}

void LMQHomeViewController::openProgramme(const std::string& source, const std::string& id, const std::string& title,
                                          const std::string& image)
{
    auto request = LMQShowDetailModel::create();
    request->setId(id);
    // Empty title or image fields are left unset on the request.
    if (!title.empty())
        request->setTitle(title);
    if (!image.empty())
        request->setImage(image);
    push(LMQDetailViewController::create(source, std::move(request)));
}

void LMQHomeViewController::openWebPage(const std::string& source, const std::string& id, const std::string& desc,
                                        const std::string& image, const std::string& jumpUrl)
{
    auto request = LMQShowDetailModel::create();
    // The web request gets every field as it came, empty ones included.
    request->setSource(source);
    request->setId(id);
    request->setDesc(desc);
    request->setImage(image);
    request->setJumpUrl(jumpUrl);
    push(LMQWebDetailViewController::create(std::move(request)));
}

void LMQHomeViewController::push(const std::shared_ptr<ui::ViewController>& page)
{
    // Set before either push or present, so the pushed screen covers the tab bar.
    page->setHidesBottomBarWhenPushed(true);
    if (auto navigation = navigationController())
        navigation->pushViewController(page, true);
    else
        presentViewController(page, true);
}
