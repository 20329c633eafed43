#include "viewcontroller/shell/LMQPlayDataViewController.h"

#include "model/LMQShowDetailModel.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class LMQPlayDataViewControllerTest : public test::CoreFixture {};

TEST_F(LMQPlayDataViewControllerTest, StartsEmptyAndKeepsWhatTheScreensSet)
{
    auto screen = LMQPlayDataViewController::create();
    EXPECT_FALSE(screen->vodDetailModel());
    EXPECT_EQ(screen->selectSourceIndex(), 0);
    EXPECT_EQ(screen->seriesV(), 0);
    EXPECT_EQ(screen->selectCellRow(), 0);
    EXPECT_EQ(screen->selectCellI(), 0);

    auto model = LMQShowDetailModel::create();
    screen->setVodDetailModel(model);
    screen->setSeriesV(LMQReqStateDone);
    // Loading the view (the base set-up) leaves the state alone.
    screen->view();
    EXPECT_EQ(screen->vodDetailModel(), model);
    EXPECT_EQ(screen->seriesV(), 2);
    ASSERT_TRUE(screen->rootView());
}

TEST_F(LMQPlayDataViewControllerTest, EpisodePositionInGridAndList)
{
    auto screen = LMQPlayDataViewController::create();
    screen->selectEpisode(11, 5);
    EXPECT_EQ(screen->selectCellRow(), 2);
    EXPECT_EQ(screen->selectCellI(), 1);
    // The list keeps the column.
    screen->selectEpisode(7, 1);
    EXPECT_EQ(screen->selectCellRow(), 7);
    EXPECT_EQ(screen->selectCellI(), 1);
    screen->selectEpisode(-1, 5);
    screen->selectEpisode(3, 0);
    EXPECT_EQ(screen->selectCellRow(), 7);
    EXPECT_EQ(screen->selectCellI(), 1);
}

TEST_F(LMQPlayDataViewControllerTest, AnIndexBeyondTheIntRangeIsKeptAsNone)
{
    auto screen = LMQPlayDataViewController::create();
    const long beyond = static_cast<long>(std::numeric_limits<int>::max()) + 1;
    screen->setSelectSourceIndex(beyond);
    screen->setSelectCellRow(-beyond - 1);
    screen->setSelectCellI(beyond);
    EXPECT_EQ(screen->selectSourceIndex(), -1);
    EXPECT_EQ(screen->selectCellRow(), -1);
    EXPECT_EQ(screen->selectCellI(), -1);
    screen->setSelectSourceIndex(3);
    EXPECT_EQ(screen->selectSourceIndex(), 3);
}

} // namespace
