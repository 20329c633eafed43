/*
 * Tests LMQCustomAngleView, the tile used for rates, tabs and play modes. Its height is forced to
 * 36, and its ribbon shows either one text or a title and price, depending on whether setData gets
 * a price. setBtnText and resetCenter lay out the centre text, optionally with an icon, which sits
 * 25 points left of the text. A tap on the ribbon is reported to the delegate, which is held
 * weakly, so a tile built without one reports nothing.
 */
#include "viewcontroller/detail/LMQCustomAngleView.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "viewcontroller/detail/LMQCustomAngleViewDelegate.h"

#include "support/ScreenFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records the tag of each tile that reports a tap, so a test can tell which tile reported and how
// often.
class TileTapRecorder : public LMQCustomAngleViewDelegate {
public:
    void clickCustomAngleViewAction(LMQCustomAngleView& view) override { tapped.push_back(view.tag()); }
    std::vector<long> tapped;
};

class LMQCustomAngleViewTest : public test::ScreenFixture {
protected:
    std::shared_ptr<LMQCustomAngleView> addTile(const ui::Rect& frame,
        std::weak_ptr<LMQCustomAngleViewDelegate> delegate = {})
    {
        auto tile = LMQCustomAngleView::create(frame, std::move(delegate), nullptr);
        host->view()->addSubview(tile);
        // Laying out here makes the frames final before they are measured.
        window->layoutIfNeeded();
        return tile;
    }

    // Only the hidden flag is checked, not alpha or whether the view is in a window.
    static bool shows(const ui::View& view) { return !view.isHidden(); }
};

TEST_F(LMQCustomAngleViewTest, IsAlways36HighAndItsRibbonShowsOneOrTwoLinesUntilTakenAway)
{
    auto tile = addTile({ 10, 100, 85, 50 });
    // A frame of height 50 was asked for, yet the tile is 36 high.
    EXPECT_DOUBLE_EQ(tile->frame().height(), 36);
    EXPECT_FALSE(shows(*tile->textLabel()) || shows(*tile->titleLabel()) || shows(*tile->pricelabel()));

    tile->setData("高清");
    // The two-argument call replaces the one before it, showing title and price and hiding the
    // single text; a later one-argument call swaps back.
    tile->setData("高清", "¥ 15.0");
    EXPECT_FALSE(shows(*tile->textLabel()));
    EXPECT_TRUE(shows(*tile->titleLabel()) && shows(*tile->pricelabel()));
    EXPECT_EQ(tile->pricelabel()->text(), "¥ 15.0");
    tile->setData("标清");
    EXPECT_TRUE(shows(*tile->textLabel()));
    EXPECT_FALSE(shows(*tile->titleLabel()) || shows(*tile->pricelabel()));

    // After hideAngleV, setData still updates the labels, but the ribbon stays hidden.
    tile->hideAngleV();
    tile->setData("高清", "免费");
    EXPECT_EQ(tile->titleLabel()->text(), "高清");
    EXPECT_FALSE(shows(*tile->angleView())) << "the ribbon stays away";
}

TEST_F(LMQCustomAngleViewTest, CentreTextsAndTheIconGroup)
{
    auto tile = addTile({ 0, 100, 85, 36 });
    // With the icon hidden, the 40-point text is centred alone: (85 - 40) / 2 = 22.5.
    tile->setBtnText("详情", true);
    EXPECT_FALSE(shows(*tile->imgV()));
    EXPECT_DOUBLE_EQ(tile->btnLabel()->frame().x(), (85 - 40) / 2.0);
    EXPECT_DOUBLE_EQ(tile->btnLabel()->frame().width(), 40);
    // The icon comes back without moving the text.
    const ui::Rect before = tile->btnLabel()->frame();
    // Showing the icon again does not move the text until resetCenter runs.
    tile->setBtnText("标清");
    EXPECT_TRUE(shows(*tile->imgV()));
    EXPECT_EQ(tile->btnLabel()->frame(), before);

    // A short text: icon and text centred together, 25 points for the icon and its gap.
    tile->resetCenter();
    const ui::Rect icon = tile->imgV()->frame();
    const ui::Rect text = tile->btnLabel()->frame();
    // The group runs from the icon's x to the text's right edge, and its midpoint must be within
    // 0.01 of 42.5.
    EXPECT_DOUBLE_EQ(text.x(), icon.x() + 25);
    EXPECT_NEAR(icon.x() + (text.maxX() - icon.x()) / 2, 85 / 2.0, 0.01);
    EXPECT_LE(text.width(), 40);

    // A text wider than 40 points is cut with an ellipsis, in its own font,
    // and the group is 65 points wide, centred.
    for (const char* wide : { "手机播放", "电视播放" }) {
        SCOPED_TRACE(wide);
        tile->setBtnText(wide);
        tile->resetCenter();
        EXPECT_TRUE(tile->btnLabel()->isTruncated());
        EXPECT_DOUBLE_EQ(tile->btnLabel()->font().size, 15);
        EXPECT_DOUBLE_EQ(tile->btnLabel()->frame().width(), 40);
        // A 65-point group in 85 starts at 10, so the text starts at 35.
        EXPECT_DOUBLE_EQ(tile->imgV()->frame().x(), (85 - 65) / 2.0);
        EXPECT_DOUBLE_EQ(tile->btnLabel()->frame().x(), (85 - 65) / 2.0 + 25);
        EXPECT_TRUE(shows(*tile->imgV()));
    }
    // On a 106-wide tab with the icon hidden, the same text fits without truncation and centres at
    // 53.
    auto tab = addTile({ 0, 150, 106, 36 });
    tab->setBtnText("电视播放", true);
    EXPECT_FALSE(tab->btnLabel()->isTruncated());
    EXPECT_NEAR(tab->btnLabel()->frame().midX(), 53, 0.01);
}

TEST_F(LMQCustomAngleViewTest, ATapOnTheRibbonReachesTheTileOnceAndNeedsADelegate)
{
    // Without a delegate a tap does nothing.
    auto alone = addTile({ 0, 100, 85, 36 });
    alone->setTag(2);
    alone->setData("高清");
    // Points are converted from tile coordinates to window coordinates for driver.tap.
    driver.tap(alone->convertPointToView({ 4, 4 }, nullptr));
    auto recorder = std::make_shared<TileTapRecorder>();
    auto tile = addTile({ 100, 100, 85, 36 }, recorder);
    tile->setTag(3);
    tile->setData("高清");
    driver.tap(tile->convertPointToView({ 4, 4 }, nullptr));
    // Only tag 3 is recorded: tile 2 had no delegate to reach, and tile 3 reported once.
    EXPECT_EQ(recorder->tapped, (std::vector<long> { 3 }));
}

} // namespace
