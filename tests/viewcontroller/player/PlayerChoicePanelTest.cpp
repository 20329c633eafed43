// The player's three drop-down panels on their own: what they show for what
// they are handed, how they size themselves, what they highlight, and what
// a tap on a row or an episode reports.

#include "viewcontroller/player/LMQRatesPlayerView.h"
#include "viewcontroller/player/LMQRatesPlayerViewDelegate.h"
#include "viewcontroller/player/LMQSeriesPlayerView.h"
#include "viewcontroller/player/LMQSeriesPlayerViewCell.h"
#include "viewcontroller/player/LMQSeriesPlayerViewDelegate.h"
#include "viewcontroller/player/LMQSourceIcons.h"
#include "viewcontroller/player/LMQSourcePlayerView.h"
#include "viewcontroller/player/LMQSourcePlayerViewCell.h"
#include "viewcontroller/player/LMQSourcePlayerViewDelegate.h"
#include "viewcontroller/player/PlayerPanelStyle.h"
#include "viewcontroller/shell/LMQPlayDataViewController.h"

#include "model/LMQPlayUrlItemModel.h"
#include "model/LMQShowDetailModel.h"
#include "model/LMQShowRatesModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMeasure.h"

#include "support/ScreenFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

// Hears every pick of the three panels.
class PanelPicks : public LMQSourcePlayerViewDelegate, public LMQRatesPlayerViewDelegate,
                   public LMQSeriesPlayerViewDelegate {
public:
    // Each override only appends the reported index to its own list, so a test can check both how
    // many picks a panel sent and in what order; an empty list means that panel reported nothing.
    void selectSPV(long index) override { sources.push_back(index); }
    void selectRates(long index) override { qualities.push_back(index); }
    void selectSeriesI(long index) override { episodes.push_back(index); }

    // Indices are zero-based and kept in arrival order, one vector per kind of panel, so a source
    // pick can never be mistaken for a quality or episode pick.
    std::vector<long> sources;
    std::vector<long> qualities;
    std::vector<long> episodes;
};

// A source with `count` episodes named "第N集" (or "N" when `numbers`).
std::shared_ptr<LMQShowRatesModel> sourceWithEpisodes(int count, bool numbers = false)
{
    // Episodes are numbered from 1, and the "code" is the bare number whichever name form is
    // chosen, so a count of 3 gives codes "1", "2" and "3".
    Json series = Json::array();
    for (int e = 1; e <= count; ++e) {
        const std::string n = std::to_string(e);
        series.push_back({ { "name", numbers ? n : "第" + n + "集" }, { "code", n } });
    }
    // The source is built by parsing a whole one-source show detail, so the panels receive a model
    // made the same way real data is.
    auto detail = LMQShowDetailModel::fromJSON(
        { { "id", "w1" }, { "rates", { { { "name", "源一" }, { "rateCode", "S1" }, { "series", series } } } } });
    // at(0) throws if parsing produced no source, which fails the test at once instead of handing
    // a null model to a panel.
    return detail->rates().at(0);
}

std::vector<LMQSourcePlayerView::Entry> sourceEntries(int count)
{
    std::vector<LMQSourcePlayerView::Entry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({ "源" + std::to_string(i + 1), LMQSourceIcons::imageForIcon(std::to_string(i + 4)) });
    return entries;
}

// Each name becomes one model with a URL built from that name, so the list order is the order of
// the names passed in.
std::vector<std::shared_ptr<LMQPlayUrlItemModel>> qualityEntries(std::vector<std::string> names)
{
    std::vector<std::shared_ptr<LMQPlayUrlItemModel>> list;
    for (const auto& name : names) {
        auto entry = LMQPlayUrlItemModel::create();
        entry->setName(name);
        entry->setUrl("http://m.test/" + name);
        list.push_back(entry);
    }
    return list;
}

class PlayerChoicePanelTest : public test::ScreenFixture {
protected:
    // The base SetUp runs first so the host screen and driver exist, and a fresh PanelPicks per
    // test keeps recorded picks from carrying over between tests.
    void SetUp() override
    {
        ScreenFixture::SetUp();
        picks = std::make_shared<PanelPicks>();
    }

    // Lays `panel` over the host screen, as the player does.
    template <typename Panel>
    std::shared_ptr<Panel> place(std::shared_ptr<Panel> panel)
    {
        // Panels start hidden and are opened only through showPV(true); adding them to the host
        // view is what lets the driver find and tap their rows.
        panel->setHidden(true);
        host->view()->addSubview(panel);
        return panel;
    }

    // The episode buttons of the panel's visible rows, row by row.
    std::vector<std::vector<std::shared_ptr<ui::Button>>> episodeButtons(LMQSeriesPlayerView& panel)
    {
        std::vector<std::vector<std::shared_ptr<ui::Button>>> rows;
        // An empty vector is still pushed when a row's cell is missing or not a series cell, so
        // the outer index always equals the table row.
        for (long r = 0; r < panel.tableView()->numberOfRows(0); ++r) {
            auto cell = std::dynamic_pointer_cast<LMQSeriesPlayerViewCell>(panel.tableView()->cellForRow(ui::IndexPath(0, r)));
            std::vector<std::shared_ptr<ui::Button>> row;
            if (cell) {
                // Every subview of the cell's content view is cast, so a subview that is not a
                // button shows up as a null entry and still counts toward the row's size.
                for (const auto& view : cell->cView()->subviews())
                    row.push_back(std::dynamic_pointer_cast<ui::Button>(view));
            }
            rows.push_back(row);
        }
        return rows;
    }

    std::shared_ptr<PanelPicks> picks;
};

TEST_F(PlayerChoicePanelTest, TheSourcePanelFitsOneToThreeRowsAndKeepsThatHeight)
{
    // The 160 height is the most the panel may take; two entries giving 80 matches 40 points per
    // row.
    auto panel = place(LMQSourcePlayerView::create({ 100, 60, 120, 160 }, picks));
    panel->sourceDataArray({});
    EXPECT_EQ(panel->frame(), ui::Rect(100, 60, 120, 160)) << "nothing to fit";

    panel->sourceDataArray(sourceEntries(2));
    EXPECT_EQ(panel->frame(), ui::Rect(100, 60, 120, 80));
    EXPECT_EQ(panel->tableView()->frame().height(), 80);

    // More rows than fit: the panel keeps its last size and the table scrolls.
    panel->sourceDataArray(sourceEntries(5));
    EXPECT_EQ(panel->frame().height(), 80);
    EXPECT_EQ(panel->tableView()->numberOfRows(0), 5);
    EXPECT_GT(panel->tableView()->contentSize().height, panel->tableView()->frame().height());

    // A fresh panel handed five entries at once has no earlier fitted height, so it keeps the
    // height it was created with.
    auto big = place(LMQSourcePlayerView::create({ 100, 60, 120, 160 }, picks));
    big->sourceDataArray(sourceEntries(5));
    EXPECT_EQ(big->frame().height(), 160) << "the host's size for more than three";
}

TEST_F(PlayerChoicePanelTest, SourceRowsCentrePictureAndNameHighlightTheChoiceAndReportATap)
{
    auto panel = place(LMQSourcePlayerView::create({ 100, 60, 120, 160 }, picks));
    auto entries = sourceEntries(3);
    entries[1].title.clear();        // a picture without a name
    entries[2].image = nullptr;      // a name without a picture
    // The choice is set before any data arrives, so the highlight must come from the stored index
    // when the rows are built.
    panel->setSelectIndex(2);
    panel->sourceDataArray(entries);
    panel->showPV(true);
    // advance(1) lets the opening animation run before visibility and layout are checked.
    advance(1);
    ASSERT_TRUE(driver.isVisible(*panel));

    auto row = [&](long r) {
        return std::dynamic_pointer_cast<LMQSourcePlayerViewCell>(panel->tableView()->cellForRow(ui::IndexPath(0, r)));
    };
    auto first = row(0);
    ASSERT_TRUE(first);
    const double w = first->labelS()->frame().width();
    EXPECT_GT(w, 0);
    // The picture, gap and name are treated as one block 40 + w wide and centred in the 120-point
    // row; if w were 30, x would be 25 and the name would start at 65.
    const double x = (120 - 40 - w) / 2;
    EXPECT_EQ(first->imgV()->frame(), ui::Rect(x, 10, 31, 20)) << "picture, gap, name centred as one";
    EXPECT_EQ(first->labelS()->frame(), ui::Rect(x + 40, 10, w, 20));
    EXPECT_TRUE(first->imgV()->image());
    EXPECT_EQ(first->labelS()->textColor(), ui::Color::white());
    EXPECT_FALSE(first->lineImgV()->isHidden());

    EXPECT_TRUE(row(1)->imgV()->image()) << "the picture shows without a name";
    EXPECT_EQ(row(1)->labelS()->text(), "");

    auto last = row(2);
    EXPECT_FALSE(last->imgV()->image());
    // With no picture only the label is centred, so its midpoint is half the 120-point panel
    // width.
    EXPECT_EQ(last->labelS()->frame().midX(), 60) << "a name alone is centred";
    EXPECT_EQ(last->labelS()->textColor(), PlayerPanelStyle::kHighlight);
    EXPECT_TRUE(last->lineImgV()->isHidden()) << "no separator under the last row";

    ASSERT_TRUE(driver.tap("源1"));
    // selectIndex already reads the tapped row by the time the pick is recorded.
    EXPECT_EQ(panel->selectIndex(), 0) << "the row is chosen before the host hears of it";
    EXPECT_EQ(picks->sources, std::vector<long>({ 0 }));

    panel->showPV(false);
    advance(1);
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(PlayerChoicePanelTest, TheQualityPanelShowsNewEntriesOnlyWhenOpenedAndReportsATap)
{
    auto panel = place(LMQRatesPlayerView::create({ 100, 60, 80, 120 }, picks));
    panel->rateAray(qualityEntries({ "流畅", "高清" }));
    // Two entries at 40 points each give 80, under the 120-point ceiling.
    EXPECT_EQ(panel->frame().height(), 80);
    panel->setSelectIndex(1);
    panel->showPV(true);
    advance(1);
    EXPECT_TRUE(driver.findView("高清"));

    // The new entries are stored, but the rows are rebuilt only by the next showPV(true), so "蓝光"
    // stays absent until then.
    panel->rateAray(qualityEntries({ "标清", "超清", "蓝光" }));
    EXPECT_FALSE(driver.findView("蓝光")) << "not before the next opening";
    panel->showPV(true);
    advance(1);
    ASSERT_TRUE(driver.findView("蓝光"));
    // The stored index 1 carries over to the new list, so the second new entry is highlighted and
    // the first is not.
    auto chosen = std::dynamic_pointer_cast<ui::Label>(driver.findView("超清"));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->textColor(), PlayerPanelStyle::kHighlight);
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(driver.findView("标清"))->textColor(), ui::Color::white());

    ASSERT_TRUE(driver.tap("蓝光"));
    EXPECT_EQ(panel->selectIndex(), 2);
    EXPECT_EQ(picks->qualities, std::vector<long>({ 2 }));

    // No entries: no rows, nothing to pick.
    panel->rateAray({});
    panel->showPV(true);
    advance(1);
    EXPECT_EQ(panel->tableView()->numberOfRows(0), 0);
}

TEST_F(PlayerChoicePanelTest, TheEpisodeGridHasFiveARowHighlightsOneAndReportsRowTimesFivePlusColumn)
{
    auto panel = place(LMQSeriesPlayerView::create({ 80, 70, 216, 300 }, picks));
    // The origin is kept but the size is fixed at 200 by 160, whatever width and height were
    // passed.
    EXPECT_EQ(panel->frame(), ui::Rect(80, 70, 200, 160)) << "always 200 x 160";
    panel->setShowRatesModel(sourceWithEpisodes(12, true));
    panel->setType(LMQPlayDataViewController::LMQDisplayGrid);
    // Index 6 lands at row 6 / 5 = 1, column 6 % 5 = 1, the only button the loop below expects
    // highlighted.
    panel->setSelectSeriesIndex(6);
    panel->showPV(true);
    advance(1);

    auto rows = episodeButtons(*panel);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].size(), 5u);
    // Twelve episodes at five a row fill rows of 5, 5 and 2.
    ASSERT_EQ(rows[2].size(), 2u) << "the last row holds what is left";
    // The second button of the last row is column 1 of 40-point square buttons, so it starts at x
    // = 1 × 40 = 40.
    EXPECT_EQ(rows[2][1]->frame(), ui::Rect(40, 0, 40, 40));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const bool highlighted = r == 1 && c == 1;
            EXPECT_EQ(rows[r][c]->currentTitleColor(), highlighted ? PlayerPanelStyle::kHighlight : ui::Color::white())
                << "row " << r << " column " << c;
        }
    }

    // The button sits in the last row and may be scrolled out of view, so it is brought on screen
    // before the tap.
    ASSERT_TRUE(driver.scrollToText("12"));
    ASSERT_TRUE(driver.tap("12"));
    // "12" is row 2, column 1, reported as 2 × 5 + 1 = 11.
    EXPECT_EQ(picks->episodes, std::vector<long>({ 11 }));
    EXPECT_EQ(panel->selectSeriesIndex(), 6) << "only the host moves the highlight";
}

TEST_F(PlayerChoicePanelTest, TheEpisodeListHasOneARowAndLongNamesFitTheGrid)
{
    auto panel = place(LMQSeriesPlayerView::create({ 80, 70, 200, 160 }, picks));
    panel->setShowRatesModel(sourceWithEpisodes(12));
    // List mode puts one episode on each row, so twelve episodes make twelve rows.
    panel->setType(LMQPlayDataViewController::LMQDisplayList);
    panel->setSelectSeriesIndex(7);
    panel->showPV(true);
    advance(1);
    ASSERT_EQ(panel->tableView()->numberOfRows(0), 12);
    ASSERT_TRUE(driver.scrollToText("第8集"));
    auto button = std::dynamic_pointer_cast<ui::Button>(driver.findView("第8集"));
    ASSERT_TRUE(button);
    // The button is inset 10 points on each side of the 200-point panel, leaving 180.
    EXPECT_EQ(button->frame(), ui::Rect(10, 0, 180, 40));
    EXPECT_EQ(button->currentTitleColor(), PlayerPanelStyle::kHighlight);
    ASSERT_TRUE(driver.tap("第8集"));
    // The eighth episode is reported as zero-based index 7.
    EXPECT_EQ(picks->episodes, std::vector<long>({ 7 }));

    // In the grid a name wider than its 40-point button is set smaller.
    panel->setType(LMQPlayDataViewController::LMQDisplayGrid);
    // Switching the display type takes effect only when the panel is reopened.
    panel->showPV(true);
    advance(1);
    auto rows = episodeButtons(*panel);
    ASSERT_FALSE(rows.empty());
    for (const auto& episode : rows[0])
        EXPECT_LE(ui::TextMeasure::singleLineWidth(episode->currentTitle(), episode->titleLabel()->font()), 40) << episode->currentTitle();

    // Nothing to list: no rows.
    panel->setShowRatesModel(nullptr);
    panel->showPV(true);
    advance(1);
    EXPECT_EQ(panel->tableView()->numberOfRows(0), 0);
}

TEST_F(PlayerChoicePanelTest, ATapWithoutAHostDoesNothing)
{
    // The panel is made with an empty delegate pointer, so a tap has nobody to report to.
    auto panel = LMQRatesPlayerView::create({ 100, 60, 80, 120 }, {});
    host->view()->addSubview(panel);
    panel->rateAray(qualityEntries({ "流畅" }));
    panel->showPV(true);
    advance(1);
    ASSERT_TRUE(driver.tap("流畅"));
    // The row is still chosen locally even though nothing is reported.
    EXPECT_EQ(panel->selectIndex(), 0);
}

TEST(LMQSourceIconsTest, IdsMatchExactlyAndUnlistedOnesHaveNoPicture)
{
    // Lookups go by the exact id string.
    EXPECT_EQ(LMQSourceIcons::fileForIcon("1"), "bofangyuan_icon/youku.png");
    EXPECT_EQ(LMQSourceIcons::fileForIcon("21"), "bofangyuan_icon/skarvo.png");
    // A leading zero, a trailing space, an unlisted number, an empty string or a name all yield no
    // file.
    for (const char* none : { "3", "", "01", "1 ", "22", "youku" })
        EXPECT_FALSE(LMQSourceIcons::fileForIcon(none)) << '"' << none << '"';
    // Every listed picture is bundled and loads.
    for (int id = 1; id <= 21; ++id) {
        // Id 3 is skipped because the check above expects it to have no file.
        if (id != 3) {
            EXPECT_TRUE(LMQSourceIcons::imageForIcon(std::to_string(id))) << id;
        }
    }
}

} // namespace
