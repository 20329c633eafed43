#include "viewcontroller/vod/LMQVODItemListView.h"

#include "additions/UIScreenAdditions.h"
#include "manager/LMQDBManager.h"
#include "model/JSONMapper.h"
#include "model/LMQCateItemModel.h"
#include "model/LMQCateModel.h"
#include "model/LMQConditionItemModel.h"
#include "model/LMQConditionListModel.h"
#include "model/LMQConditionModel.h"
#include "model/LMQItemDataModel.h"
#include "model/LMQItemModel.h"
#include "model/LMQLink.h"
#include "model/LMQOrdersModel.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopTipView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMeasure.h"
#include "view/RefreshStrips.h"
#include "viewcontroller/vod/LMQConditionButton.h"
#include "viewcontroller/vod/LMQVODItemListViewCell.h"
#include "viewcontroller/shell/LMQRequester.h"
#include "viewcontroller/vod/LMQVODItemListViewDelegate.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace {

const ui::Color kListGrey = ui::Color::rgb(245, 245, 245);
const ui::Color kListText = ui::Color::rgb(54, 54, 54);
const ui::Color kListBlue = ui::Color::rgb(75, 177, 255);
constexpr const char* kArrowClosed = "on_demand/button_ondemand_upchoose1";
constexpr const char* kArrowOpen = "on_demand/button_ondemand_upchoose2";
constexpr double kListRefreshDelay = 0.5;
// The request kinds of the list: the first page again (an opening, a filter
// choice, a pull down) and the next page (a pull up).
constexpr const char* kReloadKind = "reload";
constexpr const char* kPageKind = "page";

bool hasConditionRows(const std::shared_ptr<LMQCateModel>& model)
{
    return model && model->condition() && !model->condition()->conditions().isEmpty();
}

} // namespace

std::shared_ptr<LMQVODItemListView> LMQVODItemListView::create(const ui::Rect& frame)
{
    return adopt(new LMQVODItemListView(frame));
}

LMQVODItemListView::LMQVODItemListView(const ui::Rect& frame)
    : ui::View(frame)
{
}

LMQVODItemListView::~LMQVODItemListView()
{
    if (m_popTipView)
        m_popTipView->setDelegate({});
}

void LMQVODItemListView::didCreate()
{
    ui::View::didCreate();
    m_requester = std::make_unique<LMQRequester>(weak_from_this());
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    const auto weak = weakSelf(this);
    setBackgroundColor(kListGrey);

    auto bar = ui::View::create({ 0, 0, w, 44 });
    bar->setBackgroundColor(kListGrey);
    addSubview(bar);
    auto line = ui::ImageView::create(ui::Image::named("home/image_line"));
    line->setFrame({ 0, 44, w, 0.5 });
    addSubview(line);

    m_backBtn = ui::Button::create(ui::ButtonType::Custom, { 0, 1, 42, 42 });
    m_backBtn->setImage(ui::Image::named("details/icon_left-arrow"));
    m_backBtn->onTouchUpInside([weak](ui::Control& sender) {
        if (auto self = weak.lock())
            self->BackAction(static_cast<ui::Button&>(sender));
    });
    bar->addSubview(m_backBtn);

    m_titleLabel = ui::Label::create({ (w - 100) / 2, 7, 100, 30 });
    m_titleLabel->setFont(ui::Font::systemFont(20));
    m_titleLabel->setTextColor(kListText);
    m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
    m_titleLabel->setBackgroundColor(ui::Color::clear());
    bar->addSubview(m_titleLabel);

    m_ondemandBtnBG = ui::Button::create(ui::ButtonType::Custom, { w - 100, 7, 60, 30 });
    m_ondemandBtnBG->setBackgroundColor(ui::Color::clear());
    m_ondemandBtnBG->setTag(0);
    m_ondemandBtnBG->onTouchUpInside([weak](ui::Control& sender) {
        if (auto self = weak.lock())
            self->OndemandBtnBGAction(static_cast<ui::Button&>(sender));
    });
    m_ondemandLabel = ui::Label::create({ 0, 0, 40, 30 });
    m_ondemandLabel->setFont(ui::Font::systemFont(15));
    m_ondemandLabel->setTextColor(kListText);
    m_ondemandLabel->setTextAlignment(ui::TextAlignment::Center);
    m_ondemandLabel->setBackgroundColor(ui::Color::clear());
    m_ondemandLabel->setText("筛选");
    m_ondemandBtnBG->addSubview(m_ondemandLabel);
    m_ondemandImgV = ui::ImageView::create(ui::Rect { 40, 0, 24, 30 });
    m_ondemandImgV->setImage(ui::Image::named(kArrowClosed));
    m_ondemandImgV->setContentMode(ui::ContentMode::Left);
    m_ondemandBtnBG->addSubview(m_ondemandImgV);
    m_ondemandBtnBG->setHidden(true);
    bar->addSubview(m_ondemandBtnBG);

    m_searchBtn = ui::Button::create(ui::ButtonType::Custom, { w - 40, 2, 40, 40 });
    m_searchBtn->setImage(ui::Image::named("live/icon_tvsearch"));
    m_searchBtn->onTouchUpInside([weak](ui::Control& sender) {
        if (auto self = weak.lock())
            self->SearchBtnAction(static_cast<ui::Button&>(sender));
    });
    bar->addSubview(m_searchBtn);

    m_conditionView = ui::View::create({ 0, kHeaderHeight, w, 0 });
    m_conditionView->setBackgroundColor(ui::Color::white());
    m_conditionView->setClipsToBounds(true);

    m_tableView = ui::TableView::create({ 0, kHeaderHeight, w, h - kHeaderHeight });
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(ui::Color::white());
    m_tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(weak.lock()));
    m_tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(weak.lock()));
    addSubview(m_tableView);
}

std::shared_ptr<ui::RefreshControl> LMQVODItemListView::refreshHeader() const
{
    return ui::RefreshControl::attachedTo(*m_tableView, ui::RefreshControl::Edge::Top);
}

std::shared_ptr<ui::RefreshControl> LMQVODItemListView::refreshFooter() const
{
    return ui::RefreshControl::attachedTo(*m_tableView, ui::RefreshControl::Edge::Bottom);
}

std::string LMQVODItemListView::cacheKey(const std::shared_ptr<LMQItemModel>& section,
                                         const std::shared_ptr<LMQItemDataModel>& category)
{
    return (section ? section->source() : std::string()) + std::to_string(category ? category->cateId() : 0);
}

// ---- Opening a category ---------------------------------------------------------

void LMQVODItemListView::initPara(const std::shared_ptr<LMQItemDataModel>& category,
                                  const std::shared_ptr<LMQItemModel>& section)
{
    dropWhatIsOnItsWay();
    m_vodItemDataModel = category;
    m_vodItemModel = section;
    if (category && !category->name().empty())
        m_titleLabel->setText(category->name());

    m_conditionSelect.clear();
    m_conditionDict.clear();
    m_conditionViewFlag = false;
    m_pageIndex = 1;
    m_pageNumber = kPageSize;
    m_resetFlag = 0;
    m_loadingFlag = false;

    // The category's own cached list: shown at once, and its filter rows and
    // first sort order shape the first request.
    m_cateModel.reset();
    if (auto text = LMQDBManager::getData(LMQTypeGetVODDCateItem, m_linkObject, cacheKey(section, category)))
        m_cateModel = LMQCateModel::fromJSONString(*text);
    takeFilterState(m_cateModel);
    if (auto footer = refreshFooter()) {
        footer->endRefreshing();
        footer->setHidden(false);
    }
    m_tableView->setContentOffset({ 0, 0 });
    m_tableView->reloadData();
    setupRefresh();
}

void LMQVODItemListView::takeFilterState(const std::shared_ptr<LMQCateModel>& model)
{
    m_ondemandBtnBG->setHidden(!hasConditionRows(model));
    if (model && model->condition() && !model->condition()->orders().isEmpty()) {
        const auto first = model->condition()->orders().first();
        if (first)
            m_conditionSelect.push_back({ LMQConditionButton::kOrdersField, first->id(), first->name() });
    }
}

void LMQVODItemListView::setupRefresh()
{
    const auto weak = weakSelf(this);
    auto header = attachRefreshHeader(m_tableView, [weak] {
        if (auto self = weak.lock())
            self->headerRereshing();
    });
    attachLoadMoreFooter(m_tableView, [weak] {
        if (auto self = weak.lock())
            self->footerRereshing();
    });
    if (header)
        header->beginRefreshing();
    headerRereshing();
}

// ---- Requests -------------------------------------------------------------------

void LMQVODItemListView::headerRereshing()
{
    // A reload makes every reply still on its way stale, a pulled-up page too.
    dropWhatIsOnItsWay();
    if (auto footer = refreshFooter(); footer && footer->isRefreshing())
        footer->endRefreshing();
    long pageSize = kPageSize;
    if (m_resetFlag == 1)
        m_pageIndex = 1;
    else
        pageSize = kPageSize * m_pageIndex;
    reqVodItemlistData(RefreshHeader, requestConditions(), requestOrder(), true, ReqReplace, 1, pageSize);
}

void LMQVODItemListView::footerRereshing()
{
    ++m_pageIndex;
    reqVodItemlistData(RefreshFooter, requestConditions(), requestOrder(), true, ReqAppend, m_pageIndex, kPageSize);
}

void LMQVODItemListView::reqVodItemlistData(int refreshKind, const Json& conditions, long order, bool conditionF,
                                            int reqType, long pno, long ps)
{
    Json body = Json::object();
    if (m_vodItemModel && !m_vodItemModel->source().empty())
        body["source"] = m_vodItemModel->source();
    body["cateId"] = m_vodItemDataModel ? m_vodItemDataModel->cateId() : 0;
    if (conditionF)
        body["getCondition"] = 1;
    if (conditions.is_array() && !conditions.empty())
        body["conditions"] = conditions;
    body["pageNo"] = pno;
    body["pageSize"] = ps;
    body["order"] = order;

    const std::string key = cacheKey(m_vodItemModel, m_vodItemDataModel);
    m_requester->send(LMQTypeGetVODDCateItem, body,
        [this, refreshKind, reqType, ps, key](const Json& reply) {
            handleReply(reply, reqType, ps, key);
            endRefreshingLater(refreshKind);
        },
        [this, refreshKind, reqType](const core::Error& error) {
            SK_LOG_INFO("LMQTypeGetVODDCateItem failed: %s", error.description.c_str());
            handleFailure(reqType);
            endRefreshingLater(refreshKind);
        },
        reqType == ReqAppend ? kPageKind : kReloadKind);
}

void LMQVODItemListView::dropWhatIsOnItsWay()
{
    m_requester->cancelAll();
    for (auto& end : m_stripEnds)
        end.cancel();
    m_stripEnds.clear();
}

void LMQVODItemListView::handleReply(const Json& body, int reqType, long pageSize, const std::string& key)
{
    core::Error error;
    auto model = LMQCateModel::fromJSON(body, &error);
    if (!model) {
        // What does not map replaces nothing and is not cached; a page that
        // did not come is asked for again by the next pull up.
        SK_LOG_ERROR("LMQTypeGetVODDCateItem = %s", error.description.c_str());
        handleFailure(reqType);
        return;
    }
    auto footer = refreshFooter();
    if (reqType == ReqReplace) {
        m_cateModel = model;
        m_ondemandBtnBG->setHidden(!hasConditionRows(m_cateModel));
        m_loadingFlag = true;
        if (footer)
            footer->setHidden(static_cast<long>(m_cateModel->list().count()) < pageSize);
    } else {
        if (!m_cateModel)
            m_cateModel = LMQCateModel::create();
        for (const auto& item : model->list())
            m_cateModel->list().append(item);
        if (footer)
            footer->setHidden(static_cast<long>(model->list().count()) < kPageSize);
    }
    LMQDBManager::updateData(LMQTypeGetVODDCateItem, m_linkObject, key, JSONMapper::writeText(*m_cateModel));
    m_tableView->reloadData();
}

void LMQVODItemListView::handleFailure(int reqType)
{
    // The page that failed is asked for again by the next pull up.
    if (reqType == ReqAppend && m_pageIndex > 1)
        --m_pageIndex;
    if (auto footer = refreshFooter())
        footer->setHidden(false);
}

void LMQVODItemListView::endRefreshingLater(int refreshKind)
{
    const auto weak = weakSelf(this);
    std::erase_if(m_stripEnds, [](const core::DelayedCall& end) { return !end.isPending(); });
    m_stripEnds.push_back(core::MainLoop::main().after(kListRefreshDelay, [weak, refreshKind] {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_tableView->reloadData();
        auto strip = refreshKind == RefreshHeader ? self->refreshHeader() : self->refreshFooter();
        if (strip)
            strip->endRefreshing();
    }));
}

// ---- Conditions and orders ---------------------------------------------------------

LMQVODItemListView::Selection* LMQVODItemListView::selectionFor(const std::string& field)
{
    for (auto& chosen : m_conditionSelect) {
        if (chosen.field == field)
            return &chosen;
    }
    return nullptr;
}

std::optional<std::pair<std::string, std::string>> LMQVODItemListView::selection(const std::string& field) const
{
    for (const auto& chosen : m_conditionSelect) {
        if (chosen.field == field)
            return std::make_pair(chosen.id, chosen.name);
    }
    return std::nullopt;
}

std::vector<std::shared_ptr<LMQConditionButton>> LMQVODItemListView::conditionButtons(const std::string& field) const
{
    for (const auto& row : m_conditionDict) {
        if (row.field == field)
            return row.buttons;
    }
    return {};
}

Json LMQVODItemListView::requestConditions() const
{
    Json conditions = Json::array();
    for (const auto& chosen : m_conditionSelect)
        conditions.push_back({ { "field", chosen.field }, { "id", chosen.id } });
    return conditions;
}

long LMQVODItemListView::requestOrder() const
{
    auto chosen = selection(LMQConditionButton::kOrdersField);
    if (!chosen)
        return 0;
    const std::string& id = chosen->first;
    long value = 0;
    auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (ec != std::errc() || end != id.data() + id.size())
        return 0;
    return value;
}

void LMQVODItemListView::OndemandBtnBGAction(ui::Button& sender)
{
    (void)sender;
    if (!m_loadingFlag) {
        tipsAction(m_ondemandBtnBG, "数据没加载完成");
        return;
    }
    if (!m_cateModel || !m_cateModel->condition()) {
        tipsAction(m_ondemandBtnBG, "无筛选条件");
        return;
    }
    const bool open = m_ondemandBtnBG->tag() == 0;
    const auto weak = weakSelf(this);
    ui::Animation::animate(ui::Animation::kDefaultDuration, [weak, open] {
        auto self = weak.lock();
        if (!self)
            return;
        if (open && !self->m_conditionViewFlag) {
            self->initConditionView();
            self->m_conditionViewFlag = true;
        }
        self->m_conditionView->setHidden(!open);
        self->setFilterButtonOpen(open);
        self->layoutTable();
    });
    m_tableView->reloadData();
}

void LMQVODItemListView::setFilterButtonOpen(bool open)
{
    m_ondemandLabel->setTextColor(open ? kListBlue : kListText);
    m_ondemandImgV->setImage(ui::Image::named(open ? kArrowOpen : kArrowClosed));
    m_ondemandBtnBG->setTag(open ? 1 : 0);
}

void LMQVODItemListView::layoutTable()
{
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    const bool open = m_ondemandBtnBG->tag() == 1 && m_conditionView->superview();
    const double panel = open ? m_conditionView->frame().size.height : 0;
    m_tableView->setFrame({ 0, kHeaderHeight + panel, w, h - kHeaderHeight - panel });
}

double LMQVODItemListView::addConditionRow(const std::string& field,
                                           const std::vector<std::pair<std::string, std::string>>& values, double x,
                                           double y)
{
    const double w = bounds().size.width;
    auto strip = ui::ScrollView::create({ x, y, w - x, kRowGap });
    strip->setPagingEnabled(false);
    strip->setShowsHorizontalScrollIndicator(false);
    strip->setShowsVerticalScrollIndicator(false);
    strip->setBackgroundColor(ui::Color::clear());
    ConditionRow row { field, {} };
    const auto weak = weakSelf(this);
    double left = 0;
    for (const auto& [id, name] : values) {
        const double measured = ui::TextMeasure::singleLineWidth(name, ui::Font::systemFont(15));
        const double width = measured > 50 ? measured + 20 : 50;
        auto button = LMQConditionButton::create({ left, 5, width, 30 });
        button->setTitle(name);
        button->titleLabel()->setFont(ui::Font::systemFont(13));
        button->setTitleColor(kListText);
        button->setTitleColor(kListBlue, ui::ControlState::Highlighted);
        button->setTitleColor(kListBlue, ui::ControlState::Selected);
        button->setTag(0);
        button->setId(id);
        button->setName(name);
        button->setField(field);
        button->onTouchUpInside([weak](ui::Control& sender) {
            if (auto self = weak.lock())
                self->ItemBtnAction(static_cast<LMQConditionButton&>(sender));
        });
        if (row.buttons.empty()) {
            button->setSelected(true);
            m_conditionSelect.push_back({ field, id, name });
        }
        strip->addSubview(button);
        row.buttons.push_back(button);
        left += width;
    }
    strip->setContentSize({ left, kRowGap });
    m_conditionView->addSubview(strip);
    m_conditionDict.push_back(std::move(row));
    return left;
}

void LMQVODItemListView::initConditionView()
{
    m_conditionView->removeAllSubviews();
    m_conditionDict.clear();
    m_conditionSelect.clear();
    const double w = bounds().size.width;
    double y = 0;
    std::size_t rows = 0;
    const auto condition = m_cateModel ? m_cateModel->condition() : nullptr;
    if (condition) {
        for (const auto& list : condition->conditions()) {
            if (!list)
                continue;
            std::vector<std::pair<std::string, std::string>> values;
            for (const auto& value : list->list()) {
                if (value)
                    values.emplace_back(value->id(), value->name());
            }
            addConditionRow(list->field(), values, 0, y);
            y += kRowGap;
            auto separator = ui::ImageView::create(ui::Image::named("search/image_longline"));
            separator->setFrame({ 10, y - 1, w - 20, 1 });
            m_conditionView->addSubview(separator);
            ++rows;
        }
        std::vector<std::pair<std::string, std::string>> orders;
        for (const auto& order : condition->orders()) {
            if (order)
                orders.emplace_back(order->id(), order->name());
        }
        // The sort row shows only when there is an order to choose.
        if (!orders.empty()) {
            auto label = ui::Label::create({ 10, y + 5, 35, 30 });
            label->setText("排序:");
            label->setFont(ui::Font::systemFont(13));
            label->setTextColor(kListText);
            label->setTextAlignment(ui::TextAlignment::Center);
            label->setBackgroundColor(ui::Color::clear());
            m_conditionView->addSubview(label);
            addConditionRow(LMQConditionButton::kOrdersField, orders, 50, y);
            auto separator = ui::ImageView::create(ui::Image::named("search/image_longline"));
            separator->setFrame({ 10, y + 39, w - 20, 1 });
            m_conditionView->addSubview(separator);
            ++rows;
        }
    }
    m_conditionView->setFrame({ 0, kHeaderHeight, m_tableView->frame().size.width, kRowGap * static_cast<double>(rows) });
    if (!m_conditionView->superview())
        addSubview(m_conditionView);
    bringSubviewToFront(m_conditionView.get());
}

void LMQVODItemListView::ItemBtnAction(LMQConditionButton& sender)
{
    if (sender.field().empty())
        return;
    Selection* chosen = selectionFor(sender.field());
    if (!chosen || chosen->id == sender.id())
        return;
    for (const auto& button : conditionButtons(sender.field())) {
        if (button.get() == &sender)
            button->setSelected(true);
        else if (button->id() == chosen->id)
            button->setSelected(false);
    }
    chosen->id = sender.id();
    chosen->name = sender.name();
    m_resetFlag = 1;
    if (auto header = refreshHeader())
        header->beginRefreshing();
    headerRereshing();
}

void LMQVODItemListView::tipsAction(const std::shared_ptr<ui::View>& view, const std::string& message)
{
    if (m_popTipView)
        return;
    auto tip = ui::PopTipView::create(message);
    tip->setBubbleColor(ui::Color::rgb(230, 230, 230));
    tip->setTextColor(ui::Color::rgb(54, 54, 54));
    tip->setDismissTapAnywhere(true);
    tip->setDelegate(std::static_pointer_cast<ui::PopTipViewDelegate>(weakSelf(this).lock()));
    if (!tip->presentPointingAtView(view, sharedView(), true))
        return;
    tip->autoDismissAnimated(true, 1.0);
    bringSubviewToFront(tip.get());
    m_popTipView = tip;
}

void LMQVODItemListView::popTipViewWasDismissedByUser(ui::PopTipView& popTipView)
{
    (void)popTipView;
    m_popTipView.reset();
}

void LMQVODItemListView::closeConditionView()
{
    m_conditionView->removeFromSuperview();
    setFilterButtonOpen(false);
}

// ---- Leaving and taps -----------------------------------------------------------

void LMQVODItemListView::BackAction(ui::Button& sender)
{
    (void)sender;
    closeConditionView();
    layoutTable();
    ui::Transition transition;
    transition.type = ui::Transition::kPush;
    transition.subtype = ui::Transition::kFromLeft;
    transition.duration = 0.3;
    transition.timing = ui::TimingFunction::EaseInEaseOut;
    ui::Animation::addTransition(sharedView(), transition);
    setHidden(true);
}

void LMQVODItemListView::SearchBtnAction(ui::Button& sender)
{
    (void)sender;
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
    return static_cast<long>((m_cateModel->list().count() + 2) / 3);
}

std::shared_ptr<ui::TableViewCell> LMQVODItemListView::cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<LMQVODItemListViewCell>(
        tableView.dequeueReusableCell(LMQVODItemListViewCell::kReuseIdentifier));
    if (!cell) {
        cell = LMQVODItemListViewCell::create();
        cell->setDelegate(std::static_pointer_cast<LMQVODItemListViewCellDelegate>(weakSelf(this).lock()));
    }
    std::vector<std::shared_ptr<LMQCateItemModel>> items;
    if (m_cateModel && indexPath.row >= 0) {
        const auto& list = m_cateModel->list();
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
    return 160 * screenWidth() / 320.0;
}
