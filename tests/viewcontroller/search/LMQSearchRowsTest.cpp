/*
 * Tests the layout of two search-result rows. The channel row fits an icon into a 68-point square,
 * keeping its aspect ratio and centring it. The poster row lays tags out in a scroll view whose
 * visible area shows about four tags; an empty tag array removes every label.
 */
#include "viewcontroller/search/LMQSearchResultCellOne.h"
#include "viewcontroller/search/LMQSearchResultCellTwo.h"

#include "platform/ui/ScrollView.h"
#include "view/CDetailLabel.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LMQSearchRowsTest : public test::CoreFixture {};

TEST_F(LMQSearchRowsTest, ChannelIconsKeepTheirAspectCentredInTheBox)
{
    struct Case {
        ui::Size image;
        ui::Rect frame;
    };
    // 200 × 100 scales to 68 × 34 and is centred at y 17, that is (68 − 34) / 2; 50 × 100 becomes
    // 34 × 68 at x 17.
    for (const Case& c : { Case { { 200, 100 }, { 0, 17, 68, 34 } }, Case { { 50, 100 }, { 17, 0, 34, 68 } },
             Case { { 68, 68 }, { 0, 0, 68, 68 } } }) {
        const auto frame = LMQSearchResultCellTwo::iconFrameFor(c.image);
        EXPECT_EQ(frame, c.frame) << c.image.width << "x" << c.image.height;
    }
}

TEST_F(LMQSearchRowsTest, APosterRowShowsItsFirstFourTagsAndMarksAWrappedOne)
{
    auto row = LMQSearchResultCellOne::create("searchIdentifierOne", {});
    row->setTagArray({ "剧情", "一个很长很长很长很长很长很长很长的标签会在一百七十五点里折行", "喜剧", "家庭", "第五个" });
    ASSERT_EQ(row->labelArray().size(), 5u);
    EXPECT_EQ(row->labelArray()[3]->frame().origin.y, 92);
    // With five tags the content is 30 × 5 − 13, which is 137 high.
    EXPECT_EQ(row->scrollView()->contentSize().height, 30 * 5 - 13);
    // The tag area is 120 high: the fifth tag lies below it.
    EXPECT_GE(row->labelArray()[4]->frame().origin.y, row->scrollView()->bounds().size.height);

    // An empty array removes every tag label and leaves no content height.
    row->setTagArray({});
    EXPECT_TRUE(row->labelArray().empty());
    EXPECT_EQ(row->scrollView()->contentSize().height, 0);
}

} // namespace
