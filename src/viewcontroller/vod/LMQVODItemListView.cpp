/*
 * Shows a category's titles three to a table row, under a header bar with back, title, filter and
 * search controls, and loads them page by page. initPara opens a category: it cancels work in
 * flight, shows the cached list, resets the filter panel and starts a reload of the first page
 * through setupRefresh. A pull down or a filter choice reloads from page one, and a pull up
 * appends the next page. Both go through reqVodItemlistData, whose replies land in handleReply or
 * handleFailure; those update the cache and end the refresh strip after a delay. The filter panel
 * is built on its first opening and pushes the table down while it is open.
 */
#include "viewcontroller/vod/LMQVODItemListView.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "manager/ErrorLogText.h"
#include "manager/LMQDBManager.h"
#include "model/JSONMapper.h"
#include "model/LMQCateItemModel.h"
#include "model/LMQCateModel.h"
#include "model/LMQConditionListModel.h"
#include "model/LMQConditionModel.h"
#include "model/LMQItemDataModel.h"
#include "model/LMQItemModel.h"
#include "model/LMQLink.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopTipView.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "view/RefreshStrips.h"
#include "viewcontroller/shell/LMQRequester.h"
#include "viewcontroller/vod/LMQVODFilterPanel.h"
#include "viewcontroller/vod/LMQVODItemListViewCell.h"
#include "viewcontroller/vod/LMQVODItemListViewDelegate.h"

#include <nlohmann/json.hpp>

namespace {

// Arrow images on the filter button for the closed and open panel; setFilterButtonOpen switches
// between them.
constexpr const char* kArrowClosed = "on_demand/button_ondemand_upchoose1";
constexpr const char* kArrowOpen = "on_demand/button_ondemand_upchoose2";
// Seconds after a reply or failure before endRefreshingLater ends the refresh strip.
constexpr double kListRefreshDelay = 0.5;
// The request kinds of the list: the first page again (an opening, a filter
// choice, a pull down) and the next page (a pull up).
constexpr const char* kReloadKind = "reload";
constexpr const char* kPageKind = "page";

// Decides whether the filter button shows: the model needs at least one condition row, and sort
// orders alone are not enough.
bool hasConditionRows(const std::shared_ptr<LMQCateModel>& model)
{
    return model && model->condition() && !model->condition()->conditions().isEmpty();
}

// The cache's category key: the source followed by the category id.
std::string cacheKey(const std::shared_ptr<LMQItemModel>& section, const std::shared_ptr<LMQItemDataModel>& category)
{
    // Joined with no separator: a source "abc" and category id 12 give "abc12". A missing category
    // gives the id part "0", and a missing section gives an empty source.
    return (section ? section->source() : std::string()) + std::to_string(category ? category->cateId() : 0);
}

} // namespace

std::shared_ptr<LMQVODItemListView> LMQVODItemListView::create(const ui::Rect& frame,
    std::weak_ptr<LMQVODItemListViewDelegate> delegate)
{
    return adopt(new LMQVODItemListView(frame, std::move(delegate)));
}

LMQVODItemListView::LMQVODItemListView(const ui::Rect& frame, std::weak_ptr<LMQVODItemListViewDelegate> delegate)
    : ui::View(frame)
    , m_delegate(std::move(delegate))
{
}

// Clears the delegate of a tip that is still showing, so the tip no longer points back at this
// view.
LMQVODItemListView::~LMQVODItemListView()
{
    if (m_popTipView)
        m_popTipView->setDelegate({});
}

void LMQVODItemListView::didCreate()
{
    ui::View::didCreate();
    // Made here rather than in the constructor, because weak_from_this is empty until the object
    // is owned by a shared_ptr.
    m_requester = std::make_unique<LMQRequester>(weak_from_this());
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    const auto weak = weakSelf(this);
    setBackgroundColor(backgroundGreyColor());
    addHeader(w);

    // The panel starts with a height of 0 and is not in the view yet; OndemandBtnBGAction adds it
    // the first time the filter opens.
    m_conditionView = LMQVODFilterPanel::create({ 0, kHeaderHeight, w, 0 },
        { .choiceChanged = core::weakCall(weak, &LMQVODItemListView::conditionChosen) });

    // The table fills everything below the header while the filter is closed; layoutTable moves it
    // down while the panel is open.
    m_tableView = ui::TableView::create({ 0, kHeaderHeight, w, h - kHeaderHeight });
    m_tableView->setIdentifier("titles");
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(ui::Color::white());
    m_tableView->setDataSource(weak);
    m_tableView->setDelegate(weak);
    addSubview(m_tableView);
}

void LMQVODItemListView::addHeader(double w)
{
    const auto weak = weakSelf(this);
    auto bar = ui::View::create({ 0, 0, w, 44 });
    bar->setBackgroundColor(backgroundGreyColor());
    addSubview(bar);
    auto line = ui::ImageView::create(ui::Image::named("home/image_line"));
    line->setFrame({ 0, 44, w, 0.5 });
    addSubview(line);

    auto back = ui::Button::create(ui::ButtonType::Custom, { 0, 1, 42, 42 });
    back->setIdentifier("categoryBack");
    back->setImage(ui::Image::named("details/icon_left-arrow"));
    back->onTouchUpInside(core::weakTarget(weak, &LMQVODItemListView::BackAction));
    bar->addSubview(back);

    m_titleLabel = makeLabel({ (w - 100) / 2, 7, 100, 30 }, {},
        { .fontSize = 20, .alignment = ui::TextAlignment::Center });
    m_titleLabel->setIdentifier("categoryTitle");
    bar->addSubview(m_titleLabel);

    m_ondemandBtnBG = ui::Button::create(ui::ButtonType::Custom, { w - 100, 7, 60, 30 });
    m_ondemandBtnBG->setIdentifier("filter");
    m_ondemandBtnBG->setBackgroundColor(ui::Color::clear());
    // Tag 0 means the panel is closed and 1 means it is open; OndemandBtnBGAction and layoutTable
    // read it to choose what to do.
    m_ondemandBtnBG->setTag(0);
    m_ondemandBtnBG->onTouchUpInside(core::weakTarget(weak, &LMQVODItemListView::OndemandBtnBGAction));
    m_ondemandLabel = makeLabel({ 0, 0, 40, 30 }, "筛选", { .alignment = ui::TextAlignment::Center });
    m_ondemandBtnBG->addSubview(m_ondemandLabel);
    m_ondemandImgV = ui::ImageView::create(ui::Rect { 40, 0, 24, 30 });
    m_ondemandImgV->setImage(ui::Image::named(kArrowClosed));
    m_ondemandImgV->setContentMode(ui::ContentMode::Left);
    m_ondemandBtnBG->addSubview(m_ondemandImgV);
    // Hidden until the cached or newly received model of a category has condition rows.
    m_ondemandBtnBG->setHidden(true);
    bar->addSubview(m_ondemandBtnBG);

    auto search = ui::Button::create(ui::ButtonType::Custom, { w - 40, 2, 40, 40 });
    search->setIdentifier("categorySearch");
    search->setImage(ui::Image::named("live/icon_tvsearch"));
    search->onTouchUpInside(core::weakTarget(weak, &LMQVODItemListView::SearchBtnAction));
    bar->addSubview(search);
}

// The strip attached to the table's top edge; it may be null, so every caller checks it.
std::shared_ptr<ui::RefreshControl> LMQVODItemListView::refreshHeader() const
{
    return ui::RefreshControl::attachedTo(*m_tableView, ui::RefreshControl::Edge::Top);
}

std::shared_ptr<ui::RefreshControl> LMQVODItemListView::refreshFooter() const
{
    return ui::RefreshControl::attachedTo(*m_tableView, ui::RefreshControl::Edge::Bottom);
}

// ---- Opening a category ---------------------------------------------------------

void LMQVODItemListView::initPara(const std::shared_ptr<LMQItemDataModel>& category,
                                  const std::shared_ptr<LMQItemModel>& section)
{
    // Cancels the previous category's requests and any pending strip endings, so none of their
    // replies can land in the new category.
    dropWhatIsOnItsWay();
    m_vodItemDataModel = category;
    m_vodItemModel = section;
    // With an empty name, the title of the previous category stays.
    if (category && !category->name().empty())
        m_titleLabel->setText(category->name());

    // m_loadingFlag stays false until a reload reply replaces the list; until then the filter
    // button only shows a tip.
    m_pageIndex = 1;
    m_filterChosen = false;
    m_loadingFlag = false;

    // The category's own cached list: shown at once, and its filter rows and
    // first sort order shape the first request.
    m_cateModel.reset();
    // Without a cached text, m_cateModel stays null, and the table shows no rows until the first
    // reply arrives.
    if (auto text = LMQDBManager::getData(LMQTypeGetVODDCateItem, m_linkObject, cacheKey(section, category)))
        m_cateModel = LMQCateModel::fromJSONString(*text);
    m_ondemandBtnBG->setHidden(!hasConditionRows(m_cateModel));
    m_conditionView->reset(m_cateModel);
    if (auto footer = refreshFooter()) {
        footer->endRefreshing();
        footer->setHidden(false);
    }
    // Scrolls back to the top and redraws from the cached list, or empties the table.
    m_tableView->setContentOffset({ 0, 0 });
    m_tableView->reloadData();
    setupRefresh();
}

void LMQVODItemListView::setupRefresh()
{
    // Attaches both strips with their handlers, shows the header as refreshing, then sends the
    // first reload by calling headerRereshing directly.
    const auto weak = weakSelf(this);
    auto header = attachRefreshHeader(m_tableView, core::weakTarget(weak, &LMQVODItemListView::headerRereshing));
    attachLoadMoreFooter(m_tableView, core::weakTarget(weak, &LMQVODItemListView::footerRereshing));
    if (header)
        header->beginRefreshing();
    headerRereshing();
}

// ---- Requests -------------------------------------------------------------------

void LMQVODItemListView::headerRereshing()
{
    // A reload makes every reply still on its way stale, a pulled-up page too.
    dropWhatIsOnItsWay();
    // A pull up still running had its reply dropped above, so its strip is ended here.
    if (auto footer = refreshFooter(); footer && footer->isRefreshing())
        footer->endRefreshing();
    // Without a filter choice, the reload covers every page shown so far in one request: after
    // three pages, it asks for page 1 with 3 × kPageSize titles, so the list keeps its length.
    // Once a filter has been chosen, each reload goes back to one page of kPageSize until the next
    // initPara.
    long pageSize = kPageSize;
    if (m_filterChosen)
        m_pageIndex = 1;
    else
        pageSize = kPageSize * m_pageIndex;
    reqVodItemlistData(RefreshHeader, m_conditionView->requestConditions(), m_conditionView->requestOrder(),
        ReqReplace, 1, pageSize);
}

void LMQVODItemListView::footerRereshing()
{
    // Increased before the request; handleFailure takes it back if the page does not come.
    ++m_pageIndex;
    reqVodItemlistData(RefreshFooter, m_conditionView->requestConditions(), m_conditionView->requestOrder(),
        ReqAppend, m_pageIndex, kPageSize);
}

void LMQVODItemListView::reqVodItemlistData(int refreshKind, const Json& conditions, long order, int reqType,
                                            long pno, long ps)
{
    Json body = Json::object();
    // The source is left out when empty, cateId is 0 without a category, and conditions are sent
    // only when at least one is chosen.
    if (m_vodItemModel && !m_vodItemModel->source().empty())
        body["source"] = m_vodItemModel->source();
    body["cateId"] = m_vodItemDataModel ? m_vodItemDataModel->cateId() : 0;
    body["getCondition"] = 1;
    if (conditions.is_array() && !conditions.empty())
        body["conditions"] = conditions;
    body["pageNo"] = pno;
    body["pageSize"] = ps;
    body["order"] = order;

    // The key is fixed when the request is sent, so the reply is cached under the category that
    // asked for it.
    const std::string key = cacheKey(m_vodItemModel, m_vodItemDataModel);
    m_requester->send<LMQCateModel>(LMQTypeGetVODDCateItem, body,
        [this, refreshKind, reqType, ps, key](std::shared_ptr<LMQCateModel> model) {
            // The reply is applied first, and only then is the strip's ending scheduled, so the
            // refresh indicator shows until the table has been updated.
            handleReply(std::move(model), reqType, ps, key);
            endRefreshingLater(refreshKind);
        },
        [this, refreshKind, reqType](const core::Error& error) {
            // What has no body or does not map replaces nothing and is not
            // cached, as a failure; a page that did not come is asked for
            // again by the next pull up.
            if (isEmptyOrUnreadable(replyFailureOf(error)))
                SK_LOG_ERROR("LMQTypeGetVODDCateItem = %s", errorLogText(error).c_str());
            else
                SK_LOG_INFO("LMQTypeGetVODDCateItem failed: %s", errorLogText(error).c_str());
            handleFailure(reqType);
            endRefreshingLater(refreshKind);
        },
        reqType == ReqAppend ? kPageKind : kReloadKind);
}

void LMQVODItemListView::dropWhatIsOnItsWay()
{
    // Also cancels the delayed endings of both strips, so an old timer cannot end a strip that
    // belongs to a newer request.
    m_requester->cancelAll();
    m_headerEnd.cancel();
    m_footerEnd.cancel();
}

void LMQVODItemListView::handleReply(std::shared_ptr<LMQCateModel> model, int reqType, long pageSize,
                                     const std::string& key)
{
    auto footer = refreshFooter();
    // A reload replaces the whole list. The footer hides when fewer titles came than were asked
    // for: asking for 60 and getting 45 means there is no next page.
    if (reqType == ReqReplace) {
        m_cateModel = model;
        m_ondemandBtnBG->setHidden(!hasConditionRows(m_cateModel));
        m_loadingFlag = true;
        if (footer)
            footer->setHidden(static_cast<long>(m_cateModel->list().sentCount()) < pageSize);
    } else {
        // An appended page is added to the end of the current list; the footer hides when that
        // page alone has fewer than kPageSize titles.
        if (!m_cateModel)
            m_cateModel = LMQCateModel::create();
        for (const auto& item : model->list())
            m_cateModel->list().append(item);
        if (footer)
            footer->setHidden(static_cast<long>(model->list().sentCount()) < kPageSize);
    }
    // The whole merged list, not just the page, is written back under the key, so the next
    // initPara of this category shows it all.
    LMQDBManager::updateData(LMQTypeGetVODDCateItem, m_linkObject, key, JSONMapper::writeText(*m_cateModel));
    m_tableView->reloadData();
}

void LMQVODItemListView::handleFailure(int reqType)
{
    // The page that failed is asked for again by the next pull up.
    if (reqType == ReqAppend && m_pageIndex > 1)
        --m_pageIndex;
    // The footer shows again after any failure, so the user can pull up to try once more.
    if (auto footer = refreshFooter())
        footer->setHidden(false);
}

void LMQVODItemListView::endRefreshingLater(int refreshKind)
{
    // The handle is kept in m_headerEnd or m_footerEnd so that dropWhatIsOnItsWay can cancel it.
    const bool header = refreshKind == RefreshHeader;
    (header ? m_headerEnd : m_footerEnd) = endStripLater(weakSelf(this), m_tableView,
        { .after = kListRefreshDelay, .edge = header ? ui::RefreshControl::Edge::Top : ui::RefreshControl::Edge::Bottom });
}

// ---- The filter panel ----------------------------------------------------------------

void LMQVODItemListView::OndemandBtnBGAction()
{
    // Before the first reload reply there are no rows to filter, so only a tip shows.
    if (!m_loadingFlag) {
        tipsAction(m_ondemandBtnBG, "数据没加载完成");
        return;
    }
    if (!m_cateModel || !m_cateModel->condition()) {
        tipsAction(m_ondemandBtnBG, "无筛选条件");
        return;
    }
    // Tag 0 means the tap opens the panel; otherwise it closes it.
    const bool open = m_ondemandBtnBG->tag() == 0;
    // The changes run at once, within this call.
    ui::Animation::animate(ui::Animation::kDefaultDuration, [this, open] {
        // The rows are built once per opened category, since reset clears isBuilt. The panel is
        // added when it has no superview, either on its first opening or after closeConditionView
        // removed it.
        if (open && !m_conditionView->isBuilt()) {
            m_conditionView->build(m_cateModel);
            if (!m_conditionView->superview())
                addSubview(m_conditionView);
            bringSubviewToFront(m_conditionView.get());
        }
        m_conditionView->setHidden(!open);
        setFilterButtonOpen(open);
        layoutTable();
    });
    // Reloads the table after the panel opens or closes.
    m_tableView->reloadData();
}

// The tag set here is the only record of whether the panel is open.
void LMQVODItemListView::setFilterButtonOpen(bool open)
{
    m_ondemandLabel->setTextColor(open ? selectedBlueColor() : bodyTextColor());
    m_ondemandImgV->setImage(ui::Image::named(open ? kArrowOpen : kArrowClosed));
    m_ondemandBtnBG->setTag(open ? 1 : 0);
}

void LMQVODItemListView::layoutTable()
{
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    // The table moves down only while the tag says the panel is open and the panel is in the view:
    // with a panel 120 high, the table starts at kHeaderHeight + 120 and loses 120 of its height.
    const bool open = m_ondemandBtnBG->tag() == 1 && m_conditionView->superview();
    const double panel = open ? m_conditionView->frame().size.height : 0;
    m_tableView->setFrame({ 0, kHeaderHeight + panel, w, h - kHeaderHeight - panel });
}

void LMQVODItemListView::conditionChosen()
{
    // Setting this flag makes every later reload ask for page 1 with a single page's size, even
    // after further pulls down.
    m_filterChosen = true;
    if (auto header = refreshHeader())
        header->beginRefreshing();
    headerRereshing();
}

void LMQVODItemListView::tipsAction(const std::shared_ptr<ui::View>& view, const std::string& message)
{
    // Only one tip shows at a time; further taps are ignored until popTipViewWasDismissedByUser
    // clears it.
    if (m_popTipView)
        return;
    auto tip = ui::PopTipView::create(message);
    tip->setIdentifier("filterTip");
    tip->setBubbleColor(bubbleGreyColor());
    tip->setTextColor(bodyTextColor());
    tip->setDismissTapAnywhere(true);
    tip->setDelegate(weakSelf(this));
    // When the tip cannot be presented it is not kept, so the next tap tries again.
    if (!tip->presentPointingAtView(view, sharedView(), true))
        return;
    tip->autoDismissAnimated(true, 1.0);
    bringSubviewToFront(tip.get());
    m_popTipView = tip;
}

void LMQVODItemListView::popTipViewWasDismissedByUser(ui::PopTipView& popTipView)
{
    (void)popTipView;
    // Clearing the tip lets the next tipsAction show a new one.
    m_popTipView.reset();
}

void LMQVODItemListView::closeConditionView()
{
    // The built rows and choices stay in the panel; the next opening adds the panel back without
    // building it again.
    m_conditionView->removeFromSuperview();
    setFilterButtonOpen(false);
}

// ---- Leaving and taps -----------------------------------------------------------

void LMQVODItemListView::BackAction()
{
    // The panel is closed and the table laid out at full height before the view slides away, so
    // the category opens unfiltered-looking next time.
    closeConditionView();
    layoutTable();
    ui::Transition transition;
    transition.type = ui::Transition::kPush;
    transition.subtype = ui::Transition::kFromLeft;
    transition.duration = 0.3;
    transition.timing = ui::TimingFunction::EaseInEaseOut;
    // The transition is added to the view's layer before it hides, so the hiding plays as a push
    // from the left over 0.3 seconds.
    ui::Animation::addTransition(sharedView(), transition);
    setHidden(true);
}

void LMQVODItemListView::SearchBtnAction()
{
    // Both calls reach the delegate only while it is still alive.
    if (auto delegate = m_delegate.lock())
        delegate->searchBtnItemListAction();
}

void LMQVODItemListView::clickItemDetailAction(const std::shared_ptr<LMQCateItemModel>& item)
{
    if (auto delegate = m_delegate.lock())
        delegate->clickItemListAction(item, m_vodItemModel);
}

// ---- The table ---------------------------------------------------------------------

long LMQVODItemListView::numberOfRows(ui::TableView& tableView, long section)
{
    (void)tableView;
    (void)section;
    if (!m_cateModel)
        return 0;
    // Three titles to a row, rounding up: 7 titles give (7 + 2) / 3 = 3 rows.
    return static_cast<long>((m_cateModel->list().count() + 2) / 3);
}

std::shared_ptr<ui::TableViewCell> LMQVODItemListView::cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<LMQVODItemListViewCell>(
        tableView.dequeueReusableCell(LMQVODItemListViewCell::kReuseIdentifier));
    // When no cell can be reused, a new one is made that reports taps back through this view.
    if (!cell)
        cell = LMQVODItemListViewCell::create(weakSelf(this));
    std::vector<std::shared_ptr<LMQCateItemModel>> items;
    if (m_cateModel && indexPath.row >= 0) {
        const auto& list = m_cateModel->list();
        // Row r takes titles 3r to 3r + 2; with 7 titles, row 2 gets only title 6.
        for (std::size_t i = static_cast<std::size_t>(indexPath.row) * 3; i < list.count() && items.size() < 3; ++i)
            items.push_back(list.at(i));
    }
    cell->setDataArray(std::move(items));
    return cell;
}

std::optional<double> LMQVODItemListView::heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    (void)tableView;
    (void)indexPath;
    // Each row is 160 points high in the design, scaled to the screen by designScale.
    const double s = designScale();
    return 160 * s;
}
