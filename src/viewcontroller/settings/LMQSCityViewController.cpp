/*
 * Runs the two-column city picker. On load it builds a city table and a district table side by
 * side, starts the overlay on the shared request monitor and sends the city-list request. The
 * reply is cached and the district the app uses now is located, then both tables reload with that
 * city selected. Both tables share this controller as data source and delegate, and the district
 * table always lists the districts of m_selectCityIndex. Tapping a city switches that index;
 * tapping a district hands its id and name to the delegate and closes the screen.
 */
#include "viewcontroller/settings/LMQSCityViewController.h"

#include "additions/DictionaryToString.h"
#include "additions/UIColorAdditions.h"
#include "manager/ErrorLogText.h"
#include "manager/LMQAppState.h"
#include "manager/LMQDBManager.h"
#include "model/LMQCityModel.h"
#include "platform/core/Error.h"
#include "platform/core/JsonNumbers.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TableView.h"
#include "view/LMQTitleBar.h"
#include "view/TouchView.h"
#include "viewcontroller/settings/LMQSCityItemOneCell.h"
#include "viewcontroller/settings/LMQSCityItemTwoCell.h"
#include "viewcontroller/settings/LMQSCityViewControllerDelegate.h"
#include "viewcontroller/shell/LMQReqStateMonitor.h"
#include "viewcontroller/shell/LMQRequester.h"

#include <nlohmann/json.hpp>

namespace {

// Whether a district is the area the application uses now (none is while no
// city has been chosen).
bool isAreaInUse(const std::string& districtId)
{
    // A district with id "42" matches only while the app's area is 42. An areaId of 0 or below
    // means no district matches.
    const std::int64_t areaId = LMQAppState::sharedInstance()->areaId();
    // An id that is not exactly a decimal number never matches.
    return areaId > 0 && core::numbers::int64FromText(districtId) == areaId;
}

// A pooled cell of the table, or a new one telling `delegate` its taps.
template <class Cell, class Delegate>
std::shared_ptr<Cell> reusableCityCell(ui::TableView& table, std::weak_ptr<Delegate> delegate)
{
    // A pooled cell of another type casts to null and is replaced by a new cell. A reused cell
    // keeps the delegate it was created with.
    auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(Cell::kReuseIdentifier));
    return cell ? cell : Cell::create(std::move(delegate));
}

} // namespace

std::shared_ptr<LMQSCityViewController> LMQSCityViewController::create(
    std::weak_ptr<LMQSCityViewControllerDelegate> delegate)
{
    return adopt(new LMQSCityViewController(std::move(delegate)));
}

LMQSCityViewController::LMQSCityViewController(std::weak_ptr<LMQSCityViewControllerDelegate> delegate)
    : m_delegate(std::move(delegate))
    , m_downState(LMQReqStateMonitor::create())
{
}

LMQSCityViewController::~LMQSCityViewController()
{
    // The overlay's worker may still hold the monitor after the screen is gone, so the screen
    // closes it on its way out rather than leaving that to the last holder.
    m_downState->close();
}

LMQReqState LMQSCityViewController::downState() const
{
    return m_downState->value();
}

// ---- Building the views -----------------------------------------------------------

void LMQSCityViewController::viewDidLoad()
{
    SPViewController::viewDidLoad();
    setBGColor(backgroundGreyColor());
    rootView()->setBackgroundColor(ui::Color::white());
    const double w = rootView()->bounds().size.width;
    const double h = rootView()->bounds().size.height;

    LMQTitleBar::addTo(*this, "选择城市");

    // Each table takes half the width below the title bar. On a 375-point-wide view, cities span x
    // 0 to 187.5 and districts 187.5 to 375.
    m_tableView = makeTable({ 0, LMQTitleBar::kBottom, w / 2, h - LMQTitleBar::kBottom }, kCityTableTag, LMQSCityItemOneCell::kHeight);
    m_tableView->setBackgroundColor(backgroundGreyColor());
    m_tableView->setIdentifier("cities");
    m_subTableView = makeTable({ w / 2, LMQTitleBar::kBottom, w / 2, h - LMQTitleBar::kBottom }, kDistrictTableTag, LMQSCityItemTwoCell::kHeight);
    m_subTableView->setIdentifier("districts");

    m_progressHUD = addProgressHUD();
    // The overlay starts before the request goes out. The request is sent only after both tables
    // exist, because cityReply reloads them and selects a row.
    m_downState->startWithOverlay(m_progressHUD);
    reqCityAction();
}

std::shared_ptr<ui::TableView> LMQSCityViewController::makeTable(const ui::Rect& frame, long tag, double rowHeight)
{
    auto table = ui::TableView::create(frame);
    table->setTag(tag);
    table->setRowHeight(rowHeight);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    const auto self = weakSelf(this);
    // Weak references keep the tables from owning the controller that owns them.
    table->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    rootView()->addSubview(table);
    return table;
}

// ---- Requests and replies -----------------------------------------------------------

void LMQSCityViewController::reqCityAction()
{
    requester().send<LMQCityModel>(LMQTypeGetCityList, Json::object(),
        [this](std::shared_ptr<LMQCityModel> city, const Json& body) { cityReply(std::move(city), body); },
        [this](const core::Error& error) {
            SK_LOG_ERROR("reqVodlistData = %s", errorLogText(error).c_str());
            // Whichever way it failed, there is nothing to show.
            m_downState->set(reqStateAfter(error));
        });
}

void LMQSCityViewController::cityReply(std::shared_ptr<LMQCityModel> city, const Json& body)
{
    m_cityModel = std::move(city);
    // The raw reply body is saved under the request type with key "0" before the tables use it.
    LMQDBManager::updateData(LMQTypeGetCityList, linkObject(), "0", toString(body));
    // preselect must run before the reloads, so the district table is built for the city in use
    // and its row can be coloured.
    preselect();
    m_tableView->reloadData();
    m_subTableView->reloadData();
    // The bounds check covers an empty or short list. With no cities the row count is 0, so 0 < 0
    // fails and nothing is selected.
    if (m_selectCityIndex >= 0 && m_selectCityIndex < m_tableView->numberOfRows(0))
        m_tableView->selectRow({ 0, m_selectCityIndex }, true, ui::TableViewScrollPosition::Middle);
    // Done is set last, once both tables show the reply.
    m_downState->set(LMQReqStateDone);
}

void LMQSCityViewController::preselect()
{
    if (!m_cityModel)
        return;
    // The lists hold only what could be read, so each index below count() has its record.
    const auto& cities = m_cityModel->list();
    // The first match wins, scanning cities in list order and then their districts. With no match
    // both indexes keep their values, 0 and 0 on the first reply, so the first city is shown with
    // no district in blue.
    for (std::size_t c = 0; c < cities.count(); ++c) {
        const auto city = cities.at(c);
        const auto& districts = city->districts();
        for (std::size_t d = 0; d < districts.count(); ++d) {
            if (isAreaInUse(districts.at(d)->id())) {
                m_selectCityIndex = static_cast<long>(c);
                m_selectSubCityIndex = static_cast<long>(d);
                return;
            }
        }
    }
}

void LMQSCityViewController::myTask()
{
    // Blocks the calling thread until the monitor reports that the city request has ended.
    m_downState->waitUntilEnded();
}

// ---- The lists ----------------------------------------------------------------------

std::shared_ptr<LMQCityItemModel> LMQSCityViewController::cityAt(long index) const
{
    // The list answers none past its end.
    if (!m_cityModel || index < 0)
        return nullptr;
    return m_cityModel->list().at(static_cast<std::size_t>(index));
}

std::shared_ptr<LMQCityDistrictModel> LMQSCityViewController::districtAt(long cityIndex, long index) const
{
    const auto city = cityAt(cityIndex);
    if (!city || index < 0)
        return nullptr;
    // A district needs its city first. An out-of-range or unread city index yields none before the
    // district index is even looked at.
    return city->districts().at(static_cast<std::size_t>(index));
}

long LMQSCityViewController::numberOfRows(ui::TableView& tableView, long section)
{
    (void)section;
    // Only the table tagged kCityTableTag counts as the city table; any other tag is served as the
    // district table.
    if (tableView.tag() == kCityTableTag)
        return m_cityModel ? static_cast<long>(m_cityModel->list().count()) : 0;
    const auto city = cityAt(m_selectCityIndex);
    // The district table's size follows the selected city, so it must be reloaded whenever
    // m_selectCityIndex changes.
    return city && m_selectSubCityIndex >= 0 ? static_cast<long>(city->districts().count()) : 0;
}

std::shared_ptr<ui::TableViewCell> LMQSCityViewController::cellForRow(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath)
{
    const long row = indexPath.row;
    const auto self = weakSelf(this);
    if (tableView.tag() == kCityTableTag) {
        auto cell = reusableCityCell<LMQSCityItemOneCell, LMQSCityItemOneCellDelegate>(tableView, self);
        // The row goes into the tag because the tap handlers read it back to find the record. A
        // missing record shows an empty row with an empty id.
        cell->setTag(row);
        const auto city = cityAt(row);
        cell->setId(city ? city->id() : std::string());
        cell->labelName()->setText(city ? city->name() : std::string());
        // Selection is set on every dequeue, since a pooled cell may still carry the look of the
        // row it showed before.
        cell->setSelected(row == m_selectCityIndex, false);
        return cell;
    }
    auto cell = reusableCityCell<LMQSCityItemTwoCell, LMQSCityItemTwoCellDelegate>(tableView, self);
    cell->setTag(row);
    const auto district = districtAt(m_selectCityIndex, row);
    cell->setId(district ? district->id() : std::string());
    cell->labelName()->setText(district ? district->name() : std::string());
    // Both checks are needed because the index alone would colour the same position in every city.
    // For example, with the area at city 3, district 1, switching to city 5 leaves its row 1 grey
    // unless that district's id is the area in use too.
    const bool inUse = district && row == m_selectSubCityIndex && isAreaInUse(district->id());
    cell->labelName()->setTextColor(inUse ? selectedBlueColor() : bodyTextColor());
    return cell;
}

// ---- The user's actions -------------------------------------------------------------

void LMQSCityViewController::BackAction(ui::Button& sender)
{
    (void)sender;
    goBack();
}

void LMQSCityViewController::selectOneItemAction(LMQSCityItemOneCell& cell)
{
    const long row = cell.tag();
    // A tap on the city already chosen, or on a row with no record, changes nothing and leaves the
    // district table as it is.
    if (row == m_selectCityIndex || !cityAt(row))
        return;
    // Only a visible previous cell is returned. An off-screen one is restyled by cellForRow when
    // it scrolls back.
    if (auto previous = m_tableView->cellForRow({ 0, m_selectCityIndex }))
        previous->setSelected(false, false);
    m_selectCityIndex = row;
    // The table's own selection follows, so a row that scrolls back keeps its look.
    m_tableView->selectRow({ 0, row }, false, ui::TableViewScrollPosition::None);
    cell.setSelected(true, false);
    // m_selectSubCityIndex is not reset, so the new city's list shows a blue row only if that
    // row's id is the area in use.
    m_subTableView->reloadData();
}

void LMQSCityViewController::selectTwoItemAction(LMQSCityItemTwoCell& cell)
{
    // The district is looked up again from the model rather than taken from the cell, so a tap on
    // an empty row is ignored.
    const auto district = districtAt(m_selectCityIndex, cell.tag());
    if (!district)
        return;
    m_selectSubCityIndex = cell.tag();
    m_cId = cell.id();
    if (auto delegate = m_delegate.lock())
        delegate->selectCityResult(m_cId, district->name());
    goBack();
}
