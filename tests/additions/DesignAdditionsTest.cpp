#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "platform/core/Config.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

class DesignAdditionsTest : public test::CoreFixture {
protected:
    void TearDown() override
    {
        core::Config::reload();
        CoreFixture::TearDown();
    }
    static void useScreenWidth(double width)
    {
        auto config = core::Config::current();
        config.screenWidth = width;
        core::Config::set(config);
    }
};

TEST_F(DesignAdditionsTest, DesignLengthsGrowWithTheScreenFromThe320PointDesign)
{
    struct Case {
        double screen;
        double scale;
        double tile; // the design's 90 points
    };
    for (const Case& c : { Case { 320, 1, 90 }, Case { 375, 1.171875, 105.46875 }, Case { 414, 1.29375, 116.4375 } }) {
        SCOPED_TRACE(c.screen);
        useScreenWidth(c.screen);
        EXPECT_DOUBLE_EQ(designScale(), c.scale);
        EXPECT_DOUBLE_EQ(90 * designScale(), c.tile);
    }
    EXPECT_DOUBLE_EQ(designScale(160), 0.5) << "a view half the design's width";
}

TEST_F(DesignAdditionsTest, ALabelIsBodyTextAtFifteenPointsOnClearUnlessItsStyleSaysOtherwise)
{
    auto plain = makeLabel({ 1, 2, 100, 20 }, "客厅");
    EXPECT_EQ(plain->frame(), (ui::Rect { 1, 2, 100, 20 }));
    EXPECT_EQ(plain->text(), "客厅");
    EXPECT_EQ(plain->font(), ui::Font::systemFont(15));
    EXPECT_EQ(plain->textColor(), ui::Color::rgb(54, 54, 54));
    EXPECT_EQ(plain->textAlignment(), ui::TextAlignment::Left);
    EXPECT_TRUE(plain->backgroundColor().isClear());

    auto styled = makeLabel({}, "", { .fontSize = 13, .color = selectedBlueColor(), .alignment = ui::TextAlignment::Center, .bold = true });
    EXPECT_EQ(styled->font(), ui::Font::boldSystemFont(13));
    EXPECT_EQ(styled->textColor(), ui::Color::rgb(75, 177, 255));
    EXPECT_EQ(styled->textAlignment(), ui::TextAlignment::Center);
}

} // namespace
