/*
 * Drives the search result pane. build lays out a hidden pane that holds a message label, a
 * divider, a heading and the table. didCreate makes the list the table's data source and delegate
 * and attaches the load-more footer. The screen hands in the model and the show type; showAnswer
 * then picks a layout and reloads, and the table asks numberOfRows, heightForRow and cellForRow.
 * The show type decides the kind, height and count of the rows and how clickCell maps a tapped row
 * and column to a model item, whose page is raised through hitChosen.
 */
#include "viewcontroller/search/LMQSearchResultList.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "model/LMQSearchModel.h"
#include "platform/core/Log.h"
#include "platform/core/Raise.h"
#include "platform/core/WeakCall.h"
#include "platform/pictures/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "view/RefreshStrips.h"
#include "viewcontroller/search/LMQSearchHitPage.h"
#include "viewcontroller/search/LMQSearchResultCellOne.h"
#include "viewcontroller/search/LMQSearchResultCellThree.h"
#include "viewcontroller/search/LMQSearchResultCellTwo.h"

namespace {

constexpr const char* kPlaceholderPoster = "on_demand/image_ondemand-logo2";
constexpr const char* kNoMatchText = "没有想要的内容，换个条件试试";
constexpr double kChannelRowHeight = 70;
constexpr double kPosterRowHeight = 160;

// Three tiles per row, rounded up: 0 items give 0 rows, 1 to 3 give 1 row, and 7 give 3 rows.
long tileRowsFor(std::size_t items)
{
    return static_cast<long>((items + 2) / 3);
}

void loadPoster(const std::shared_ptr<ui::ImageView>& view, const std::string& url, const char* place,
    pictures::ImageLoader::Completion then = {})
{
    // The placeholder shows until the load ends. A failure is logged with the caller's cell name
    // and the URL, and `then` still hears the result whether or not the load failed.
    pictures::ImageLoader::sharedInstance()->setImage(view, url, ui::Image::named(kPlaceholderPoster), true,
        [url, place, then](const std::shared_ptr<ui::Image>& image, const std::optional<core::Error>& error) {
            if (error)
                SK_LOG_WARN("%s=%s error=%s", place, url.c_str(), error->description.c_str());
            if (then)
                then(image, error);
        });
}

// A reused row of that kind, or a new one without a selection highlight
// telling `delegate` its taps.
template <class Cell>
std::shared_ptr<Cell> resultRow(ui::TableView& tableView, const char* identifier,
    const std::weak_ptr<LMQSearchResultCellDelegate>& delegate)
{
    // A reused cell of another class casts to null, so a new cell is made rather than a wrong one
    // being used.
    auto cell = std::dynamic_pointer_cast<Cell>(tableView.dequeueReusableCell(identifier));
    if (!cell) {
        cell = Cell::create(identifier, delegate);
        // No selection highlight: taps are reported by the cell's own controls through the
        // delegate.
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    return cell;
}

} // namespace

std::shared_ptr<LMQSearchResultList> LMQSearchResultList::create(const ui::Rect& frame, Events events)
{
    return adopt(new LMQSearchResultList(frame, std::move(events)));
}

LMQSearchResultList::LMQSearchResultList(const ui::Rect& frame, Events events)
    : m_events(std::move(events))
    , m_resultOffset(isSmallScreen() ? 80 : 100)
{
    // build runs in the body and reads R, which the initialiser list has already set.
    build(frame);
}

void LMQSearchResultList::didCreate()
{
    Creatable::didCreate();
    const auto weak = weakSelf(this);
    // The table is given weak pointers, so it does not own the list.
    m_table->setDataSource(std::weak_ptr<ui::TableViewDataSource>(weak));
    m_table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(weak));
    // A pull on the footer raises morePulled to the screen, which asks for the next page.
    m_footer = attachLoadMoreFooter(m_table, core::weakTarget(weak, [](LMQSearchResultList& self) {
        core::raise(self.m_events.morePulled);
    }));
    m_footer->setIdentifier("loadMore");
}

void LMQSearchResultList::build(const ui::Rect& frame)
{
    const double w = screenWidth();
    // With R = 100 the message sits at y 100, the divider at 219, the heading at 230, and the
    // table runs from 260 to the pane's bottom. With R = 80 these become 80, 179, 190 and 220.
    const double r = m_resultOffset;
    m_pane = ui::View::create(frame);
    m_pane->setIdentifier("results");
    m_pane->setBackgroundColor(ui::Color::white());
    m_pane->setHidden(true);

    m_resultLabel = makeLabel({ 10, r, 300, 20 }, {},
        { .color = secondaryTextColor(), .alignment = ui::TextAlignment::Center });
    m_resultLabel->setIdentifier("resultMessage");
    m_pane->addSubview(m_resultLabel);
    m_imgLine = ui::ImageView::create(ui::Image::named("search/image_longline.png"));
    m_imgLine->setFrame({ 15, 2 * r + 19, w - 30, 1 });
    m_pane->addSubview(m_imgLine);
    m_otherLabel = makeLabel({ 10, 2 * r + 30, 300, 20 }, "为你推荐", { .fontSize = 18 });
    m_pane->addSubview(m_otherLabel);

    // The pane's bounds have the frame's size, so the table takes whatever height is left below 2R
    // + 60.
    const auto pane = m_pane->bounds().size;
    m_table = ui::TableView::create({ 0, 2 * r + 60, pane.width, pane.height - (2 * r + 60) });
    m_table->setIdentifier("resultList");
    m_table->setBackgroundColor(ui::Color::clear());
    m_table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_pane->addSubview(m_table);
}

// ---- Layouts ----------------------------------------------------------------

void LMQSearchResultList::listLayout()
{
    m_resultLabel->setHidden(true);
    m_imgLine->setHidden(true);
    m_otherLabel->setHidden(true);
    m_table->setFrame(m_pane->bounds());
}

void LMQSearchResultList::messageLayout()
{
    // Only the table moves; the visibility of the message, divider and heading is left to the
    // caller.
    const double top = 2 * m_resultOffset + 60;
    const auto pane = m_pane->bounds().size;
    m_table->setFrame({ 0, top, pane.width, pane.height - top });
}

void LMQSearchResultList::awaitSearch()
{
    m_otherLabel->setHidden(true);
    m_imgLine->setHidden(true);
    // Only the origin moves; the table keeps its current height.
    auto frame = m_table->frame();
    frame.origin.y = 2 * m_resultOffset + 60;
    m_table->setFrame(frame);
}

void LMQSearchResultList::endLoadMore()
{
    // Only the bottom strip is ended, and the table is not reloaded.
    endStrip(*m_table, { .edge = ui::RefreshControl::Edge::Bottom, .reload = false });
}

bool LMQSearchResultList::showAnswer(LMQReqState state)
{
    // The footer is stopped first, on every path.
    endLoadMore();
    // Any state other than Done shows a message and switches to tile rows, so the table draws
    // recommendations under it.
    if (state != LMQReqStateDone) {
        messageLayout();
        m_resultLabel->setHidden(false);
        // A failed request says so; a reply with nothing to read is bad data.
        m_resultLabel->setText(state == LMQReqStateFailed ? "网络异常" : "数据异常");
        m_showType = LMQSearchSource::LMQSearchShowRecommend;
        m_table->reloadData();
        return false;
    }
    // A reply marked recommend "1" holds recommendations rather than matches. It shows the
    // message, the divider and the heading together.
    if (m_model && m_model->recommend() == "1") {
        messageLayout();
        m_resultLabel->setHidden(false);
        m_imgLine->setHidden(false);
        m_otherLabel->setHidden(false);
        m_resultLabel->setText(kNoMatchText);
        m_showType = LMQSearchSource::LMQSearchShowRecommend;
        m_table->reloadData();
        return false;
    }
    listLayout();
    m_table->reloadData();
    // Returns true only for a successful reply whose list has exactly one item; the screen then
    // opens that hit.
    return m_model && m_model->list().count() == 1;
}

void LMQSearchResultList::reload()
{
    m_table->reloadData();
}

// ---- Rows -------------------------------------------------------------------

long LMQSearchResultList::numberOfRows(ui::TableView& tableView, long section)
{
    (void)tableView, (void)section;
    const std::size_t items = m_model ? m_model->list().count() : 0;
    // In Recommend mode 7 items make 3 rows. In the other modes there is one row per item, and no
    // model means 0 rows.
    return m_showType == LMQSearchSource::LMQSearchShowRecommend ? tileRowsFor(items) : static_cast<long>(items);
}

std::optional<double> LMQSearchResultList::heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    (void)tableView, (void)indexPath;
    // Channel rows are 70 high; poster rows and tile rows are both 160.
    return m_showType == LMQSearchSource::LMQSearchShowLive ? kChannelRowHeight : kPosterRowHeight;
}

std::shared_ptr<ui::TableViewCell> LMQSearchResultList::cellForRow(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    const long row = indexPath.row;
    const std::weak_ptr<LMQSearchResultCellDelegate> delegate = weakSelf(this);
    const auto count = m_model ? m_model->list().count() : 0;
    // itemAt gives null past the list's end. This is how the last tile row gets its empty tiles
    // and how a stale row is cleared.
    auto itemAt = [this, count](std::size_t index) {
        return index < count ? m_model->list().at(index) : nullptr;
    };
    if (m_showType == LMQSearchSource::LMQSearchShowVOD) {
        auto cell = resultRow<LMQSearchResultCellOne>(tableView, "searchIdentifierOne", delegate);
        cell->setTag(row);
        if (auto item = itemAt(static_cast<std::size_t>(row))) {
            loadPoster(cell->imgView(), item->image(), "LMQSearchResultCellOne");
            cell->titleLabel()->setText(item->title());
            cell->setTagArray(item->tags());
        } else {
            // A reused cell with no item behind it is cleared so that it does not keep the
            // previous row's content.
            cell->clearView();
        }
        return cell;
    }
    if (m_showType == LMQSearchSource::LMQSearchShowLive) {
        auto cell = resultRow<LMQSearchResultCellTwo>(tableView, "searchIdentifierTwo", delegate);
        cell->setTag(row);
        if (auto item = itemAt(static_cast<std::size_t>(row))) {
            // The icon is reset to the full box before loading, because a reused cell may still
            // carry the previous icon's fitted frame. fitIcon refits it once the new image
            // arrives.
            cell->iconImg()->setFrame({ 0, 0, LMQSearchResultCellTwo::kIconBox, LMQSearchResultCellTwo::kIconBox });
            loadPoster(cell->iconImg(), item->image(), "LMQSearchResultCellTwo",
                core::weakCall(std::weak_ptr<LMQSearchResultCellTwo>(cell),
                    [](LMQSearchResultCellTwo& fitted, const std::shared_ptr<ui::Image>& image,
                        const std::optional<core::Error>& error) {
                        if (image && !error)
                            fitted.fitIcon(*image);
                    }));
            cell->titleLabel()->setText(item->title());
            cell->nameLabel()->setText(item->current());
        } else {
            // The loader is asked to cancel work for this icon view before the view is cleared.
            pictures::ImageLoader::sharedInstance()->cancel(cell->iconImg().get());
            cell->iconImg()->setImage(nullptr);
            cell->titleLabel()->setText({});
            cell->nameLabel()->setText({});
        }
        return cell;
    }
    auto cell = resultRow<LMQSearchResultCellThree>(tableView, "searchIdentifierThree", delegate);
    cell->setTag(row);
    for (int i = 0; i < LMQSearchResultCellThree::kTiles; ++i) {
        // Row 2, tile 1 shows item 3·2 + 1 = 7. Tiles past the list's end are hidden rather than
        // cleared.
        auto item = itemAt(static_cast<std::size_t>(3 * row + i));
        cell->itemBG(i)->setHidden(!item);
        if (!item)
            continue;
        loadPoster(cell->imgBG(i), item->image(), "LMQSearchResultCellThree");
        cell->titleLabel(i)->setText(item->title());
        // The tag is set again on each fill so that the poster's tap reports its column.
        cell->imgBG(i)->setTag(i);
    }
    return cell;
}

// ---- Opening a hit ----------------------------------------------------------

void LMQSearchResultList::clickCell(long row, long col)
{
    // With no model the count is 0, so every tap is logged and dropped.
    const std::size_t count = m_model ? m_model->list().count() : 0;
    std::shared_ptr<ui::ViewController> page;
    if (m_showType == LMQSearchSource::LMQSearchShowLive) {
        // Channel taps use the row as the index and pass the whole model with the row to the live
        // page builder. Negative or out-of-range rows are logged and ignored.
        if (row < 0 || static_cast<std::size_t>(row) >= count) {
            SK_LOG_WARN("LMQSearchResultCellDelegatelist count=%zu=index=%ld  file=%s=line=%d", count, row, __FILE__, __LINE__);
            return;
        }
        page = LMQSearchHitPage::liveChannelPage(*m_model, static_cast<std::size_t>(row));
    } else {
        // In Recommend mode row 2, column 1 is item 7. In poster mode the column is ignored.
        const long index = m_showType == LMQSearchSource::LMQSearchShowRecommend ? 3 * row + col : row;
        auto item = index >= 0 && static_cast<std::size_t>(index) < count
            ? m_model->list().at(static_cast<std::size_t>(index))
            : nullptr;
        if (!item) {
            SK_LOG_WARN("LMQSearchResultCellDelegatelist count=%zu=index=%ld  file=%s=line=%d", count, index, __FILE__, __LINE__);
            return;
        }
        page = LMQSearchHitPage::programmePage(*item, false);
    }
    // The builder may return no page, and then nothing is raised.
    if (page)
        core::raise(m_events.hitChosen, page);
}
