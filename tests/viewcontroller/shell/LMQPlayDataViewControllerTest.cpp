/*
 * Checks LMQPlayDataViewController, the state that a programme's detail screen and its player both
 * read and write: the detail model, the chosen source index, a request state and the selected
 * episode cell as a row and a column. How an episode maps to a cell depends on the title's
 * display. Display "3" is a list with one episode per row, and it keeps the column. Display "1" is
 * a single programme whose only episode is the first. Any other value, none included, is a grid
 * five wide. The static helpers episodeIndex, gridRows and gridRow do the same cutting without a
 * controller, and an index outside the int range is stored as -1.
 */
#include "viewcontroller/shell/LMQPlayDataViewController.h"

#include "model/LMQSeriesModel.h"
#include "model/LMQShowDetailModel.h"
#include "model/LMQShowRatesModel.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Adds nothing to CoreFixture, so each test runs inside that fixture's set-up and tear-down.
class LMQPlayDataViewControllerTest : public test::CoreFixture {};

TEST_F(LMQPlayDataViewControllerTest, StartsEmptyAndKeepsWhatTheScreensSet)
{
    // A new controller has no detail model, and every index starts at zero.
    auto screen = LMQPlayDataViewController::create();
    EXPECT_FALSE(screen->vodDetailModel());
    EXPECT_EQ(screen->selectSourceIndex(), 0);
    EXPECT_EQ(screen->seriesV(), 0);
    EXPECT_EQ(screen->selectCellRow(), 0);
    EXPECT_EQ(screen->selectCellI(), 0);

    auto model = LMQShowDetailModel::create();
    screen->setVodDetailModel(model);
    // seriesV holds a request state, which reads back as the number 2 for LMQReqStateDone.
    screen->setSeriesV(LMQReqStateDone);
    // Loading the view (the base set-up) leaves the state alone.
    screen->view();
    EXPECT_EQ(screen->vodDetailModel(), model);
    EXPECT_EQ(screen->seriesV(), 2);
    ASSERT_TRUE(screen->rootView());
}

// The detail and the player both read the chosen source here.
TEST_F(LMQPlayDataViewControllerTest, TheChosenSourceIsTheRateAtTheChosenIndexWhileThereIsOne)
{
    auto screen = LMQPlayDataViewController::create();
    // Without a detail model there are no rates, so no index finds a source.
    EXPECT_FALSE(screen->chosenSource()) << "no programme";
    auto title = LMQShowDetailModel::create();
    auto first = LMQShowRatesModel::create();
    auto second = LMQShowRatesModel::create();
    title->setRates({ first, second });
    screen->setVodDetailModel(title);
    EXPECT_EQ(screen->chosenSource(), first);
    screen->setSelectSourceIndex(1);
    EXPECT_EQ(screen->chosenSource(), second);
    // These are past the end, negative, and one past the int maximum; the last is stored as -1, so
    // it also finds no rate.
    for (long outside : { 2L, -1L, static_cast<long>(std::numeric_limits<int>::max()) + 1 }) {
        screen->setSelectSourceIndex(outside);
        EXPECT_FALSE(screen->chosenSource()) << outside;
    }
}

// Builds a detail model with only its display set, since the episode cutting reads nothing else.
std::shared_ptr<LMQShowDetailModel> titleShown(const std::string& display)
{
    auto title = LMQShowDetailModel::create();
    title->setDisplay(display);
    return title;
}

TEST_F(LMQPlayDataViewControllerTest, EpisodePositionInGridAndList)
{
    auto screen = LMQPlayDataViewController::create();
    screen->setVodDetailModel(titleShown("2"));
    // In the grid, five wide, episode 11 goes to row 11 / 5 = 2 and column 11 % 5 = 1.
    screen->selectEpisode(11);
    EXPECT_EQ(screen->selectCellRow(), 2);
    EXPECT_EQ(screen->selectCellI(), 1);
    // The list keeps the column.
    screen->setVodDetailModel(titleShown("3"));
    // In the list the row is the episode itself, and the column stays at the 1 that the grid left.
    screen->selectEpisode(7);
    EXPECT_EQ(screen->selectCellRow(), 7);
    EXPECT_EQ(screen->selectCellI(), 1);
    // A negative episode leaves the row and the column as they were.
    screen->selectEpisode(-1);
    EXPECT_EQ(screen->selectCellRow(), 7);
    EXPECT_EQ(screen->selectCellI(), 1);
}

// The player writes the episode it moves to with selectEpisode() and the
// detail plays chosenEpisode(): both ways, every display gives back the
// episode written (a single programme has only its first).
TEST_F(LMQPlayDataViewControllerTest, AnEpisodeWrittenIsTheEpisodeReadBackInEveryDisplay)
{
    // Each case gives the display, the episode written, the row and column expected, and the
    // episode that chosenEpisode() then returns.
    struct Case {
        const char* display;
        long index;
        long row;
        long column;
        long readBack;
    };
    // Grid traces: 13 goes to row 2, column 3, and 5 starts row 1. In the list, 7 goes to row 7
    // and keeps the preset column 3. Display "1" still cuts 6 as row 1, column 1, yet reads back
    // 0.
    const Case cases[] = {
        { "2", 0, 0, 0, 0 },
        { "2", 4, 0, 4, 4 },
        { "2", 5, 1, 0, 5 },
        { "2", 13, 2, 3, 13 },
        { "3", 7, 7, 3, 7 },
        { "3", 0, 0, 3, 0 },
        { "1", 6, 1, 1, 0 },
        // No display or an unknown one: the grid.
        { "", 9, 1, 4, 9 },
        { "4", 12, 2, 2, 12 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display) + " " + std::to_string(c.index));
        auto screen = LMQPlayDataViewController::create();
        screen->setVodDetailModel(titleShown(c.display));
        // Setting the column before the write shows which displays overwrite it and which keep it.
        screen->setSelectCellI(3);
        screen->selectEpisode(c.index);
        EXPECT_EQ(screen->selectCellRow(), c.row);
        EXPECT_EQ(screen->selectCellI(), c.column);
        EXPECT_EQ(screen->chosenEpisode(), c.readBack);
        // The static form rebuilds the episode from the display, row and column alone, so it must
        // agree with the controller.
        EXPECT_EQ(LMQPlayDataViewController::episodeIndex(c.display, c.row, c.column), c.readBack);
    }
    // Without a title the display is none: the grid.
    auto screen = LMQPlayDataViewController::create();
    // With no title, 8 goes to the grid at row 1, column 3, and reads back as 8.
    screen->selectEpisode(8);
    EXPECT_EQ(screen->chosenEpisode(), 8);
    // gridRows is the number of rows a count needs, rounded up: 5 episodes fill one row and 6 need
    // two.
    EXPECT_EQ(LMQPlayDataViewController::gridRows(0), 0);
    EXPECT_EQ(LMQPlayDataViewController::gridRows(5), 1);
    EXPECT_EQ(LMQPlayDataViewController::gridRows(6), 2);
}

// The programme detail's grid and the player's episode panel cut their rows here.
TEST_F(LMQPlayDataViewControllerTest, AGridRowHoldsTheEpisodesOfItsFivePlacesThatTheListHas)
{
    // Twelve episodes whose codes are their positions, so a row's codes show which episodes it
    // holds.
    std::vector<std::shared_ptr<LMQSeriesModel>> episodes;
    for (int i = 0; i < 12; ++i) {
        episodes.push_back(LMQSeriesModel::create());
        episodes.back()->setCode(std::to_string(i));
    }
    auto codes = [&](long row) {
        std::vector<std::string> cut;
        for (const auto& episode : LMQPlayDataViewController::gridRow(episodes, row))
            cut.push_back(episode->code());
        return cut;
    };
    EXPECT_EQ(codes(0), std::vector<std::string>({ "0", "1", "2", "3", "4" }));
    // Row 2 starts at episode 10, and only two episodes remain.
    EXPECT_EQ(codes(2), std::vector<std::string>({ "10", "11" }));
    EXPECT_TRUE(codes(3).empty());
    // A row past the end or below zero gives an empty cut rather than failing.
    EXPECT_TRUE(codes(-1).empty());
}

TEST_F(LMQPlayDataViewControllerTest, AnIndexBeyondTheIntRangeIsKeptAsNone)
{
    auto screen = LMQPlayDataViewController::create();
    // This is 2147483648, one above the int maximum; its negation minus one is one below the int
    // minimum.
    const long beyond = static_cast<long>(std::numeric_limits<int>::max()) + 1;
    screen->setSelectSourceIndex(beyond);
    screen->setSelectCellRow(-beyond - 1);
    screen->setSelectCellI(beyond);
    EXPECT_EQ(screen->selectSourceIndex(), -1);
    EXPECT_EQ(screen->selectCellRow(), -1);
    EXPECT_EQ(screen->selectCellI(), -1);
    // After a -1, a value in range is again stored as given.
    screen->setSelectSourceIndex(3);
    EXPECT_EQ(screen->selectSourceIndex(), 3);
}

} // namespace
