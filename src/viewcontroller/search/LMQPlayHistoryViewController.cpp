/*
 * Shows the play history as a grouped table, with one section per group of the reply and one row
 * per item, and a tip bar above it that offers to link a box while none is linked. viewDidLoad
 * builds the bar and the table, lays them out for the current link and asks for the history.
 * viewWillAppear lays them out again and asks anew when the link differs from the one recorded in
 * m_fetchedFor at the last request. A successful reply replaces m_playHistoryM, is stored through
 * LMQDBManager under the link object set when the request was made, and reloads the table. The
 * data source reads groups and items by index from m_playHistoryM, and a selected row opens that
 * programme's page.
 */
#include "viewcontroller/search/LMQPlayHistoryViewController.h"

#include "additions/DictionaryToString.h"
#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "manager/ErrorLogText.h"
#include "manager/LMQAppState.h"
#include "manager/LMQDBManager.h"
#include "model/LMQLink.h"
#include "model/LMQPlayHistoryItemModel.h"
#include "model/LMQPlayHistoryListModel.h"
#include "model/LMQPlayHistoryModel.h"
#include "model/LMQSearchItemModel.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "view/LMQTitleBar.h"
#include "view/TouchView.h"
#include "viewcontroller/search/LMQPlayHistoryViewCell.h"
#include "viewcontroller/search/LMQSearchHitPage.h"
#include "viewcontroller/shell/LMQRequester.h"
#include "viewcontroller/shell/LMQScreenKit.h"

#include <nlohmann/json.hpp>

#include <array>

namespace {

// Both the tip bar and the table start at the title bar's thin bottom edge; the table starts there
// too when the bar is hidden.
constexpr double kTipBarTop = LMQTitleBar::kThinBottom;

} // namespace

std::shared_ptr<LMQPlayHistoryViewController> LMQPlayHistoryViewController::create()
{
    auto screen = adopt(new LMQPlayHistoryViewController());
    // Pushed on a tab's navigation stack it hides the tab bar, as in its own container.
    screen->setHidesBottomBarWhenPushed(true);
    return screen;
}

// ---- Building the views -----------------------------------------------------

void LMQPlayHistoryViewController::viewDidLoad()
{
    SPViewController::viewDidLoad();
    setBGColor(backgroundGreyColor());
    rootView()->setBackgroundColor(ui::Color::white());
    // The bar's contents are sized in design units times s. For example, at s = 1.2 the bar is 60
    // high and its label is 276 wide.
    const double w = rootView()->bounds().size.width;
    const double s = designScale();
    // Held weakly, so the button callback and the table's data source and delegate do not own the
    // controller.
    auto weak = weakSelf(this);

    LMQTitleBar::addTo(*this, "播放历史", LMQTitleBar::kThinDivider);

    // The bar's height (50 * s) is read back in layoutForLink to push the table down below it.
    m_tishiViewP = ui::View::create({ 0, kTipBarTop, w, 50 * s });
    m_tishiViewP->setIdentifier("linkBar");
    m_tishiViewP->setBackgroundColor(ui::Color::clear());
    auto line = ui::ImageView::create(ui::Image::named("mine_picture_history/image_mine_line"));
    line->setFrame({ 0, 49.5, w, 0.5 });
    m_tishiViewP->addSubview(line);
    m_tishiViewP->addSubview(makeLabel({ 20 * s, 9.75 * s, 230 * s, 30 * s }, "连接机顶盒后同步机顶盒播放历史",
        { .fontSize = 15 * s, .alignment = ui::TextAlignment::Center }));
    auto link = ui::Button::create(ui::ButtonType::Custom, { 260 * s, 9.75 * s, 40 * s, 30 * s });
    link->setIdentifier("link");
    link->setTitle("连接");
    link->setTitleColor(selectedBlueColor());
    link->titleLabel()->setFont(ui::Font::systemFont(15 * s));
    // The sender can be cast to Button because this handler is attached only to the "连接" button.
    link->onTouchUpInside(core::weakCall(weak, [](LMQPlayHistoryViewController& self, ui::Control& sender) {
        self.syncButtonAction(static_cast<ui::Button&>(sender));
    }));
    m_tishiViewP->addSubview(link);
    rootView()->addSubview(m_tishiViewP);

    // Created with an empty frame; layoutForLink below gives it its frame.
    m_tableView = ui::TableView::create({}, ui::TableViewStyle::Grouped);
    m_tableView->setIdentifier("historyDays");
    m_tableView->setBackgroundColor(ui::Color::clear());
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setSectionFooterHeight(0);
    m_tableView->setDataSource(std::weak_ptr<ui::TableViewDataSource>(weak));
    m_tableView->setDelegate(std::weak_ptr<ui::TableViewDelegate>(weak));
    rootView()->addSubview(m_tableView);

    // Layout has to wait until both views exist, because it reads the bar's height and sets the
    // table's frame. The request that follows records m_fetchedFor, which later appearances
    // compare against.
    layoutForLink();
    reqPHAction();
}

void LMQPlayHistoryViewController::viewWillAppear(bool animated)
{
    SPViewController::viewWillAppear(animated);
    // Laid out again on every appearance, because a box may have been linked from the box list
    // while the screen was covered, which changes isLinkBox.
    layoutForLink();
    // Linked to another box (or to none) since the list came: it is another list.
    if (m_fetchedFor && *m_fetchedFor != currentLink())
        reqPHAction();
}

// When linked, the bar is hidden and the table fills the space from kTipBarTop to the bottom. When
// unlinked, the table starts under the bar. For example, with h = 600 and a bar 50 high, the table
// is at y = kTipBarTop + 50 and is 550 - kTipBarTop high.
void LMQPlayHistoryViewController::layoutForLink()
{
    const double w = rootView()->bounds().size.width;
    const double h = rootView()->bounds().size.height;
    const double tipHeight = m_tishiViewP->bounds().size.height;
    if (LMQAppState::sharedInstance()->isLinkBox()) {
        m_tishiViewP->setHidden(true);
        m_tableView->setFrame({ 0, kTipBarTop, w, h - kTipBarTop });
    } else {
        m_tishiViewP->setHidden(false);
        m_tableView->setFrame({ 0, kTipBarTop + tipHeight, w, h - kTipBarTop - tipHeight });
    }
}

// With no current link this returns {0, 0}, so two unlinked states compare equal and cause no
// refetch. Moving to another box changes the type or the device id.
LMQPlayHistoryViewController::LinkKey LMQPlayHistoryViewController::currentLink()
{
    auto link = LMQAppState::sharedInstance()->getCurLMQLink();
    return link ? LinkKey { link->linkType(), link->deviceID() } : LinkKey { 0, 0 };
}

// ---- Requests and replies ---------------------------------------------------

void LMQPlayHistoryViewController::reqPHAction()
{
    // Recorded before sending, so it names the link that was asked for even when the reply fails.
    // A failed request therefore also counts as fetched for that link in viewWillAppear.
    m_fetchedFor = currentLink();
    // The reply is cached under the link it was asked for.
    setLinkObject(LMQAppState::sharedInstance()->getCurLMQLink());
    // The success path passes both the parsed model and the raw body. The failure path separates
    // replies with no usable body from other errors.
    requester().send<LMQPlayHistoryModel>(LMQTypeGetPlayHistory, Json::object(),
        [this](std::shared_ptr<LMQPlayHistoryModel> model, const Json& body) { historyReply(std::move(model), body); },
        [](const core::Error& error) {
            if (isEmptyOrUnreadable(replyFailureOf(error))) {
                // No body, or one that is no history: logged only, the list
                // keeps what it shows.
                SK_LOG_ERROR("play history reply is no history: %s", errorLogText(error).c_str());
                return;
            }
            SK_LOG_INFO("play history failed: %s", errorLogText(error).c_str());
            // The error's own message is shown when it has one; otherwise "获取数据失败" is shown.
            LMQScreenKit::showMessage(error.messageOr("获取数据失败"), { .title = "提示", .button = "绑定" });
        });
}

void LMQPlayHistoryViewController::historyReply(std::shared_ptr<LMQPlayHistoryModel> model, const Json& body)
{
    // Must run on the main thread because it reloads the table.
    SK_ASSERT_MAIN_THREAD();
    m_playHistoryM = std::move(model);
    // The raw body is cached as text rather than the model, keyed by the link object that
    // reqPHAction set.
    LMQDBManager::updateData(LMQTypeGetPlayHistory, linkObject(), "0", toString(body));
    m_tableView->reloadData();
}

// ---- The user's actions -----------------------------------------------------

void LMQPlayHistoryViewController::syncButtonAction(ui::Button& sender)
{
    (void)sender;
    // When a box is already linked, the button refreshes the list instead of opening the box list.
    if (LMQAppState::sharedInstance()->isLinkBox()) {
        reqPHAction();
        return;
    }
    // Closes itself once a box is linked; back here the tip bar goes.
    LMQScreenKit::presentBoxList(*this, ui::ModalTransitionStyle::CoverVertical);
}

void LMQPlayHistoryViewController::BackAction(ui::Button& sender)
{
    (void)sender;
    goBack();
}

// ---- Table ------------------------------------------------------------------

std::string LMQPlayHistoryViewController::iconForCateId(std::int64_t cateId)
{
    // cateId values 0 to 4 map to icons 1 to 5; any other value, including a negative one, falls
    // back to icon 1. For example, cateId 3 gives "icon_minehistory_4" and cateId 9 gives
    // "icon_minehistory_1".
    const int icon = cateId >= 0 && cateId <= 4 ? static_cast<int>(cateId) + 1 : 1;
    return "mine_picture_history/icon_minehistory_" + std::to_string(icon);
}

std::string LMQPlayHistoryViewController::headingForGroup(long position)
{
    // Only the group's position decides the heading: 0 is today, 1 is yesterday, and 2 or more are
    // all "更早", whatever dates the reply holds.
    return position == 0 ? "今天" : position == 1 ? "昨天" : "更早";
}

long LMQPlayHistoryViewController::numberOfSections(ui::TableView& tableView)
{
    (void)tableView;
    // Before any reply arrives the table has no sections.
    return m_playHistoryM ? static_cast<long>(m_playHistoryM->list().count()) : 0;
}

long LMQPlayHistoryViewController::numberOfRows(ui::TableView& tableView, long section)
{
    (void)tableView;
    // A negative section is rejected before the cast to size_t, where -1 would become a huge
    // index. A missing group gives no rows.
    if (!m_playHistoryM || section < 0)
        return 0;
    auto group = m_playHistoryM->list().at(static_cast<std::size_t>(section));
    return group ? static_cast<long>(group->items().count()) : 0;
}

std::shared_ptr<ui::TableViewCell> LMQPlayHistoryViewController::cellForRow(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    // Cells are dequeued by the cell's reuse identifier. A dequeued cell of another class casts to
    // null and is replaced with a new one. Only new cells get their selection style set here.
    auto cell = std::dynamic_pointer_cast<LMQPlayHistoryViewCell>(
        tableView.dequeueReusableCell(LMQPlayHistoryViewCell::kReuseIdentifier));
    if (!cell) {
        cell = LMQPlayHistoryViewCell::create();
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    // A missing model, group or item carries through as null. The icon then falls back to cateId 0
    // (icon 1), and the cell is given a null item.
    auto group = m_playHistoryM ? m_playHistoryM->list().at(static_cast<std::size_t>(indexPath.section)) : nullptr;
    auto item = group ? group->items().at(static_cast<std::size_t>(indexPath.row)) : nullptr;
    // The icon is chosen here by the controller, not by the cell's playHistory.
    cell->iconView()->setImage(ui::Image::named(iconForCateId(item ? item->cateId() : 0)));
    cell->playHistory(item);
    return cell;
}

std::optional<double> LMQPlayHistoryViewController::heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    (void)tableView, (void)indexPath;
    // Every row and header has a fixed height of 40, whatever the contents.
    return kRowHeight;
}

std::optional<double> LMQPlayHistoryViewController::heightForHeader(ui::TableView& tableView, long section)
{
    (void)tableView, (void)section;
    return kHeaderHeight;
}

std::optional<double> LMQPlayHistoryViewController::heightForFooter(ui::TableView& tableView, long section)
{
    (void)tableView, (void)section;
    // Footers are removed here as well, matching setSectionFooterHeight(0).
    return 0;
}

std::shared_ptr<ui::View> LMQPlayHistoryViewController::viewForHeader(ui::TableView& tableView, long section)
{
    // The header spans the table's width. The heading label is 10 in from the left and 100 wide.
    auto header = ui::View::create({ 0, 0, tableView.bounds().size.width, kHeaderHeight });
    header->setBackgroundColor(ui::Color::clear());
    header->addSubview(makeLabel({ 10, 0, 100, kHeaderHeight }, headingForGroup(section)));
    return header;
}

void LMQPlayHistoryViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    (void)tableView;
    // Negative indexes are rejected before the casts to size_t.
    if (!m_playHistoryM || indexPath.section < 0 || indexPath.row < 0)
        return;
    auto group = m_playHistoryM->list().at(static_cast<std::size_t>(indexPath.section));
    auto item = group ? group->items().at(static_cast<std::size_t>(indexPath.row)) : nullptr;
    if (!item)
        return;
    // The search item carries only the id, title and source of the history item; the programme
    // page is built from it.
    auto hit = LMQSearchItemModel::create();
    hit->setId(item->id());
    hit->setTitle(item->title());
    hit->setSource(item->source());
    auto page = LMQSearchHitPage::programmePage(*hit, false);
    // The page is pushed when the screen is in a navigation container and presented modally
    // otherwise.
    if (auto navigation = navigationController())
        navigation->pushViewController(page, true);
    else
        presentViewController(page, true);
}
