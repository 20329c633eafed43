/*
 * Runs the on-demand tab: the catalogue is shown as a grouped table with one section per source,
 * each section's categories laid out in rows of 2, 3, 2, 3 tiles. The catalogue is read from the
 * cache when the screen is created, requested when the view loads and on each pull down, and
 * requested again on appearing after a need-update notice. Each reply replaces the model, rewrites
 * the cache and reloads the table. m_needsUpdate links these steps: the cache load and each reply
 * clear it, and the notice sets it. Tapping a category fills and slides in the title list view;
 * tapping a title there pushes a detail screen for it.
 */
#include "viewcontroller/vod/LMQVODViewController.h"

#include "additions/DictionaryToString.h"
#include "additions/UIColorAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "manager/ErrorLogText.h"
#include "manager/LMQAppState.h"
#include "manager/LMQDBManager.h"
#include "model/LMQCateItemModel.h"
#include "model/LMQItemDataModel.h"
#include "model/LMQItemModel.h"
#include "model/LMQShowDetailModel.h"
#include "model/LMQVODModel.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TabBarController.h"
#include "view/CustomTableView.h"
#include "view/LMQTabHeaderView.h"
#include "view/RefreshStrips.h"
#include "view/TouchView.h"
#include "viewcontroller/detail/LMQDetailViewController.h"
#include "viewcontroller/shell/LMQRequester.h"
#include "viewcontroller/shell/LMQScreenKit.h"
#include "viewcontroller/vod/LMQVODItemListView.h"
#include "viewcontroller/vod/LMQVODViewCell.h"

#include <nlohmann/json.hpp>

namespace {

constexpr double kVodRefreshDelay = 0.5;
// The catalogue's cache entry: no link, category "0".
constexpr const char* kVodCacheCategory = "0";

// Rows of a section of n categories: 2, 3, 2, 3 ... tiles until all fit.
long rowsForCategories(long count)
{
    // Rows alternate 2 and 3 tiles: 5 categories take 2 rows (2 + 3), and 6 take 3, the last
    // holding one.
    if (count <= 0)
        return 0;
    long rows = 0;
    long shown = 0;
    while (shown < count) {
        shown += rows % 2 == 0 ? 2 : 3;
        ++rows;
    }
    return rows;
}

// The first category of row r: floor(5r / 2).
long firstCategoryOfRow(long row)
{
    // Two rows together hold 5, so integer division gives 0, 2, 5, 7 for rows 0 to 3.
    return 5 * row / 2;
}

} // namespace

std::shared_ptr<LMQVODViewController> LMQVODViewController::create()
{
    return adopt(new LMQVODViewController());
}

LMQVODViewController::LMQVODViewController() = default;

LMQVODViewController::~LMQVODViewController()
{
    // Drops the notification observer that viewDidLoad adds.
    core::NotificationCenter::defaultCenter().removeObserver(this);
}

void LMQVODViewController::didCreate()
{
    LMQTabViewController::didCreate();
    // The last catalogue fetched, whatever box or city it was fetched for.
    if (auto text = LMQDBManager::getData(LMQTypeGetVODIndex, linkObject(), kVodCacheCategory)) {
        m_vodModel = LMQVODModel::fromJSONString(*text);
        // A cached catalogue clears the flag so viewDidAppear does not fetch again; viewDidLoad's
        // request still runs.
        m_needsUpdate = false;
    }
}

void LMQVODViewController::viewDidLoad()
{
    LMQTabViewController::viewDidLoad();
    setBGColor(backgroundGreyColor());
    addTabHeader();
    const double w = rootView()->bounds().size.width;
    const double h = rootView()->bounds().size.height;
    const auto weak = weakSelf(this);

    // The list view starts hidden and is added before the table, so the table covers it until
    // clickVoidItem brings it to the front.
    m_vodItemListModel = LMQVODItemListView::create(rootView()->bounds(), weak);
    m_vodItemListModel->setIdentifier("categoryList");
    m_vodItemListModel->setHidden(true);
    rootView()->addSubview(m_vodItemListModel);

    // The table fills the space below the tab header.
    m_tableView = CustomTableView::create({ 0, kHeaderHeight, w, h - kHeaderHeight }, ui::TableViewStyle::Grouped);
    m_tableView->setIdentifier("catalogue");
    m_tableView->setDataSource(weak);
    m_tableView->setDelegate(weak);
    m_tableView->setBackgroundColor(ui::Color::white());
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setSectionFooterHeight(0);
    m_tableView->setSeparatorInset({ 0, 0, 0, 0 });
    rootView()->addSubview(m_tableView);
    attachRefreshHeader(m_tableView, core::weakTarget(weak, &LMQVODViewController::headerRereshing));

    // The notice only sets the flag; the fetch waits for the next viewDidAppear.
    core::NotificationCenter::defaultCenter().addObserver(this, LMQAppState::kNeedUpdateDataNotification,
        core::weakTarget(weak, &LMQVODViewController::needDataUpdate));

    // The first load starts the strip turning so the wait is visible; each reply or failure ends
    // it later.
    if (auto header = refreshHeader())
        header->beginRefreshing();
    headerRereshing();
}

void LMQVODViewController::viewWillAppear(bool animated)
{
    LMQTabViewController::viewWillAppear(animated);
    resetHeadV(LMQAppState::sharedInstance()->isLinkBox());
}

void LMQVODViewController::viewDidAppear(bool animated)
{
    LMQTabViewController::viewDidAppear(animated);
    // Refetches only after a need-update notice since the last reply.
    if (m_needsUpdate) {
        if (auto header = refreshHeader())
            header->beginRefreshing();
        reqVodlistData();
    }
}

std::shared_ptr<ui::RefreshControl> LMQVODViewController::refreshHeader() const
{
    // Null until viewDidLoad has made the table.
    return m_tableView ? ui::RefreshControl::attachedTo(*m_tableView, ui::RefreshControl::Edge::Top) : nullptr;
}

void LMQVODViewController::needDataUpdate()
{
    m_needsUpdate = true;
}

// ---- The catalogue request ---------------------------------------------------------

void LMQVODViewController::headerRereshing()
{
    reqVodlistData();
}

void LMQVODViewController::reqVodlistData()
{
    // Both handlers end the strip; only a reply that maps to a model reaches vodReply.
    requester().send<LMQVODModel>(LMQTypeGetVODIndex, Json::object(),
        [this](std::shared_ptr<LMQVODModel> model, const Json& body) {
            vodReply(std::move(model), body);
            endRefreshingLater();
        },
        [this](const core::Error& error) {
            // A reply without a body or one that does not map leaves the
            // catalogue shown, and the one cached, as they were.
            if (isEmptyOrUnreadable(replyFailureOf(error)))
                SK_LOG_ERROR("reqVodlistData = %s", errorLogText(error).c_str());
            else
                SK_LOG_INFO("reqVodlistData failed: %s", errorLogText(error).c_str());
            endRefreshingLater();
        });
}

void LMQVODViewController::vodReply(std::shared_ptr<LMQVODModel> model, const Json& body)
{
    // The reply's body goes to the same cache entry didCreate reads; clearing the flag means a
    // pending update has been met.
    m_vodModel = std::move(model);
    LMQDBManager::updateData(LMQTypeGetVODIndex, linkObject(), kVodCacheCategory, toString(body));
    m_tableView->reloadData();
    m_needsUpdate = false;
}

void LMQVODViewController::endRefreshingLater()
{
    // Each request's end ends the strip; the screen's going ends it.
    endStripLater(weakSelf(this), m_tableView, { .after = kVodRefreshDelay }).detach();
}

// ---- Categories and titles ------------------------------------------------------------

void LMQVODViewController::clickVoidItem(const std::shared_ptr<LMQItemDataModel>& item,
                                         const std::shared_ptr<LMQItemModel>& section)
{
    // A null category is ignored and the list stays hidden.
    if (!item)
        return;
    // The list is filled before it is shown and slid in from the right over 0.3 s.
    m_vodItemListModel->initPara(item, section);
    m_vodItemListModel->setHidden(false);
    rootView()->bringSubviewToFront(m_vodItemListModel.get());
    ui::Transition transition;
    transition.type = ui::Transition::kMoveIn;
    transition.subtype = ui::Transition::kFromRight;
    transition.duration = 0.3;
    transition.timing = ui::TimingFunction::EaseInEaseOut;
    ui::Animation::addTransition(m_vodItemListModel, transition);
}

void LMQVODViewController::clickItemListAction(const std::shared_ptr<LMQCateItemModel>& item,
                                               const std::shared_ptr<LMQItemModel>& section)
{
    if (!item)
        return;
    // The detail screen gets only the title's id and the section's source, which is empty when
    // there is no section.
    auto wanted = LMQShowDetailModel::create();
    wanted->setId(item->id());
    auto detail = LMQDetailViewController::create(section ? section->source() : std::string(), std::move(wanted));
    detail->setHidesBottomBarWhenPushed(true);
    // The navigation container that holds the tab bar (or this screen).
    std::shared_ptr<ui::NavigationController> navigation;
    // The tab bar's navigation container is tried first, then this screen's own; with neither, the
    // detail is shown modally.
    if (auto tabs = tabBarController())
        navigation = tabs->navigationController();
    if (!navigation)
        navigation = navigationController();
    if (navigation)
        navigation->pushViewController(detail, true);
    else
        presentViewController(detail, true);
}

void LMQVODViewController::searchBtnItemListAction()
{
    // The list's search button acts as the tab header's search button.
    if (auto header = headerView())
        SearchBtnAction(*header->searchBGBtn());
}

// ---- The grid ----------------------------------------------------------------------

std::shared_ptr<LMQItemModel> LMQVODViewController::sourceAt(long section) const
{
    // A negative section or no catalogue yields null, which callers treat as an empty section.
    return m_vodModel && section >= 0 ? m_vodModel->list().at(static_cast<std::size_t>(section)) : nullptr;
}

std::vector<std::shared_ptr<LMQItemDataModel>> LMQVODViewController::categoriesOfRow(long section, long row) const
{
    std::vector<std::shared_ptr<LMQItemDataModel>> items;
    auto source = sourceAt(section);
    if (!source || row < 0)
        return items;
    const auto& cates = source->cates();
    // Row 2 of 6 categories starts at 5 and asks for 2, but the bound on the count yields only
    // index 5.
    const long first = firstCategoryOfRow(row);
    const long take = row % 2 == 0 ? 2 : 3;
    for (long i = first; i < first + take && static_cast<std::size_t>(i) < cates.count(); ++i)
        items.push_back(cates.at(static_cast<std::size_t>(i)));
    return items;
}

long LMQVODViewController::numberOfSections(ui::TableView& tableView)
{
    (void)tableView;
    // No catalogue yet gives an empty table.
    return m_vodModel ? static_cast<long>(m_vodModel->list().count()) : 0;
}

long LMQVODViewController::numberOfRows(ui::TableView& tableView, long section)
{
    (void)tableView;
    auto source = sourceAt(section);
    return source ? rowsForCategories(static_cast<long>(source->cates().count())) : 0;
}

std::shared_ptr<ui::TableViewCell> LMQVODViewController::cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // A reused row is reset by setDataArray; a new one is made when none can be reused.
    auto cell = std::dynamic_pointer_cast<LMQVODViewCell>(tableView.dequeueReusableCell(LMQVODViewCell::kReuseIdentifier));
    if (!cell)
        cell = LMQVODViewCell::create(weakSelf(this));
    // The section is set before the categories so any tap on the new tiles reports it.
    cell->setVodItemModel(sourceAt(indexPath.section));
    cell->setDataArray(categoriesOfRow(indexPath.section, indexPath.row));
    return cell;
}

std::optional<double> LMQVODViewController::heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    (void)tableView;
    (void)indexPath;
    const double s = designScale();
    // Every row is 90 design points tall.
    return 90 * s;
}

std::optional<double> LMQVODViewController::heightForHeader(ui::TableView& tableView, long section)
{
    (void)tableView;
    (void)section;
    const double s = designScale();
    // Each section header is 40 design points tall.
    return 40 * s;
}

std::optional<double> LMQVODViewController::heightForFooter(ui::TableView& tableView, long section)
{
    (void)tableView;
    (void)section;
    // Matches the zero section footer height set in viewDidLoad.
    return 0;
}

std::shared_ptr<ui::View> LMQVODViewController::viewForHeader(ui::TableView& tableView, long section)
{
    auto source = sourceAt(section);
    // The header shows the source's name, empty when no source is found.
    return LMQScreenKit::sectionHeader(tableView.bounds().size.width, 40, source ? source->name() : std::string(), 0);
}
