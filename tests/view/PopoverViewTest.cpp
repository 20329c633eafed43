/*
 * Tests PopoverView, a list of titles (with optional images and per-row data) that hangs below a
 * point inside a backdrop on the window. titleWidth repeats the measurement the expected frames
 * are built from: a 15-point system font in a 300×100 box with character wrapping. The tests cover
 * frame geometry, the contents of each row, a row tap that hands back the row and its data and
 * then closes the list, and closing by an outside tap or by dismiss. The fixture's SetUp makes a
 * key window and a driver. tap sends began and ended at one point, and cellAt reads a row's cell
 * from the list's table view.
 */
#include "view/PopoverView.h"
#include "view/PopoverViewCell.h"

#include "platform/automation/Driver.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <any>

namespace {

// A title wider than the 300-point box is measured at no more than 300, which the wide case
// depends on.
double titleWidth(const std::string& title)
{
    return ui::TextMeasure::sizeInBox(title, ui::Font::systemFont(15), { 300, 100 }, ui::LineBreakMode::CharWrap).width;
}

class PopoverViewTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = ui::Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
        driver = automation::Driver(window);
    }
    void tap(ui::Point point)
    {
        window->sendTouch(ui::TouchPhase::Began, point);
        window->sendTouch(ui::TouchPhase::Ended, point);
    }
    std::shared_ptr<PopoverViewCell> cellAt(const PopoverView& list, long row)
    {
        // The cast yields null when the row has no cell or the cell is not a PopoverViewCell, so
        // callers assert before using it.
        return std::dynamic_pointer_cast<PopoverViewCell>(list.tableView()->cellForRow({ 0, row }));
    }

    // The clear button the list sits in while shown.
    std::shared_ptr<ui::View> backdrop() const { return driver.find("popoverBackdrop"); }

    std::shared_ptr<ui::Window> window;
    automation::Driver driver;
};

TEST_F(PopoverViewTest, GeometryHangsTheListBelowThePointInsideTheMargins)
{
    // The expected width is the widest title plus 20. Here that is "电视剧", the wider of the two
    // titles.
    const double w = titleWidth("电视剧") + 20;
    struct Case {
        double x;
        double expectedX;
    };
    // A list centred at x = 160 sits at 160 − w/2. Near the left edge it is clamped to x = 5, and
    // near the right edge to 315 − w, which leaves 5-point margins in the 320-wide window. The
    // height of 56 is 2 rows × 28.
    for (const auto& c : { Case { 160, 160 - w / 2 }, Case { 10, 5 }, Case { 310, 315 - w } }) {
        auto list = PopoverView::create({ c.x, 64 }, { "电视剧", "电影" });
        EXPECT_EQ(list->frame(), (ui::Rect { c.expectedX, 64, w, 56 })) << c.x;
    }

    // Images only when there is one per title: 31 points more for the image.
    auto withImages = PopoverView::create({ 160, 64 }, { "电视剧", "电影" }, { "a", "b" });
    // With one image per title the width grows by a further 31: 20 + 31 = 51 over the title width.
    EXPECT_EQ(withImages->frame().size.width, titleWidth("电视剧") + 51);
    auto mismatched = PopoverView::create({ 160, 64 }, { "电视剧", "电影" }, { "a" });
    // One image for two titles counts as no images, so the width stays w.
    EXPECT_EQ(mismatched->frame().size.width, w);

    // A very long title is measured at most 300 wide.
    auto wide = PopoverView::create({ 160, 0 }, { std::string(200, 'W') });
    EXPECT_EQ(wide->frame().size.width, titleWidth(std::string(200, 'W')) + 20);
    EXPECT_LE(wide->frame().size.width, 320);

    auto empty = PopoverView::create({ 160, 10 }, {});
    // With no titles the list is 20 wide and 0 high, centred at 160 − 10 = 150.
    EXPECT_EQ(empty->frame(), (ui::Rect { 150, 10, 20, 0 }));
}

TEST_F(PopoverViewTest, RowsShowTitlesImagesSelectionAndLines)
{
    auto list = PopoverView::create({ 160, 64 }, { "全部", "电影", "综艺" }, { "x", "y", "z" });
    list->setSelectColor(ui::Color::rgb(255, 120, 0));
    // Row 1 takes the select colour, and the other rows stay white.
    list->setSelectIndex(1);
    list->tableView()->layoutIfNeeded();
    auto first = cellAt(*list, 0);
    auto second = cellAt(*list, 1);
    auto last = cellAt(*list, 2);
    ASSERT_TRUE(first && second && last);
    EXPECT_EQ(first->labelText()->text(), "全部");
    EXPECT_EQ(first->labelText()->textColor(), ui::Color::white());
    EXPECT_EQ(second->labelText()->textColor(), ui::Color::rgb(255, 120, 0));
    // The image view starts at x = 10 and is 31 wide, so the label starts at 10 + 31 = 41. Without
    // images the label starts at 10, as checked below.
    EXPECT_EQ(first->imgView()->frame(), (ui::Rect { 10, 4, 31, 20 }));
    EXPECT_EQ(first->labelText()->frame().origin.x, 41);
    EXPECT_FALSE(first->lineV()->isHidden());
    // Only the last row hides its separator line.
    EXPECT_TRUE(last->lineV()->isHidden());
    EXPECT_EQ(first->reuseIdentifier(), "cell");

    auto plain = PopoverView::create({ 160, 64 }, { "全部", "电影" });
    plain->tableView()->layoutIfNeeded();
    auto row = cellAt(*plain, 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->labelText()->frame().origin.x, 10);
    EXPECT_TRUE(row->imgView()->isHidden());
}

TEST_F(PopoverViewTest, RowTapHandsBackRowAndDataThenCloses)
{
    // Rows carry records, as the source pickers' do.
    struct Source {
        std::string id;
    };
    // There are three titles but only two data records, so row 2 gets an empty std::any.
    auto list = PopoverView::create({ 160, 100 }, { "全部", "电影", "综艺" }, {}, { Source { "all" }, Source { "movie" } });
    std::vector<std::pair<std::int64_t, std::optional<std::string>>> picks;
    int finished = 0;
    // The pointer form of any_cast gives null for an empty value or a different type. The EXPECT
    // makes sure the data is either a Source or empty.
    list->setSelectRowAtIndex([&](std::int64_t row, const std::any& data) {
        const auto* source = std::any_cast<Source>(&data);
        picks.emplace_back(row, source ? std::optional<std::string>(source->id) : std::nullopt);
        EXPECT_TRUE(source || !data.has_value());
    });
    list->setFinish([&] { ++finished; });
    // show puts the backdrop on the window. After one unit of time the appearance has ended: alpha
    // 1, the identity transform, and the frame equal to getViewFrame.
    list->show();
    ASSERT_TRUE(backdrop());
    EXPECT_EQ(backdrop()->superview(), window);
    advance(1);
    EXPECT_EQ(list->alpha(), 1);
    EXPECT_EQ(list->transform(), ui::AffineTransform::identity());
    EXPECT_EQ(list->frame(), list->getViewFrame());

    // The third row has no data value.
    tap({ 160, 100 + 2 * 28 + 14 });
    // The tap above was at y = 100 + 2 × 28 + 14, the middle of the third 28-point row. This
    // advance lets the closing finish before the checks.
    advance(1);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].first, 2);
    EXPECT_FALSE(picks[0].second);
    EXPECT_EQ(finished, 1);
    // After a row pick both the backdrop and the list are gone, and finish has run once.
    EXPECT_FALSE(backdrop());
    EXPECT_FALSE(list->superview());

    // The same list can be shown again after closing.
    list->show();
    advance(1);
    // y = 100 + 28 + 14 is the middle of the second row, whose data record is "movie".
    tap({ 160, 100 + 28 + 14 });
    advance(1);
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[1], (std::pair<std::int64_t, std::optional<std::string>> { 1, std::string("movie") }));
    EXPECT_EQ(finished, 2);
}

TEST_F(PopoverViewTest, TapOutsideClosesWithoutPickingAndQuietDismissSkipsFinish)
{
    auto list = PopoverView::create({ 160, 100 }, { "全部", "电影" });
    int picked = 0;
    int finished = 0;
    list->setSelectRowAtIndex([&](std::int64_t, const std::any&) { ++picked; });
    list->setFinish([&] { ++finished; });
    list->show();
    advance(1);
    // (20, 500) is outside the list but on the backdrop.
    tap({ 20, 500 });
    // Closing twice runs the finish callback once.
    list->dismiss();
    // dismiss runs after the outside tap has already closed the list, yet finish is still counted
    // only once.
    advance(1);
    EXPECT_EQ(picked, 0);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(backdrop());

    list->show();
    advance(1);
    // dismiss(false) removes the backdrop and the list at once, as checked before any time passes.
    // It does not run finish, which stays at 1 even after advancing.
    list->dismiss(false);
    EXPECT_FALSE(backdrop());
    EXPECT_FALSE(list->superview());
    advance(1);
    EXPECT_EQ(finished, 1);
}

} // namespace
